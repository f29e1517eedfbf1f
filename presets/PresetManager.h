#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/PresetFileDialogs.h"
#include "presets/PresetFileSystem.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tarnoaudio
{
class ParameterManager;

/** Names shared by the preset subsystem. */
namespace presetIds
{
inline const juce::Identifier user { "User" };
inline const juce::Identifier all { "All" };
inline const juce::Identifier factoryPresets { "Factory Presets" };
inline const juce::Identifier defaultPreset { "Default Preset" };
inline const juce::Identifier currPreset { "Curr_Preset" };
inline const juce::Identifier currFile { "Curr_File" };
inline const juce::Identifier currCat { "Curr_Cat" };
} // namespace presetIds

/** Keeps the catalogue of preset files below the presets folder, the current
    preset (stored in the state tree's "Curr_Preset" child), and loads and
    saves preset files. Listeners are told on the message thread only. */
class PresetManager : private juce::ValueTree::Listener,
                      private juce::AsyncUpdater
{
public:
    struct Preset
    {
        /** The placeholder: no file, name and category "Default Preset". */
        Preset();
        Preset (const juce::File& file, const juce::Identifier& category);

        juce::File file;
        juce::Identifier name;
        juce::Identifier category;
    };

    class PresetManagerListener
    {
    public:
        virtual ~PresetManagerListener() = default;
        virtual void currentPresetChanged (const Preset& preset) = 0;
        virtual void presetListChanged() = 0;
    };

    /** The open editor's part in a save chosen in the save dialog: it asks the
        user before another preset's file is replaced, and shows a save that
        failed. Message thread only. */
    class SavePrompt
    {
    public:
        virtual ~SavePrompt() = default;

        /** The answer, true to replace the preset's file; never called means no. */
        virtual void askToReplace (const Preset& existing, std::function<void (bool replace)> answer) = 0;

        virtual void showSaveFailure (const Preset& notSaved, PresetFileSystem::Problem problem) = 0;
    };

    /** The moments of a load and a save at which a host may restore a state
        on another thread; a test seam runs at each (setMomentHook). */
    enum class Moment { beforeApplyingLoad, beforeAnnouncingLoad, beforeNamingSave };

    /** "All", "Factory Presets", "User", then the others by code point. */
    struct CategoryOrder
    {
        static int compare (const juce::Identifier& a, const juce::Identifier& b);
        bool operator() (const juce::Identifier& a, const juce::Identifier& b) const { return compare (a, b) < 0; }
    };

    /** "Default Preset" first, then the others by code point. */
    struct PresetNameOrder
    {
        static int compare (const juce::Identifier& a, const juce::Identifier& b);
        bool operator() (const juce::Identifier& a, const juce::Identifier& b) const { return compare (a, b) < 0; }
    };

    struct CategoryEntry
    {
        juce::Identifier category;
        std::map<juce::Identifier, Preset, PresetNameOrder> presets;
    };

    using Catalogue = std::map<juce::Identifier, CategoryEntry, CategoryOrder>;

    /** Files larger than this are not preset files. */
    static constexpr juce::int64 maxPresetFileSize = 16 * 1024 * 1024;

    PresetManager (juce::AudioProcessor& owner, ParameterManager& parameterManager,
                   const juce::File& presetFolder, const juce::String& fileExtension);
    ~PresetManager() override;

    /** Applies a preset file's bytes; false when they are not a usable state
        block, which must then have changed nothing. */
    std::function<bool (const void* data, int sizeInBytes)> stateLoader;

    Preset getCurrentPreset() const;
    juce::Array<Preset> getPresetsForCategory (juce::Identifier category) const;
    int getNumCategories() const;
    juce::StringArray getCategories() const;

    /** Loads the next or previous preset of the whole catalogue, as a ring. */
    void selectAdjacentPreset (bool next);

    /** Message thread. The listener hears the current preset at once. */
    void addListener (PresetManagerListener* listener);
    void removeListener (PresetManagerListener* listener);

    /** The top-level folder below the presets folder; "User" for files
        directly in it or outside it. */
    juce::Identifier getCategoryForFile (const juce::File& file) const;

    /** Names the current preset in the state tree; it becomes the listed
        preset that matches it, or the placeholder. */
    void setCurrentPreset (const juce::File& file, const juce::Identifier& category);

    /** Brings the catalogue up to date with the disk and tells the listeners
        (later, on the message thread) when it changed. */
    void rescanAndUpdate();

    /** The listed preset of that category and name, else the first listed one
        of that name, else the placeholder. */
    Preset findPreset (const Preset& preset) const;

    /** Applies the preset's file and makes it current. Without a file at its
        path the load dialog opens and the result is true; a file that is not
        a usable preset gives false and changes nothing. */
    bool loadPreset (const Preset& preset);

    /** Writes the current state into the file and makes it current. An empty
        file opens the save dialog and gives false; a failed write gives false,
        leaves any earlier file of that name and the current preset as they
        were, and is shown by the save prompt. */
    bool savePreset (const juce::File& file);

    /** Message thread; null when the editor goes. Without one, a save chosen
        in the dialog never replaces another preset's file. */
    void setSavePrompt (SavePrompt* prompt);
    SavePrompt* getSavePrompt() const noexcept { return savePrompt; }

    /** Test seams; set them before any dialog opens or any save runs. */
    void setFileDialogs (std::unique_ptr<PresetFileDialogs> newDialogs);
    void setFileSystem (std::unique_ptr<PresetFileSystem> newFileSystem);
    void setMomentHook (std::function<void (Moment)> hook);

private:
    enum class Resolution { resolve, adoptAsGiven };
    enum class Dialog { load, save };

    struct PendingChange
    {
        Preset preset;
        Resolution resolution;
    };

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void handleAsyncUpdate() override;

    static juce::ValueTree makeCurrentPresetChild (const juce::File& file, const juce::Identifier& category);
    void copyIntoCurrentPresetChild (juce::ValueTree& state, const juce::ValueTree& named);
    bool nameInState (juce::ValueTree& state, const juce::ValueTree& named, Resolution resolution);
    void takeUpOwnNaming (const juce::ValueTree& named, Resolution resolution);
    void noteCurrentPresetChild (const juce::ValueTree& child, Resolution resolution);
    void applyCurrentPreset (const Preset& preset, Resolution resolution);
    void reresolveCurrentPreset();
    void reachedMoment (Moment moment);

    std::pair<bool, bool> refreshCatalogue();
    std::vector<juce::File> findPresetFiles() const;

    bool writeAtomically (const juce::File& file, const juce::MemoryBlock& block);
    void showSaveFailure (const juce::File& file, size_t numBytes);
    juce::File withPresetExtension (const juce::File& chosen) const;
    void saveChosenFile (const juce::File& chosen);
    void openDialog (Dialog dialog);
    void dialogClosed (Dialog dialog, const juce::File& chosen);

    juce::AudioProcessor& owner;
    ParameterManager& parameterManager;
    juce::ListenerList<PresetManagerListener> listeners;

    mutable juce::ReadWriteLock categoriesLock;   // readers never wait for the disk
    Catalogue categories;
    juce::CriticalSection scanLock;               // one refresh at a time
    std::optional<std::vector<juce::File>> lastFound;   // by the last refresh, in its order

    mutable juce::CriticalSection currentLock;
    Preset currentPreset;

    juce::CriticalSection pendingLock;
    std::optional<PendingChange> pendingChange;   // arrived off the message thread
    std::atomic<bool> listChangePending { false };
    std::atomic<bool> reresolvePending { false };
    std::atomic<int> restoresSeen { 0 };          // states a host put in place

    // The thread applying a preset (its own "Curr_Preset" is not adopted), and
    // the thread writing the child itself (its change messages are ignored).
    std::atomic<std::thread::id> loadingThread {};
    std::atomic<std::thread::id> writingThread {};

    std::unique_ptr<PresetFileDialogs> dialogs;   // made when first needed
    bool dialogOpen = false;
    SavePrompt* savePrompt = nullptr;
    std::unique_ptr<PresetFileSystem> fileSystem;
    std::function<void (Moment)> momentHook;

    juce::File presetFolder;
    juce::String fileExtension;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace tarnoaudio
