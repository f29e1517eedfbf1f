# Sessions in a real DAW: Ardour's headless Lua tool plays the built LV2 and
# VST3 bundles on its dummy audio backend (tests/daw). Label "daw"; each runs
# in real time, about half a minute.
if(NOT TB_BUILD_TESTS OR NOT TB_BUILD_HOST_TOOLS OR TB_SANITIZE OR TB_BUILD_FUZZERS)
    return()
endif()

get_target_property(TB_PRODUCT_NAME TulmoBrakon JUCE_PRODUCT_NAME)

foreach(format LV2 VST3)
    get_target_property(bundle TulmoBrakon_${format} JUCE_PLUGIN_ARTEFACT_FILE)
    string(TOLOWER ${format} name)
    set(id "${TB_PRODUCT_NAME}")
    if(format STREQUAL "LV2")
        set(id "${TB_LV2_URI}")
    endif()

    add_test(NAME daw_${name} COMMAND "${CMAKE_SOURCE_DIR}/tests/daw/run-session" ${name} "${bundle}" "${id}")
    set_tests_properties(daw_${name} PROPERTIES LABELS "daw" TIMEOUT 240)
endforeach()
