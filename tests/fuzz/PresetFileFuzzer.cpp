#include "fuzz/FuzzSupport.h"

#include "presets/PresetManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// A preset file is a state block on disk: the same bytes, another road in
// (the file is mapped, sized and handed to the preset loader).
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();
    auto* presets = processor.getPresetManager();

    if (presets == nullptr)
        std::abort();

    static const auto file = TarnoAudioAudioProcessor::getPresetsFolder().getChildFile ("User/fuzz.tno");

    if (! file.replaceWithData (data, size))
        return 0;

    juce::MemoryBlock before, after;
    processor.getStateInformation (before);

    if (! presets->loadPreset ({ file, presets->getCategoryForFile (file) }))
    {
        processor.getStateInformation (after);

        if (before != after)
        {
            std::fprintf (stderr, "invariant broken: a refused preset changed the state\n");
            std::abort();
        }
    }

    fuzzsupport::checkInvariants (processor);
    return 0;
}
