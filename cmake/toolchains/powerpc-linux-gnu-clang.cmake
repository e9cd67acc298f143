set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(KELO_TRIPLET powerpc-linux-gnu)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${KELO_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${KELO_TRIPLET})

include(${CMAKE_CURRENT_LIST_DIR}/powerpc-linux-gnu-common.cmake)

# Clang's default for 32-bit PowerPC is the old PLT in a writable, executable
# segment; Debian's GCC and libraries use the secure one.
set(CMAKE_C_FLAGS_INIT -msecure-plt)
set(CMAKE_CXX_FLAGS_INIT -msecure-plt)
