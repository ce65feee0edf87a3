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

# szotar_layer(NAME [USED_LAYER...]): the library szotar_NAME from the
# sources under src/NAME/ (main.cpp aside), linked to the layers it uses.
function(szotar_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(szotar_${name} STATIC ${sources})
  szotar_publish_headers(szotar_${name} ${name} ${CMAKE_SOURCE_DIR}/src/${name})
  foreach(used ${ARGN})
    target_link_libraries(szotar_${name} PUBLIC szotar_${used})
  endforeach()
endfunction()
