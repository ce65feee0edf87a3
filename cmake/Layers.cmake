# The program's layers, each a library that sees only the headers of the
# layers it is allowed to use.
#
# Headers are included as "NAME/file.h". A layer publishes only its own
# folder: a directory in the build tree holds one link, NAME -> its source
# folder, and is the layer's include directory. A source therefore reaches
# the headers of its own layer and of the layers it links, and no others.

# Publishes `source_dir` as "NAME/..." to `target` and whatever links it.
function(szotar_publish_headers target name source_dir)
  set(public_dir ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${public_dir})
  if(NOT EXISTS ${public_dir}/${name})
    file(CREATE_LINK ${source_dir} ${public_dir}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${public_dir})
endfunction()

# szotar_layer_in(FOLDER NAME [USED_LAYER...]): the library szotar_NAME
# from the sources under FOLDER (main.cpp aside), linked to the layers it
# uses, and its row in the layer table that the include check reads.
function(szotar_layer_in folder name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(szotar_${name} STATIC ${sources})
  szotar_publish_headers(szotar_${name} ${name} ${CMAKE_SOURCE_DIR}/${folder})
  foreach(used ${ARGN})
    target_link_libraries(szotar_${name} PUBLIC szotar_${used})
  endforeach()
  list(JOIN ARGN " " uses)
  set_property(GLOBAL APPEND PROPERTY SZOTAR_LAYER_TABLE "${name} ${folder} ${uses}")
endfunction()

# szotar_layer(NAME [USED_LAYER...]): the layer of src/NAME/.
function(szotar_layer name)
  szotar_layer_in(src/${name} ${name} ${ARGN})
endfunction()

# After the last layer: the table, and the check that every include across
# the layers is one the table allows. It runs with the build (a wrong
# include fails it, naming the file and the edge) and as the test
# layers.includes.
function(szotar_check_layer_includes)
  get_property(rows GLOBAL PROPERTY SZOTAR_LAYER_TABLE)
  list(JOIN rows "\n" table)
  set(table_file ${CMAKE_BINARY_DIR}/layers/table.txt)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${table}\n")
  set(check ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
  set(sources)
  foreach(row ${rows})
    string(REGEX MATCH "^[^ ]+ [^ ]+" name_and_folder "${row}")
    string(REGEX REPLACE "^[^ ]+ " "" folder "${name_and_folder}")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
      ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layers/includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp}
      -P ${check}
    DEPENDS ${check} ${table_file} ${sources}
    COMMENT "Checking the includes across the layers"
    VERBATIM)
  add_custom_target(layer_includes ALL DEPENDS ${stamp})
  # Before any layer compiles, so that a wrong include is reported by the
  # check rather than as a header not found.
  foreach(row ${rows})
    string(REGEX MATCH "^[^ ]+" name "${row}")
    add_dependencies(szotar_${name} layer_includes)
  endforeach()
  set_property(GLOBAL PROPERTY SZOTAR_LAYER_CHECK
    ${CMAKE_COMMAND} -DTABLE=${table_file} -DROOT=${CMAKE_SOURCE_DIR} -P ${check})
endfunction()
