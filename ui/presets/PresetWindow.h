#pragma once

#include "ui/presets/CurrentPresetFollower.h"

namespace tarnoaudio
{
/** The preset browser: a rounded panel with the categories on the left
    ("Category Box") and the presets of the chosen category on the right
    ("Preset Box"). A click on a category shows its presets; a single click
    on a preset loads it. It follows the manager: a new current preset
    selects its category and row (so after a row's click the loaded preset's
    row is selected, even when the load's rescan has moved it), a changed
    catalogue is read again. Names show in lower case. Message thread only; the manager must outlive it. */
class PresetWindow : public juce::Component,
                     public PresetManager::PresetManagerListener
{
public:
    /** The preset list's model: the presets of one category. */
    class PresetModel : public juce::ListBoxModel,
                        public PresetManager::PresetManagerListener
    {
    public:
        /** One row of the preset list: a click loads its preset. */
        class PresetListComp : public juce::Component
        {
        public:
            PresetListComp (const PresetManager::Preset& preset, PresetManager& manager);

            void mouseDown (const juce::MouseEvent&) override;
            void paint (juce::Graphics&) override;
            void resized() override {}

            bool selected = false;
            PresetManager::Preset preset;

        private:
            PresetManager* manager;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComp)
        };

        /** Starts with the current preset's category. */
        explicit PresetModel (PresetManager& manager);
        ~PresetModel() override;

        int getNumRows() override;
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
        juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;

        void currentPresetChanged (const PresetManager::Preset&) override {}
        void presetListChanged() override {}

        /** Shows that category's presets as the manager lists them now. */
        void setCategory (juce::Identifier newCategory);

    private:
        juce::Identifier category;
        PresetManager* manager;
        juce::Array<PresetManager::Preset> presets;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetModel)
    };

    /** The category list's model: picking a category shows its presets. */
    class CategoryModel : public juce::ListBoxModel,
                          public PresetManager::PresetManagerListener
    {
    public:
        CategoryModel (juce::ListBox& presetList, PresetModel& presetModel, PresetManager& manager);
        ~CategoryModel() override;

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool isRowSelected) override;
        void selectedRowsChanged (int lastRowSelected) override;
        juce::MouseCursor getMouseCursorForRow (int) override;

        void currentPresetChanged (const PresetManager::Preset&) override {}
        void presetListChanged() override;

        /** The category texts of the catalogue, in its order. */
        juce::StringArray getCategories() const;

    private:
        juce::ListBox* presetList;
        PresetModel& presetModel;
        PresetManager* manager;
        juce::StringArray categories;   // as last read

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryModel)
    };

    explicit PresetWindow (PresetManager& manager);
    ~PresetWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Any thread; reaches the lists on the message thread. */
    void currentPresetChanged (const PresetManager::Preset& preset) override;
    void presetListChanged() override;

private:
    void showCurrentPreset (const PresetManager::Preset& preset);

    PresetManager* manager;
    PresetModel presetModel;
    juce::ListBox presetList;
    CategoryModel categoryModel;
    juce::ListBox categoryList;
    int categoryRowsPerPage = 13;
    int presetRowsPerPage = 13;
    float categoryWidthRatio = 0.37f;
    CurrentPresetFollower follower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetWindow)
};
} // namespace tarnoaudio
