# tb_screenshots OUT_FOLDER: PNGs of the editor window at scale 1 and 2 in
# both schemes, painted in software, no display needed.
set(TB_SCREENSHOT_SOURCES tools/screenshots/ScreenshotsMain.cpp tools/support/PngFile.cpp)
add_executable(tb_screenshots ${TB_SCREENSHOT_SOURCES})
# Its processor takes the tests' scoped data folder.
target_include_directories(tb_screenshots PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_screenshots PRIVATE tb_plugin_usage)
tb_enable_warnings(${TB_SCREENSHOT_SOURCES})

if(TB_BUILD_TESTS)
    add_test(NAME screenshots COMMAND tb_screenshots "${CMAKE_BINARY_DIR}/screenshots")
    set_tests_properties(screenshots PROPERTIES LABELS "tools")
endif()
