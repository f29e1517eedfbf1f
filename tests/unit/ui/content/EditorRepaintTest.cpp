#include "unit/ui/content/EditorContentTestSupport.h"

#include <cmath>
#include <thread>

namespace
{
using namespace contenttest;

/** Stands in for the content's own image cache and records every area the
    content is asked to repaint, in its design space, before passing the
    request on; it paints the content as usual. */
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : content (c) {}

    void paint (juce::Graphics& g) override { content.paintEntireComponent (g, false); }
    bool invalidateAll() override { areas.add (content.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}

    juce::RectangleList<int> areas;

private:
    juce::Component& content;
};

class EditorRepaints : public EditorContent
{
protected:
    void SetUp() override
    {
        open();
        editor->setSize (940, 1176);
        recorder = new RepaintRecorder (*content);
        content->setCachedComponentImage (recorder);   // the content owns it
        tbtest::pumpMessages();
        recorder->areas.clear();
    }

    /** Bursts of a loud tone on an audio thread of its own, as a host plays. */
    void playFor (int milliseconds)
    {
        processor->prepareToPlay (48000.0, 256);
        std::atomic<bool> playing { true };
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int block = 0; playing; ++block)
            {
                const auto loud = (block / 20) % 2 == 0;

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (channel, i, loud ? 0.7f * std::sin (0.06f * static_cast<float> (block * 256 + i)) : 0.0f);

                processor->processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::microseconds (5333));
            }
        });

        tbtest::pumpMessages (milliseconds);
        playing = false;
        audio.join();
    }

    /** The bounds of the five level and reduction meters and the ducking dot. */
    juce::RectangleList<int> meterBounds()
    {
        juce::RectangleList<int> bounds;

        for (int i = 0; i < 4; ++i)
            bounds.add (childOf<tarnoaudio::InOutMeter> (i).getBounds());

        bounds.add (childOf<tarnoaudio::GainReductionMeter>().getBounds());
        bounds.add (childOf<tarnoaudio::CircleGainReductionMeter>().getBounds());
        return bounds;
    }

    bool repaintedAll() const { return recorder->areas.containsRectangle (content->getLocalBounds()); }

    RepaintRecorder* recorder = nullptr;
};

// While audio runs only the meters ask for repaints, of their own areas; the
// whole content is repainted after a resize and after a scheme switch only.
TEST_F (EditorRepaints, ThreadingWhileAudioRunsOnlyTheMetersRepaintTheirOwnAreas)
{
    playFor (1200);
    ASSERT_FALSE (recorder->areas.isEmpty()) << "the meters did not follow the audio";

    auto outside = recorder->areas;
    outside.subtract (meterBounds());
    EXPECT_TRUE (outside.isEmpty()) << "repainted outside the meters: " << outside.getBounds().toString();

    // Every meter followed the audio.
    for (const auto& meter : meterBounds())
    {
        auto within = recorder->areas;
        within.clipTo (meter);
        EXPECT_FALSE (within.isEmpty()) << meter.toString();
    }

    recorder->areas.clear();
    editor->setSize (611, 764);
    EXPECT_TRUE (repaintedAll()) << "a resize repaints everything";

    recorder->areas.clear();
    parameters().setParameterValue ("colour_scheme", 1.0f);
    EXPECT_TRUE (repaintedAll()) << "a scheme switch repaints everything";
}

TEST_F (EditorRepaints, NothingIsRepaintedWhileTheAudioIsSilentOrStopped)
{
    tbtest::pumpMessages (500);
    EXPECT_TRUE (recorder->areas.isEmpty()) << recorder->areas.getBounds().toString();
}
} // namespace
