# Captures of the chain's output on the test signals, to hold a speed change
# against the build before it (the sound must not move).
set(TB_CAPTURE_SOURCES tools/capture/ChainCaptureMain.cpp tests/support/TestSignals.cpp)
add_executable(tb_chain_capture ${TB_CAPTURE_SOURCES})
target_include_directories(tb_chain_capture PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(tb_chain_capture PRIVATE tb_plugin_usage)
tb_enable_warnings(tools/capture/ChainCaptureMain.cpp)

# The resident memory one prepared instance adds, at 48 and 192 kHz.
add_executable(tb_instance_memory tools/memory/InstanceMemoryMain.cpp)
target_link_libraries(tb_instance_memory PRIVATE tb_plugin_usage)
tb_enable_warnings(tools/memory/InstanceMemoryMain.cpp)
