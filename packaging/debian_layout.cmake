# Run by CPack on the staged files before the Debian package is made: the
# places and forms Debian asks for, which a plain install does not need.
# Man pages and the changelog compressed (gzip -9n: no name or time, so the
# package is reproducible), zsh's completion where Debian's zsh looks.
set(share "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
if(NOT EXISTS "${share}/man/man1/szotar.1")
  message(FATAL_ERROR "no man page staged in ${share}")
endif()
file(GLOB pages "${share}/man/man1/*.1")
file(COPY_FILE "${CPACK_SZOTAR_SOURCE_DIR}/packaging/changelog" "${share}/doc/szotar/changelog")
foreach(file ${pages} "${share}/doc/szotar/changelog")
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(EXISTS "${share}/zsh/site-functions/_szotar")
  file(MAKE_DIRECTORY "${share}/zsh/vendor-completions")
  file(RENAME "${share}/zsh/site-functions/_szotar" "${share}/zsh/vendor-completions/_szotar")
  file(REMOVE_RECURSE "${share}/zsh/site-functions")
endif()
