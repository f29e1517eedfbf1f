# The factory presets are written at build time by a tool that links the
# plug-in's own library, so every file is a state block of this build.
add_executable(tb_factory_presets tools/presets/FactoryPresetsMain.cpp)
target_link_libraries(tb_factory_presets PRIVATE tb_plugin_usage)
tb_enable_warnings(tools/presets/FactoryPresetsMain.cpp)

set(TB_FACTORY_PRESETS_DIR "${CMAKE_BINARY_DIR}/presets/Factory")
set(TB_FACTORY_PRESETS_STAMP "${CMAKE_BINARY_DIR}/presets/factory.stamp")
add_custom_command(
    OUTPUT "${TB_FACTORY_PRESETS_STAMP}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${TB_FACTORY_PRESETS_DIR}"
    COMMAND tb_factory_presets "${CMAKE_BINARY_DIR}/presets"
    COMMAND "${CMAKE_COMMAND}" -E touch "${TB_FACTORY_PRESETS_STAMP}"
    DEPENDS tb_factory_presets
    COMMENT "Writing the factory presets"
    VERBATIM)
add_custom_target(tb_factory_preset_files ALL DEPENDS "${TB_FACTORY_PRESETS_STAMP}")

# Installed where the plug-in looks for its presets: the data folder below
# $XDG_DATA_HOME, else ~/.local/share (as found when configuring).
if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(TB_DEFAULT_DATA_HOME "$ENV{XDG_DATA_HOME}")
else()
    set(TB_DEFAULT_DATA_HOME "$ENV{HOME}/.local/share")
endif()
set(TB_PRESETS_INSTALL_DIR "${TB_DEFAULT_DATA_HOME}/${TB_MAKER_NAME}/Tulmo Brakon/Presets"
    CACHE PATH "Where the factory presets are installed (their folder Factory goes below it)")
install(DIRECTORY "${TB_FACTORY_PRESETS_DIR}" DESTINATION "${TB_PRESETS_INSTALL_DIR}")

# The unit and host tests read the files this build wrote.
foreach(tests IN ITEMS tb_unit_tests tb_host_tests)
    if(TARGET ${tests})
        target_compile_definitions(${tests} PRIVATE TB_FACTORY_PRESETS_DIR="${TB_FACTORY_PRESETS_DIR}")
        add_dependencies(${tests} tb_factory_preset_files)
    endif()
endforeach()
