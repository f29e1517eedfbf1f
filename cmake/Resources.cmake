# The editor's embedded resources (target tb_resources, header BinaryData.h):
# the backgrounds and knob bases rendered at build time from the hand-written
# SVG under resources/ (one drawing each, coloured by a stylesheet per colour
# scheme), the icons as written, and the interface font fetched by
# scripts/setup.
find_program(TB_RSVG_CONVERT rsvg-convert)
if(NOT TB_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) is missing: run scripts/setup")
endif()

set(TB_FONT_DIR "${CMAKE_SOURCE_DIR}/third_party/montserrat")
set(TB_FONT_FILE "${TB_FONT_DIR}/Montserrat_400Regular.ttf")
set(TB_FONT_LICENCE "${TB_FONT_DIR}/LICENSE_FONT")
set(TB_FONT_SHA256 ef9cf99f0175bef530b88934bd904fcf56f773cec6fd4dfb8ccaf7ce2bbd395e)
if(NOT EXISTS "${TB_FONT_FILE}" OR NOT EXISTS "${TB_FONT_LICENCE}")
    message(FATAL_ERROR "The interface font is missing (${TB_FONT_FILE} and its licence): "
        "run scripts/setup, which fetches it")
endif()
file(SHA256 "${TB_FONT_FILE}" TB_FONT_FOUND_SHA256)
if(NOT TB_FONT_FOUND_SHA256 STREQUAL TB_FONT_SHA256)
    message(FATAL_ERROR "${TB_FONT_FILE} is not the expected Montserrat Regular: "
        "delete it and run scripts/setup")
endif()

set(TB_RESOURCES_DIR "${CMAKE_BINARY_DIR}/resources")
configure_file("${TB_FONT_FILE}" "${TB_RESOURCES_DIR}/Montserrat-Regular.ttf" COPYONLY)

# rsvg-convert finds fonts through fontconfig: this configuration knows only
# our Montserrat, so the wordmarks never depend on the fonts a machine has.
set(TB_FONTCONFIG_FILE "${TB_RESOURCES_DIR}/fontconfig/fonts.conf")
file(CONFIGURE OUTPUT "${TB_FONTCONFIG_FILE}" CONTENT [[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>@TB_FONT_DIR@</dir>
  <cachedir>@TB_RESOURCES_DIR@/fontconfig/cache</cachedir>
</fontconfig>
]] @ONLY)

# Renders svg with a stylesheet into output. juce_add_binary_data wants its
# files to exist when configuring, so a missing one is rendered then too;
# the build renders it again whenever its sources change.
function(tb_render_svg output svg stylesheet)
    set(render_command "${CMAKE_COMMAND}" -E env "FONTCONFIG_FILE=${TB_FONTCONFIG_FILE}"
        "${TB_RSVG_CONVERT}" --format png --stylesheet "${stylesheet}" --output "${output}" "${svg}")
    if(NOT EXISTS "${output}")
        execute_process(COMMAND ${render_command} RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "rsvg-convert could not render ${svg}")
        endif()
    endif()
    get_filename_component(name "${output}" NAME)
    add_custom_command(OUTPUT "${output}"
        COMMAND ${render_command}
        DEPENDS "${svg}" "${stylesheet}" "${TB_FONTCONFIG_FILE}" "${TB_FONT_FILE}"
        COMMENT "Rendering ${name}"
        VERBATIM)
endfunction()

set(TB_ART "${CMAKE_SOURCE_DIR}/resources")
foreach(scheme dark light)
    tb_render_svg("${TB_RESOURCES_DIR}/bg_${scheme}.png"
        "${TB_ART}/background/background.svg" "${TB_ART}/background/${scheme}.css")
    tb_render_svg("${TB_RESOURCES_DIR}/rotary_${scheme}_base.png"
        "${TB_ART}/knob/knob_base.svg" "${TB_ART}/knob/${scheme}.css")
endforeach()

set(TB_RESOURCE_FILES
    "${TB_RESOURCES_DIR}/bg_dark.png"
    "${TB_RESOURCES_DIR}/bg_light.png"
    "${TB_RESOURCES_DIR}/Montserrat-Regular.ttf"
    "${TB_ART}/icons/arrow_left.svg"
    "${TB_ART}/icons/arrow_right.svg"
    "${TB_ART}/icons/close_icon.svg"
    "${TB_ART}/icons/link_icon.svg"
    "${TB_RESOURCES_DIR}/rotary_dark_base.png"
    "${TB_RESOURCES_DIR}/rotary_light_base.png"
    "${TB_ART}/icons/save_icon.svg"
    "${TB_ART}/icons/settings_icon.svg")
juce_add_binary_data(tb_resources HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES ${TB_RESOURCE_FILES})
# JUCE's command depends only on its list of names: make it follow the files.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_tb_resources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${TB_RESOURCE_FILES})
# Linked into the shared objects of the VST3 and LV2 bundles.
set_target_properties(tb_resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
