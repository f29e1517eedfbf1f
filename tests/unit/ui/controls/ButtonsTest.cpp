/*
 * Checks how parameter toggles and icon buttons click, draw and report to the host. A click goes
 * through the message queue to the toggle and on to the parameter, where a host recorder notes the
 * gesture; looks are judged from pixels rendered off screen. The toggle tests share one processor
 * and its parameter manager, and build their controls as locals, so these are destroyed before the
 * fixture's editor and processor. The icon tests need only an editor, for its colours. A test that
 * expects silence from the recorder goes on to make a change that is heard, proving that the
 * recorder was listening.
 */
#include "unit/ui/controls/ControlTestSupport.h"

#include "ui/controls/CircleToggle.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/ThemeToggle.h"
#include "ui/help/ComponentProperties.h"

#include "BinaryData.h"

namespace
{
using namespace controltest;
using Event = uitest::HostEvent;

// Exact equality, with no tolerance for rounding, so both images must come from renders at the
// same scale.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Sizes must match first: the loops run over a's pixels only, so a larger b could otherwise
    // pass on its shared corner.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** A real click: JUCE's click handling flips the toggle, then tells its listeners. */
void click (juce::Button& button)
{
    // triggerClick only posts a message, so the state is noted first and messages are pumped until
    // it differs. This works only for buttons that flip; tests of plain push buttons count onClick
    // calls instead. A failed assertion here leaves this helper, not the calling test.
    const auto wasOn = button.getToggleState();
    button.triggerClick();
    ASSERT_TRUE (uitest::pumpUntil ([&] { return button.getToggleState() != wasOn; }));
}

class ToggleTest : public testing::Test
{
protected:
    // The declaration order matters: the manager is a reference into the processor, so the
    // processor has to be built first and destroyed last.
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    Editor editor;
};

TEST_F (ToggleTest, PowerClickFlipsPowerAsOneGestureAndLooksTheSame)
{
    // The recorder is made before the toggle, so anything the toggle sent while binding itself
    // would show up as an extra event in the exact list below.
    uitest::HostRecorder host (processor, manager.getParameter ("power"));
    tarnoaudio::CircleToggle power (manager, "power");
    editor.add (power, { 31, 29, 20, 20 });
    EXPECT_TRUE (power.getToggleState());
    const auto on = render (power, 2.0f);

    click (power);
    EXPECT_EQ (manager.getParameterValue ("power"), 0.0f);
    // A triggered click flashes the button down until its next paint on screen.
    power.setState (juce::Button::buttonNormal);
    EXPECT_TRUE (sameImages (render (power, 2.0f), on)) << "the bypass cover shows the state, not the toggle";

    click (power);
    EXPECT_EQ (manager.getParameterValue ("power"), 1.0f);
    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 0.0f }, { Event::end },
                                                    { Event::begin }, { Event::set, 1.0f }, { Event::end } }));
    EXPECT_EQ (power.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString(), "power");
}

TEST_F (ToggleTest, PowerRingAndCentreDotWhichLightsUpOnHover)
{
    tarnoaudio::CircleToggle power (manager, "power");
    editor.add (power, { 31, 29, 20, 20 });

    // At rest the dot has alpha 0xCC, 204 of 255 or 80 percent; hovering and pressing both give it
    // full opacity.
    const struct { juce::Button::ButtonState state; juce::uint32 dot; } cases[] = {
        { juce::Button::buttonNormal, 0xCCB56217 },
        { juce::Button::buttonOver,   0xFFB56217 },
        { juce::Button::buttonDown,   0xFFB56217 },
    };

    for (const auto& c : cases)
    {
        power.setState (c.state);
        const auto image = render (power);
        EXPECT_TRUE (near (image.getPixelAt (10, 10), juce::Colour (c.dot))) << c.state;
        // The dot spans 7 to 13 on a 20 px button, so (6, 6) lies just outside its box while (10,
        // 10) is well inside.
        EXPECT_EQ (image.getPixelAt (6, 6), juce::Colours::transparentBlack) << "the dot is 6 px";
        // The ring: the outermost pixels, in the outline colour.
        for (const auto& ring : { image.getPixelAt (0, 10), image.getPixelAt (10, 19) })
        {
            // Edge pixels of a circle are partly covered, so the colour is compared with its alpha
            // forced to full and the coverage is checked on its own.
            EXPECT_TRUE (near (ring.withAlpha (1.0f), juce::Colour (0xFFC4BB99))) << c.state;
            EXPECT_GT (ring.getAlpha(), 224) << c.state;
        }
        EXPECT_EQ (image.getPixelAt (3, 10), juce::Colours::transparentBlack) << c.state;
    }
}

TEST_F (ToggleTest, ThreadingRestoredStateWithPowerOffSetsTheToggleWithoutSendingBack)
{
    // The state comes from a second processor, so the one under test still has power on and the
    // restore is a real change for it.
    TarnoAudioAudioProcessor other;
    other.getParameterManager().setParameterValue ("power", 0.0f);
    const auto state = tbtest::saveState (other);

    tarnoaudio::CircleToggle power (manager, "power");
    editor.add (power, { 31, 29, 20, 20 });
    uitest::HostRecorder host (processor, manager.getParameter ("power"));

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // The toggle follows the restore through the message queue, hence the wait before the
    // parameter and the events are read.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! power.getToggleState(); }));
    EXPECT_EQ (manager.getParameterValue ("power"), 0.0f);

    // The witness: host automation after the restore reaches the toggle the
    // same way, so whatever the restore's change set off has had its turn.
    const auto restored = host.events();
    uitest::runOnOtherThread ([this] { manager.setParameterValue ("power", 1.0f); });
    ASSERT_TRUE (uitest::pumpUntil ([&] { return power.getToggleState(); }));

    const auto events = host.events();
    // The counts are relative because the restore itself may or may not be reported as a set: 0
    // before gives 1 after the automation, and 1 gives 2. An echo from the toggle would break the
    // sum or add a begin and an end.
    EXPECT_EQ (countOf (events, Event::begin) + countOf (events, Event::end), 0) << "a change was sent back";
    EXPECT_LE (countOf (restored, Event::set), 1) << "only the restore's own change";
    EXPECT_EQ (countOf (events, Event::set), countOf (restored, Event::set) + 1) << "only the automation's own change";
}

TEST_F (ToggleTest, UnboundPowerToggleIsAPlainPushButton)
{
    // With no parameter to follow, a click never changes the toggle state, so the click is awaited
    // through its counter.
    tarnoaudio::CircleToggle power (manager, {});
    int clicks = 0;
    power.onClick = [&] { ++clicks; };
    power.triggerClick();
    ASSERT_TRUE (uitest::pumpUntil ([&] { return clicks == 1; }));
    EXPECT_FALSE (power.getToggleState());
    EXPECT_FALSE (power.getProperties().contains (COMPONENT_ATTACHED_PARAM_ID));
}

TEST_F (ToggleTest, ThemeToggleFlipsTheSchemeAndKeepsItsTwoDots)
{
    // Given no parameter, the recorder hears every one the host knows, so a theme change that
    // reached the host would be caught.
    uitest::HostRecorder anyParameter (processor, nullptr);
    tarnoaudio::ThemeToggle theme (manager, "colour_scheme");
    tarnoaudio::CircleToggle power (manager, "power");
    editor.add (theme, { 0, 0, 30, 20 });
    editor.add (power, { 31, 29, 20, 20 });
    const auto before = render (theme);
    EXPECT_EQ (before.getPixelAt (10, 10), juce::Colour (0xFFB56217));    // 5 px left of the middle
    EXPECT_EQ (before.getPixelAt (20, 10), juce::Colour (0xFFCBCBCB));    // 5 px right
    EXPECT_EQ (before.getPixelAt (15, 10), juce::Colours::transparentBlack);

    click (theme);
    EXPECT_EQ (manager.getParameterValue ("colour_scheme"), 1.0f);
    // This test editor doesn't follow the parameter, so the scheme is switched by hand before the
    // second render.
    editor.setLook (Look::light);
    EXPECT_TRUE (sameImages (render (theme), before)) << "each dot keeps its colour";
    EXPECT_FALSE (theme.getProperties().contains (COMPONENT_ATTACHED_PARAM_ID));

    // The witness: a click on power after it is heard, and only that.
    click (power);
    EXPECT_EQ (anyParameter.events(), (std::vector<Event> { { Event::begin }, { Event::set, 0.0f }, { Event::end } }))
        << "the scheme is not the host's";
}

//==============================================================================
std::unique_ptr<juce::Drawable> drawable (const char* svg)
{
    // For SVG text held in a literal; strlen leaves out the terminating zero. The result is null
    // when the text is neither an image nor an SVG.
    return juce::Drawable::createFromImageData (svg, std::strlen (svg));
}

std::unique_ptr<juce::Drawable> drawable (const char* data, int size)
{
    // For embedded resources, which carry their own size as an int.
    return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
}

TEST (IconButton, ShowsOnlyItsIconScaledToFitInTheSchemesColour)
{
    Editor editor;
    tarnoaudio::IconButton button ("Save");
    editor.add (button, { 10, 10, 40, 40 });
    // A white bar twice as wide as high: fitted, it fills the middle half.
    button.setIcon (drawable (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 5"><rect width="10" height="5" fill="white"/></svg>)"));

    // Dark comes round a second time to show that an icon already recoloured for one scheme can be
    // recoloured again.
    for (const auto& [look, colour] : { std::pair { Look::dark, 0xFFC4BB99u }, std::pair { Look::light, 0xFF4F4F4Fu }, std::pair { Look::dark, 0xFFC4BB99u } })
    {
        editor.setLook (look);
        const auto image = render (button, 2.0f);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The image is 80 by 80 pixels. A 2:1 bar fitted to it is 80 wide and 40 high, so
                // centred it fills rows 20 to 59. Only its outermost pixels may be off by
                // rounding; the inside must match exactly.
                const auto pixel = image.getPixelAt (x, y);

                if (y < 20 || y >= 60)
                    ASSERT_EQ (pixel, juce::Colours::transparentBlack) << x << ", " << y;
                else if (y == 20 || y == 59 || x == 0 || x == 79)
                    ASSERT_TRUE (near (pixel, juce::Colour (colour))) << x << ", " << y;    // the edges
                else
                    ASSERT_EQ (pixel, juce::Colour (colour)) << x << ", " << y;
            }
    }

    // Every state looks the same.
    const auto normal = render (button);
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (sameImages (render (button), normal));
}

TEST (IconButton, StartsWithTheLinkIcon)
{
    Editor editor;
    tarnoaudio::IconButton fresh ("settings"), link ("settings"), arrow ("settings");
    link.setIcon (drawable (BinaryData::link_icon_svg, BinaryData::link_icon_svgSize));
    arrow.setIcon (drawable (BinaryData::arrow_left_svg, BinaryData::arrow_left_svgSize));

    for (auto* b : { &fresh, &link, &arrow })
        editor.add (*b, { 0, 0, 19, 19 });

    const auto freshImage = render (fresh);
    // Rules out two blank images passing as equal: over 40 of the 361 pixels must be drawn. The
    // arrow then shows that the comparison can tell icons apart.
    EXPECT_GT (findPixels (freshImage, [] (juce::Colour c) { return c.getAlpha() > 0; }).count, 40);
    EXPECT_TRUE (sameImages (freshImage, render (link)));
    EXPECT_FALSE (sameImages (freshImage, render (arrow)));
}

TEST (IconButton, WithoutAnIconDrawsNothingAndStillClicks)
{
    Editor editor;
    tarnoaudio::IconButton button ("Next");
    editor.add (button, { 0, 0, 20, 20 });
    // This text gives a null drawable, which replaces the icon the button started with.
    button.setIcon (drawable ("not an svg"));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Renders anew at each call, so the same lambda sees the icon set later.
    const auto drawn = [&] { return findPixels (render (button), [] (juce::Colour c) { return c.getAlpha() > 0; }).count; };
    EXPECT_EQ (drawn(), 0);
    button.triggerClick();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return clicks == 1; }));

    // The witness: the same button with an icon draws it.
    button.setIcon (drawable (BinaryData::arrow_right_svg, BinaryData::arrow_right_svgSize));
    EXPECT_GT (drawn(), 0);
}
} // namespace
