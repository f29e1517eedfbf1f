#include "MeterTestSupport.h"

#include "support/AllocationCounter.h"
#include "support/NullGraphicsContext.h"
#include "ui/meters/CircleGainReductionMeter.h"
#include "ui/meters/GainReductionMeter.h"

#include <cmath>
#include <limits>

using namespace metertest;
using tarnoaudio::CircleGainReductionMeter;
using tarnoaudio::GainReductionMeter;

namespace
{
const juce::Rectangle<int> roundBounds { 164, 166, 142, 142 };
const juce::Rectangle<int> dotBounds { 425, 425, 7, 7 };

struct SchemeColours
{
    // The arc is drawn over the ring, around the centre disc. The dot has a base colour with
    // dotLevel laid over it at an opacity that follows the reduction.
    juce::Colour arc, ring, centre, dot, dotLevel;
};

const SchemeColours darkColours { juce::Colour (0xFFB56217), juce::Colour (0xFF4C392A), juce::Colour (0xFF26190F),
                                  juce::Colour (0xFFA07D68), juce::Colour (0xFF954B1F) };
const SchemeColours lightColours { juce::Colour (0xFF954B1F), juce::Colour (0xFFF4F4F4), juce::Colour (0xFFFFFFFF),
                                   juce::Colour (0xFFE1AC8D), juce::Colour (0xFF954B1F) };

/** The pixel at an angle from 12 o'clock (clockwise, degrees) and a radius
    from the centre of a 142 pixel meter painted at a scale. */
juce::Colour ringPixel (const juce::Image& image, float degrees, float radius, float scale)
{
    const auto a = juce::degreesToRadians (degrees);
    // Sine goes with x and minus cosine with y because angles start at 12 o'clock and y grows
    // downwards: 90 degrees at radius 67.5 is (138.5, 71).
    const auto x = (71.0f + radius * std::sin (a)) * scale;
    const auto y = (71.0f - radius * std::cos (a)) * scale;
    return pixel (image, (int) x, (int) y);
}

/** Where the arc reaches on each side of 12 o'clock, in degrees: the last
    whole degree at the middle of the ring that shows the arc colour. */
struct ArcReach
{
    // -1 means no arc at all. It also lets the scan in reachOf start, since at degree 0 the
    // previous degree is -1.
    int right = -1, left = -1;
};

ArcReach reachOf (const juce::Image& image, juce::Colour arc, float scale)
{
    ArcReach reach;

    for (int d = 0; d <= 180; ++d)
    {
        // The reach grows only from the degree just before, so the arc has to begin at 12 o'clock
        // and be unbroken. Arc colour beyond a gap is not counted.
        if (reach.right == d - 1 && near (ringPixel (image, (float) d, 67.5f, scale), arc, 8))
            reach.right = d;

        // Negative angles run anticlockwise, down the left side.
        if (reach.left == d - 1 && near (ringPixel (image, (float) -d, 67.5f, scale), arc, 8))
            reach.left = d;
    }

    return reach;
}

struct RoundMeter : PlacedMeter<GainReductionMeter>
{
    RoundMeter() : PlacedMeter (roundBounds, &FakeMeterSource::gainReduction) {}
};

struct DotMeter : PlacedMeter<CircleGainReductionMeter>
{
    DotMeter() : PlacedMeter (dotBounds, &FakeMeterSource::duckingReduction) {}
};

/** The ring's and the centre's colour away from the arc, at 180 degrees. */
void expectDiscs (const juce::Image& image, const SchemeColours& colours, float scale)
{
    // Holds only while the arc stops short of the bottom; the caller leaves this check out for a
    // full circle.
    EXPECT_TRUE (near (ringPixel (image, 180.0f, 67.5f, scale), colours.ring)) << describe (ringPixel (image, 180.0f, 67.5f, scale));
    EXPECT_TRUE (near (ringPixel (image, 30.0f, 40.0f, scale), colours.centre));
    // The corner is about 100 px from the centre, well beyond the radius of 71.
    EXPECT_EQ (pixel (image, 0, 0).getAlpha(), 0) << "outside the disc";
}
} // namespace

//==============================================================================
struct ArcCase
{
    float reductionDb;
    // The arc covers 7.5 degrees per dB on each side: 6 dB gives 45, 12 dB gives 90, and from 24
    // dB on both halves meet at 180.
    int reachDegrees;    // on each side; -1 for no arc
};

// GoogleTest finds this by its name and uses it to print the case in its messages.
void PrintTo (const ArcCase& c, std::ostream* os) { *os << c.reductionDb << " dB"; }

class GainReductionArcs : public testing::TestWithParam<ArcCase> {};

TEST_P (GainReductionArcs, GrowFromTwelveOClockDownBothSides)
{
    const auto& c = GetParam();

    for (const auto light : { false, true })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE ((light ? "light, scale " : "dark, scale ") + std::to_string (scale));
            const auto& colours = light ? lightColours : darkColours;
            // A new meter for each combination: a level left from the one before would still be
            // releasing.
            RoundMeter round;
            round.board.useLightScheme (light);
            round.show (c.reductionDb);
            const auto image = paintedAt (round.meter, scale);
            const auto reach = reachOf (image, colours.arc, scale);

            // The arc's end is anti-aliased: allow a degree either way.
            EXPECT_NEAR (reach.right, c.reachDegrees, 1);
            EXPECT_NEAR (reach.left, c.reachDegrees, 1);

            // At 180 degrees the arc covers the spot where the ring's colour is sampled, so just
            // the centre can be checked.
            if (c.reachDegrees < 180)
                expectDiscs (image, colours, scale);
            else
                EXPECT_TRUE (near (ringPixel (image, 30.0f, 40.0f, scale), colours.centre));
        }
}

INSTANTIATE_TEST_SUITE_P (Reductions, GainReductionArcs, testing::Values (
    ArcCase { 0.0f, -1 },
    ArcCase { 0.1f, -1 },      // a positive reading is no reduction
    ArcCase { -6.0f, 44 },     // 45 degrees, the last whole degree short of the end
    ArcCase { -12.0f, 89 },
    ArcCase { -24.0f, 180 },
    ArcCase { -30.0f, 180 }));

class GainReductionRelease : public testing::TestWithParam<ClockCase> {};

TEST_P (GainReductionRelease, FollowsTheClockWhateverTheTickRate)
{
    RoundMeter round;
    round.showAt (-24.0f, 0.0);

    for (const auto t : GetParam().ticksMs)
    {
        round.showAt (0.0f, t);

        if (std::abs (t - 400.0) < 0.01 || std::abs (t - 800.0) < 0.01)
        {
            // The arc's end is anti-aliased and read in whole degrees.
            EXPECT_NEAR ((float) reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, 180.0f * keptAfter (t), 1.5f)
                << "at " << t << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Clocks, GainReductionRelease, testing::ValuesIn (clockCases()));

TEST (GainReductionMeter, PaintsDoNotMoveTheReleaseAndADisabledRingHolds)
{
    RoundMeter round;
    round.show (-24.0f);

    for (int n = 0; n < 15; ++n)
    {
        round.show (0.0f);
        paintedAt (round.meter);
        paintedAt (round.meter);
    }

    const auto expected = 180.0f * keptAfter (15 * GainReductionMeter::frameIntervalMs);
    EXPECT_NEAR ((float) reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, expected, 1.5f);

    round.meter.setEnabled (false);
    round.show (-24.0f);
    round.show (-24.0f);
    EXPECT_NEAR ((float) reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, expected, 1.5f);
}

TEST (GainReductionMeter, ClockThatGoesBackHoldsTheArcAndOneThatJumpsFarAheadEndsIt)
{
    RoundMeter round;
    round.showAt (-12.0f, 5000.0);
    round.showAt (0.0f, 1000.0);    // back 4 s: no time has passed
    EXPECT_NEAR (reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, 89, 1);

    round.showAt (0.0f, 1250.0);    // the release goes on from the new count
    EXPECT_NEAR ((float) reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, 90.0f * keptAfter (250.0), 1.5f);

    round.showAt (0.0f, 1250.0 + 7.0 * 24 * 3600 * 1000);    // a week asleep
    EXPECT_EQ (reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, -1);

    round.showAt (-6.0f, 1250.0 + 7.0 * 24 * 3600 * 1000 + 16.0);
    EXPECT_NEAR (reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, 44, 1);
}

TEST (GainReductionMeter, NotFiniteReductionsDrawAsNone)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
    {
        SCOPED_TRACE (std::to_string (bad));
        RoundMeter round;
        round.show (bad);
        const auto image = paintedAt (round.meter);
        EXPECT_EQ (reachOf (image, darkColours.arc, 1.0f).right, -1);
        expectDiscs (image, darkColours, 1.0f);

        // A bad reading between two good ones: if it got into the release state, the following -6
        // dB could not bring the arc back to 44 degrees.
        round.show (-6.0f);
        round.show (bad);
        round.show (-6.0f);
        EXPECT_NEAR (reachOf (paintedAt (round.meter), darkColours.arc, 1.0f).right, 44, 1);
    }
}

TEST (GainReductionMeter, RepaintsOnlyWhatTheFrameChanged)
{
    RoundMeter round;
    struct Frame { float reductionDb; bool enabled; bool repaints; };
    // The row after -30 dB must repaint at once, so the fall has to start from the full circle's
    // 24 dB. One step down from 30 is about 28 dB, which would still draw as full.
    const Frame frames[] {
        { 0.0f, true, false },
        { -6.0f, true, true },
        { -6.0f, true, false },
        { -30.0f, true, true },    // to the full circle
        { -3.0f, true, true },     // the release
        { -20.0f, false, false },  // held while disabled
        { -20.0f, true, true },
    };

    for (const auto& f : frames)
    {
        SCOPED_TRACE (std::to_string (f.reductionDb) + (f.enabled ? " dB" : " dB, disabled"));
        round.meter.setEnabled (f.enabled);
        const auto repaints = runFrame (round.board, round.meter, [&] { round.show (f.reductionDb); });
        // The two checks belong together: one sees what was asked to be repainted, the other what
        // really looks different. A frame must have both or neither.
        EXPECT_EQ (! repaints.areas.empty(), f.repaints);
        EXPECT_EQ (repaints.changedPixels > 0, f.repaints);
    }

    // Half a dB more moves the arc's ends by a few pixels: two small patches.
    round.show (-6.0f);
    round.show (-6.0f);
    const auto step = runFrame (round.board, round.meter, [&] { round.show (-6.5f); });
    // One patch for each end of the arc, left and right.
    EXPECT_EQ (step.areas.size(), 2u);
    // The limit is 1008 pixels, a twentieth of the meter's square.
    EXPECT_LT (step.area, 142 * 142 / 20);

    // The release fades out and stops repainting after a few seconds.
    for (int n = 0; n < 250; ++n)
        round.show (0.0f);

    // 250 steps leave exp (-250 / 15) of the level, far less than a pixel of arc, so the meter
    // must have come to rest.
    EXPECT_TRUE (runFrame (round.board, round.meter, [&] { round.show (0.0f); }).areas.empty());
}

//==============================================================================
struct DotCase
{
    float reductionDb;
    // 255 * dB / 24, rounded and limited to 255: 12 dB gives 127.5, so 128.
    int alpha;
};

void PrintTo (const DotCase& c, std::ostream* os) { *os << c.reductionDb << " dB"; }

class DuckingDot : public testing::TestWithParam<DotCase> {};

TEST_P (DuckingDot, LevelColourOpacityFollowsTheReduction)
{
    const auto& c = GetParam();

    for (const auto light : { false, true })
    {
        SCOPED_TRACE (light ? "light" : "dark");
        const auto& colours = light ? lightColours : darkColours;
        // One dot serves both scales, since it is shown once and then just painted again.
        DotMeter dot;
        dot.board.useLightScheme (light);
        dot.show (c.reductionDb);

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = paintedAt (dot.meter, scale);
            // The level colour is blended over the base: alpha 0 leaves the base colour and 255
            // replaces it.
            const auto expected = colours.dot.overlaidWith (colours.dotLevel.withAlpha ((juce::uint8) c.alpha));
            const auto centre = pixel (image, image.getWidth() / 2, image.getHeight() / 2);
            EXPECT_TRUE (near (centre, expected, 2)) << describe (centre) << ", expected " << describe (expected);
            EXPECT_EQ (pixel (image, 0, 0).getAlpha(), 0) << "a round dot";
        }
    }
}

// The infinities must give 0, not the 255 of a very large reduction, so they cannot simply be
// limited to the range.
INSTANTIATE_TEST_SUITE_P (Reductions, DuckingDot, testing::Values (
    DotCase { 0.0f, 0 },
    DotCase { -12.0f, 128 },
    DotCase { 12.0f, 128 },    // the size counts, whatever the sign
    DotCase { -30.0f, 255 },
    DotCase { std::numeric_limits<float>::quiet_NaN(), 0 },
    DotCase { -std::numeric_limits<float>::infinity(), 0 },
    DotCase { std::numeric_limits<float>::infinity(), 0 }));

TEST (CircleGainReductionMeter, RepaintsOnlyWhenItsOpacityChangesAndHoldsWhileDisabled)
{
    DotMeter dot;
    struct Frame { float reductionDb; bool enabled; bool repaints; };
    // 12.001 dB works out at 127.51, which rounds to the same 128 as 12 dB. The last two rows give
    // the same reading first disabled, then enabled, so the repaint comes from reading it at last.
    const Frame frames[] {
        { 0.0f, true, false },
        { -12.0f, true, true },
        { -12.001f, true, false },    // the same opacity
        { -30.0f, false, false },     // held, not read
        { -30.0f, true, true },
    };

    for (const auto& f : frames)
    {
        SCOPED_TRACE (std::to_string (f.reductionDb) + (f.enabled ? " dB" : " dB, disabled"));
        dot.meter.setEnabled (f.enabled);
        const auto repaints = runFrame (dot.board, dot.meter, [&] { dot.show (f.reductionDb); });
        const auto wholeDot = f.repaints ? std::vector<juce::Rectangle<int>> { { 0, 0, 7, 7 } }
                                         : std::vector<juce::Rectangle<int>> {};
        // The dot has one colour throughout, so a change repaints all of it as a single area, and
        // no change asks for none.
        EXPECT_EQ (repaints.areas, wholeDot);
        EXPECT_EQ (repaints.changedPixels > 0, f.repaints);
    }
}

//==============================================================================
TEST (GainReductionMeters, TicksAndPaintsAllocateNothingOnceRunning)
{
    FakeMeterSource source;
    DarkLookAndFeel dark;
    juce::Component editor;
    editor.setLookAndFeel (&dark);
    editor.setBounds (0, 0, 470, 588);
    GainReductionMeter ring (source);
    CircleGainReductionMeter dot (source);
    editor.addAndMakeVisible (ring);
    editor.addAndMakeVisible (dot);
    ring.setBounds (roundBounds);
    dot.setBounds (dotBounds);

    tbtest::NullGraphicsContext context;
    juce::Graphics g (context);
    double now = 0.0;
    const auto frame = [&] (float db)
    {
        source.gainReduction = source.duckingReduction = db;
        ring.tick (now += GainReductionMeter::frameIntervalMs);
        dot.tick();
        ring.paintEntireComponent (g, false);
        dot.paintEntireComponent (g, false);
    };

    // JUCE's string pool, where the colour ids' names live, drops unused
    // names every 30 s: collected now, it does not do so during the count.
    juce::StringPool::getGlobalPool().garbageCollect();

    // Two frames to warm up (the first look-ups of each colour id), with a
    // short arc: the counted frames then reach the full circle.
    frame (0.0f);
    frame (-2.0f);

    const auto fillsBefore = context.fills;
    {
        const AllocationCounter::ScopedCount allocations;

        // A voice's reductions, from none to beyond the full circle.
        for (int n = 3; n < 200; ++n)
            frame (-30.0f * (float) std::abs (std::sin (0.37 * n)));

        EXPECT_EQ (allocations.getCount(), 0u);
    }

    // They drew: the ring's discs and the dot every frame, the arc on most.
    EXPECT_GT (context.fills - fillsBefore, 197 * 4);

    if (AllocationCounter::countsMalloc())
    {
        // and the count would see a path built per frame.
        const AllocationCounter::ScopedCount allocations;
        juce::Path path;
        path.addEllipse (roundBounds.toFloat());
        EXPECT_GT (allocations.getCount(), 0u);
    }

    editor.setLookAndFeel (nullptr);
}
