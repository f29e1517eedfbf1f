if(NOT TB_BUILD_TESTS)
    return()
endif()

# The controls drawn on the real background in both schemes at scales 1 and
# 2, written as PNGs to look at (tb_control_sheet <folder>).
add_executable(tb_control_sheet tools/controls/ControlSheet.cpp)
target_include_directories(tb_control_sheet PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_control_sheet PRIVATE tb_plugin_usage)
tb_enable_warnings(tools/controls/ControlSheet.cpp)
