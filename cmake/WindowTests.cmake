if(NOT TB_BUILD_TESTS)
    return()
endif()

# The editor in a real window: each run gets a display of its own (Xvfb,
# started by xvfb-run) and what it needs of it: real pointer and key events
# (xdotool) for the controls; for the window itself the screen read back,
# once where the display has OpenGL (Mesa's software renderer: the editor
# paints in software unless the test takes any OpenGL) and once where it
# has no GLX at all (as over a remote X connection), which must give a
# window painted in software; then on a small screen and on a 2560 x 2160
# one at a desktop scale of 2, where the window must fit the display and,
# at the scale, show the screen's pixels. RESOURCE_LOCK keeps two servers
# from taking one display number.
find_program(TB_XVFB_RUN xvfb-run)
if(NOT TB_XVFB_RUN)
    message(FATAL_ERROR "xvfb-run (Debian package xvfb) is missing: run scripts/setup")
endif()

find_package(X11 REQUIRED)
file(GLOB TB_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/window/*.cpp")
add_executable(tb_window_tests ${TB_WINDOW_TEST_SOURCES} tests/support/TestMain.cpp)
target_include_directories(tb_window_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_window_tests PRIVATE tb_plugin_usage GTest::gtest X11::X11 X11::Xrandr)
tb_enable_warnings(${TB_WINDOW_TEST_SOURCES})

# A desktop of a scale: an XSETTINGS manager of its own on the display.
add_executable(tb_scaled_desktop tests/window/desktop/ScaledDesktopMain.cpp)
target_link_libraries(tb_scaled_desktop PRIVATE X11::X11)
tb_enable_warnings(tests/window/desktop/ScaledDesktopMain.cpp)

# name | server options | tests | whether the display has OpenGL | desktop scale
set(TB_WINDOW_ON_DISPLAY "*EditorOnDisplay.*:OpenGLOnDisplay.*")
set(TB_WINDOW_RUNS
    "ControlsInARealWindow|-screen 0 1024x768x24|-${TB_WINDOW_ON_DISPLAY}:EditorFitsTheDisplay.*|1|1"
    "window_opengl|-screen 0 1280x1280x24|${TB_WINDOW_ON_DISPLAY}|1|1"
    "window_software|-screen 0 1280x1280x24 -extension GLX|${TB_WINDOW_ON_DISPLAY}|0|1"
    "window_small_screen|-screen 0 1280x1024x24|EditorFitsTheDisplay.*|1|1"
    "window_desktop_scale_2|-screen 0 2560x2160x24|${TB_WINDOW_ON_DISPLAY}:EditorFitsTheDisplay.*|1|2")
foreach(run IN LISTS TB_WINDOW_RUNS)
    string(REPLACE "|" ";" fields "${run}")
    list(GET fields 0 name)
    list(GET fields 1 server_options)
    list(GET fields 2 filter)
    list(GET fields 3 expect_opengl)
    list(GET fields 4 desktop_scale)
    set(desktop)
    if(NOT desktop_scale EQUAL 1)
        set(desktop $<TARGET_FILE:tb_scaled_desktop> ${desktop_scale})
    endif()
    add_test(NAME ${name}
        COMMAND "${TB_XVFB_RUN}" -a -s "${server_options}" ${desktop} $<TARGET_FILE:tb_window_tests> "--gtest_filter=${filter}")
    set_tests_properties(${name} PROPERTIES
        LABELS "window"
        RESOURCE_LOCK xvfb
        TIMEOUT 120
        ENVIRONMENT "TB_EXPECT_OPENGL=${expect_opengl};TB_DESKTOP_SCALE=${desktop_scale};TB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endforeach()
