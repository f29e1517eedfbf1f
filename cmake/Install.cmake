# `cmake --install` puts the bundles where Linux hosts look for them.
include(GNUInstallDirs)
set(TB_VST3_INSTALL_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where the VST3 bundle is installed")
set(TB_LV2_INSTALL_DIR "$ENV{HOME}/.lv2" CACHE PATH "Where the LV2 bundle is installed")

get_target_property(TB_ARTEFACTS TulmoBrakon JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:TulmoBrakon_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION "${TB_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:TulmoBrakon_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION "${TB_LV2_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)

# The interface font is embedded in the plug-in: its licence (SIL Open Font
# License 1.1) goes inside each installed bundle.
get_target_property(TB_PRODUCT_NAME TulmoBrakon JUCE_PRODUCT_NAME)
install(FILES "${TB_FONT_LICENCE}" RENAME "Montserrat-OFL.txt"
    DESTINATION "${TB_VST3_INSTALL_DIR}/${TB_PRODUCT_NAME}.vst3/Contents/Resources")
install(FILES "${TB_FONT_LICENCE}" RENAME "Montserrat-OFL.txt"
    DESTINATION "${TB_LV2_INSTALL_DIR}/${TB_PRODUCT_NAME}.lv2")
