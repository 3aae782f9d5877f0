# The version of the build in one generated header: the project's version and, when the source
# is a git checkout and git is installed, the commit it was configured from.
#   xylotrace_version  an interface library whose users include "xylotrace_version.h"

set(XYLOTRACE_GIT_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" describe --always --dirty --abbrev=12
    OUTPUT_VARIABLE XYLOTRACE_GIT_COMMIT
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE git_result)
  if(NOT git_result EQUAL 0)
    set(XYLOTRACE_GIT_COMMIT "")
  endif()
endif()
# A packager building from a tarball can name the commit by hand.
set(XYLOTRACE_GIT_COMMIT_OVERRIDE "" CACHE STRING "Commit named by --version when the tree is no git checkout")
if(XYLOTRACE_GIT_COMMIT_OVERRIDE)
  set(XYLOTRACE_GIT_COMMIT "${XYLOTRACE_GIT_COMMIT_OVERRIDE}")
endif()

set(XYLOTRACE_VERSION_LINE "${PROJECT_VERSION}")
if(XYLOTRACE_GIT_COMMIT)
  string(APPEND XYLOTRACE_VERSION_LINE " (commit ${XYLOTRACE_GIT_COMMIT})")
endif()

set(XYLOTRACE_GENERATED_INCLUDES "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/cmake/xylotrace_version.h.in"
               "${XYLOTRACE_GENERATED_INCLUDES}/xylotrace_version.h" @ONLY)
add_library(xylotrace_version INTERFACE)
target_include_directories(xylotrace_version INTERFACE "${XYLOTRACE_GENERATED_INCLUDES}")
