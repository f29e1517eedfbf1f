#include <benchmark/benchmark.h>

#include "ui/look/DarkLookAndFeel.h"
#include "ui/meters/CircleGainReductionMeter.h"
#include "ui/meters/GainReductionMeter.h"
#include "ui/meters/InOutMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <type_traits>
#include <vector>

namespace
{
/** Readings that a test sets: a level, a Heat and a ducking reduction. */
class BenchMeterSource : public tarnoaudio::TarnoAudioPluginProcessor
{
public:
    float getInputLevel (int) override        { return level; }
    float getOutputLevel (int) override       { return level; }
    void resetInputLevel (int) override {}
    void resetOutputLevel (int) override {}
    float getGainReduction() override         { return reductionDb; }
    float getDuckingGainReduction() override  { return reductionDb; }

    /** A voice's frame: -20 to -3 dBFS peaks, 0 to 12 dB of reduction. */
    void nextFrame()
    {
        level = juce::Decibels::decibelsToGain (-20.0f + 17.0f * random.nextFloat());
        reductionDb = -12.0f * random.nextFloat();
    }

    float level = 0.5f, reductionDb = -12.0f;

private:
    juce::Random random { 7 };
};

/** Collects what the meter repaints, as the editor's window would. */
class RepaintCollector : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                              { return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
    void releaseResources() override {}

    juce::RectangleList<int> areas;
};

template <typename Meter>
void tick (Meter& meter, double nowMs)
{
    if constexpr (std::is_invocable_v<decltype (&Meter::tick), Meter&, double>)
        meter.tick (nowMs);
    else
        meter.tick();
}

/** A meter at its size in the editor, painted into a software image at the
    editor's scale (arg 0: 1 or 2). arg 1 = 0: the whole meter, as after a
    resize or a repaint from elsewhere; 1: one frame of a moving voice, the
    tick and the paint of only what it repainted. */
template <typename Meter, typename... Args>
void paintMeter (benchmark::State& state, juce::Rectangle<int> bounds, Args... args)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (float) state.range (0);
    const auto frames = state.range (1) != 0;
    BenchMeterSource source;
    DarkLookAndFeel dark;
    juce::Component editor;
    editor.setLookAndFeel (&dark);
    editor.setBounds (0, 0, 470, 588);
    editor.setVisible (true);
    auto* repaints = new RepaintCollector();
    editor.setCachedComponentImage (repaints);
    {
        Meter meter (source, args...);
        editor.addAndMakeVisible (meter);
        meter.setBounds (bounds);
        tick (meter, 0.0);

        juce::Image image (juce::Image::ARGB, bounds.getWidth() * (int) scale, bounds.getHeight() * (int) scale,
                           true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        double now = 0.0;

        for (auto _ : state)
        {
            juce::Graphics::ScopedSaveState saved (g);

            if (frames)
            {
                source.nextFrame();
                repaints->areas.clear();
                tick (meter, now += 16.0);
                repaints->areas.offsetAll (-bounds.getPosition());
                g.reduceClipRegion (repaints->areas);
            }

            meter.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }
    editor.setLookAndFeel (nullptr);
}

void levelBar (benchmark::State& state)      { paintMeter<tarnoaudio::InOutMeter> (state, { 39, 122, 6, 259 }, 0, 0); }
void reductionRing (benchmark::State& state) { paintMeter<tarnoaudio::GainReductionMeter> (state, { 164, 166, 142, 142 }); }
void duckingDot (benchmark::State& state)    { paintMeter<tarnoaudio::CircleGainReductionMeter> (state, { 425, 425, 7, 7 }); }
} // namespace

BENCHMARK (levelBar)->ArgNames ({ "scale", "frame" })->ArgsProduct ({ { 1, 2 }, { 0, 1 } });
BENCHMARK (reductionRing)->ArgNames ({ "scale", "frame" })->ArgsProduct ({ { 1, 2 }, { 0, 1 } });
BENCHMARK (duckingDot)->ArgNames ({ "scale", "frame" })->ArgsProduct ({ { 1, 2 }, { 0, 1 } });
