# Install rules shared by the programs' folders: a man page carries the
# version and is installed compressed, as Debian's tools expect.
include(GNUInstallDirs)

function(asrkit_install_man page)
  set(configured ${PROJECT_BINARY_DIR}/man/${page})
  configure_file(${PROJECT_SOURCE_DIR}/data/man/${page} ${configured} @ONLY)
  # -n keeps the time out of the file, so two builds give the same bytes.
  add_custom_command(OUTPUT ${configured}.gz
                     COMMAND gzip -9nkf ${configured}
                     DEPENDS ${configured} VERBATIM)
  string(REPLACE "." "_" target asrkit_man_${page})
  add_custom_target(${target} ALL DEPENDS ${configured}.gz)
  string(REGEX MATCH "[0-9]+$" section ${page})
  install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
