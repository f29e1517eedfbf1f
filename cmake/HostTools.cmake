if(NOT TB_BUILD_HOST_TOOLS)
    return()
endif()

# A host-side JUCE library (VST3 and LV2 hosting, WAV files) shared by the
# render tool and the host-level tests, which load the built bundles as a
# host would.
set(TB_HOST_SOURCES tools/host/HostedPlugin.cpp)
add_library(tb_host STATIC ${TB_HOST_SOURCES})
target_include_directories(tb_host PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_definitions(tb_host
    PRIVATE
        ${TB_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(tb_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
    PUBLIC
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        juce::juce_recommended_config_flags)
tb_export_juce_usage(tb_host)

# The hosting side is JUCE's own code and not what the host tests check: in an
# AddressSanitizer build it stays uninstrumented (JUCE 7.0.5's LV2 host calls
# its bundled serd through mistyped function pointers, and its XML reader
# reads past a truncated document), while the bundles it loads are checked.
if(TB_SANITIZE STREQUAL "address")
    target_compile_options(tb_host PRIVATE -fno-sanitize=address,undefined)
endif()

set(TB_RENDER_SOURCES tools/render/RenderMain.cpp tools/render/RenderOptions.cpp)
add_executable(tb_render ${TB_RENDER_SOURCES})
target_link_libraries(tb_render PRIVATE tb_host)
tb_enable_warnings(${TB_HOST_SOURCES} ${TB_RENDER_SOURCES})
