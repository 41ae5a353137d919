# The Debian package: `cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr (scripts/package-deb does both).
#
# No maintainer scripts: the menu, the MIME database, the icon cache and the
# man-db index are refreshed by the dpkg triggers of the packages that own
# those folders, on install and on removal alike.

if(UNIX)
  # Debian wants its own copyright file beside the documentation.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REGEX REPLACE "\n" "\n " licence " ${licence}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: asrkit
Comment: The libraries in the programs and their licences are listed in
 THIRD-PARTY.md; the licence texts are in licenses/ beside it.

Files: *
Copyright: 2026 the asrkit authors
License: Expat
@licence@
")
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME asrkit)
set(CPACK_PACKAGE_VERSION ${ASRKIT_VERSION})
set(CPACK_PACKAGE_VENDOR "the asrkit authors")
set(CPACK_PACKAGE_CONTACT "the asrkit authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect and edit Asura archive files")
set(CPACK_PACKAGE_DESCRIPTION
    "Asura archives are chunked containers that hold game resources such as\n"
    "DDS textures and WAV sounds. asrkit lists an archive's chunks, exports\n"
    "one chunk or all of them, replaces a chunk from a file, exports or\n"
    "replaces the resource embedded in a chunk, and saves with a backup of\n"
    "the file it replaces. It has a window, asrkit-gui, and a command-line\n"
    "tool, asrkit, for scripts and batch work.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
set(CPACK_STRIP_FILES ON)

# asrkit_VERSION_ARCH.deb; a version from git (0.2.0+g1a2b3c4) is a valid
# Debian upstream version as it is.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
