/*
 * Drives the editor's content with synthetic mouse events and parameter changes, then checks the
 * help line, value labels, bypass cover, meters, preset browser, thanks overlay and preset
 * buttons. Points are in the content's unscaled coordinates; press() and helpAt() look up the
 * component under a point, while click() goes straight to a button. Each test calls open() before
 * it looks for a component. Tests of the opening state set parameters and then call reopen(), so
 * the new window has to pick the values up itself.
 */
#include "unit/ui/content/EditorContentTestSupport.h"

namespace
{
using namespace contenttest;

// Expected over the bare background and also over controls that carry no help text, such as the
// theme toggle and the arrows.
constexpr auto defaultHelp = "Here you will find information about the control you hover.";

// Adds pointer and meter helpers to the shared fixture; the tests below state what the user does
// and leave the event details here.
class EditorContentActions : public EditorContent
{
protected:
    // Skips hit testing, so what lies in front of the button plays no part. JUCE's triggerClick()
    // posts the click as a message, and without the pump the checks that follow would still see
    // the old state. An argument that is no juce::Button makes the cast throw.
    void click (juce::Component& button)
    {
        dynamic_cast<juce::Button&> (button).triggerClick();
        tbtest::pumpMessages();
    }

    // Sends a mouse-down, with no mouse-up after it, to the component that hitAt() finds, so one
    // point can reach the pill first and the click catcher next. A failed ASSERT leaves this
    // helper but not the calling test.
    void press (juce::Point<int> at)
    {
        auto* target = hitAt (at);
        ASSERT_NE (target, nullptr);
        // The target expects its own coordinates: relative to the pill at 78, 29, the content
        // point 235, 39 is 157, 10.
        const auto local = target->getLocalPoint (content, at).toFloat();
        target->mouseDown (uitest::mouseEvent (target, local, juce::ModifierKeys::leftButtonModifier));
    }

    /** The help line after the mouse has moved to a point. */
    juce::String helpAt (juce::Point<int> at)
    {
        auto& help = childOf<tarnoaudio::HelpTextComponent>();
        auto* target = hitAt (at);
        // The help component gets the move directly, with the target named as the event's
        // component; the target's own mouseMove() is not called.
        help.mouseMove (uitest::mouseEvent (target, target->getLocalPoint (content, at).toFloat()));
        return help.getShownText();
    }

    bool coverShown() { return childOf<BypassComponent>().isVisible(); }

    /** The four level meters and the gain-reduction ring; the ducking dot apart. */
    std::vector<bool> metersEnabled()
    {
        // Meters 0 to 3 come first and the ring last, five entries in all.
        std::vector<bool> enabled;

        for (int i = 0; i < 4; ++i)
            enabled.push_back (childOf<tarnoaudio::InOutMeter> (i).isEnabled());

        enabled.push_back (childOf<tarnoaudio::GainReductionMeter>().isEnabled());
        return enabled;
    }

    // Vector equality compares lengths too, so these must keep the same count as metersEnabled():
    // four meters plus the ring.
    const std::vector<bool> allOn = std::vector<bool> (5, true), allOff = std::vector<bool> (5, false);
};

TEST_F (EditorContentActions, TheHelpLineNamesWhatThePointerIsOver)
{
    open();
    auto& pill = childOf<tarnoaudio::PresetCombo>();
    // Two nested components show how far up the help lookup reaches: a child of the pill gets the
    // pill's text, a child of that child gets the default.
    juce::Component inPill, insideThat;
    pill.addAndMakeVisible (inPill);
    inPill.setBounds (pill.getLocalBounds());
    inPill.addAndMakeVisible (insideThat);
    // The right 20 pixels of the pill, which is 316 wide at x 78, span x 374 to 393. The save
    // button covers x 374 to 384, so the case at x 385 lies just past it and reaches this inner
    // component.
    insideThat.setBounds (inPill.getLocalBounds().removeFromRight (20));

    const struct { const char* where; juce::Point<int> at; const char* expected; } cases[] {
        { "settings button", { 424, 38 }, "Opens information regarding your license." },
        { "theme toggle", { 15, 10 }, defaultHelp },
        { "previous arrow", { 87, 39 }, defaultHelp },
        { "next arrow", { 99, 39 }, defaultHelp },
        { "save button", { 379, 39 }, defaultHelp },
        { "background", { 450, 300 }, defaultHelp },
        { "drive knob", { 233, 359 }, "Adds saturation to the compressed signal." },
        { "drive label beside the knob", { 201, 393 }, defaultHelp },
        { "in label", { 100, 324 }, defaultHelp },
        { "Heat disc", { 235, 237 }, "Sets threshold of the compressor and limiter." },
        { "power toggle", { 41, 39 }, "Bypasses the processing of the plugin." },
        { "a child of the pill", { 200, 39 }, "Allows you to choose a preset to load." },
        { "a child of that child", { 385, 39 }, defaultHelp },
    };

    // One editor serves all points in turn, so a default expected right after a control with help
    // also proves that the earlier text is dropped.
    for (const auto& c : cases)
        EXPECT_EQ (helpAt (c.at), c.expected) << c.where;

    // The pill belongs to the editor and inPill to this test, so it is taken out before it goes
    // out of scope.
    pill.removeChildComponent (&inPill);
}

TEST_F (EditorContentActions, EveryValueLabelShowsItsParametersTextWhileHovered)
{
    open();
    // Repeated ids cover the formatting edges: a plus sign for gains above zero, none at 0.0dB,
    // and whole percentages without decimals.
    const struct { const char* id; const char* name; float value; const char* text; } cases[] {
        { "compression", "heat", 50.0f, "50%" },    { "compression", "heat", 7.0f, "7%" },
        { "in_gain", "in", 3.5f, "+3.5dB" },        { "in_gain", "in", 0.0f, "0.0dB" },    { "in_gain", "in", -24.0f, "-24.0dB" },
        { "out_gain", "out", -6.0f, "-6.0dB" },     { "out_gain", "out", 24.0f, "+24.0dB" },
        { "drive", "drive", 40.0f, "40%" },         { "eq_sheen", "sheen", 0.0f, "0%" },   { "eq_girth", "girth", 100.0f, "100%" },
        { "eq_cup", "cup", 1.0f, "1%" },            { "amb_wash", "wash", 1.2f, "1.2s" },  { "amb_wash", "wash", 5.0f, "5.0s" },
        { "amb_call", "call", 30.0f, "30%" },       { "amb_duck", "pain", 99.0f, "99%" },
    };

    // Found while they show the names; each case hovers its control, then
    // moves its value.
    std::map<juce::String, tarnoaudio::SliderAttachedLabel*> labels;
    // emplace() keeps the first entry for an id, so the 15 cases give 10 labels and a repeated id
    // changes nothing.
    for (const auto& c : cases)
        labels.emplace (c.id, &dynamic_cast<tarnoaudio::SliderAttachedLabel&> (child (labelOf (c.name))));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value));
        auto& control = child (boundTo (c.id));
        const auto& label = *labels.at (c.id);

        if (auto* curved = dynamic_cast<tarnoaudio::CurvedSlider*> (&control))
        {
            // The thumb of either gain slider on its arc, clockwise from 12 o'clock.
            const auto gain = parameters().getParameterValue (c.id);
            // Uses the gain from before this case sets its own. The input thumb sits at 270
            // degrees for 0 dB and turns clockwise with gain: after the 3.5 dB case it is at 270 +
            // 63 * 3.5 / 24, about 279 degrees. The output slider mirrors this from 90 degrees.
            const auto degrees = juce::String (c.id) == "in_gain" ? 270.0f + 63.0f * gain / 24.0f : 90.0f - 63.0f * gain / 24.0f;
            // The centre of the 230-pixel square is 115, 115. At 270 degrees the thumb is at 7,
            // 115, which is 125, 237 in the content.
            const auto thumb = juce::Point<float> (115.0f, 115.0f).getPointOnCircumference (108.0f, juce::degreesToRadians (degrees));
            curved->mouseMove (uitest::mouseEvent (curved, thumb));
        }
        else
        {
            control.mouseEnter (uitest::mouseEvent (&control, control.getLocalBounds().getCentre().toFloat()));
        }

        // Set after the hover began, so the label has to follow a live change and not just show
        // the value it found on entry.
        parameters().setParameterValue (c.id, c.value);
        EXPECT_TRUE (uitest::pumpUntil ([&] { return label.getText() == c.text; })) << label.getText();
        EXPECT_EQ (label.getText(), parameters().getParameter (c.id)->getCurrentValueAsText()) << "the host's text";
        // Ends the hover at a point outside the control, before the next case starts its own.
        control.mouseExit (uitest::mouseEvent (&control, { -1.0f, -1.0f }));
    }
}

TEST_F (EditorContentActions, ThreadingPowerFromTheHostCoversTheContentAndStopsTheMeters)
{
    open();
    ASSERT_FALSE (coverShown());
    // A baseline with everything running; without it the later checks for stopped meters could
    // pass for the wrong reason.
    ASSERT_EQ (metersEnabled(), allOn);
    auto& ducking = childOf<tarnoaudio::CircleGainReductionMeter>();

    // Automation arrives on a host thread and reaches the toggle on the message thread.
    uitest::runOnOtherThread ([this] { parameters().setParameterValue ("power", 0.0f); });
    EXPECT_TRUE (uitest::pumpUntil ([this] { return coverShown(); }));
    EXPECT_EQ (metersEnabled(), allOff);
    // The ducking dot keeps running under the cover, which is why metersEnabled() leaves it out.
    EXPECT_TRUE (ducking.isEnabled());

    uitest::runOnOtherThread ([this] { parameters().setParameterValue ("power", 1.0f); });
    EXPECT_TRUE (uitest::pumpUntil ([this] { return ! coverShown(); }));
    EXPECT_EQ (metersEnabled(), allOn);
}

TEST_F (EditorContentActions, AnEditorOpenedWithPowerOffStartsCoveredWithItsMetersStopped)
{
    open();
    parameters().setParameterValue ("power", 0.0f);
    // The second editor finds power already off, so the cover and the meters must be right from
    // its construction, with no later change to trigger them.
    reopen();
    EXPECT_TRUE (coverShown());
    EXPECT_EQ (metersEnabled(), allOff);
    EXPECT_TRUE (childOf<tarnoaudio::CircleGainReductionMeter>().isEnabled());

    // The pointer coming over the toggle changes nothing of that.
    auto& power = child (boundTo ("power"));
    power.mouseEnter (uitest::mouseEvent (&power, { 10.0f, 10.0f }));
    EXPECT_TRUE (coverShown());
}

TEST_F (EditorContentActions, ClickingPowerWithTheBrowserOpenClosesItAndItsCatcher)
{
    open();
    press ({ 235, 39 });
    auto& browser = childOf<tarnoaudio::PresetWindow>();
    auto& closer = childOf<tarnoaudio::WindowCloser>();
    ASSERT_TRUE (browser.isVisible() && closer.isVisible());

    // The browser and its catcher are still open here, so one click has to switch the power off
    // and also close both.
    click (child (boundTo ("power")));
    EXPECT_EQ (parameters().getParameterValue ("power"), 0.0f);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (closer.isVisible());
    EXPECT_TRUE (coverShown());
    EXPECT_EQ (metersEnabled(), allOff);
}

TEST_F (EditorContentActions, ThePillTogglesTheBrowserAndAPressBesideItClosesIt)
{
    open();
    auto& browser = childOf<tarnoaudio::PresetWindow>();
    auto& closer = childOf<tarnoaudio::WindowCloser>();

    press ({ 235, 39 });
    ASSERT_TRUE (browser.isVisible());
    press ({ 235, 39 });   // on the catcher now, which lies over the pill
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (closer.isVisible());

    press ({ 235, 39 });
    EXPECT_TRUE (browser.isVisible());
    // The browser ends at y 251, so this point lies below it, on the catcher.
    press ({ 235, 450 });
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (closer.isVisible());
    press ({ 235, 39 });
    EXPECT_TRUE (browser.isVisible()) << "the next press on the pill opens it again";
}

TEST_F (EditorContentActions, TheSettingsButtonOpensTheThanksOverlayWhichAPressOutsideItsBoxCloses)
{
    open();
    auto& thanks = childOf<tarnoaudio::ThanksComponent>();
    click (child (iconButton ("settings")));
    ASSERT_TRUE (thanks.isVisible());

    press ({ 235, 300 });
    EXPECT_TRUE (thanks.isVisible()) << "a press inside the box";
    // The overlay lies over the power toggle here, so the press must close the overlay and leave
    // the parameter at 1.
    press ({ 41, 39 });
    EXPECT_FALSE (thanks.isVisible()) << "a press on the dimmed power toggle";
    EXPECT_EQ (parameters().getParameterValue ("power"), 1.0f);

    click (child (iconButton ("settings")));
    // Takes the first IconButton among the overlay's direct children; one nested deeper would not
    // be found.
    click (*findChild<tarnoaudio::IconButton> (thanks));
    EXPECT_FALSE (thanks.isVisible());
}

TEST_F (EditorContentActions, TheArrowsStepThroughThePresetsAndSaveOpensTheSaveDialog)
{
    open();
    // Must come before the Save click, so that the request is recorded here and can be read back.
    const auto dialogs = tbtest::installFakeDialogs (presets());

    click (child (iconButton ("Next")));
    EXPECT_EQ (presets().getCurrentPreset().name.toString(), "Bright");
    click (child (iconButton ("Next")));
    EXPECT_EQ (presets().getCurrentPreset().name.toString(), "Dark");
    click (child (iconButton ("Previous")));
    EXPECT_EQ (presets().getCurrentPreset().name.toString(), "Bright");
    // The pill shows the name in lower case, while the preset keeps its capital.
    EXPECT_EQ (childOf<tarnoaudio::PresetCombo>().getShownName(), "bright");

    click (child (iconButton ("Save")));
    // ASSERT, because the next line reads the first request.
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].title, "Choose output file location...");
}

TEST_F (EditorContentActions, TheWindowOpensAtTheParametersValues)
{
    open();
    const std::pair<const char*, float> values[] { { "compression", 70.0f }, { "drive", 40.0f }, { "eq_sheen", 10.0f },
                                                   { "eq_girth", 30.0f },    { "eq_cup", 60.0f }, { "amb_wash", 2.5f },
                                                   { "amb_call", 45.0f },    { "amb_duck", 80.0f } };

    for (const auto& [id, value] : values)
        parameters().setParameterValue (id, value);

    parameters().setParameterValue ("colour_scheme", 1.0f);
    reopen();

    // Compares each slider in the parameter's own units, such as 2.5 for the wash, not as a 0 to 1
    // proportion.
    for (const auto& [id, value] : values)
        EXPECT_FLOAT_EQ (static_cast<float> (dynamic_cast<juce::Slider&> (child (boundTo (id))).getValue()), value) << id;

    EXPECT_TRUE (childOf<tarnoaudio::ThemeToggle>().getToggleState());
    // Power is not among the values set above, so the toggle has to show the state it started
    // with, which is on.
    EXPECT_TRUE (dynamic_cast<juce::Button&> (child (boundTo ("power"))).getToggleState());
}
} // namespace
