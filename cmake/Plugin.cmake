set(TB_FORMATS VST3 LV2 Standalone)
if(TB_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${TB_AAX_SDK_PATH}")
    list(APPEND TB_FORMATS AAX)
endif()

# The maker's name, written once: the plug-in's identity, its data folder
# (product::makerName) and where the factory presets are installed.
set(TB_MAKER_NAME "Denor Tarno")

juce_add_plugin(TulmoBrakon
    PRODUCT_NAME "Tulmo Brakon"
    COMPANY_NAME "${TB_MAKER_NAME}"
    COMPANY_WEBSITE "${TB_WEBSITE_ADDRESS}"
    VERSION 1.1.0
    PLUGIN_MANUFACTURER_CODE T4rn
    PLUGIN_CODE T0Br
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Dynamics
    LV2URI "${TB_LV2_URI}"
    AAX_IDENTIFIER "${TB_AAX_IDENTIFIER}"
    AAX_CATEGORY AAX_ePlugInCategory_Dynamics
    FORMATS ${TB_FORMATS})

tb_exclude_bundles_from_sanitizer_builds()

# The plug-in's own code: one static library (the plug-in's shared code)
# that every format wrapper, the tests and the benchmarks link.
file(GLOB_RECURSE TB_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/core/*.cpp"
    "${CMAKE_SOURCE_DIR}/dsp/*.cpp"
    "${CMAKE_SOURCE_DIR}/presets/*.cpp"
    "${CMAKE_SOURCE_DIR}/ui/*.cpp")
target_sources(TulmoBrakon PRIVATE ${TB_SOURCES})
target_include_directories(TulmoBrakon PRIVATE "${CMAKE_SOURCE_DIR}")

# Debian's patched settings header ignores LV2URI; name it ourselves.
target_compile_definitions(TulmoBrakon
    PRIVATE
        ${TB_JUCE_DEFINITIONS}
        JucePlugin_LV2URI="${TB_LV2_URI}"
        TB_WEBSITE_ADDRESS="${TB_WEBSITE_ADDRESS}"
        TB_MAKER_NAME="${TB_MAKER_NAME}"
        JUCE_VST3_CAN_REPLACE_VST2=0)

target_link_libraries(TulmoBrakon
    PRIVATE
        tb_resources
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_opengl
    PUBLIC
        juce::juce_recommended_config_flags)

# What the tests and benchmarks need to include the library's headers; the
# format wrappers set up their own.
add_library(tb_plugin_usage INTERFACE)
target_include_directories(tb_plugin_usage INTERFACE $<TARGET_PROPERTY:TulmoBrakon,INCLUDE_DIRECTORIES>)
target_compile_definitions(tb_plugin_usage INTERFACE $<TARGET_PROPERTY:TulmoBrakon,COMPILE_DEFINITIONS>)
target_link_libraries(tb_plugin_usage INTERFACE TulmoBrakon)

# JUCE's recommended warnings, on our own sources only: JUCE's module
# sources compile into the same library and are not ours to fix.
get_target_property(TB_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
function(tb_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${TB_WARNING_FLAGS}")
endfunction()
tb_enable_warnings(${TB_SOURCES})
