# What an install puts beside the programs and the dictionary: man pages,
# shell completion and the documentation, and the Debian package of it all.
include(GNUInstallDirs)

# Directories as a package wants them whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(FILES doc/szotar.1 doc/szotar-import.1 doc/szotar-export.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads a command's completion from a file of its name.
set(SZOTAR_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completion/szotar.bash DESTINATION ${SZOTAR_BASH_COMPLETION_DIR} RENAME szotar)
install(FILES completion/szotar.bash DESTINATION ${SZOTAR_BASH_COMPLETION_DIR}
  RENAME szotar-import)
install(FILES completion/szotar.bash DESTINATION ${SZOTAR_BASH_COMPLETION_DIR}
  RENAME szotar-export)
set(SZOTAR_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
  CACHE STRING "Where zsh's completion for szotar is installed")
install(FILES completion/_szotar DESTINATION ${SZOTAR_ZSH_COMPLETION_DIR})

install(FILES README.md LICENSE packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES dictionary/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.dictionary)

# cpack -G DEB (in the build folder): a Debian package of the install,
# stripped, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME szotar)
set(CPACK_PACKAGE_VENDOR "Szotar developers")
set(CPACK_PACKAGE_CONTACT "Szotar developers <szotar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German-Hungarian dictionary for the text console")
# The synopsis is the summary; this is the long description under it.
set(CPACK_PACKAGE_DESCRIPTION "szotar looks up German and Hungarian words, parts of words, expressions
and valency patterns in its dictionary and lists every entry that contains
them, fifteen to a page, with help pages that teach the notation and a
colour settings screen. It also looks up from the command line for scripts.
.
The package holds the program, the szotar-import tool that builds a
dictionary from text files and public dictionaries, the szotar-export tool
that writes the dictionary for sdcv, dictd, GoldenDict and KOReader, and a
German-Hungarian core dictionary.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# --stem finds the stems of Hungarian and German words with these;
# szotar-export compresses the StarDict and dictd files with dictzip.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-hu, hunspell-de-de, dictzip")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_SZOTAR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian_layout.cmake)
include(CPack)
