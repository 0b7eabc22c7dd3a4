# Cross-builds for 64-bit ARM Linux (Debian arm64, as on a Raspberry Pi 3, 4
# or 5) with Debian's g++-aarch64-linux-gnu and the :arm64 development
# packages. CTest and the test discovery run the test programs under
# qemu-user; the tests that start the built program directly need qemu's
# binfmt_misc registration for aarch64 too (scripts/ensure-emulation).
#
#   CMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake scripts/test
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian's multiarch folders (/usr/lib/aarch64-linux-gnu) hold the :arm64
# libraries and their CMake files.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Programs of the build machine (mandoc, tmux), libraries of the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VOXMERE_AARCH64_EMULATOR NAMES qemu-aarch64-static qemu-aarch64)
if(NOT VOXMERE_AARCH64_EMULATOR)
  message(FATAL_ERROR "qemu-aarch64-static not found: install qemu-user-static and binfmt-support")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${VOXMERE_AARCH64_EMULATOR})
