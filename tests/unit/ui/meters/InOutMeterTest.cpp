/*
 * Feeds an InOutMeter chosen levels on a clock the tests control and reads the result back from
 * painted pixels. In the usual path a level goes into the fake source, a tick with a time in
 * milliseconds makes the meter read it, and filledHeight and clipLightIsOn measure the image that
 * paintedAt returns. The measurements are compared with expectedHeight and keptAfter, which work
 * out the dB scale and the 250 ms release apart from the meter. As time is just the number passed
 * to tick, a test can skip a week or turn the clock back. One test uses a real processor instead
 * of the fake, and the last also checks the repainted areas.
 */
#include "MeterTestSupport.h"

#include "core/TarnoAudioAudioProcessor.h"
#include "ui/meters/InOutMeter.h"

#include <cmath>
#include <limits>

using namespace metertest;
using tarnoaudio::InOutMeter;

namespace
{
// A bar 6 wide whose scale is 260 pixels below the 3 pixels of the clip light.
const juce::Rectangle<int> barBounds { 39, 122, 6, 263 };
// These two add up to the 263 pixels of barBounds, so a full bar reaches the component's last row.
constexpr int scaleTop = 3, scaleHeight = 260;

const juce::Colour red { 0xFFE72222 }, brown { 0xFF954B1F }, amber { 0xFFFFC100 };
const juce::Colour clipRed { 0xFFBA2031 };

/** The colour of the scale at a proportion from its top, from the three stops. */
juce::Colour scaleColourAt (float fromTop)
{
    // Each half of the scale is its own blend, so the proportion is stretched to 0..1 within its
    // half: 0.25 is halfway from red to brown, 0.75 halfway from brown to amber.
    return fromTop < 0.5f ? red.interpolatedWith (brown, fromTop * 2.0f)
                          : brown.interpolatedWith (amber, (fromTop - 0.5f) * 2.0f);
}

/** How many pixels of column x below the clip light are covered, with the
    partly covered edge pixel counted by its coverage. */
float filledHeight (const juce::Image& image, int x = 3, float scale = 1.0f)
{
    // Alpha is summed instead of counting opaque pixels, so an edge pixel covered by 0.4 adds 0.4
    // and heights can be compared to a fraction of a pixel.
    auto covered = 0.0f;

    for (int y = juce::roundToInt ((float) scaleTop * scale); y < image.getHeight(); ++y)
        covered += image.getPixelAt (x, y).getFloatAlpha();

    // Brings the sum back to unscaled pixels: at scale 2 a full bar covers 520 rows and still
    // returns 260.
    return covered / scale;
}

bool clipLightIsOn (const juce::Image& image)
{
    // The two samples lie at opposite sides and in different rows, so a light that spans only part
    // of the width counts as off.
    return near (pixel (image, 0, 0), clipRed) && near (pixel (image, image.getWidth() - 1, 1), clipRed);
}

/** The height a settled level gives the bar: -60 dB empty, 0 dB full. */
float expectedHeight (float level)
{
    // Zero has no logarithm, so it gets a value below the -60 dB floor and is clamped to an empty
    // bar. For example 0.5 is -6.02 dB, which gives 53.98 / 60 * 260, about 233.9 pixels, while
    // 1.01 is above 0 dB and is clamped to 260.
    const auto db = level > 0.0f ? 20.0f * std::log10 (level) : -100.0f;
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * (float) scaleHeight;
}

// A bar on its board with its own clock. The meter is built on a reference to source, so source
// has to stay declared before it: members are built in that order and destroyed in reverse.
struct BarMeter
{
    // Takes type before channel, while the meter's own constructor takes channel before type.
    explicit BarMeter (int type = 0, int channel = 0)
        : meter (source, channel, type)
    {
        board.place (meter, barBounds);
    }

    void show (float level)
    {
        // Sets channel 0 of both directions, so show works for either type but not for a bar on
        // channel 1; such a bar needs its level written to source and then a tick.
        source.input[0] = level;
        source.output[0] = level;
        tick();
    }

    // The clock moves before the meter sees it, so the first tick comes at one frame interval, not
    // at 0.
    void tick() { meter.tick (now += InOutMeter::frameIntervalMs); }

    FakeMeterSource source;
    MeterBoard board;
    InOutMeter meter;
    double now = 0.0;
};
} // namespace

//==============================================================================
struct LevelCase
{
    const char* name;
    float level;
    float scale;
    // full turns on the colour check, which needs a bar that reaches the top of the scale.
    bool full, clipLight;
};

void PrintTo (const LevelCase& c, std::ostream* os) { *os << c.name << " at scale " << c.scale; }

class InOutMeterLevel : public testing::TestWithParam<LevelCase> {};

TEST_P (InOutMeterLevel, FillsTheBarAndLightsTheClipLightAboveFullScale)
{
    const auto& c = GetParam();
    BarMeter bar;
    bar.show (c.level);
    const auto image = paintedAt (bar.meter, c.scale);
    const auto s = c.scale;

    // The scale goes to both the paint and the measurement, so the same expected height holds at
    // scale 1 and 2.
    EXPECT_NEAR (filledHeight (image, 3, s), expectedHeight (c.level), 0.05f);
    EXPECT_EQ (clipLightIsOn (image), c.clipLight);
    EXPECT_EQ (pixel (image, 3, juce::roundToInt (2 * s)).getAlpha(), 0) << "the gap under the light stays clear";

    if (! c.clipLight)
    {
        EXPECT_EQ (pixel (image, 3, 0).getAlpha(), 0);
    }

    if (! c.full)
        return;

    // The scale's colours, wherever the bar reaches.
    for (const auto fromTop : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        // A proportion of 1.0 gives row 263 at scale 1, one past the end, so it is clamped to row
        // 262.
        const auto y = juce::jlimit (0, image.getHeight() - 1,
                                     (int) (((float) scaleTop + fromTop * (float) scaleHeight) * s));
        // The expected colour is worked out from the row actually sampled, not from fromTop, so
        // truncation and the clamp cause no mismatch: row 262 stands for 259 / 260, or 0.996.
        const auto expected = scaleColourAt (((float) y / s - (float) scaleTop) / (float) scaleHeight);
        EXPECT_TRUE (near (pixel (image, 3, y), expected, 3)) << "row " << y << ": " << describe (pixel (image, 3, y))
                                                              << ", expected " << describe (expected);
    }
}

INSTANTIATE_TEST_SUITE_P (Levels, InOutMeterLevel, testing::Values (
    LevelCase { "silence", 0.0f, 1.0f, false, false },
    LevelCase { "below the scale", 0.0005f, 1.0f, false, false },
    LevelCase { "-6 dB", 0.5f, 1.0f, false, false },
    LevelCase { "-6 dB", 0.5f, 2.0f, false, false },
    LevelCase { "full scale", 1.0f, 1.0f, true, false },
    LevelCase { "full scale", 1.0f, 2.0f, true, false },
    LevelCase { "above full scale", 1.01f, 1.0f, true, true },
    LevelCase { "above full scale", 1.01f, 2.0f, true, true }),
    [] (const testing::TestParamInfo<LevelCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names. "-6
        // dB" at scale 2 becomes "6_db_x2"; without the suffix the levels listed at two scales
        // would clash.
        return juce::String (param.param.name).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ").replaceCharacter (' ', '_').toStdString()
             + "_x" + std::to_string ((int) param.param.scale);
    });

TEST (InOutMeter, ReadsItsOwnChannelOfTheInputOrTheOutput)
{
    // Type 7 stands for any value other than 0 and 1: it is expected to read the output, as 1
    // does.
    for (const auto type : { 0, 1, 7 })
        for (const auto channel : { 0, 1 })
        {
            SCOPED_TRACE ("type " + std::to_string (type) + ", channel " + std::to_string (channel));
            BarMeter bar (type, channel);
            auto& shown = type == 0 ? bar.source.input : bar.source.output;
            auto& other = type == 0 ? bar.source.output : bar.source.input;
            // The shown slot is the only one of the four at 0.5. A meter that read any other would
            // fill all 260 pixels instead of about 233.9.
            shown[(size_t) channel] = 0.5f;
            other = { 1.0f, 1.0f };
            shown[(size_t) (1 - channel)] = 1.0f;
            bar.tick();
            EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), expectedHeight (0.5f), 0.05f);
        }
}

//==============================================================================
TEST (InOutMeter, ClipLightGoesOut1000MsAfterTheLastFrameAboveFullScale)
{
    BarMeter bar;
    struct Frame { double atMs; float level; bool lit; };
    // Just above full scale: the next frame's release takes the follower below it.
    const Frame frames[] {
        { 16, 1.01f, true },
        { 32, 0.5f, true },
        { 1008, 0.5f, true },      // 992 ms after the last clip
        { 1024, 0.5f, false },     // 1,008 ms after
        { 1040, 1.01f, true },
        { 1500, 1.01f, true },     // a second clip restarts the hold
        { 2480, 0.5f, true },
        { 2500, 0.5f, false },
    };

    // The last two frames mark the end of the hold: 2480 is 980 ms after the clip at 1500 and
    // still lit, 2500 is exactly 1,000 ms after it and dark. The times are passed straight to tick
    // because show would step by the frame interval.
    for (const auto& f : frames)
    {
        bar.source.input[0] = f.level;
        bar.meter.tick (f.atMs);
        EXPECT_EQ (clipLightIsOn (paintedAt (bar.meter)), f.lit) << "at " << f.atMs << " ms";
    }
}

TEST (InOutMeter, PaintsAndResizesDoNotMoveTheRelease)
{
    // A rise is shown at once; a fall follows the clock alone.
    for (const auto paintsPerTick : { 0, 1, 4 })
    {
        SCOPED_TRACE ("paints per tick " + std::to_string (paintsPerTick));
        BarMeter bar;
        bar.show (1.0f);
        // The last tick at full level, from which the release is counted; the bar's first tick at
        // 0.0 is already one interval into the fall.
        const auto dropMs = bar.now;
        EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), (float) scaleHeight, 0.05f);

        for (int n = 1; n <= 30; ++n)
        {
            bar.show (0.0f);

            for (int p = 0; p < paintsPerTick; ++p)
                paintedAt (bar.meter);

            if (n == 10)
                bar.meter.setSize (6, 263);

            if (n == 1 || n % 10 == 0)
            {
                EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), expectedHeight (keptAfter (bar.now - dropMs)), 0.05f)
                    << "after " << n << " ticks";
            }
        }

        // After 30 ticks of falling, a single tick has to bring the bar to 0.7, because a rise is
        // not smoothed.
        bar.show (0.7f);
        EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), expectedHeight (0.7f), 0.05f);
    }
}

class InOutMeterRelease : public testing::TestWithParam<ClockCase> {};

TEST_P (InOutMeterRelease, FollowsTheClockWhateverTheTickRate)
{
    BarMeter bar;
    bar.source.input[0] = 1.0f;
    // The level is taken at exactly 0 ms, so each later tick time is also the time elapsed since
    // the drop.
    bar.meter.tick (0.0);
    bar.source.input[0] = 0.0f;

    for (const auto t : GetParam().ticksMs)
    {
        bar.meter.tick (t);

        // The 60 Hz and 30 Hz times are multiples of a fraction and may miss 400 by a rounding
        // error, so they are not compared for equality. The bar should be near 199.8 pixels at 400
        // ms and 139.6 at 800 ms, whatever ticks came between.
        if (std::abs (t - 400.0) < 0.01 || std::abs (t - 800.0) < 0.01)
        {
            EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), expectedHeight (keptAfter (t)), 0.05f) << "at " << t << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Clocks, InOutMeterRelease, testing::ValuesIn (clockCases()));

TEST (InOutMeter, ClockThatGoesBackOrJumpsFarAheadLeavesASafeBarAndClipLight)
{
    BarMeter bar;
    struct Frame { const char* what; double atMs; float level; float shown; bool lit; };
    const auto weekMs = 7.0 * 24 * 3600 * 1000;
    // The release closes the gap to the new level, not to zero. The gap is 1.01 - 0.5 = 0.51, of
    // which 16 ms keeps 0.938, so about 0.978 is shown. That is below full scale, so from here the
    // light stays on by its hold alone.
    const auto afterClip = 0.5f + 0.51f * keptAfter (16.0);
    const Frame frames[] {
        { "a clip", 10000, 1.01f, 1.01f, true },
        { "the release", 10016, 0.5f, afterClip, true },
        { "the clock back 8 s: no time has passed", 2000, 0.5f, afterClip, true },
        { "the release from the new count", 2250, 0.5f, 0.5f + (afterClip - 0.5f) * keptAfter (250.0), true },
        { "the hold ends 1,000 ms after the jump back", 3001, 0.5f, 0.5f + (afterClip - 0.5f) * keptAfter (1001.0), false },
        { "a week asleep", 3001 + weekMs, 0.25f, 0.25f, false },
        { "and on from there", 3017 + weekMs, 1.01f, 1.01f, true },
    };

    // Each frame starts from the state the one before it left, so the order matters. After the
    // jump back to 2000 both the release and the hold count from there: 2250 is 250 ms on, where
    // 0.368 of the gap to 0.5 is left.
    for (const auto& f : frames)
    {
        SCOPED_TRACE (f.what);
        bar.source.input[0] = f.level;
        bar.meter.tick (f.atMs);
        const auto image = paintedAt (bar.meter);
        EXPECT_NEAR (filledHeight (image), expectedHeight (f.shown), 0.05f);
        EXPECT_EQ (clipLightIsOn (image), f.lit);
    }
}

//==============================================================================
TEST (InOutMeter, DisabledBarHoldsItsLevelWhileTheClipLightFollowsTheSignal)
{
    BarMeter bar;
    bar.show (0.5f);
    bar.meter.setEnabled (false);

    bar.show (0.1f);
    auto image = paintedAt (bar.meter);
    EXPECT_NEAR (filledHeight (image), expectedHeight (0.5f), 0.05f);
    EXPECT_FALSE (clipLightIsOn (image));

    bar.show (1.2f);
    image = paintedAt (bar.meter);
    EXPECT_NEAR (filledHeight (image), expectedHeight (0.5f), 0.05f);
    EXPECT_TRUE (clipLightIsOn (image));

    bar.meter.setEnabled (true);
    bar.show (0.25f);    // the ballistics kept running: they are falling from 1.2
    // 0.95 is the gap from 1.2 down to 0.25. Had the follower stopped at 0.5 while the bar was
    // disabled, the gap would be 0.25 and the bar lower.
    EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), expectedHeight (0.25f + 0.95f * keptAfter (InOutMeter::frameIntervalMs)), 0.05f);
}

TEST (InOutMeter, DisabledFromTheStartShowsAnEmptyBar)
{
    BarMeter bar;
    bar.meter.setEnabled (false);    // an editor opened with power off
    // Nothing was shown before the bar was disabled, so the level it holds is the empty one.
    bar.show (0.5f);
    EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), 0.0f, 0.05f);
}

//==============================================================================
TEST (InOutMeter, NotFiniteLevelsDrawAsSilence)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
    {
        SCOPED_TRACE (std::to_string (bad));
        BarMeter bar;
        bar.show (bad);
        auto image = paintedAt (bar.meter);
        EXPECT_NEAR (filledHeight (image), 0.0f, 0.05f);
        EXPECT_FALSE (clipLightIsOn (image));

        // Nothing of it stays in the ballistics.
        bar.show (0.5f);
        // A bad level between two good ones: a NaN that entered the release would make every later
        // value NaN, and the last 0.5 would not be drawn.
        bar.show (bad);
        bar.show (0.5f);
        EXPECT_NEAR (filledHeight (paintedAt (bar.meter)), expectedHeight (0.5f), 0.05f);
    }
}

TEST (InOutMeter, StaleHeldPeakAtCreationIsNotShown)
{
    FakeMeterSource source;
    source.input = { 4.0f, 4.0f };    // what the levels held while no meter read them
    source.output = { 4.0f, 4.0f };
    MeterBoard board;
    // Different channels and directions, so two separate slots of the fake have to be cleared. The
    // fake keeps 4.0 until a reset, so merely reading it would fill the bar.
    InOutMeter input (source, 1, 0), output (source, 0, 1);

    for (auto* meter : { &input, &output })
    {
        board.place (*meter, barBounds);
        meter->tick (16.0);
        const auto image = paintedAt (*meter);
        EXPECT_NEAR (filledHeight (image), 0.0f, 0.05f);
        EXPECT_FALSE (clipLightIsOn (image));
    }
}

TEST (InOutMeter, OpenedAfterLoudAudioStartsEmptyOnTheProcessor)
{
    // Loud audio while no meter reads, then the editor opens with no block
    // processed since: a meter that only skipped its first read would show
    // the peak, which the processor repeats while nothing new is measured.
    TarnoAudioAudioProcessor processor;
    constexpr int block = 256;
    processor.prepareToPlay (48000.0, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    auto process = [&] (float amplitude, int blocks) {
        for (int n = 0; n < blocks; ++n)
        {
            // The buffer is filled again for each block because processBlock works in place. The
            // 256 samples span 12.8 radians, about two cycles, so every block contains a peak
            // close to the amplitude.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, amplitude * std::sin (0.05f * (float) i));

            processor.processBlock (buffer, midi);
        }
    };

    process (3.0f, 40);
    processor.getInputLevel (0);    // an earlier editor's last read
    process (3.0f, 4);

    MeterBoard board;
    InOutMeter input (processor, 0, 0), output (processor, 0, 1);
    board.place (input, barBounds);
    board.place (output, barBounds.withX (416));

    for (auto* meter : { &input, &output })
    {
        meter->tick (16.0);
        // The second tick matters: a meter that ignored its first read would still look empty
        // after one.
        meter->tick (32.0);
        const auto image = paintedAt (*meter);
        EXPECT_NEAR (filledHeight (image), 0.0f, 0.05f);
        EXPECT_FALSE (clipLightIsOn (image));
    }

    process (0.5f, 1);
    // New audio must show, so the empty bars above are not just meters that never read. One pixel
    // is about 0.23 dB, and the peak is measured from samples, so half a pixel is allowed.
    input.tick (48.0);
    EXPECT_NEAR (filledHeight (paintedAt (input)), expectedHeight (0.5f), 0.5f);
}

//==============================================================================
TEST (InOutMeter, RepaintsOnlyWhatTheFrameChanged)
{
    BarMeter bar;
    struct Frame { const char* what; double waitMs; float level; bool enabled; bool repaints; };
    const Frame frames[] {
        { "silence", 0, 0.0f, true, false },
        { "a rise", 0, 0.5f, true, true },
        { "a steady level", 0, 0.5f, true, false },
        { "a clip", 0, 1.01f, true, true },
        { "the release", 0, 0.5f, true, true },
        { "held while disabled", 0, 0.1f, false, false },
        { "the light going out while disabled", 1000, 0.1f, false, true },
        { "enabled again", 0, 0.1f, true, true },
        { "a small fall", 0, 0.0f, true, true },
    };

    for (const auto& f : frames)
    {
        SCOPED_TRACE (f.what);
        // Done before runFrame, which clears the recorded repaints as it starts, so a repaint made
        // by setEnabled itself is not counted for the frame.
        bar.meter.setEnabled (f.enabled);
        bar.now += f.waitMs;
        const auto repaints = runFrame (bar.board, bar.meter, [&] { bar.show (f.level); });
        // Checked both ways: a frame that changes no pixel must not ask for a repaint, and one
        // expected to repaint must really change the picture.
        EXPECT_EQ (! repaints.areas.empty(), f.repaints);
        EXPECT_EQ (repaints.changedPixels > 0, f.repaints);
    }

    // A small step repaints a few rows, not the bar.
    const auto step = runFrame (bar.board, bar.meter, [&] { bar.show (0.0f); });
    EXPECT_GT (step.changedPixels, 0);
    // 48 pixels, against the 1,578 of the whole bar.
    EXPECT_LT (step.area, 6 * 8);

    // The release ends at the bottom of the scale and the repaints with it.
    for (int n = 0; n < 300; ++n)
        bar.show (0.0f);

    // A fall of 60 dB takes 250 * ln(1000), about 1,727 ms, so 300 ticks are enough at intervals
    // of 6 ms or more. The follower may still be shrinking towards zero, but the drawn height no
    // longer changes.
    EXPECT_TRUE (runFrame (bar.board, bar.meter, [&] { bar.show (0.0f); }).areas.empty());
}
