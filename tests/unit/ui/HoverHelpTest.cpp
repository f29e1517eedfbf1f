/*
 * Drives the hover label and the help text with hand-made mouse input and, in all but one test, a
 * hand-moved clock. A timer is passed to the emitter, hovers are started and ended by direct
 * calls, and a label attached to that emitter shows either the control's name or its value.
 * Drawing is checked by painting into an image and locating the ink, or by counting the glyphs
 * that reach a graphics context. Wherever labels are used, their emitter is built first, so they
 * are destroyed before it.
 */
#include <gtest/gtest.h>

#include "ui/help/ControlAttachedLabelEmitter.h"
#include "ui/help/HelpTextComponent.h"
#include "ui/help/SliderAttachedLabel.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/NullGraphicsContext.h"
#include "unit/ui/UiTestSupport.h"

#include <optional>
#include <vector>

namespace
{
using tarnoaudio::ControlAttachedLabelEmitter;

/** A hover timer on the test's own clock: ticks come exactly every period
    after the last start, when the test moves the clock past them. */
class ManualHoverTimer final : public ControlAttachedLabelEmitter::HoverTimer
{
public:
    // Counts from the present moment and replaces a tick already due: started at 0 with a period
    // of 500 and again at 300, the next tick is at 800, not 500.
    void start (int periodMs) override
    {
        period = periodMs;
        nextTick = now + periodMs;
    }

    void stop() override { nextTick.reset(); }
    bool isRunning() const override { return nextTick.has_value(); }

    // Runs each tick due up to and including timeMs, then leaves the clock there. From 0 with a
    // period of 500, advanceTo (1200) ticks at 500 and 1000 and leaves 1500 due. The period must
    // be above zero for the loop to move on.
    void advanceTo (int timeMs)
    {
        while (nextTick.has_value() && *nextTick <= timeMs)
        {
            // The clock and the next tick are set before onTick runs, so a stop() or start() made
            // inside the callback has the last word. Adding the period afterwards would write to
            // an empty optional once the callback had stopped the timer.
            now = *nextTick;
            *nextTick += period;
            onTick();
        }

        now = timeMs;
    }

private:
    int now = 0, period = 0;
    std::optional<int> nextTick;
};

struct Emitter
{
    Emitter()
    {
        auto t = std::make_unique<ManualHoverTimer>();
        // Taken before the move, since t is null afterwards. Ownership goes to the emitter, so
        // this pointer is good only while the emitter lives.
        timer = t.get();
        emitter = std::make_unique<ControlAttachedLabelEmitter> ("drive", 500.0f, std::move (t));
        emitter->setHoverText ("25 %");
    }

    ManualHoverTimer* timer;
    std::unique_ptr<ControlAttachedLabelEmitter> emitter;
};

//==============================================================================
enum class Mouse { stays, enters, leaves };

// One moment of a scripted hover. The clock moves first, then the mouse acts, then the label is
// read, so a step at 500 already sees what the tick at 500 did. Times are absolute and may repeat
// but not go back.
struct Step
{
    int atMs;
    Mouse mouse;
    const char* labelShows;
};

struct HoverCase
{
    const char* name;
    std::vector<Step> steps;
};

class HoverTiming : public testing::TestWithParam<HoverCase> {};

TEST_P (HoverTiming, NameComesBackAtTheFirstTickAfterLeaving)
{
    Emitter e;
    tarnoaudio::SliderAttachedLabel label (*e.emitter);

    for (const auto& step : GetParam().steps)
    {
        e.timer->advanceTo (step.atMs);

        if (step.mouse == Mouse::enters)
            e.emitter->startHover();
        else if (step.mouse == Mouse::leaves)
            e.emitter->endHover();

        EXPECT_EQ (label.getText(), juce::String (step.labelShows)) << "at " << step.atMs << " ms";
    }
}

// The times follow from ticks every 500 ms after the last enter. Leaving at 1200 falls between the
// ticks at 1000 and 1500, so the name returns at 1500. Re-entering at 300 moves the ticks to 800
// and 1300, so leaving at 900 waits for 1300. Case names become part of the test names and must be
// unique, without spaces.
INSTANTIATE_TEST_SUITE_P (Label, HoverTiming, testing::Values (
    HoverCase { "LeaveAfter100ms",
                { { 0, Mouse::stays, "drive" }, { 0, Mouse::enters, "25 %" }, { 100, Mouse::leaves, "25 %" },
                  { 499, Mouse::stays, "25 %" }, { 500, Mouse::stays, "drive" }, { 5000, Mouse::stays, "drive" } } },
    HoverCase { "LeaveAfter1200ms",
                { { 0, Mouse::enters, "25 %" }, { 1000, Mouse::stays, "25 %" }, { 1200, Mouse::leaves, "25 %" },
                  { 1499, Mouse::stays, "25 %" }, { 1500, Mouse::stays, "drive" } } },
    HoverCase { "ReEnterBeforeTheTickRestartsTheCount",
                { { 0, Mouse::enters, "25 %" }, { 100, Mouse::leaves, "25 %" }, { 300, Mouse::enters, "25 %" },
                  { 500, Mouse::stays, "25 %" }, { 900, Mouse::leaves, "25 %" },
                  { 1299, Mouse::stays, "25 %" }, { 1300, Mouse::stays, "drive" } } },
    HoverCase { "ReEnterAfterTheNameCameBack",
                { { 0, Mouse::enters, "25 %" }, { 100, Mouse::leaves, "25 %" }, { 500, Mouse::stays, "drive" },
                  { 700, Mouse::enters, "25 %" }, { 800, Mouse::leaves, "25 %" }, { 1199, Mouse::stays, "25 %" },
                  { 1200, Mouse::stays, "drive" } } }),
    [] (const testing::TestParamInfo<HoverCase>& c) { return std::string (c.param.name); });

// No timer is passed in here, so the emitter has to run its own, which needs the messages pumped.
// The bound of 100 rounds turns a tick that fails to come into a failed check instead of a hang.
TEST (HoverTiming, ControlsRunTheTimerOnTheMessageThread)
{
    ControlAttachedLabelEmitter emitter ("drive", 10.0f);
    tarnoaudio::SliderAttachedLabel label (emitter);
    emitter.setHoverText ("25 %");
    emitter.startHover();
    emitter.endHover();

    for (int i = 0; i < 100 && label.getText() != "drive"; ++i)
        tbtest::pumpMessages (10);

    EXPECT_EQ (label.getText(), "drive");
}

//==============================================================================
TEST (SliderAttachedLabel, ValueChangesReachTheLabelOnlyWhileHovered)
{
    Emitter e;
    tarnoaudio::SliderAttachedLabel label (*e.emitter);
    EXPECT_EQ (label.getText(), "drive");

    // Automation while the mouse is elsewhere.
    e.emitter->setHoverText ("40 %");
    EXPECT_EQ (label.getText(), "drive");

    e.emitter->startHover();
    EXPECT_EQ (label.getText(), "40 %");

    e.emitter->setHoverText ("41 %");
    EXPECT_EQ (label.getText(), "41 %");

    // A label attached while hovered starts on the value.
    tarnoaudio::SliderAttachedLabel late (*e.emitter);
    EXPECT_EQ (late.getText(), "41 %");
}

// The two adds bring one call each, and the hover brings a single third one. If the second add had
// registered the listener again, the count would be 4.
TEST (SliderAttachedLabel, ListenerAddedTwiceHearsOnceAndADestroyedLabelHearsNothing)
{
    struct Counting final : ControlAttachedLabelEmitter::Listener
    {
        void labelTextChanged (const juce::String&) override { ++calls; }
        int calls = 0;
    };

    Emitter e;
    Counting counting;
    e.emitter->addListener (&counting);
    e.emitter->addListener (&counting);
    EXPECT_EQ (counting.calls, 2);    // each add delivers the current text

    {
        tarnoaudio::SliderAttachedLabel gone (*e.emitter);
    }

    e.emitter->startHover();          // would reach the destroyed label if it stayed registered
    EXPECT_EQ (counting.calls, 3);
    e.emitter->removeListener (&counting);
}

//==============================================================================
/** Where a component's paint put ink, and the colour of its densest pixel. */
struct Ink
{
    juce::Rectangle<int> bounds;
    juce::Colour colour;
};

// Paints the component into an image and scans it. Only pixels with an alpha above 96 of 255 widen
// the bounds, which leaves out faint glyph edges; ink at (10, 5) and (12, 7) gives a 3 by 3
// rectangle. A component that draws nothing returns empty bounds and a transparent colour.
Ink inkOf (juce::Component& component)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    Ink ink;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);

            if (c.getAlpha() > 96)
                ink.bounds = ink.bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.bounds.getUnion ({ x, y, 1, 1 });

            // The most opaque pixel is the least affected by antialiasing, so its colour stands
            // for the text; on a tie the first one found stays.
            if (c.getAlpha() > ink.colour.getAlpha())
                ink.colour = c;
        }

    return ink;
}

// The label takes its scheme from the parent, so setting it on the editor is enough. The centre of
// 120 by 30 is (60, 15), with 2 pixels allowed for glyph shapes. The ratio rests on an initial
// point height of 12.
TEST (SliderAttachedLabel, DrawsCentredInTheSchemesLabelColourAtItsPointHeight)
{
    DarkLookAndFeel dark;
    LightLookAndFeel light;
    Emitter e;
    juce::Component editor;
    tarnoaudio::SliderAttachedLabel label (*e.emitter);
    editor.addAndMakeVisible (label);
    label.setBounds (0, 0, 120, 30);

    editor.setLookAndFeel (&dark);
    const auto small = inkOf (label);
    EXPECT_EQ (small.colour, juce::Colour (0xFFC4BB99));
    EXPECT_NEAR (small.bounds.getCentreX(), 60, 2);
    EXPECT_NEAR (small.bounds.getCentreY(), 15, 2);

    editor.setLookAndFeel (&light);
    label.setPointHeight (16.0f);
    const auto large = inkOf (label);
    EXPECT_EQ (large.colour, juce::Colour (0xFF4F4F4F));
    // "drive" has an ascender: its ink grows with the point height.
    EXPECT_NEAR (static_cast<float> (large.bounds.getHeight()) / static_cast<float> (small.bounds.getHeight()), 16.0f / 12.0f, 0.15f);

    editor.setLookAndFeel (nullptr);
}

TEST (SliderAttachedLabel, PaintsAllocateNothingOnceItsTextIsLaidOut)
{
    LightLookAndFeel light;
    Emitter e;
    juce::Component editor;
    editor.setLookAndFeel (&light);
    tarnoaudio::SliderAttachedLabel label (*e.emitter);
    editor.addAndMakeVisible (label);
    label.setBounds (0, 0, 120, 30);
    label.setPointHeight (14.0f);
    e.emitter->startHover();    // "25 %"

    tbtest::NullGraphicsContext context;
    juce::Graphics g (context);
    // JUCE's string pool, where the colour ids' names live, drops unused
    // names every 30 s: collected now, it does not do so during the count.
    juce::StringPool::getGlobalPool().garbageCollect();
    label.paintEntireComponent (g, false);    // lays the text out once
    // Read after the first paint, so the difference covers the 100 counted ones: three glyphs
    // each, none for the space, makes 300. Paints that drew nothing would otherwise pass the
    // allocation check too.
    const auto glyphsBefore = context.glyphs;
    {
        const AllocationCounter::ScopedCount allocations;

        for (int n = 0; n < 100; ++n)
            label.paintEntireComponent (g, false);

        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_EQ (context.glyphs - glyphsBefore, 100 * 3) << "2, 5 and % every paint";
    editor.setLookAndFeel (nullptr);
}

TEST (HelpTextComponent, DrawsTheDefaultSentenceInTheSchemesHelpColour)
{
    LightLookAndFeel light;
    juce::Component editor;
    tarnoaudio::HelpTextComponent help;
    editor.addAndMakeVisible (help);
    editor.setLookAndFeel (&light);
    help.setBounds (0, 0, 430, 35);

    EXPECT_TRUE (inkOf (help).bounds.isEmpty());

    help.setDefaultText ("Here you will find information about the control you hover.");
    const auto ink = inkOf (help);
    EXPECT_EQ (ink.colour, juce::Colour (0xFF7F7F7F));
    EXPECT_NEAR (ink.bounds.getCentreX(), 215, 3);
    EXPECT_GT (ink.bounds.getWidth(), 200);    // one line, not squeezed into nothing

    editor.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (HelpTextComponent, ShowsTheTextOfWhatTheMouseIsOver)
{
    const juce::String defaultSentence ("Here you will find information about the control you hover.");

    // In the chain of group, inner and leaf only group has a help text: inner finds it one step
    // up, while leaf would need two. The events are made by hand, so it does not matter that these
    // components have no size.
    juce::Component content, knob, knobValue, group, inner, leaf;
    content.addChildComponent (knob);
    knob.addChildComponent (knobValue);
    content.addChildComponent (group);
    group.addChildComponent (inner);
    inner.addChildComponent (leaf);
    knob.setHelpText ("Drive: how hard the voice is pushed.");
    group.setHelpText ("Ambience.");

    tarnoaudio::HelpTextComponent help;
    help.setDefaultText (defaultSentence);
    content.addMouseListener (&help, true);
    EXPECT_EQ (help.getShownText(), defaultSentence);

    const struct { juce::Component* over; juce::String shows; } moves[] = {
        { &knob,      "Drive: how hard the voice is pushed." },
        { &knobValue, "Drive: how hard the voice is pushed." },   // the parent's
        { &content,   defaultSentence },                           // the background
        { &inner,     "Ambience." },
        { &knob,      "Drive: how hard the voice is pushed." },
        { &leaf,      defaultSentence },                           // one level only
        { nullptr,    defaultSentence },
    };

    for (const auto& move : moves)
    {
        help.mouseMove (uitest::mouseEvent (move.over));
        EXPECT_EQ (help.getShownText(), move.shows);
    }

    // Leaving the editor keeps the last text.
    help.mouseMove (uitest::mouseEvent (&knob));
    help.mouseExit (uitest::mouseEvent (&knob));
    EXPECT_EQ (help.getShownText(), "Drive: how hard the voice is pushed.");

    // help is declared after content and destroyed before it, so it has to leave content's
    // listeners first.
    content.removeMouseListener (&help);
}
} // namespace
