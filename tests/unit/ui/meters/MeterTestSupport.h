#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/TarnoAudioPluginProcessor.h"
#include "support/ComponentPaint.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <type_traits>
#include <vector>

namespace metertest
{
/** The meter interface with values the test sets. Like the processor's, a
    level holds what it was given until a reset. */
class FakeMeterSource : public tarnoaudio::TarnoAudioPluginProcessor
{
public:
    float getInputLevel (int channel) override    { return input[(size_t) channel]; }
    float getOutputLevel (int channel) override   { return output[(size_t) channel]; }
    void resetInputLevel (int channel) override   { input[(size_t) channel] = 0.0f; }
    void resetOutputLevel (int channel) override  { output[(size_t) channel] = 0.0f; }
    float getGainReduction() override             { return gainReduction; }
    float getDuckingGainReduction() override      { return duckingReduction; }

    std::array<float, 2> input {}, output {};
    float gainReduction = 0.0f, duckingReduction = 0.0f;
};

/** Remembers the areas repainted inside the component it is given to. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                              { areas.push_back ({ 0, 0, 1 << 20, 1 << 20 }); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return false; }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};

/** The editor a meter sits in: 470 by 588 and showing, in one of the colour
    schemes, with every repaint recorded. */
class MeterBoard
{
public:
    MeterBoard()
    {
        editor.setBounds (0, 0, 470, 588);
        editor.setVisible (true);
        editor.setCachedComponentImage (repaints);
        useLightScheme (false);
    }

    ~MeterBoard() { editor.setLookAndFeel (nullptr); }

    void useLightScheme (bool light)  { editor.setLookAndFeel (light ? static_cast<juce::LookAndFeel*> (&lightLook) : &darkLook); }

    void place (juce::Component& meter, juce::Rectangle<int> bounds)
    {
        editor.addAndMakeVisible (meter);
        meter.setBounds (bounds);
        repaints->areas.clear();
    }

    /** The repaints since the last call, in the editor's coordinates. */
    std::vector<juce::Rectangle<int>> takeRepaints()
    {
        auto areas = std::move (repaints->areas);
        repaints->areas.clear();
        return areas;
    }

    juce::Component editor;

private:
    DarkLookAndFeel darkLook;
    LightLookAndFeel lightLook;
    RepaintRecorder* repaints = new RepaintRecorder();    // owned by the editor
};

/** A round meter on its board, shown one reading of the fake per tick, the
    ticks a frame apart on the test's clock (a meter with ballistics takes the
    time). */
template <typename Meter>
struct PlacedMeter
{
    PlacedMeter (juce::Rectangle<int> bounds, float FakeMeterSource::* readingShown)
        : reading (readingShown)
    {
        board.place (meter, bounds);
    }

    void show (float value)  { showAt (value, now + Meter::frameIntervalMs); }

    void showAt (float value, double nowMs)
    {
        source.*reading = value;
        now = nowMs;

        if constexpr (std::is_invocable_v<decltype (&Meter::tick), Meter&, double>)
            meter.tick (nowMs);
        else
            meter.tick();
    }

    FakeMeterSource source;
    MeterBoard board;
    Meter meter { source };
    float FakeMeterSource::* reading;
    double now = 0.0;
};

/** The times of the ticks after a drop at 0 ms, as a timer delivers them at
    one rate or another, or late with frames lost. Every schedule ticks at
    400 and 800 ms (to within rounding), where the tests look. */
struct ClockCase
{
    const char* name;
    std::vector<double> ticksMs;
};

inline void PrintTo (const ClockCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<double> ticksEvery (double intervalMs, double untilMs = 800.0)
{
    std::vector<double> ticks;

    for (int n = 1; n * intervalMs <= untilMs + 1.0e-6; ++n)
        ticks.push_back (n * intervalMs);

    return ticks;
}

inline const std::vector<ClockCase>& clockCases()
{
    static const std::vector<ClockCase> cases {
        { "the 16 ms timer", ticksEvery (16.0) },
        { "60 Hz", ticksEvery (1000.0 / 60.0) },
        { "30 Hz", ticksEvery (1000.0 / 30.0) },
        { "frames lost to a busy message thread", { 16, 32, 48, 144, 160, 176, 400, 416, 432, 448, 704, 720, 800 } },
        { "one tick after each long gap", { 400, 800 } },
    };
    return cases;
}

/** The share of a level that the 250 ms release keeps after a time, from
    the exponential, not from the meters. */
inline float keptAfter (double elapsedMs)
{
    return static_cast<float> (std::exp (-elapsedMs / 250.0));
}

/** The meter painted on its own into a transparent image, at a scale. */
inline juce::Image paintedAt (juce::Component& meter, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) meter.getWidth() * scale),
                       juce::roundToInt ((float) meter.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    meter.paintEntireComponent (g, true);
    return image;
}

inline juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

/** True when two colours differ by at most tolerance in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return tbtest::coloursAgree (a, b, tolerance, true);
}

inline std::string describe (juce::Colour c) { return c.toDisplayString (true).toStdString(); }

/** What one frame repainted, in the meter's own coordinates. */
struct FrameRepaints
{
    std::vector<juce::Rectangle<int>> areas;
    int area = 0;            // the sum of the areas' sizes, in pixels of the meter
    int changedPixels = 0;   // at scale 1 and 2 together
};

/** Runs one frame and checks its repaints: each lies inside the meter, and
    together they hold every pixel that the frame changed, at scale 1 and 2. */
inline FrameRepaints runFrame (MeterBoard& board, juce::Component& meter, const std::function<void()>& frame)
{
    const float scales[] { 1.0f, 2.0f };
    std::vector<juce::Image> before;

    for (const auto scale : scales)
        before.push_back (paintedAt (meter, scale).createCopy());

    board.takeRepaints();
    frame();
    FrameRepaints result;

    for (const auto& inEditor : board.takeRepaints())
    {
        const auto area = inEditor - meter.getPosition();
        EXPECT_TRUE (meter.getLocalBounds().contains (area)) << area.toString() << " is outside the meter";
        result.areas.push_back (area);
        result.area += area.getWidth() * area.getHeight();
    }

    for (size_t i = 0; i < before.size(); ++i)
    {
        const auto scale = scales[i];
        const auto after = paintedAt (meter, scale);

        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
            {
                if (after.getPixelAt (x, y) == before[i].getPixelAt (x, y))
                    continue;

                ++result.changedPixels;
                const juce::Point<float> centre { ((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale };
                const auto covered = std::any_of (result.areas.begin(), result.areas.end(),
                                                  [centre] (auto a) { return a.toFloat().contains (centre); });
                EXPECT_TRUE (covered) << "pixel " << x << ", " << y << " at scale " << scale << " changed without a repaint";
            }
    }

    return result;
}
} // namespace metertest
