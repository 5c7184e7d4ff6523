# Cross build of the 64-bit Windows plugin with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-posix):
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win
#
# The POSIX thread model gives std::thread and std::mutex; the C and C++ runtimes are linked
# statically (src/CMakeLists.txt), so Krelto.dll and the tools need no DLL but Windows' own.
# Programs built here run on Linux under Wine (tests/wine/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KRELTO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KRELTO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRELTO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KRELTO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KRELTO_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KRELTO_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${KRELTO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
