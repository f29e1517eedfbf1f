# tb_screenshots OUT_FOLDER: PNGs of the editor window at scale 1 and 2 in
# both schemes, painted in software, no display needed; with a display also
# the window read back from the screen, in software and through OpenGL, on
# a 1x desktop and on one of scale 2.
set(TB_SCREENSHOT_SOURCES tools/screenshots/ScreenshotsMain.cpp tools/support/PngFile.cpp tests/window/ScreenGrab.cpp)
add_executable(tb_screenshots ${TB_SCREENSHOT_SOURCES})
# Its processor takes the tests' scoped data folder.
target_include_directories(tb_screenshots PRIVATE "${CMAKE_SOURCE_DIR}/tests")
find_package(X11 REQUIRED)
target_link_libraries(tb_screenshots PRIVATE tb_plugin_usage X11::X11)
tb_enable_warnings(${TB_SCREENSHOT_SOURCES})

if(TB_BUILD_TESTS)
    add_test(NAME screenshots COMMAND tb_screenshots "${CMAKE_BINARY_DIR}/screenshots")
    set_tests_properties(screenshots PROPERTIES LABELS "tools")
    # The same on a virtual display, adding the window read back from it
    # (a folder of its own: the two may run at once).
    find_program(TB_XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME screenshots_on_screen
        COMMAND "${TB_XVFB_RUN}" -a -s "-screen 0 1280x1280x24" $<TARGET_FILE:tb_screenshots> "${CMAKE_BINARY_DIR}/screenshots-on-screen")
    set_tests_properties(screenshots_on_screen PROPERTIES LABELS "tools" RESOURCE_LOCK xvfb TIMEOUT 90)
    # And on a 2560 x 2160 screen at a desktop scale of 2 (the window tests'
    # XSETTINGS manager), where the window must be as sharp as at scale 2.
    add_test(NAME screenshots_on_scaled_desktop
        COMMAND "${TB_XVFB_RUN}" -a -s "-screen 0 2560x2160x24" $<TARGET_FILE:tb_scaled_desktop> 2
                $<TARGET_FILE:tb_screenshots> "${CMAKE_BINARY_DIR}/screenshots-on-scaled-desktop")
    set_tests_properties(screenshots_on_scaled_desktop PROPERTIES
        LABELS "tools" RESOURCE_LOCK xvfb TIMEOUT 90 ENVIRONMENT "TB_DESKTOP_SCALE=2")
endif()
