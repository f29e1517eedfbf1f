/*
 * Checks the curved gain sliders from both sides: parameter changes must move the drawn thumb, and
 * mouse gestures must change the parameter and reach the host as proper gestures. Pixels in the
 * probe colours show where thumb, value and track lie, and a recorder lists what the host hears.
 * Angles are degrees clockwise from 12 o'clock. The range of 48 dB covers 126 degrees, or 2.625
 * per dB, so the input thumb sits at 270 + 2.625 x dB on the left and the output thumb at 90 -
 * 2.625 x dB on the right. Mouse events go straight to a slider; only the getComponentAt checks
 * involve its hit test.
 */
#include "unit/ui/controls/ControlTestSupport.h"

#include "ui/controls/CurvedSlider.h"
#include "ui/help/ComponentProperties.h"
#include "ui/help/SliderAttachedLabel.h"

namespace
{
using namespace controltest;
using Event = uitest::HostEvent;

// In the slider's own coordinates. With the centre at 115, the arc's leftmost point is at x = 7,
// which the drag cases far above and below use.
constexpr float radius = 108.0f;

/** The input and output gain sliders (-24..24 dB, step 0.1, default 0) on
    the square the editor gives both. */
class CurvedSliderTest : public testing::Test
{
protected:
    CurvedSliderTest()
    {
        // Both sliders fill the same square and the output one, added last, lies on top. The input
        // slider gets its presses only because the other refuses points away from its own arc.
        editor.add (in, { 118, 122, 230, 230 });
        editor.add (out, { 118, 122, 230, 230 });
    }

    /** Where the thumb is drawn, in the slider's own coordinates. */
    static juce::Point<float> thumbCentre (tarnoaudio::CurvedSlider& slider)
    {
        // Rendered at twice the size for a finer centre, then halved back to slider coordinates.
        const auto thumb = findPixels (render (slider, 2.0f), mostly (ProbeLookAndFeel::thumb));
        // With no thumb pixel found, the point is put far away so that the position checks fail
        // instead of matching by chance.
        return thumb.count > 0 ? thumb.centre / 2.0f : juce::Point<float> (-1000.0f, -1000.0f);
    }

    static juce::Point<float> onArc (float degrees) { return onCircle (centre, radius, degrees); }

    // Members are built in this order and destroyed in reverse: the sliders go before the editor,
    // and everything goes before the processor. The recorder precedes the sliders, so it also
    // hears anything they send while being built.
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    uitest::HostRecorder inHost { processor, manager.getParameter ("in_gain") };
    Editor editor { Look::probe };
    tarnoaudio::CurvedSlider in { manager, "in_gain", "in", false };
    tarnoaudio::CurvedSlider out { manager, "out_gain", "out", true };
    static constexpr juce::Point<float> centre { 115.0f, 115.0f };
};

TEST_F (CurvedSliderTest, ThumbSitsOnItsArcAtTheValuesAngle)
{
    // Both arcs run 126 degrees from the bottom (minimum) to the top (maximum).
    const struct { const char* id; float value; float degrees; } cases[] = {
        { "in_gain",  -24.0f, 207.0f }, { "in_gain",  0.0f, 270.0f }, { "in_gain",  24.0f, 333.0f },
        { "out_gain", -24.0f, 153.0f }, { "out_gain", 0.0f, 90.0f },  { "out_gain", 24.0f, 27.0f },
        { "in_gain",  12.0f, 301.5f },  { "out_gain", -6.0f, 105.75f },
    };

    for (const auto& c : cases)
    {
        // No messages are pumped before the render, so a change made on this thread has to reach
        // the slider at once. As an example, 12 dB on the input gives 270 + 31.5 = 301.5 degrees,
        // and -6 dB on the output gives 90 + 15.75 = 105.75.
        manager.setParameterValue (c.id, c.value);
        auto& slider = juce::String (c.id) == "in_gain" ? in : out;
        const auto thumb = thumbCentre (slider);
        EXPECT_NEAR (thumb.x, onArc (c.degrees).x, 0.25f) << c.id << " " << c.value;
        EXPECT_NEAR (thumb.y, onArc (c.degrees).y, 0.25f) << c.id << " " << c.value;
    }
}

TEST_F (CurvedSliderTest, ValuePathRunsFromTheArcsMiddleToTheThumb)
{
    // At each angle: is the arc drawn in the value colour there (else the track's)?
    const struct { const char* id; float value; std::vector<std::pair<float, bool>> arc; } cases[] = {
        // The thumb covers about 3 degrees either side of the value's angle.
        { "in_gain",  6.0f,  { { 262.0f, false }, { 272.0f, true }, { 279.0f, true }, { 293.0f, false } } },    // upward
        { "in_gain",  -6.0f, { { 278.0f, false }, { 268.0f, true }, { 261.0f, true }, { 247.0f, false } } },    // downward
        { "out_gain", 6.0f,  { { 98.0f, false },  { 88.0f, true },  { 81.0f, true },  { 67.0f, false } } },
        { "in_gain",  0.0f,  { { 266.0f, false }, { 274.0f, false } } },                                         // empty
    };

    for (const auto& c : cases)
    {
        manager.setParameterValue (c.id, c.value);
        // Scale 1 keeps slider coordinates and pixel positions the same, which pixelAt relies on.
        const auto image = render (juce::String (c.id) == "in_gain" ? in : out);

        for (const auto& [degrees, isValue] : c.arc)
        {
            // For 6 dB on the input the thumb is at 285.75 degrees. The samples at 272 and 279
            // fall between the middle and the thumb, 262 lies before the middle and 293 beyond the
            // thumb. At 0 dB both samples sit just clear of the thumb, on plain track.
            const auto colour = pixelAt (image, onArc (degrees));
            EXPECT_TRUE (mostly (isValue ? ProbeLookAndFeel::value : ProbeLookAndFeel::track) (colour))
                << c.id << " " << c.value << " at " << degrees << " degrees: " << colour.toDisplayString (true);
        }
    }
}

TEST_F (CurvedSliderTest, DragFollowsTheNearestPointOfTheArcAndClampsAtItsEnds)
{
    // Only the angle from the centre counts, not the distance: 240 degrees is 30 below the middle,
    // so -30 / 2.625 = -11.43, which snaps to -11.4. Angles past 207 or 333 take the nearer end.
    const struct { const char* name; juce::Point<float> mouse; float value; } cases[] = {
        { "on the arc",            onArc (301.5f),                        12.0f },
        { "inside, on a radius",   onCircle (centre, 60.0f, 240.0f),     -11.4f },
        { "outside, on a radius",  onCircle (centre, 180.0f, 300.0f),     11.4f },
        { "far above the top",     { 7.0f, -400.0f },                      24.0f },
        { "far below the bottom",  { 7.0f, 600.0f },                      -24.0f },
        { "just past the bottom",  onCircle (centre, radius, 200.0f),    -24.0f },
        { "just past the top",     onCircle (centre, radius, 340.0f),     24.0f },
        { "far left",              { -500.0f, 115.0f },                     0.0f },
    };

    Mouse mouse (in);
    mouse.press (onArc (270.0f));    // the thumb at 0 dB
    auto changes = 0;
    auto previous = 0.0f;

    for (const auto& c : cases)
    {
        // Counts the changes the host should hear, starting from the default of 0. The eight drags
        // make seven, since "just past the bottom" repeats -24.
        changes += c.value != previous ? 1 : 0;
        previous = c.value;
        mouse.dragTo (c.mouse);
        EXPECT_NEAR (manager.getParameterValue ("in_gain"), c.value, 0.051f) << c.name;
        // The expected angle comes from the stored value, not from the mouse, because the thumb
        // has to show the value after snapping to the step.
        EXPECT_LT (thumbCentre (in).getDistanceFrom (onArc (270.0f + 63.0f * manager.getParameterValue ("in_gain") / 24.0f)), 0.3f) << c.name;
    }

    // Released where the last drag ended, so the release has no new value to send.
    mouse.release ({ -500.0f, 115.0f });
    const auto events = inHost.events();
    EXPECT_TRUE (uitest::gesturesAreWellFormed (events));
    EXPECT_EQ (countOf (events, Event::begin), 1);
    // One set per change: a drag along the clamped end sends nothing more.
    EXPECT_EQ (countOf (events, Event::set), changes);
}

TEST_F (CurvedSliderTest, OnlyTheThumbStartsADragButPressesNearTheArcAreTaken)
{
    Mouse mouse (in);
    mouse.press (onArc (300.0f));    // on the arc, away from the thumb
    mouse.dragTo (onArc (320.0f));
    mouse.release (onArc (320.0f));
    // Not even an empty gesture may be sent, and the recorder has been listening since before the
    // slider was built.
    EXPECT_TRUE (inHost.events().empty());
    EXPECT_EQ (manager.getParameterValue ("in_gain"), 0.0f);

    // The witness: the same drag from the thumb moves it, as one gesture.
    mouse.press (onArc (270.0f));
    mouse.dragTo (onArc (320.0f));
    mouse.release (onArc (320.0f));
    // The drag covers 50 of the 63 degrees above the middle, so 24 x 50 / 63 = 19.05 dB. The
    // tolerance is half a step plus a little for rounding.
    EXPECT_NEAR (manager.getParameterValue ("in_gain"), 24.0f * 50.0f / 63.0f, 0.051f);
    EXPECT_EQ (countOf (inHost.events(), Event::begin), 1);

    // Who takes a press at a distance from the input arc (the output arc is far).
    const struct { float distance; bool taken; } cases[] = {
        { 0.0f, true }, { 12.0f, true }, { -12.0f, true }, { 22.0f, true }, { -22.0f, true },
        { 26.0f, false }, { -26.0f, false }, { 60.0f, false },
    };

    for (const auto& c : cases)
    {
        // The slider's position is added because getComponentAt takes editor coordinates. Towards
        // the centre the limit lies between 22 and 26 px; the distances keep clear of it, as
        // rounding to whole pixels shifts the point slightly.
        const auto at = onCircle (centre, radius + c.distance, 240.0f).roundToInt() + in.getPosition();
        EXPECT_EQ (editor.getComponentAt (at) == &in, c.taken) << c.distance;
    }
}

TEST_F (CurvedSliderTest, DoubleClickOnTheThumbResetsAsOneGesture)
{
    const struct { const char* name; bool clickInsideThePress; } orders[] = {
        { "JUCE 7: after the second release", false },
        { "inside the second press",          true },
    };

    tarnoaudio::SliderAttachedLabel label (in);
    Mouse mouse (in);

    for (const auto& order : orders)
    {
        manager.setParameterValue ("in_gain", 6.0f);
        // Setting the value is itself heard as a set, so the recorder is emptied before the
        // clicks.
        inHost.clear();
        const auto thumb = onArc (270.0f + 63.0f * 6.0f / 24.0f);

        // Hovering comes first so that the label shows the value, which the label check below
        // needs.
        mouse.move (thumb);
        mouse.press (thumb);
        mouse.release (thumb);
        mouse.press (thumb, {}, 2);
        if (order.clickInsideThePress)
            mouse.doubleClick (thumb);
        mouse.release (thumb, 2);
        if (! order.clickInsideThePress)
            mouse.doubleClick (thumb);

        const auto events = inHost.events();
        EXPECT_TRUE (uitest::gesturesAreWellFormed (events)) << order.name;
        // Exactly one set, to the default: pressing and releasing on the thumb without moving must
        // send no value of its own.
        EXPECT_EQ (setValues (events), std::vector<float> { 0.0f }) << order.name;
        // The presses may open and close gestures without a set, so only the events right beside
        // the reset are looked at.
        const auto set = std::find_if (events.begin(), events.end(), [] (const Event& e) { return e.kind == Event::set; });
        ASSERT_TRUE (set != events.begin() && set + 1 != events.end()) << order.name;
        EXPECT_EQ ((set - 1)->kind, Event::begin) << order.name;
        EXPECT_EQ ((set + 1)->kind, Event::end) << order.name;
        EXPECT_EQ (label.getText(), manager.getParamData ("in_gain").valueToText (0.0f, 100)) << order.name;
        // Ends the hover so that the second order starts from the same state as the first.
        mouse.exit();
    }

    // A double click away from the thumb does nothing; the witness: one on
    // the thumb right after resets it.
    manager.setParameterValue ("in_gain", 6.0f);
    inHost.clear();
    // Sent without any press, so the slider must decide from the position alone whether the thumb
    // was hit.
    mouse.doubleClick (onArc (220.0f));
    EXPECT_TRUE (inHost.events().empty());
    mouse.doubleClick (onArc (270.0f + 63.0f * 6.0f / 24.0f));
    EXPECT_EQ (setValues (inHost.events()), std::vector<float> { 0.0f });
}

TEST_F (CurvedSliderTest, ThreadingHostAutomationMovesTheThumbOnTheMessageThreadWithNothingSentBack)
{
    uitest::HostRecorder outHost (processor, manager.getParameter ("out_gain"));
    tarnoaudio::SliderAttachedLabel label (out);
    Mouse mouse (out);
    mouse.move (onArc (90.0f));    // hovering its thumb

    // Three quick changes may reach the thumb as one move, so the test waits only for the last
    // value.
    uitest::runOnOtherThread ([this] {
        for (auto v : { 3.0f, 9.0f, 12.0f })
            manager.setParameterValue ("out_gain", v);
    });

    EXPECT_EQ (manager.getParameterValue ("out_gain"), 12.0f);
    // The parameter already holds 12 dB, yet the thumb is still drawn at 0 dB because no message
    // has run. Once messages are pumped it moves to 90 - 31.5 = 58.5 degrees.
    EXPECT_LT (thumbCentre (out).getDistanceFrom (onArc (90.0f)), 0.3f) << "moved on the host's thread";
    ASSERT_TRUE (uitest::pumpUntil ([&] { return thumbCentre (out).getDistanceFrom (onArc (58.5f)) < 0.3f; }));
    EXPECT_EQ (label.getText(), "+12.0dB");

    // The witness: a later change reaches the thumb the same way, so
    // whatever the first ones set off has had its turn.
    uitest::runOnOtherThread ([this] { manager.setParameterValue ("out_gain", 6.0f); });
    ASSERT_TRUE (uitest::pumpUntil ([&] { return thumbCentre (out).getDistanceFrom (onArc (74.25f)) < 0.3f; }));

    // The list has to match exactly, so a value sent back would show as a fifth set and a gesture
    // as a begin or an end.
    EXPECT_EQ (outHost.events(), (std::vector<Event> { { Event::set, 3.0f }, { Event::set, 9.0f }, { Event::set, 12.0f },
                                                       { Event::set, 6.0f } }))
        << "nothing sent back";
    mouse.exit();
}

TEST_F (CurvedSliderTest, HoveringTheThumbShowsTheValueAndLeavingItTheName)
{
    tarnoaudio::SliderAttachedLabel label (in);
    Mouse mouse (in);
    manager.setParameterValue ("in_gain", -3.5f);
    // 3.5 dB below the middle is about 9.2 degrees, which puts the thumb near 260.8.
    const auto thumb = onArc (270.0f - 63.0f * 3.5f / 24.0f);

    mouse.move (onArc (300.0f));
    EXPECT_EQ (label.getText(), "in");
    mouse.move (thumb);
    EXPECT_EQ (label.getText(), "-3.5dB");
    mouse.move (onArc (300.0f));    // off the thumb, still over the slider
    // Leaving the thumb doesn't restore the name at once; that happens only when messages run,
    // hence the wait on the next line.
    EXPECT_EQ (label.getText(), "-3.5dB");
    EXPECT_TRUE (uitest::pumpUntil ([&] { return label.getText() == "in"; }));

    EXPECT_EQ (in.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString(), "in_gain");
    EXPECT_EQ (out.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString(), "out_gain");
}

TEST (CurvedSliderUnbound, EmptyOrUnknownIdDrawsItsTrackTakesNoPressAndSendsNothing)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    // Listens to all of the host's parameters, so a slider that fell back to some other parameter
    // would be noticed.
    uitest::HostRecorder anyParameter (processor, nullptr);
    Editor editor { Look::probe };

    for (const auto* id : { "", "no_such_id" })
    {
        tarnoaudio::CurvedSlider slider (manager, id, "in", false);
        EXPECT_NO_THROW (editor.add (slider, { 118, 122, 230, 230 })) << id;

        const auto image = render (slider);
        // The arc is about 237 px long (126 degrees at radius 108), so over 500 pixels means a
        // track more than 2 px thick was drawn along it.
        EXPECT_GT (findPixels (image, mostly (ProbeLookAndFeel::track)).count, 500) << id;
        EXPECT_EQ (findPixels (image, mostly (ProbeLookAndFeel::value)).count, 0) << id;
        EXPECT_EQ (findPixels (image, mostly (ProbeLookAndFeel::thumb)).count, 0) << id;

        // The middle and both ends of the arc are tried, places where a bound slider would take a
        // press.
        for (const auto degrees : { 207.0f, 270.0f, 333.0f })
            EXPECT_NE (editor.getComponentAt (onCircle ({ 115.0f, 115.0f }, radius, degrees).roundToInt() + slider.getPosition()), &slider) << id;

        // These events skip the hit test, so the handlers themselves must cope with having no
        // parameter.
        Mouse mouse (slider);
        const auto thumb = onCircle ({ 115.0f, 115.0f }, radius, 270.0f);
        mouse.move (thumb);
        mouse.press (thumb);
        mouse.dragTo (onCircle ({ 115.0f, 115.0f }, radius, 320.0f));
        mouse.release (thumb);
        mouse.doubleClick (thumb);
        mouse.exit();

        EXPECT_FALSE (slider.getProperties().contains (COMPONENT_ATTACHED_PARAM_ID)) << id;
    }

    EXPECT_TRUE (anyParameter.events().empty());

    // The witness: a bound slider given the same press and drag is heard.
    tarnoaudio::CurvedSlider bound (manager, "in_gain", "in", false);
    editor.add (bound, { 118, 122, 230, 230 });
    Mouse mouse (bound);
    mouse.press (onCircle ({ 115.0f, 115.0f }, radius, 270.0f));
    mouse.dragTo (onCircle ({ 115.0f, 115.0f }, radius, 320.0f));
    mouse.release (onCircle ({ 115.0f, 115.0f }, radius, 320.0f));
    // A single drag step makes a single set, even though it moves the value by 19 dB.
    EXPECT_EQ (countOf (anyParameter.events(), Event::set), 1);
}
} // namespace
