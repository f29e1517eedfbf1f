if(NOT TB_BUILD_TESTS)
    return()
endif()

# The controls drawn on the real background in both schemes at scales 1 and
# 2, written as PNGs to look at (tb_control_sheet <folder>).
set(TB_CONTROL_SHEET_SOURCES tools/controls/ControlSheet.cpp tools/support/PngFile.cpp)
add_executable(tb_control_sheet ${TB_CONTROL_SHEET_SOURCES})
target_include_directories(tb_control_sheet PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_control_sheet PRIVATE tb_plugin_usage)
tb_enable_warnings(${TB_CONTROL_SHEET_SOURCES})
