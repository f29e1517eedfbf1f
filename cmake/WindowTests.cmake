if(NOT TB_BUILD_TESTS OR NOT TB_SANITIZE STREQUAL "")
    return()
endif()

# The editor in a real window on a virtual X display, as a user sees it:
# once where the display has OpenGL and once where it has no GLX at all
# (as over a remote X connection), which must give a window painted in
# software. xvfb-run starts the display; RESOURCE_LOCK keeps two servers
# from picking the same display number.
find_program(TB_XVFB_RUN xvfb-run)
if(NOT TB_XVFB_RUN)
    message(FATAL_ERROR "xvfb-run (Debian package xvfb) is missing: run scripts/setup")
endif()

find_package(X11 REQUIRED)
file(GLOB TB_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/window/*.cpp")
add_executable(tb_window_tests ${TB_WINDOW_TEST_SOURCES} tests/support/TestMain.cpp)
target_include_directories(tb_window_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_window_tests PRIVATE tb_plugin_usage GTest::gtest X11::X11)
tb_enable_warnings(${TB_WINDOW_TEST_SOURCES})

foreach(display opengl software)
    if(display STREQUAL "opengl")
        set(server_options "-screen 0 1280x1280x24")
        set(expect_opengl 1)
    else()
        set(server_options "-screen 0 1280x1280x24 -extension GLX")
        set(expect_opengl 0)
    endif()
    add_test(NAME window_${display}
        COMMAND "${TB_XVFB_RUN}" -a -s "${server_options}" $<TARGET_FILE:tb_window_tests>)
    set_tests_properties(window_${display} PROPERTIES
        LABELS "window"
        RESOURCE_LOCK xvfb
        TIMEOUT 120
        ENVIRONMENT "TB_EXPECT_OPENGL=${expect_opengl};TB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endforeach()
