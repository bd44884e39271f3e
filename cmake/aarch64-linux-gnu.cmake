# Cross-building for arm64 (aarch64) with Debian's cross compiler
# (g++-aarch64-linux-gnu); the programs run under qemu-user, and CTest runs
# the tests through it. scripts/arm64.sh configures a build with this file.
# Without an x87 unit the core computes with the portable arithmetic.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers and libraries of the target only: those of the cross toolchain.
# Libraries built from source for the target (GoogleTest) come from within
# the build; header-only packages of the build machine are named by their
# own _DIR (scripts/arm64.sh).
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run in qemu with the target's C and C++ runtimes.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# Debian's hardening flags as for an arm64 package.
set(KAVRELON_DEB_HOST_ARCH arm64)
