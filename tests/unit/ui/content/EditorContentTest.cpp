/*
 * Checks the layout of the editor's content against one table: which child sits where, in what
 * stacking order, with which help text and visibility. The table's row numbers are the child
 * indices, so order matters as much as bounds. Further tests send points through hit testing to
 * show that the stacking gives each press to the right component, with the bypass cover, the
 * thanks overlay or the preset browser open. The parameterised tests run at two window scales,
 * while points and bounds stay in the unscaled 470 by 588 space.
 */
#include "unit/ui/content/EditorContentTestSupport.h"

namespace
{
using namespace contenttest;
using tarnoaudio::CurvedSlider;
using tarnoaudio::InOutMeter;

// Shared by the left and right meter of a pair, as is the output text below.
constexpr auto inputHelp = "Shows input level, post input gain.";
constexpr auto outputHelp = "Shows output level, post output gain.";
constexpr auto defaultHelp = "Here you will find information about the control you hover.";

// One row of the expected stack; its position in the table is the index the child must have.
struct ChildCase
{
    // Used for failure messages and for finding rows in this table; it is not compared with the
    // component.
    const char* name;
    // A test applied to the component found at the row's index. The four level meters share one,
    // so their bounds tell them apart.
    Kind kind;
    // In the content's own coordinates, which do not change when the window is resized.
    juce::Rectangle<int> bounds;
    const char* help;   // none: nullptr
    bool shown;         // when the editor opens with power on
};

/** Every child of the content, bottom of the stack first. */
std::vector<ChildCase> stack()
{
    // Later rows lie in front of earlier ones. The power toggle (row 36) therefore stays reachable
    // over the bypass cover (row 35), and the arrows and the save button lie over the pill. A row
    // added or removed in the middle shifts the indices 6, 7 and 26 that the layout test uses
    // directly.
    return {
        { "themeToggle",        isA<tarnoaudio::ThemeToggle>(),        { 0, 0, 30, 20 },       nullptr, true },
        { "settingsButton",     iconButton ("settings"),               { 416, 30, 17, 17 },    "Opens information regarding your license.", true },
        { "inputMeterLeft",     isA<InOutMeter>(),                     { 39, 122, 6, 259 },    inputHelp, true },
        { "inputMeterRight",    isA<InOutMeter>(),                     { 49, 122, 6, 259 },    inputHelp, true },
        { "outputMeterLeft",    isA<InOutMeter>(),                     { 416, 122, 6, 259 },   outputHelp, true },
        { "outputMeterRight",   isA<InOutMeter>(),                     { 426, 122, 6, 259 },   outputHelp, true },
        { "gainReductionMeter", isA<tarnoaudio::GainReductionMeter>(), { 164, 166, 142, 142 }, "Shows amount of gain reduction.", true },
        { "heatSlider",         boundTo ("compression"),               { 176, 178, 118, 118 }, "Sets threshold of the compressor and limiter.", true },
        { "heatLabel",          labelOf ("heat"),                      { 188, 120, 91, 19 },   nullptr, true },
        { "driveSlider",        boundTo ("drive"),                     { 204, 330, 58, 58 },   "Adds saturation to the compressed signal.", true },
        { "driveLabel",         labelOf ("drive"),                     { 199, 379, 68, 18 },   nullptr, true },
        { "sheenSlider",        boundTo ("eq_sheen"),                  { 36, 430, 48, 48 },    "Adds presence and air post compression.", true },
        { "sheenLabel",         labelOf ("sheen"),                     { 31, 477, 58, 18 },    nullptr, true },
        { "girthSlider",        boundTo ("eq_girth"),                  { 102, 430, 48, 48 },   "Adds warmth and depth post compression.", true },
        { "girthLabel",         labelOf ("girth"),                     { 97, 477, 58, 18 },    nullptr, true },
        { "cupSlider",          boundTo ("eq_cup"),                    { 167, 430, 48, 48 },   "Excited lo-fi band limiting post compression.", true },
        { "cupLabel",           labelOf ("cup"),                       { 162, 477, 58, 18 },   nullptr, true },
        { "washSlider",         boundTo ("amb_wash"),                  { 254, 430, 48, 48 },   "Adjusts the reverb length and volume.", true },
        { "washLabel",          labelOf ("wash"),                      { 249, 477, 58, 18 },   nullptr, true },
        { "callSlider",         boundTo ("amb_call"),                  { 319, 430, 48, 48 },   "Adjusts the delay feedback, width, and volume.", true },
        { "callLabel",          labelOf ("call"),                      { 314, 477, 58, 18 },   nullptr, true },
        { "painSlider",         boundTo ("amb_duck"),                  { 381, 430, 48, 48 },   "Adds internal sidechain compression to the reverb/delay signal.", true },
        { "painLabel",          labelOf ("pain"),                      { 376, 477, 58, 18 },   nullptr, true },
        { "duckingMeter",       isA<tarnoaudio::CircleGainReductionMeter>(), { 425, 425, 7, 7 }, nullptr, true },
        { "helpText",           isA<tarnoaudio::HelpTextComponent>(),  { 20, 509, 430, 35 },   nullptr, true },
        { "inGainLabel",        labelOf ("in"),                        { 87, 316, 70, 16 },    nullptr, true },
        { "inGainSlider",       boundTo ("in_gain"),                   { 118, 122, 230, 230 }, "Adds/Removes gain to the signal before compression.", true },
        { "outGainLabel",       labelOf ("out"),                       { 313, 316, 70, 16 },   nullptr, true },
        { "outGainSlider",      boundTo ("out_gain"),                  { 118, 122, 230, 230 }, "Adds/Removes gain to the signal after compression.", true },
        { "presetCombo",        isA<tarnoaudio::PresetCombo>(),        { 78, 29, 316, 20 },    "Allows you to choose a preset to load.", true },
        { "presetWindow",       isA<tarnoaudio::PresetWindow>(),       { 78, 51, 316, 200 },   nullptr, false },
        { "previousButton",     iconButton ("Previous"),               { 85, 35, 5, 8 },       nullptr, true },
        { "nextButton",         iconButton ("Next"),                   { 97, 35, 5, 8 },       nullptr, true },
        { "saveButton",         iconButton ("Save"),                   { 374, 32, 11, 14 },    nullptr, true },
        { "windowCloser",       isA<tarnoaudio::WindowCloser>(),       { 0, 0, 470, 588 },     nullptr, false },
        { "bypassComponent",    isA<BypassComponent>(),                { 0, 0, 470, 588 },     nullptr, false },
        { "powerToggle",        boundTo ("power"),                     { 31, 29, 20, 20 },     "Bypasses the processing of the plugin.", true },
        { "presetNotice",       isA<tarnoaudio::PresetNotice>(),       { 78, 51, 316, 56 },    nullptr, false },
        { "thanksComponent",    isA<tarnoaudio::ThanksComponent>(),    { 0, 0, 470, 588 },     nullptr, false },
    };
}

// The parameter is the window's scale factor; both parameterised tests multiply the 470 by 588
// base size by it.
class EditorContentLayout : public EditorContent,
                            public testing::WithParamInterface<int>
{
};

TEST_P (EditorContentLayout, EveryChildInItsPlaceAndStackingOrderAtEveryScale)
{
    open();
    const auto scale = GetParam();
    const auto expected = stack();

    // Passes through a size that is no whole multiple and returns to the first, so a layout that
    // builds up rounding errors or depends on the previous size would fail on the third round.
    for (const auto height : { 588 * scale, 764, 588 * scale })
    {
        SCOPED_TRACE ("window height " + std::to_string (height));
        // Height leads and width is rounded to fit: 764 gives 764 * 470 / 588 = 610.7, so 611.
        editor->setSize (juce::roundToInt (static_cast<float> (height) * 470.0f / 588.0f), height);
        // Resizing must not touch the content's bounds; the transform alone does the scaling.
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 470, 588));
        // The factor comes from the height. At 764 it is about 1.2993, whereas the rounded width
        // would give 611 / 470 = 1.3 and fail this comparison.
        EXPECT_EQ (content->getTransform(), juce::AffineTransform::scale (static_cast<float> (height) / 588.0f));
        // ASSERT, because the loop dereferences a child for each row, and JUCE returns null for an
        // index past the last child.
        ASSERT_EQ (content->getNumChildComponents(), static_cast<int> (expected.size()));

        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& e = expected[i];
            auto& c = *content->getChildComponent (static_cast<int> (i));
            SCOPED_TRACE (e.name);
            EXPECT_TRUE (e.kind (c)) << "out of its place in the stack";
            EXPECT_EQ (c.getBounds(), e.bounds);
            // A row without help demands an empty text, so help added to such a child by accident
            // is caught.
            EXPECT_EQ (c.getHelpText(), juce::String (e.help != nullptr ? e.help : ""));
            EXPECT_EQ (c.isVisible(), e.shown);
        }
    }

    // Child 26 is the input gain slider: 118 + 115 = 233 and 122 + 115 = 237. The arcs are thus
    // centred two pixels left of the Heat disc, whose centre is at x 235.
    const auto gainSquare = content->getChildComponent (26)->getBounds().toFloat();
    EXPECT_EQ (gainSquare.getCentre(), juce::Point<float> (233.0f, 237.0f));
    // The Heat disc (7) and the gain-reduction ring (6) must share a centre: 176 + 59 and 164 + 71
    // both give 235.
    EXPECT_EQ (content->getChildComponent (7)->getBounds().getCentre(), content->getChildComponent (6)->getBounds().getCentre());
}

TEST_P (EditorContentLayout, PressesReachTheControlTheUserSees)
{
    open();
    const auto scale = GetParam();
    editor->setSize (470 * scale, 588 * scale);

    auto& heat = child (boundTo ("compression"));
    EXPECT_TRUE (lands ({ 235, 237 }, heat)) << "the Heat disc at its centre";
    // The ring starts at y 166 and the disc at y 178, so y 173 is inside the ring's bounds and
    // above the disc's.
    EXPECT_TRUE (lands ({ 235, 173 }, child (isA<tarnoaudio::GainReductionMeter>()))) << "the ring outside the disc";
    // Both gain sliders fill the same square and the output one lies in front, so it must let this
    // press through to the input slider. At the centre both must let it through to the Heat disc.
    EXPECT_TRUE (lands ({ 125, 237 }, child (boundTo ("in_gain")))) << "the left arc";
    EXPECT_TRUE (lands ({ 341, 237 }, child (boundTo ("out_gain")))) << "the right arc";

    // The drive label lies over its knob's lower edge; the knob takes the press.
    EXPECT_TRUE (lands ({ 233, 384 }, child (boundTo ("drive"))));
    // The label starts at x 199 and the knob at x 204, so at x 201 there is no knob to take the
    // press and it falls to the content.
    EXPECT_EQ (hitAt ({ 201, 393 }), content) << "beside the knob, the label passes the press on";

    // Power off: the cover takes every press but the power toggle's.
    parameters().setParameterValue ("power", 0.0f);
    // Power was changed on this thread, so the cover is expected without pumping messages first.
    auto& cover = childOf<BypassComponent>();
    ASSERT_TRUE (cover.isVisible());
    // The points are the Heat disc, the left arc, the drive knob, the pill and the settings
    // button.
    for (const auto p : { juce::Point<int> (235, 237), { 125, 237 }, { 233, 359 }, { 235, 39 }, { 424, 38 } })
        EXPECT_TRUE (lands (p, cover)) << p.toString();
    // The toggle must stay in front of the cover, or a user could not switch the power back on
    // with the mouse.
    EXPECT_TRUE (lands ({ 41, 39 }, child (boundTo ("power"))));

    // ...and the thanks overlay lies over the cover.
    auto& thanks = childOf<tarnoaudio::ThanksComponent>();
    thanks.setVisible (true);
    // The overlay is last in the stack, so it takes even the power toggle's press.
    EXPECT_TRUE (lands ({ 41, 39 }, thanks));
    EXPECT_TRUE (lands ({ 235, 237 }, thanks));
    thanks.setVisible (false);
    // Removes the cover again; it lies in front of the browser and would take the presses tested
    // next.
    parameters().setParameterValue ("power", 1.0f);

    // The open browser lies over its click catcher, which covers the rest.
    auto& pill = childOf<tarnoaudio::PresetCombo>();
    // Goes straight to the pill; 150, 10 in its coordinates is 228, 39 in the content.
    pill.mouseDown (uitest::mouseEvent (&pill, { 150.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (lands ({ 235, 150 }, childOf<tarnoaudio::PresetWindow>()));
    // Below the browser, on the pill and on the settings button: the catcher must lie in front of
    // all three.
    for (const auto p : { juce::Point<int> (235, 300), { 235, 39 }, { 424, 38 } })
        EXPECT_TRUE (lands (p, childOf<tarnoaudio::WindowCloser>())) << p.toString();
    EXPECT_TRUE (lands ({ 41, 39 }, child (boundTo ("power"))));
}

TEST_F (EditorContent, TheOpenBrowserLiesDirectlyOverItsCatcherAndUnderASavesNotice)
{
    open();
    auto& notice = childOf<tarnoaudio::PresetNotice>();
    // Raises the question before the browser opens, so opening the browser has to leave the
    // visible notice in front. The callback ignores the answer, as the test does not give one.
    presets().getSavePrompt()->askToReplace ({ data.getPresetsFolder().getChildFile ("Zeta/Dark.tno"), juce::Identifier ("Zeta") },
                                             [] (bool) {});
    ASSERT_TRUE (notice.isVisible());

    // The stack as it was, with the browser moved up to lie on its catcher.
    auto expected = stack();
    const auto byName = [&] (const char* name) {
        return std::find_if (expected.begin(), expected.end(), [name] (const ChildCase& c) { return juce::String (c.name) == name; });
    };
    // Moves the browser's row from index 30 to 34, just after the catcher. The arrows, the save
    // button and the catcher each drop by one, to 30 to 33, and rows from 35 on keep their place,
    // the notice included.
    std::rotate (byName ("presetWindow"), byName ("presetWindow") + 1, byName ("windowCloser") + 1);

    auto& pill = childOf<tarnoaudio::PresetCombo>();
    const auto click = uitest::mouseEvent (&pill, { 150.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier);

    // Opened, closed by the pill and opened again: the same place each time.
    for (const auto opens : { true, false, true })
    {
        // Calls the pill directly even while the catcher covers it, so this tests the pill's own
        // toggling and not the catcher's.
        pill.mouseDown (click);
        ASSERT_EQ (childOf<tarnoaudio::PresetWindow>().isVisible(), opens);

        // Runs after closing too: the browser keeps its raised place while hidden, and reopening
        // must not move it further.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE (expected[i].kind (*content->getChildComponent (static_cast<int> (i)))) << expected[i].name << " out of its place";
    }

    // The question stays in front of the browser it overlaps.
    EXPECT_TRUE (lands ({ 235, 80 }, notice));
    EXPECT_TRUE (lands ({ 235, 150 }, childOf<tarnoaudio::PresetWindow>()));
    // Below the browser the catcher still takes presses while the notice is up.
    EXPECT_TRUE (lands ({ 235, 300 }, childOf<tarnoaudio::WindowCloser>()));
}

// Runs each parameterised test at 470 by 588 and at 940 by 1176; the browser stacking test is a
// plain fixture test and runs once.
INSTANTIATE_TEST_SUITE_P (Scale, EditorContentLayout, testing::Values (1, 2));
} // namespace
