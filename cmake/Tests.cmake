if(NOT TB_BUILD_TESTS)
    return()
endif()

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# Outside sanitizer builds a test that starts a thread fails unless its name
# holds "Threading", the word the ThreadSanitizer build selects its tests by.
function(tb_watch_thread_starts target)
    if(TB_SANITIZE STREQUAL "")
        target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/ThreadStartWatch.cpp")
        target_compile_definitions(${target} PRIVATE TB_WATCH_THREAD_STARTS=1)
        target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
        tb_enable_warnings("${CMAKE_SOURCE_DIR}/tests/support/ThreadStartWatch.cpp")
    endif()
endfunction()

# Unit tests: every *Test.cpp below tests/unit builds into one executable
# that links the plug-in's own library directly.
file(GLOB_RECURSE TB_UNIT_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/unit/*.cpp")
add_executable(tb_unit_tests ${TB_UNIT_TEST_SOURCES} tests/support/TestMain.cpp tests/support/AllocationCounter.cpp)
target_include_directories(tb_unit_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
# The artwork's sources, whose layout the artwork tests read.
target_compile_definitions(tb_unit_tests PRIVATE TB_ARTWORK_DIR="${CMAKE_SOURCE_DIR}/resources")
target_link_libraries(tb_unit_tests PRIVATE tb_plugin_usage GTest::gtest)
tb_enable_warnings(${TB_UNIT_TEST_SOURCES} tests/support/AllocationCounter.cpp)
tb_watch_thread_starts(tb_unit_tests)
gtest_discover_tests(tb_unit_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "unit" ENVIRONMENT "TB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")

# The configure-time check of the website address setting.
add_test(NAME website_address_setting COMMAND "${CMAKE_COMMAND}" -P "${CMAKE_SOURCE_DIR}/tests/cmake/WebsiteAddressTest.cmake")
set_tests_properties(website_address_setting PROPERTIES LABELS "unit")
