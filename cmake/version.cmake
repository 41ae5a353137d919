# The version every program, resource and package shows: the project's
# version, and in a build from a git checkout the short commit after it
# (0.2.0+g1a2b3c4) so that two builds of the same version can be told apart.
# Also run by the tests with -P, so it needs no project.

# Sets `out` to `base`, plus "+g<commit>" when `source_dir` is the top of a
# git checkout and git can name its commit. A source tarball unpacked inside
# some other repository must not take that repository's commit, hence the
# .git test on the folder itself.
function(asrkit_version_from_git out base source_dir)
  set(version ${base})
  set(git_paths)
  find_package(Git QUIET)
  if(Git_FOUND AND EXISTS ${source_dir}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                    WORKING_DIRECTORY ${source_dir} RESULT_VARIABLE status
                    OUTPUT_VARIABLE commit ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
      set(version "${base}+g${commit}")
      # The files a new commit or a checkout changes, for the build to watch.
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --symbolic-full-name HEAD
                      WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE ref ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      foreach(name HEAD ${ref} packed-refs)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${name}
                        WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE path ERROR_QUIET
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(path)
          get_filename_component(path ${path} ABSOLUTE BASE_DIR ${source_dir})
          if(EXISTS ${path})
            list(APPEND git_paths ${path})
          endif()
        endif()
      endforeach()
    endif()
  endif()
  set(${out} ${version} PARENT_SCOPE)
  set(${out}_GIT_PATHS ${git_paths} PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE AND PROJECT_NAME STREQUAL "asrkit")
  asrkit_version_from_git(ASRKIT_VERSION ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${ASRKIT_VERSION_GIT_PATHS})
  message(STATUS "asrkit version ${ASRKIT_VERSION}")

  # One header for the C++ code and the Windows resources alike (windres
  # loses the quotes of a string given with -D; a header keeps them).
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version/asrkit_version.h CONTENT
"// Generated from the project's version by cmake/version.cmake.
#pragma once
#define ASRKIT_VERSION \"${ASRKIT_VERSION}\"
#define ASRKIT_VERSION_NUMBERS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0
")
  add_library(asrkit_version INTERFACE)
  target_include_directories(asrkit_version INTERFACE ${PROJECT_BINARY_DIR}/version)
endif()
