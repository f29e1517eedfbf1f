if(NOT TB_BUILD_TESTS OR NOT TB_BUILD_HOST_TOOLS)
    return()
endif()

# Host-level tests: the built VST3 and LV2 bundles loaded through JUCE's own
# hosting classes. They link only the host library, never the plug-in's code.
get_target_property(TB_VST3_BUNDLE TulmoBrakon_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(TB_LV2_BUNDLE TulmoBrakon_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

file(GLOB TB_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/host/*.cpp")
add_executable(tb_host_tests ${TB_HOST_TEST_SOURCES} tests/support/TestSignals.cpp)
target_include_directories(tb_host_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_host_tests PRIVATE tb_host GTest::gtest)
target_compile_definitions(tb_host_tests PRIVATE
    TB_VST3_BUNDLE="${TB_VST3_BUNDLE}"
    TB_LV2_BUNDLE="${TB_LV2_BUNDLE}")
add_dependencies(tb_host_tests TulmoBrakon_VST3 TulmoBrakon_LV2)
tb_enable_warnings(${TB_HOST_TEST_SOURCES})

# In an AddressSanitizer build the leak checker would report what JUCE's LV2
# host never frees; the plug-in's own leaks are still reported.
set(TB_HOST_TEST_PROPERTIES LABELS "host")
if(TB_SANITIZE STREQUAL "address")
    list(APPEND TB_HOST_TEST_PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/host/lsan.supp")
endif()

gtest_discover_tests(tb_host_tests DISCOVERY_TIMEOUT 60 PROPERTIES ${TB_HOST_TEST_PROPERTIES})

# The README's main job, run against this build: it fails when its output is silent.
add_test(NAME main_job COMMAND "${CMAKE_SOURCE_DIR}/scripts/main-job" "${CMAKE_BINARY_DIR}")
set_tests_properties(main_job PROPERTIES ${TB_HOST_TEST_PROPERTIES})
