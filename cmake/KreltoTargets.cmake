# Every layer folder compiles all of its .cpp files, so a new unit needs no build edit. Where a
# unit's work differs per system, its shared part stays in Foo.cpp and the system's part goes to
# FooPosix.cpp or FooWin32.cpp beside it (tests of one system only: FooPosixTest.cpp,
# FooWin32Test.cpp); each build compiles only its own system's files.
function(krelto_layer_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(WIN32)
    list(FILTER srcs EXCLUDE REGEX "Posix(Test)?\\.cpp$")
  else()
    list(FILTER srcs EXCLUDE REGEX "Win32(Test)?\\.cpp$")
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder; every TEST becomes its own ctest case.
function(krelto_test_folder name dir)
  krelto_layer_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Tests never read or write the real home folder's settings and presets.
  if(COMMAND krelto_wine_test)
    krelto_wine_test(${name} ${name}) # one Wine run per program (cmake/KreltoWine.cmake)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600
      ENVIRONMENT "KRELTO_DATA_ROOT=${PROJECT_BINARY_DIR}/test-data-root")
  endif()
endfunction()

# Layers the compiler checks.
#
# Sources name headers from the src/ root ("plugin/Plugin.h", "ui/linux/X11Window.h"), yet src/
# itself is on no include path. Each layer library gets an include root of its own in the build
# tree, <build>/layers/<target>/, holding one symbolic link per header of its folder at the same
# path as under src/. Links are per file, not per folder: ui's root has ui/Form.h but no ui/linux/,
# which is a layer of its own. The root is PUBLIC, so a target sees the headers of exactly the
# layers it links (its own included), and including a header of a layer above names no file and
# fails to compile. The krelto_layers.* tests (krelto_layer_check below) show both sides.
#
# krelto_layer(<target> <folder under src/> [PUBLIC|PRIVATE|INTERFACE <libraries>...])
function(krelto_layer target folder)
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  krelto_layer_sources(sources ${dir})
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  # Rebuilt on every configure, so a header that moved or went leaves no link behind.
  file(REMOVE_RECURSE ${root})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  if(ARGN)
    target_link_libraries(${target} ${ARGN})
  endif()
endfunction()

# One case of the layer check: compiles a file that includes only `header` with the include
# path `target`'s sources get. VISIBLE cases must compile; HIDDEN ones must fail because the
# header is not found (any other error fails the case too, and so does a header missing from
# src/, so the check cannot pass vacuously).
function(krelto_layer_check target header expect)
  string(REPLACE "_" "-" layer ${target})
  string(REGEX REPLACE "^krelto-" "" layer ${layer})
  string(REGEX REPLACE "[/.]" "_" what ${header})
  string(TOLOWER "${layer}.${expect}.${what}" name)
  add_test(NAME krelto_layers.${name}
    COMMAND ${CMAKE_COMMAND}
      -DCOMPILER=${CMAKE_CXX_COMPILER}
      -DSTANDARD=${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
      "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>"
      -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src
      -DHEADER=${header}
      -DEXPECT=${expect}
      -DPROBE=${CMAKE_CURRENT_BINARY_DIR}/layer-probes/${name}.cpp
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerInclude.cmake)
endfunction()
