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

# The test sources of the folders that build for Windows, less the ones that use what only POSIX
# systems and X11 have (named pipes, permissions of their own, the X server, the calls that set
# the environment): those run in the Linux build alone. Files named *PosixTest.cpp are left out
# by name; a Windows counterpart sits beside them as *Win32Test.cpp.
function(krelto_wine_test_sources out)
  set(kept)
  foreach(dir ${ARGN})
    krelto_layer_sources(sources ${dir})
    foreach(source ${sources})
      file(STRINGS ${source} posix_only LIMIT_COUNT 1 REGEX
        "#include [<\"](unistd\\.h|fcntl\\.h|sys/|X11/|support/(Xvfb|NamedPipe|ParentWindowTest|HostWindowFixture|HostErrorHandlers)\\.h)|(mkfifo|mkdtemp|geteuid|setenv|unsetenv)\\(")
      if(posix_only)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND skipped ${name})
      else()
        list(APPEND kept ${source})
      endif()
    endforeach()
  endforeach()
  # The leak sanitizer's suppressions: no sanitizer runs on the Windows build.
  list(FILTER kept EXCLUDE REGEX "/LeakSuppressions\\.cpp$")
  if(skipped)
    list(JOIN skipped ", " skipped)
    message(STATUS "Linux-only tests, not built for Windows: ${skipped}")
  endif()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# One test program of the given folders' Windows-ready tests, run under Wine as one ctest case.
# krelto_wine_test_program(<name> FOLDERS <dir>... LINKS <library>... [XVFB])
function(krelto_wine_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 P "XVFB" "" "FOLDERS;LINKS;SOURCES")
  krelto_wine_test_sources(sources ${P_FOLDERS})
  add_executable(${name} ${sources} ${P_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${P_LINKS} GTest::gtest_main GTest::gmock Threads::Threads)
  if(P_XVFB)
    krelto_wine_test(${name} ${name} XVFB)
  else()
    krelto_wine_test(${name} ${name})
  endif()
endfunction()
