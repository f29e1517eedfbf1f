# libFuzzer targets for the plug-in's outside inputs. They need clang and a
# build folder of their own, since every object must carry the coverage
# instrumentation: configure with CXX=clang++ -DTB_BUILD_FUZZERS=ON.
if(NOT TB_BUILD_FUZZERS)
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TB_BUILD_FUZZERS needs clang")
endif()

set(TB_FUZZ_SECONDS 60 CACHE STRING "How long each fuzz target runs under CTest")

function(tb_add_fuzzer name source corpus)
    add_executable(${name} ${source} tests/fuzz/FuzzSupport.cpp)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE tb_plugin_usage)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    tb_enable_warnings(${source})

    # The committed seeds stay untouched; new finds go to a working corpus.
    set(work "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/fuzz-data"
                     "$<TARGET_FILE:${name}>" -max_total_time=${TB_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096
                     -print_final_stats=1 "${work}" "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${corpus}")
    set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 600)
    file(MAKE_DIRECTORY "${work}" "${CMAKE_BINARY_DIR}/fuzz-data")
endfunction()

tb_add_fuzzer(tb_fuzz_state tests/fuzz/StateFuzzer.cpp state)
tb_add_fuzzer(tb_fuzz_preset_file tests/fuzz/PresetFileFuzzer.cpp state)
