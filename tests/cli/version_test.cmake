# asrkit --version names the project's version, with the checkout's current
# commit when built from git; a source tree without .git of its own gives the
# plain version even when it sits inside another checkout.
include(${SOURCE_DIR}/cmake/version.cmake)

asrkit_version_from_git(expected ${PROJECT_VERSION} ${SOURCE_DIR})
if(EXISTS ${SOURCE_DIR}/.git AND NOT expected MATCHES "^${PROJECT_VERSION}\\+g[0-9a-f]+$")
  message(FATAL_ERROR "a git checkout gave \"${expected}\", not ${PROJECT_VERSION}+g<commit>")
endif()
execute_process(COMMAND ${ASRKIT} --version RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "asrkit ${expected}\n")
  message(FATAL_ERROR "asrkit --version: status ${status}, printed \"${out}\", "
                      "expected \"asrkit ${expected}\"; rebuild after a commit")
endif()

set(tarball ${WORK_DIR}/unpacked-source)
file(REMOVE_RECURSE ${tarball})
file(MAKE_DIRECTORY ${tarball})
asrkit_version_from_git(plain ${PROJECT_VERSION} ${tarball})
if(NOT plain STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "a tree without .git gave \"${plain}\", not ${PROJECT_VERSION}")
endif()
file(REMOVE_RECURSE ${tarball})
