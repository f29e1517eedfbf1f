if(NOT TB_BUILD_BENCHMARKS)
    return()
endif()

find_package(benchmark REQUIRED)
file(GLOB TB_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
if(TB_BENCH_SOURCES)
    add_executable(tb_bench ${TB_BENCH_SOURCES})
    # The control paints use the tests' scoped data folder for their processor.
    target_include_directories(tb_bench PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(tb_bench PRIVATE tb_plugin_usage benchmark::benchmark)
    tb_enable_warnings(${TB_BENCH_SOURCES})
endif()
