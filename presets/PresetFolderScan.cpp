/*
 * Walks a folder tree and collects the files whose names end in the extension, in no set order. On
 * Linux, BSD and macOS a recursive walk shares one result list and one stack of the folders it is
 * inside; elsewhere JUCE's iterator does the work. A folder that cannot be opened adds nothing and
 * reports no error.
 */
#include "presets/PresetFolderScan.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <algorithm>
 #include <cstring>
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace tarnoaudio
{
bool hasExtension (const juce::String& fileName, const juce::String& extension)
{
    return juce::File::areFileNamesCaseSensitive() ? fileName.endsWith (extension) : fileName.endsWithIgnoreCase (extension);
}

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
namespace
{
using FolderIdentity = std::pair<dev_t, ino_t>;

// The directory entries give each entry's kind, so only folders and links
// are looked at one by one: with thousands of presets that is most of a
// scan's time.
void findFilesBelow (const juce::String& folder, const juce::String& extension,
                     std::vector<FolderIdentity>& wayDown, std::vector<juce::File>& found)
{
    auto* dir = opendir (folder.toRawUTF8());

    if (dir == nullptr)
        return;

    while (const auto* entry = readdir (dir))
    {
        // The parent entry of the starting folder is not in wayDown, so without this the walk
        // would climb out of the tree.
        if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
            continue;

        const auto name = juce::String::fromUTF8 (entry->d_name);
        const auto path = folder + juce::File::getSeparatorString() + name;
        auto isFolder = entry->d_type == DT_DIR, isFile = entry->d_type == DT_REG;
        struct stat info {};

        // stat follows links, so a link takes its target's kind; folders need it too, for their
        // identity.
        if (isFolder || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            // A link whose target is gone ends here.
            if (stat (path.toRawUTF8(), &info) != 0)
                continue;

            isFolder = S_ISDIR (info.st_mode);
            isFile = S_ISREG (info.st_mode);
        }

        if (isFolder)
        {
            const FolderIdentity identity { info.st_dev, info.st_ino };

            if (std::find (wayDown.begin(), wayDown.end(), identity) == wayDown.end())
            {
                wayDown.push_back (identity);
                findFilesBelow (path, extension, wayDown, found);
                // Only the folders above the current one stay listed, so a folder reached through
                // two sibling links is walked twice and its files appear under both paths.
                wayDown.pop_back();
            }
        }
        else if (isFile && hasExtension (name, extension))
        {
            found.push_back (juce::File (path));
        }
    }

    closedir (dir);
}
} // namespace

std::vector<juce::File> findPresetFilesBelow (const juce::File& folder, const juce::String& extension)
{
    std::vector<juce::File> found;
    std::vector<FolderIdentity> wayDown;
    struct stat info {};

    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return found;

    // The start counts as entered, so a link below that leads back to it is skipped.
    wayDown.push_back ({ info.st_dev, info.st_ino });
    findFilesBelow (folder.getFullPathName(), extension, wayDown, found);
    return found;
}
#else
std::vector<juce::File> findPresetFilesBelow (const juce::File& folder, const juce::String& extension)
{
    std::vector<juce::File> found;

    // noCycles: a link back up the tree must not send a scan round forever.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*" + extension, juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
        found.push_back (entry.getFile());

    return found;
}
#endif
} // namespace tarnoaudio
