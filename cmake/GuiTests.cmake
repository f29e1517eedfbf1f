if(NOT TB_BUILD_TESTS)
    return()
endif()

# The Standalone application in a real window (label gui): on a display of
# its own (xvfb-run, with Mesa's OpenGL), driven by xdotool, its screen read
# back with ImageMagick; the factory presets are installed for it in a
# scratch data folder. Needs the window tests' xvfb-run.
foreach(tool xdotool import xwininfo)
    find_program(TB_GUI_${tool} ${tool})
    if(NOT TB_GUI_${tool})
        message(FATAL_ERROR "${tool} is missing (the gui test needs it): run scripts/setup")
    endif()
endforeach()

add_test(NAME StandaloneInARealWindow
    COMMAND "${TB_XVFB_RUN}" -a -s "-screen 0 2000x2000x24"
            "${CMAKE_SOURCE_DIR}/tests/gui/standalone-window"
            $<TARGET_FILE:TulmoBrakon_Standalone> "${TB_FACTORY_PRESETS_DIR}")
set_tests_properties(StandaloneInARealWindow PROPERTIES
    LABELS "gui"
    RESOURCE_LOCK xvfb
    TIMEOUT 120
    ENVIRONMENT "TB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
