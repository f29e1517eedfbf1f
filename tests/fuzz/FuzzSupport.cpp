#include "fuzz/FuzzSupport.h"

#include "presets/PresetFileDialogs.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport
{
namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}
} // namespace

// JUCE's shutdown at exit would race the other statics' destruction; a
// fuzz run simply ends with JUCE and its processors still up.
TarnoAudioAudioProcessor& makeProcessor()
{
    static const bool juceUp = [] { juce::initialiseJuce_GUI(); return true; }();
    juce::ignoreUnused (juceUp);
    return *new TarnoAudioAudioProcessor();
}

// A missing preset file opens the load dialog: here it closes at once, cancelled.
struct CancellingDialogs : tarnoaudio::PresetFileDialogs
{
    void open (const Request&, Callback onClosed) override { onClosed ({}); }
};

TarnoAudioAudioProcessor& processor()
{
    static auto& instance = [] () -> TarnoAudioAudioProcessor& {
        auto& p = makeProcessor();

        if (auto* presets = p.getPresetManager())
            presets->setFileDialogs (std::make_unique<CancellingDialogs>());

        return p;
    }();
    return instance;
}

void checkInvariants (TarnoAudioAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();

        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
        {
            std::fprintf (stderr, "%s = %g\n", parameter->getName (64).toRawUTF8(), static_cast<double> (value));
            fail ("host parameter outside 0..1");
        }
    }

    if (! std::isfinite (p.getParameterManager().getParameterValue ("colour_scheme")))
        fail ("hidden parameter not finite");

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    static auto& mirror = makeProcessor();

    if (! mirror.restoreState (saved.getData(), static_cast<int> (saved.getSize())))
        fail ("a saved state does not restore");
}
} // namespace fuzzsupport
