# asrkit --version names the project's version, with the checkout's current
# commit when built from git; a source tree without .git of its own gives the
# plain version even when it sits inside another checkout.
include(${SOURCE_DIR}/cmake/version.cmake)

asrkit_version_from_git(expected ${PROJECT_VERSION} ${SOURCE_DIR})
find_package(Git QUIET)
if(Git_FOUND AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX MATCH "[0-9a-f]+$" short "${expected}")
  # Where git cannot name the commit (say, a checkout of another owner) the
  # plain version is right.
  if(commit AND (NOT expected MATCHES "^${PROJECT_VERSION}\\+g[0-9a-f]+$"
                 OR NOT commit MATCHES "^${short}"))
    message(FATAL_ERROR "checkout at ${commit} gave \"${expected}\", not ${PROJECT_VERSION}+g<commit>")
  endif()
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
