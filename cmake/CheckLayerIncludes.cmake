# Every #include of a layer's header, "NAME/..." or <NAME/...>, in the
# sources of the layers must name the layer itself or one that its
# szotar_layer line lists. The include directories already stop most wrong
# includes, but only with a "file not found", and they let a layer reach the
# layers below the ones it lists; this names the file and the edge.
#
#   cmake -DTABLE=FILE -DROOT=DIR [-DSTAMP=FILE] -P CheckLayerIncludes.cmake
#
# TABLE holds one line per layer: NAME FOLDER USED_LAYER..., FOLDER relative
# to ROOT. Every wrong include is reported, then the script fails; STAMP is
# touched when all are right.

cmake_minimum_required(VERSION 3.20)
if(NOT TABLE OR NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DTABLE=FILE -DROOT=DIR -P CheckLayerIncludes.cmake")
endif()

# A failed check leaves no stamp, so the next build checks again.
if(STAMP)
  file(REMOVE ${STAMP})
endif()

file(STRINGS ${TABLE} rows)
set(layers)
foreach(row ${rows})
  string(STRIP "${row}" row)
  if(row STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(POP_FRONT fields name folder)
  list(APPEND layers ${name})
  set(folder_${name} ${folder})
  set(uses_${name} ${fields})
endforeach()

set(faults 0)
foreach(layer ${layers})
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/${folder_${layer}}/*.cpp ${ROOT}/${folder_${layer}}/*.h)
  list(SORT sources)
  foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">/]+/")
    foreach(include ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">/]+)/.*$" "\\1" used "${include}")
      if(used STREQUAL layer OR NOT used IN_LIST layers OR used IN_LIST uses_${layer})
        continue()
      endif()
      string(STRIP "${include}" include)
      string(REPLACE ";" ", " allowed "${uses_${layer}}")
      if(NOT allowed)
        set(allowed "no other layer")
      endif()
      message("${source}: ${include}: ${layer} -> ${used}, which the layer ${layer} may not "
        "use (it uses ${allowed})")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) across the layers")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
