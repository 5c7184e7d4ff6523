# Tests of the Windows cross build (cmake/mingw-w64-x86_64.cmake), run on Linux under Wine.
#
# GoogleTest is built from the sources Debian ships (package googletest, /usr/src/googletest)
# with the cross compiler: no Windows build of it comes with Debian.
set(KRELTO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${KRELTO_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(t gtest gtest_main gmock gmock_main)
  # Our warnings are for our code; theirs would stop the build under -Werror.
  target_compile_options(${t} PRIVATE -w)
  if(NOT TARGET GTest::${t}) # newer GoogleTest names them itself
    add_library(GTest::${t} ALIAS ${t})
  endif()
endforeach()

set(KRELTO_WINE_RUN ${PROJECT_SOURCE_DIR}/tests/wine/wine-run.sh)
# Wine's drive Z: is the Linux root: how a Windows program names a file of the build tree.
set(KRELTO_WINE_BINARY_DIR "Z:${PROJECT_BINARY_DIR}")

# krelto_wine_test(<name> <target> [XVFB] [ARGS <arguments>...])
# One ctest case that runs the target's program under Wine. All Wine runs share the prefix
# given in WINEPREFIX (scripts/test.sh makes a private one), so they run one at a time.
function(krelto_wine_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 W "XVFB" "" "ARGS")
  set(run ${KRELTO_WINE_RUN})
  if(W_XVFB)
    list(APPEND run --xvfb)
  endif()
  add_test(NAME ${name} COMMAND ${run} $<TARGET_FILE:${target}> ${W_ARGS})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine TIMEOUT 900
    ENVIRONMENT "KRELTO_DATA_ROOT=${KRELTO_WINE_BINARY_DIR}/test-data-root")
endfunction()
