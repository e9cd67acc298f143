set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(KELO_TRIPLET powerpc-linux-gnu)

set(CMAKE_C_COMPILER ${KELO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KELO_TRIPLET}-g++)

include(${CMAKE_CURRENT_LIST_DIR}/powerpc-linux-gnu-common.cmake)
