if(NOT TB_BUILD_TESTS)
    return()
endif()

# The host-behaviour suite on the processor itself: every rate, block size
# and layout a host may use, with the real-time rules watched per block.
file(GLOB TB_ROBUST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/robust/*.cpp")
add_executable(tb_robust_tests ${TB_ROBUST_SOURCES} tests/support/RealtimeGuard.cpp tests/support/AllocationCounter.cpp tests/support/TestSignals.cpp tests/support/TestMain.cpp)
target_include_directories(tb_robust_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_robust_tests PRIVATE tb_plugin_usage GTest::gtest ${CMAKE_DL_LIBS})
tb_enable_warnings(${TB_ROBUST_SOURCES} tests/support/RealtimeGuard.cpp)
tb_watch_thread_starts(tb_robust_tests)
gtest_discover_tests(tb_robust_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "host")
