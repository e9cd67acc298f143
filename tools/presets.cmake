# SPDX-License-Identifier: MIT
# Writes CMakePresets.json from cmake/arches.cmake: <arch>-gcc and
# <arch>-clang for every architecture, and the sanitized host builds.
# Usage: cmake -P tools/presets.cmake [-DOUT=file]
cmake_minimum_required(VERSION 3.25)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${root}/cmake/arch.cmake)
if(NOT OUT)
	set(OUT ${root}/CMakePresets.json)
endif()

set(configure "") # the entries of each list, without the comma between
set(build "")
set(test "")
macro(preset name inherits vars)
	list(APPEND configure "    {\"name\": \"${name}\", \"inherits\": \"${inherits}\", \"cacheVariables\": {${vars}}}")
	list(APPEND build "    {\"name\": \"${name}\", \"configurePreset\": \"${name}\"}")
	list(APPEND test "    {\"name\": \"${name}\", \"inherits\": \"base\", \"configurePreset\": \"${name}\"}")
endmacro()
foreach(arch IN LISTS KELO_ARCHES)
	foreach(cc gcc clang)
		preset(${arch}-${cc} base "\"KELO_ARCH\": \"${arch}\", \"KELO_COMPILER\": \"${cc}\"")
	endforeach()
endforeach()
# The sanitizers' runtimes are the default Clang's.
set(default_clang "\"KELO_CLANG_SUFFIX\": \"\"")
preset(x86_64-gcc-asan x86_64-gcc "\"KELO_SANITIZE\": \"address,undefined\"")
preset(x86_64-clang-asan x86_64-clang "\"KELO_SANITIZE\": \"address,undefined\", \"KELO_FUZZ\": \"ON\", ${default_clang}")
preset(x86_64-clang-tsan x86_64-clang "\"KELO_SANITIZE\": \"thread\", ${default_clang}")
foreach(kind configure build test)
	list(JOIN ${kind} ",\n" ${kind})
endforeach()

file(WRITE ${OUT}.new "{
  \"version\": 6,
  \"configurePresets\": [
    {
      \"name\": \"base\",
      \"hidden\": true,
      \"binaryDir\": \"\${sourceDir}/build/\${presetName}\",
      \"toolchainFile\": \"\${sourceDir}/cmake/toolchains/preset.cmake\",
      \"cacheVariables\": {
        \"CMAKE_BUILD_TYPE\": \"RelWithDebInfo\",
        \"CMAKE_EXPORT_COMPILE_COMMANDS\": \"ON\"
      }
    },
${configure}
  ],
  \"buildPresets\": [
${build}
  ],
  \"testPresets\": [
    {
      \"name\": \"base\",
      \"hidden\": true,
      \"output\": {\"outputOnFailure\": true},
      \"execution\": {\"noTestsAction\": \"error\"}
    },
${test}
  ]
}
")
# Touched only when it changes, so that configured trees stay up to date.
configure_file(${OUT}.new ${OUT} COPYONLY)
file(REMOVE ${OUT}.new)
