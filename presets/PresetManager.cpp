#include "presets/PresetManager.h"

#include "core/ParameterManager.h"
#include "presets/NativePresetFileDialogs.h"
#include "presets/PresetFolderScan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace tarnoaudio
{
namespace
{
/** Marks the current thread for the lifetime of the scope. */
class ScopedThreadMark
{
public:
    // The old value is kept, so a nested scope on the same mark hands it back to the outer scope
    // instead of clearing it.
    explicit ScopedThreadMark (std::atomic<std::thread::id>& m) : mark (m), previous (m.exchange (std::this_thread::get_id())) {}
    ~ScopedThreadMark() { mark.store (previous); }

private:
    std::atomic<std::thread::id>& mark;
    std::thread::id previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedThreadMark)
};

// A default id belongs to no running thread, so an unset mark matches nobody. Comparing ids
// instead of testing a flag means a tree change made by another thread at the same moment is still
// noticed.
bool isCurrentThread (const std::atomic<std::thread::id>& mark)
{
    return mark.load() == std::this_thread::get_id();
}

// False, without creating a message manager, when none exists yet.
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// Orders by rank first and by text within a rank. The catalogue's maps use the result as their key
// order, so it is 0 only for equal names; otherwise two presets would share one entry.
template <typename RankFn>
int compareRanked (const juce::Identifier& a, const juce::Identifier& b, RankFn rank)
{
    const auto ra = rank (a), rb = rank (b);

    if (ra != rb)
        return ra < rb ? -1 : 1;

    // Identifiers are pooled strings, so this is a cheap pointer comparison that saves the text
    // comparison below.
    if (a == b)
        return 0;

    const auto byText = a.toString().compare (b.toString());
    return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
}

/** The preset a "Curr_Preset" child names. It may come from a host's state
    block: only a usable absolute path counts. */
std::optional<PresetManager::Preset> presetNamedBy (const juce::ValueTree& child)
{
    const auto path = child[presetIds::currFile].toString();
    const auto categoryText = child[presetIds::currCat].toString();

    if (path.isEmpty() || categoryText.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    return PresetManager::Preset { juce::File (path), juce::Identifier (categoryText) };
}

/** Where a save's bytes go: a link to a preset file elsewhere is written
    through, so it stays a link. */
juce::File writtenFileOf (const juce::File& file)
{
    auto target = file;

    // As many links as the system itself follows; a loop of links ends there.
    for (auto hops = 0; target.isSymbolicLink() && hops < 40; ++hops)
        target = target.getLinkedTarget();

    return target.existsAsFile() ? target : file;
}

int countSeparators (const juce::String& path)
{
    const auto* text = path.toRawUTF8();
    return static_cast<int> (std::count (text, text + std::strlen (text), static_cast<char> (juce::File::getSeparatorChar())));
}
} // namespace

//==============================================================================
PresetManager::Preset::Preset() : Preset (juce::File(), presetIds::defaultPreset) {}

// The name comes from the file name alone. It stays at the placeholder when there is no file or no
// text, because an Identifier must not be built from empty text.
PresetManager::Preset::Preset (const juce::File& f, const juce::Identifier& c)
    : file (f), name (presetIds::defaultPreset), category (c)
{
    // Only the last dot after the start of the name ends it, so ".tno" keeps its dot.
    const auto fileName = file.getFileName();
    const auto dot = fileName.lastIndexOfChar ('.');
    // "Lead.v2.tno" becomes "Lead.v2"; a name without a dot gives -1 and is kept whole.
    const auto text = dot > 0 ? fileName.substring (0, dot) : fileName;

    if (file != juce::File() && text.isNotEmpty())
        name = juce::Identifier (text);
}

int PresetManager::CategoryOrder::compare (const juce::Identifier& a, const juce::Identifier& b)
{
    // The fixed names take ranks 0 to 2 and the rest tie at 3, where text decides. The same order
    // settles which category comes first in the preset ring and in findPreset's fallback search.
    return compareRanked (a, b, [] (const juce::Identifier& id) {
        if (id == presetIds::all) return 0;
        if (id == presetIds::factoryPresets) return 1;
        if (id == presetIds::user) return 2;
        return 3;
    });
}

int PresetManager::PresetNameOrder::compare (const juce::Identifier& a, const juce::Identifier& b)
{
    return compareRanked (a, b, [] (const juce::Identifier& id) { return id == presetIds::defaultPreset ? 0 : 1; });
}

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessor& ownerToUse, ParameterManager& parameterManagerToUse,
                              const juce::File& presetFolderToUse, const juce::String& fileExtensionToUse)
    : owner (ownerToUse),
      parameterManager (parameterManagerToUse),
      fileSystem (std::make_unique<PresetFileSystem>()),
      presetFolder (presetFolderToUse),
      fileExtension (fileExtensionToUse)
{
    // A redirect message goes to listeners of the very ValueTree object that is reassigned, so the
    // listener has to sit on the state tree itself and not on a copy of it.
    parameterManager.withStateTree ([this] (juce::ValueTree& state) { state.addListener (this); });

    // No folder is made from an empty path: it would land at the file system's root.
    if (presetFolder != juce::File())
    {
        const auto userFolder = presetFolder.getChildFile (presetIds::user.toString());

        if (! userFolder.exists())
            userFolder.createDirectory();
    }

    // Called directly and not through rescanAndUpdate: no listener can have registered yet, so
    // there is nobody to tell.
    refreshCatalogue();
}

PresetManager::~PresetManager()
{
    // The listener goes before the pending update is cancelled; the other way round, a state
    // restore in between could queue a new update for a dying object.
    parameterManager.withStateTree ([this] (juce::ValueTree& state) { state.removeListener (this); });
    cancelPendingUpdate();
}

void PresetManager::setFileDialogs (std::unique_ptr<PresetFileDialogs> newDialogs) { dialogs = std::move (newDialogs); }
void PresetManager::setFileSystem (std::unique_ptr<PresetFileSystem> newFileSystem) { fileSystem = std::move (newFileSystem); }
void PresetManager::setMomentHook (std::function<void (Moment)> hook) { momentHook = std::move (hook); }

void PresetManager::reachedMoment (Moment moment)
{
    if (momentHook != nullptr)
        momentHook (moment);
}

//==============================================================================
PresetManager::Preset PresetManager::getCurrentPreset() const
{
    const juce::ScopedLock sl (currentLock);
    return currentPreset;
}

juce::Array<PresetManager::Preset> PresetManager::getPresetsForCategory (juce::Identifier category) const
{
    juce::Array<Preset> result;
    const juce::ScopedReadLock sl (categoriesLock);

    if (category == presetIds::all)
    {
        // Gathered by category and then by name, which is the order the stable sort keeps for
        // equal names.
        for (const auto& [id, entry] : categories)
            for (const auto& [name, preset] : entry.presets)
                result.add (preset);

        // By name text alone; equal names keep their catalogue order.
        std::stable_sort (result.begin(), result.end(), [] (const Preset& a, const Preset& b) {
            return a.name.toString().compare (b.name.toString()) < 0;
        });
        return result;
    }

    // An unknown category gives an empty list.
    const auto it = categories.find (category);

    if (it != categories.end())
        for (const auto& [name, preset] : it->second.presets)
            result.add (preset);

    return result;
}

// At least 1 after construction, because a refresh keeps the "User" category even when it holds no
// preset.
int PresetManager::getNumCategories() const
{
    const juce::ScopedReadLock sl (categoriesLock);
    return static_cast<int> (categories.size());
}

juce::StringArray PresetManager::getCategories() const
{
    juce::StringArray result;
    const juce::ScopedReadLock sl (categoriesLock);

    for (const auto& [id, entry] : categories)
        result.add (id.toString());

    return result;
}

juce::Identifier PresetManager::getCategoryForFile (const juce::File& file) const
{
    if (presetFolder == juce::File() || ! file.isAChildOf (presetFolder))
        return presetIds::user;

    // The top folder it lies in, worked out from the path alone: a scan asks for thousands.
    const auto below = file.getFullPathName().substring (presetFolder.getFullPathName().length() + 1);
    const auto separator = below.indexOfChar (juce::File::getSeparatorChar());
    return separator > 0 ? juce::Identifier (below.substring (0, separator)) : presetIds::user;
}

// Matches by category and name, not by path, so the returned preset may hold a different file from
// the one passed in.
PresetManager::Preset PresetManager::findPreset (const Preset& preset) const
{
    const juce::ScopedReadLock sl (categoriesLock);
    const auto it = categories.find (preset.category);

    if (it != categories.end())
    {
        const auto found = it->second.presets.find (preset.name);

        if (found != it->second.presets.end())
            return found->second;
    }

    // The name is not in its own category, so the first category in catalogue order that has it
    // wins.
    for (const auto& [id, entry] : categories)
    {
        const auto found = entry.presets.find (preset.name);

        if (found != entry.presets.end())
            return found->second;
    }

    return {};
}

void PresetManager::selectAdjacentPreset (bool next)
{
    // Presets are copied out so that the catalogue lock is free before loading, which can rescan
    // and then needs the write lock.
    std::vector<Preset> ring;

    {
        const juce::ScopedReadLock sl (categoriesLock);

        for (const auto& [id, entry] : categories)
            for (const auto& [name, preset] : entry.presets)
                ring.push_back (preset);
    }

    if (ring.empty())
        return;

    const auto current = getCurrentPreset();
    const auto size = ring.size();
    // The ring is grouped by category, so the search for the exact preset can start at the first
    // entry of its category. If the category is absent, both searches end at ring.end().
    const auto inCategory = std::find_if (ring.begin(), ring.end(), [&] (const Preset& p) { return p.category == current.category; });
    const auto exact = std::find_if (inCategory, ring.end(), [&] (const Preset& p) {
        return p.category == current.category && p.name == current.name;
    });

    // The current category is not listed, as with the placeholder: start at the front, whichever
    // direction was asked for.
    if (inCategory == ring.end())
    {
        loadPreset (ring.front());
        return;
    }

    // The category is still listed but the name is not: go to the first preset of that category.
    if (exact == ring.end())
    {
        loadPreset (*inCategory);
        return;
    }

    const auto index = static_cast<size_t> (exact - ring.begin());
    // Adding size - 1 steps back without an unsigned value dropping below zero: with 5 presets,
    // previous from 0 is (0 + 4) % 5 = 4, and next from 4 is (4 + 1) % 5 = 0.
    loadPreset (ring[(index + (next ? 1 : size - 1)) % size]);
}

void PresetManager::addListener (PresetManagerListener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (listener != nullptr);

    listeners.add (listener);
    listener->currentPresetChanged (getCurrentPreset());
}

void PresetManager::removeListener (PresetManagerListener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void PresetManager::setCurrentPreset (const juce::File& file, const juce::Identifier& category)
{
    const auto named = makeCurrentPresetChild (file, category);

    if (parameterManager.withStateTree ([&] (juce::ValueTree& state) { return nameInState (state, named, Resolution::resolve); }))
        takeUpOwnNaming (named, Resolution::resolve);
}

juce::ValueTree PresetManager::makeCurrentPresetChild (const juce::File& file, const juce::Identifier& category)
{
    juce::ValueTree child (presetIds::currPreset);
    child.setProperty (presetIds::currFile, file.getFullPathName(), nullptr);
    child.setProperty (presetIds::currCat, category.toString(), nullptr);
    return child;
}

void PresetManager::copyIntoCurrentPresetChild (juce::ValueTree& state, const juce::ValueTree& named)
{
    const ScopedThreadMark writing (writingThread);

    if (! named.isValid())
        state.removeChild (state.getChildWithName (presetIds::currPreset), nullptr);
    else
        state.getOrCreateChildWithName (presetIds::currPreset, nullptr).copyPropertiesFrom (named, nullptr);
}

bool PresetManager::nameInState (juce::ValueTree& state, const juce::ValueTree& named, Resolution resolution)
{
    if (! state.isValid())
        return false;

    copyIntoCurrentPresetChild (state, named);

    // Under the state lock, so whatever a host restore noted before is older
    // than this: on the message thread the caller takes this up as soon as
    // the lock is free, elsewhere it is noted in place of the older news.
    if (! presetNamedBy (named).has_value())
        return true;

    if (isMessageThread())
    {
        const juce::ScopedLock sl (pendingLock);
        pendingChange.reset();
    }
    else
    {
        noteCurrentPresetChild (named, resolution);
    }

    return true;
}

void PresetManager::takeUpOwnNaming (const juce::ValueTree& named, Resolution resolution)
{
    // A restore that came since is noted and follows, so it stays the later.
    if (const auto preset = presetNamedBy (named); preset.has_value() && isMessageThread())
        applyCurrentPreset (*preset, resolution);
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (isCurrentThread (writingThread) || ! tree.isValid() || ! tree.hasType (presetIds::currPreset))
        return;

    // Someone else's write, made under the state lock: taken up later on the
    // message thread, so no scan or listener runs inside that lock.
    noteCurrentPresetChild (tree, Resolution::resolve);
}

void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    // A load names the current preset itself, in the same hold of the lock.
    if (isCurrentThread (loadingThread))
        return;

    ++restoresSeen;

    // A restored state arrives inside the parameter tree's lock, often on a
    // host thread: it is only noted here and taken up on the message thread.
    const auto child = tree.getChildWithName (presetIds::currPreset);

    if (child.isValid())
        noteCurrentPresetChild (child, Resolution::resolve);
}

void PresetManager::noteCurrentPresetChild (const juce::ValueTree& child, Resolution resolution)
{
    const auto preset = presetNamedBy (child);

    if (! preset.has_value())
        return;

    {
        const juce::ScopedLock sl (pendingLock);
        pendingChange = PendingChange { *preset, resolution };
    }

    triggerAsyncUpdate();
}

void PresetManager::applyCurrentPreset (const Preset& preset, Resolution resolution)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Scanned first, so a file just saved or picked resolves to itself.
    rescanAndUpdate();
    // A saved file is adopted as given, because the catalogue may list a different file under the
    // same category and name, or not list this one at all.
    const auto resolved = resolution == Resolution::adoptAsGiven ? preset : findPreset (preset);

    {
        const juce::ScopedLock sl (currentLock);
        currentPreset = resolved;
    }

    // Listeners get the local copy with currentLock released, so a slow one does not hold up
    // getCurrentPreset on another thread.
    listeners.call ([&resolved] (PresetManagerListener& l) { l.currentPresetChanged (resolved); });
}

// Runs after files have vanished. If "Growl" has gone from Bass but is listed in Lead, the
// category differs and the tree is pointed at Lead; a match in the current category leaves the
// tree untouched.
void PresetManager::reresolveCurrentPreset()
{
    const auto current = getCurrentPreset();
    const auto found = findPreset (current);

    if (found.category != current.category)
        setCurrentPreset (found.file, found.category);
}

void PresetManager::handleAsyncUpdate()
{
    std::optional<PendingChange> change;

    {
        const juce::ScopedLock sl (pendingLock);
        // Swapping empties the slot and frees the lock before listeners run; a change that arrives
        // meanwhile refills it for another update.
        change.swap (pendingChange);
    }

    if (change.has_value())
        applyCurrentPreset (change->preset, change->resolution);

    // Read after the pending change is applied, because that rescans and may set both flags.
    // Clearing before the call means a change reported during the callbacks is not lost.
    if (listChangePending.exchange (false))
        listeners.call ([] (PresetManagerListener& l) { l.presetListChanged(); });

    if (reresolvePending.exchange (false))
        reresolveCurrentPreset();
}

//==============================================================================
void PresetManager::rescanAndUpdate()
{
    const auto [added, removed] = refreshCatalogue();

    if (! added && ! removed)
        return;

    listChangePending = true;

    // Additions cannot take away the current preset's file, so only a removal asks for it to be
    // looked up again.
    if (removed)
        reresolvePending = true;

    // Deferred even on the message thread, so that presetListChanged does not run inside the
    // caller.
    triggerAsyncUpdate();
}

std::vector<juce::File> PresetManager::findPresetFiles() const
{
    if (presetFolder == juce::File() || ! presetFolder.isDirectory())
        return {};

    struct Found
    {
        juce::File file;
        int depth;
    };

    std::vector<Found> found;

    for (auto& file : findPresetFilesBelow (presetFolder, fileExtension))
    {
        const auto depth = countSeparators (file.getFullPathName());
        found.push_back ({ std::move (file), depth });
    }

    // The walk's order is the file system's; shallower files win a name, then
    // path order (the code-point order of UTF-8 bytes), each key worked out once.
    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;

        return std::strcmp (a.file.getFullPathName().toRawUTF8(), b.file.getFullPathName().toRawUTF8()) < 0;
    });

    std::vector<juce::File> files;
    files.reserve (found.size());

    for (auto& f : found)
        files.push_back (std::move (f.file));

    return files;
}

std::pair<bool, bool> PresetManager::refreshCatalogue()
{
    // The disk is read without the catalogue lock; the new catalogue replaces
    // the old one in a single write, so readers never wait for the disk and no
    // reader ever needs to become a writer.
    const juce::ScopedLock refreshing (scanLock);
    auto found = findPresetFiles();

    // The catalogue follows from the files the walks found: the same files
    // as last time change nothing.
    if (found == lastFound)
        return { false, false };

    std::unordered_set<juce::String> foundPaths;

    for (const auto& file : found)
        foundPaths.insert (file.getFullPathName());

    Catalogue next;

    {
        const juce::ScopedReadLock sl (categoriesLock);
        next = categories;
    }

    // A listed file the walk did not meet is gone: no second look at the disk.
    auto removed = false;

    for (auto it = next.begin(); it != next.end();)
    {
        auto& presets = it->second.presets;

        for (auto p = presets.begin(); p != presets.end();)
        {
            if (foundPaths.count (p->second.file.getFullPathName()) != 0)
            {
                ++p;
                continue;
            }

            p = presets.erase (p);
            removed = true;
        }

        if (presets.empty() && it->first != presetIds::user)
        {
            it = next.erase (it);
            removed = true;
            continue;
        }

        ++it;
    }

    auto added = false;
    next.try_emplace (presetIds::user, CategoryEntry { presetIds::user, {} });

    for (const auto& file : found)
    {
        const auto category = getCategoryForFile (file);
        auto [entry, isNewCategory] = next.try_emplace (category, CategoryEntry { category, {} });
        const Preset preset { file, category };
        const auto isNewPreset = entry->second.presets.try_emplace (preset.name, preset).second;
        added = added || isNewCategory || isNewPreset;
    }

    {
        const juce::ScopedWriteLock sl (categoriesLock);
        categories.swap (next);
    }

    lastFound = std::move (found);
    return { added, removed };
}

//==============================================================================
bool PresetManager::loadPreset (const Preset& preset)
{
    const auto& file = preset.file;

    if (file == juce::File() || ! file.exists())
    {
        openDialog (Dialog::load);
        return true;
    }

    // Sizes stay 64-bit until they are known to fit the loader's int.
    const auto size = file.getSize();

    if (! file.existsAsFile() || size <= 0 || size > maxPresetFileSize)
        return false;

    // A copy, read before the state lock: a mapping faults when another
    // program (a sync client, a network share) truncates the file meanwhile.
    // What was read decides, as the file may have changed since its size.
    juce::MemoryBlock bytes;
    juce::FileInputStream input (file);

    if (! input.openedOk() || input.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxPresetFileSize) + 1) == 0
        || bytes.getSize() > static_cast<size_t> (maxPresetFileSize))
        return false;

    reachedMoment (Moment::beforeApplyingLoad);

    // The bytes and the name of the preset they came from go into the state
    // in one hold of the state lock, so a host restore on another thread
    // comes wholly before or after both.
    const auto named = makeCurrentPresetChild (file, preset.category);
    const auto applied = parameterManager.withStateTree ([&] (juce::ValueTree& state) {
        {
            const ScopedThreadMark loading (loadingThread);
            const auto* data = bytes.getData();
            const auto numBytes = static_cast<int> (bytes.getSize());

            if (! (stateLoader ? stateLoader (data, numBytes) : parameterManager.loadPresetState (data, numBytes)))
                return false;
        }

        nameInState (state, named, Resolution::resolve);
        return true;
    });

    if (! applied)
        return false;

    reachedMoment (Moment::beforeAnnouncingLoad);
    takeUpOwnNaming (named, Resolution::resolve);
    return true;
}

bool PresetManager::savePreset (const juce::File& file)
{
    if (file == juce::File())
    {
        openDialog (Dialog::save);
        return false;
    }

    const auto named = makeCurrentPresetChild (file, getCategoryForFile (file));
    juce::MemoryBlock block;
    auto restoresBefore = 0;

    // The block names its own file: the child is written, the state captured
    // and the child put back in one hold of the state lock, so no host
    // restore comes between, and a failed write leaves the state as it is
    // then. The tree names the file only once it is written.
    const auto captured = ! file.isDirectory() && parameterManager.withStateTree ([&] (juce::ValueTree& state) {
        if (! state.isValid())
            return false;

        const auto previous = state.getChildWithName (presetIds::currPreset).createCopy();
        copyIntoCurrentPresetChild (state, named);
        owner.getStateInformation (block);
        copyIntoCurrentPresetChild (state, previous);
        restoresBefore = restoresSeen;
        return true;
    });

    if (! captured || ! writeAtomically (file, block))
    {
        showSaveFailure (file, block.getSize());
        return false;
    }

    reachedMoment (Moment::beforeNamingSave);

    // A state a host restored while the file was written came later: it
    // stays, with the preset it names.
    const auto namedNow = parameterManager.withStateTree ([&] (juce::ValueTree& state) {
        return restoresSeen == restoresBefore && nameInState (state, named, Resolution::adoptAsGiven);
    });

    if (namedNow)
        takeUpOwnNaming (named, Resolution::adoptAsGiven);

    return true;
}

bool PresetManager::writeAtomically (const juce::File& file, const juce::MemoryBlock& block)
{
    const auto target = writtenFileOf (file);
    const auto folder = target.getParentDirectory();

    if (block.isEmpty() || fileSystem == nullptr || ! folder.createDirectory())
        return false;

    // Short, for a target whose name is as long as the folder allows; hidden
    // and without the preset extension, so a stray one is never listed.
    const auto stem = fileExtension + "-" + juce::String::toHexString (juce::Random().nextInt());
    const juce::TemporaryFile temporary (target, folder.getNonexistentChildFile (stem, ".part", false));

    {
        const auto output = fileSystem->createOutput (temporary.getFile());

        if (output == nullptr || ! output->write (block.getData(), block.getSize()) || ! output->flush())
            return false;
    }

    return fileSystem->replaceTarget (temporary.getFile(), target);
}

//==============================================================================
void PresetManager::showSaveFailure (const juce::File& file, size_t numBytes)
{
    const auto problem = fileSystem != nullptr ? fileSystem->findProblem (writtenFileOf (file).getParentDirectory(), numBytes)
                                               : PresetFileSystem::Problem::notWritten;
    const Preset notSaved { file, getCategoryForFile (file) };

    juce::MessageManager::callAsync ([weak = juce::WeakReference<PresetManager> (this), notSaved, problem] {
        if (auto* manager = weak.get(); manager != nullptr && manager->savePrompt != nullptr)
            manager->savePrompt->showSaveFailure (notSaved, problem);
    });
}

juce::File PresetManager::withPresetExtension (const juce::File& chosen) const
{
    // Any other text after a dot is part of the name: "Vox v1.2" is saved as "Vox v1.2.tno".
    return hasExtension (chosen.getFileName(), fileExtension) ? chosen : chosen.getSiblingFile (chosen.getFileName() + fileExtension);
}

void PresetManager::saveChosenFile (const juce::File& chosen)
{
    const auto target = withPresetExtension (chosen);

    // The dialog asked about the name as it was typed; with our extension it
    // may be the name of another preset's file.
    if (target == chosen || ! target.exists())
    {
        savePreset (target);
        return;
    }

    if (savePrompt == nullptr)
        return;

    savePrompt->askToReplace ({ target, getCategoryForFile (target) }, [weak = juce::WeakReference<PresetManager> (this), target] (bool replace) {
        if (auto* manager = weak.get(); manager != nullptr && replace)
            manager->savePreset (target);
    });
}

void PresetManager::setSavePrompt (SavePrompt* prompt)
{
    JUCE_ASSERT_MESSAGE_THREAD
    savePrompt = prompt;
}

void PresetManager::openDialog (Dialog dialog)
{
    if (! isMessageThread())
    {
        // The weak reference turns the posted call into nothing if the manager has been deleted by
        // the time it runs.
        juce::MessageManager::callAsync ([weak = juce::WeakReference<PresetManager> (this), dialog] {
            if (auto* manager = weak.get())
                manager->openDialog (dialog);
        });
        return;
    }

    // A second request is dropped, not queued: opening again would replace the native chooser and
    // lose the first dialog's callback.
    if (dialogOpen)
        return;

    if (dialogs == nullptr)
        dialogs = std::make_unique<NativePresetFileDialogs>();

    PresetFileDialogs::Request request;
    request.filePatterns = "*" + fileExtension;

    if (dialog == Dialog::save)
    {
        const auto userFolder = presetFolder.getChildFile (presetIds::user.toString());

        if (presetFolder != juce::File())
            userFolder.createDirectory();

        request.title = "Choose output file location...";
        // If "New Preset" is taken, a number in brackets is added, so the suggestion does not name
        // an existing file.
        request.initialFileOrDirectory = userFolder.getNonexistentChildFile ("New Preset", fileExtension, true);
        request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting;
    }
    else
    {
        request.title = "Choose preset...";
        request.initialFileOrDirectory = presetFolder;
        request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    }

    // Set before opening, because an implementation may report back from inside open(); set
    // afterwards, it would stay true and block later dialogs.
    dialogOpen = true;
    dialogs->open (request, [weak = juce::WeakReference<PresetManager> (this), dialog] (const juce::File& chosen) {
        if (auto* manager = weak.get())
            manager->dialogClosed (dialog, chosen);
    });
}

void PresetManager::dialogClosed (Dialog dialog, const juce::File& chosen)
{
    dialogOpen = false;

    if (chosen == juce::File())
        return;

    // The work runs later, never inside the dialog's own callback.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<PresetManager> (this), dialog, chosen] {
        auto* manager = weak.get();

        if (manager == nullptr)
            return;

        if (dialog == Dialog::save)
            manager->saveChosenFile (chosen);
        else
            manager->loadPreset ({ chosen, manager->getCategoryForFile (chosen) });
    });
}
} // namespace tarnoaudio
