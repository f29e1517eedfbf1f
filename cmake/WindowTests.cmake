if(NOT TB_BUILD_TESTS)
    return()
endif()

# The editor's controls in a real window: each run gets a display of its own
# (Xvfb) and real pointer and key events (xdotool), so it needs no desktop.
find_program(TB_XVFB_RUN xvfb-run)
if(NOT TB_XVFB_RUN)
    message(FATAL_ERROR "xvfb-run (Debian package xvfb) is missing: run scripts/setup")
endif()

file(GLOB TB_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/window/*.cpp")
add_executable(tb_window_tests ${TB_WINDOW_TEST_SOURCES} tests/support/TestMain.cpp)
target_include_directories(tb_window_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_window_tests PRIVATE tb_plugin_usage GTest::gtest X11)
tb_enable_warnings(${TB_WINDOW_TEST_SOURCES})
add_test(NAME ControlsInARealWindow
    COMMAND "${TB_XVFB_RUN}" -a -s "-screen 0 1024x768x24" $<TARGET_FILE:tb_window_tests>)
set_tests_properties(ControlsInARealWindow PROPERTIES
    LABELS "window" TIMEOUT 120 ENVIRONMENT "TB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
