# Build settings a packager may change without touching the sources.
set(TB_WEBSITE_ADDRESS "https://denortarno.example" CACHE STRING "The maker's website address, opened by the editor")
include(cmake/WebsiteAddress.cmake)
tb_check_website_address("${TB_WEBSITE_ADDRESS}")
set(TB_LV2_URI "https://denortarno.example/plugins/tulmo-brakon" CACHE STRING "LV2 URI of the plug-in")
set(TB_AAX_IDENTIFIER "example.denortarno.tulmobrakon" CACHE STRING "AAX effect identifier (reverse-domain form)")
set(TB_AAX_SDK_PATH "" CACHE PATH "Path to an AAX SDK; AAX is built only when this is set")

option(TB_BUILD_TESTS "Build the unit and host tests" ON)
option(TB_BUILD_BENCHMARKS "Build the benchmarks" ON)
option(TB_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)
option(TB_BUILD_HOST_TOOLS "Build the render tool and the tests that load the built bundles" ON)
