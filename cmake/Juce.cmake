find_package(JUCE 7.0.5 CONFIG REQUIRED)

# Definitions every JUCE target of this project shares: no curl, no web
# view, no FLAC or Ogg codecs, so nothing links beyond Debian's base libraries.
set(TB_JUCE_DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    # The Standalone plays through JACK when a JACK server runs (libjack is
    # loaded at run time, so nothing links it), else through ALSA.
    JUCE_JACK=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# JUCE modules are interface libraries carrying their sources: a target that
# links one compiles it. Our static libraries link them privately (compiling
# JUCE once) and hand on only what a consumer needs to include their headers.
function(tb_export_juce_usage target)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()
