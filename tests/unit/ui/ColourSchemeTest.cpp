/*
 * Compares the dark and light look-and-feels with one table that lists each colour id, its number
 * and its colour in both schemes. The tests take the table from several sides: every row is set in
 * both looks, rows that derive from another colour follow it, and the ids neither repeat nor
 * collide with JUCE's. The last tests cover what lies around the table: JUCE's own ids stay
 * untouched, and child components find the scheme through their parents.
 */
#include <gtest/gtest.h>

#include "ui/look/ColourIds.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"

#include <set>

namespace
{
using namespace tarnoaudio;

// One row of the table. The id comes from the code's constant and the value is written out by
// hand, so a changed constant no longer matches its row.
struct ColourRow
{
    int id;
    // Unsigned, because many of the numbers are above the largest int and turn negative as an id.
    juce::uint32 value;       // the id as written in the colour table
    // Text in the form #AARRGGBB, alpha first; colourOf turns it into a colour.
    const char* dark;
    const char* light;
};

// The editor's colour table, as the designers wrote it down.
const ColourRow colourTable[] = {
    { presetComboBackgroundColourId,        0x7F7EE253, "#00FFFFFF", "#00FFFFFF" },
    { presetComboForegroundColourId,        0xF2AD8240, "#FFC4BB99", "#FF4F4F4F" },
    { presetWindowBackgroundColourId,       0xC69F823D, "#FF302013", "#FFF4F3EE" },
    { presetWindowOutlineColourId,          0x2698CC8E, "#FFC4BB99", "#FF4F4F4F" },
    { presetWindowScrollBarColourId,        0x7296B6F7, "#FFC4BB99", "#FF4F4F4F" },
    { categoryListSelectedTextColourId,     0x066D26BC, "#FFB56217", "#FF954B1F" },
    { categoryListTextColourId,             0x926EAA1F, "#FFC4BB99", "#FF4F4F4F" },
    { presetListSelectedTextColourId,       0x3516C434, "#FFB56217", "#FF954B1F" },
    { presetListTextColourId,               0x41282967, "#FFC4BB99", "#FF4F4F4F" },
    { resizeCornerColourId,                 0xD0B6BBC1, "#FF613C24", "#FF868686" },
    { levelMeterClipColourId,               0x9FDE1429, "#FFBA2031", "#FFBA2031" },
    { circleToggleOutlineColourId,          0x239DED5A, "#FFC4BB99", "#FF4F4F4F" },
    { circleToggleColourId,                 0x11CA89F2, "#CCB56217", "#CC954B1F" },
    { circleToggleHighlightColourId,        0xF3F1BEF6, "#FFB56217", "#FF954B1F" },
    { iconButtonColourId,                   0x7A84FB6E, "#FFC4BB99", "#FF4F4F4F" },
    { curvedSliderTrackColourId,            0x55F7A95A, "#FF663D1E", "#FFFFFFFF" },
    { curvedSliderValueColourId,            0x8AFD70C7, "#FFB56217", "#FF954B1F" },
    { curvedSliderThumbColourId,            0x2FE83766, "#FFB56217", "#FF954B1F" },
    { roundSliderBackgroundColourId,        0x5AC9BD1D, "#26B56217", "#26954B1F" },
    { roundSliderFillColourId,              0x21079C60, "#FFB56217", "#FF954B1F" },
    { gainReductionMeterCentreColourId,     0x59EC0EA3, "#FF26190F", "#FFFFFFFF" },
    { gainReductionMeterBackgroundColourId, 0x1545ECF9, "#FF4C392A", "#FFF4F4F4" },
    { gainReductionMeterArcColourId,        0x2F5BBE06, "#FFB56217", "#FF954B1F" },
    { rotarySliderTrackColourId,            0xB080673E, "#FFA07D68", "#FFE1AC8D" },
    { rotarySliderValueColourId,            0x5D3B75AB, "#FF954B1F", "#FF954B1F" },
    { rotarySliderThumbColourId,            0x13846700, "#FF954B1F", "#FF954B1F" },
    { rotarySliderKnobBaseColourId,         0x33B7B0FA, "#FF000000", "#FFFFFFFF" },
    { themeToggleLeftDotColourId,           0x157A775D, "#FFB56217", "#FFB56217" },
    { themeToggleRightDotColourId,          0x70633C6D, "#FFCBCBCB", "#FFCBCBCB" },
    { circleMeterBackgroundColourId,        0x3E88424B, "#FFA07D68", "#FFE1AC8D" },
    { circleMeterLevelColourId,             0x0D4762EE, "#FF954B1F", "#FF954B1F" },
    { thanksBackgroundColourId,             0x6F531B00, "#FF301F12", "#FFF6F5F1" },
    { thanksTextColourId,                   0xAA0F2C8B, "#FFC4BB99", "#FF4F4F4F" },
    { websiteButtonOutlineColourId,         0xA429444B, "#FFC4BB99", "#FF4F4F4F" },
    { websiteButtonTextColourId,            0x907D12D2, "#FFC4BB99", "#FF4F4F4F" },
    { helpTextColourId,                     0xB3BA0958, "#FFC4BB99", "#FF7F7F7F" },
    { sliderLabelTextColourId,              0xFC4A9046, "#FFC4BB99", "#FF4F4F4F" },
};

// Drops the leading # and reads the rest as hexadecimal ARGB, so "#CCB56217" gives alpha 0xCC =
// 204 and the colour B56217.
juce::Colour colourOf (const char* text) { return juce::Colour::fromString (juce::String (text).substring (1)); }

class ColourSchemeTest : public testing::Test
{
protected:
    // Both looks exist side by side, and neither is installed as JUCE's default.
    DarkLookAndFeel dark;
    LightLookAndFeel light;
};

TEST_F (ColourSchemeTest, EveryRowHasItsColourInBothSchemes)
{
    // The loop below can only check the rows that are there, so a row that goes missing has to be
    // caught by the count.
    ASSERT_EQ (std::size (colourTable), 37u);

    for (const auto& row : colourTable)
    {
        SCOPED_TRACE (juce::String::toHexString (static_cast<int> (row.value)).toStdString());
        // Asked separately because JUCE answers an unknown id with black, which would pass for a
        // row whose colour really is black, such as the dark knob base.
        EXPECT_TRUE (dark.isColourSpecified (row.id));
        EXPECT_TRUE (light.isColourSpecified (row.id));
        EXPECT_EQ (dark.findColour (row.id), colourOf (row.dark));
        EXPECT_EQ (light.findColour (row.id), colourOf (row.light));
    }
}

TEST_F (ColourSchemeTest, DerivedRowsAreTheirSourceColours)
{
    for (auto* lookAndFeel : { static_cast<juce::LookAndFeel*> (&dark), static_cast<juce::LookAndFeel*> (&light) })
    {
        // The accent, B56217 in the dark scheme and 954B1F in the light one. The two translucent
        // rows must be this colour with only the alpha changed.
        const auto accent = lookAndFeel->findColour (circleToggleHighlightColourId);
        EXPECT_EQ (lookAndFeel->findColour (circleToggleColourId), accent.withAlpha (0.8f));
        // 0.8 x 255 = 204, the 0xCC of the table.
        EXPECT_EQ (lookAndFeel->findColour (circleToggleColourId).getAlpha(), 204);
        EXPECT_EQ (lookAndFeel->findColour (roundSliderBackgroundColourId), accent.withAlpha (0.15f));
        // 0.15 x 255 = 38.25, rounded to 38, the 0x26 of the table.
        EXPECT_EQ (lookAndFeel->findColour (roundSliderBackgroundColourId).getAlpha(), 38);
        // Colours compare with all their bits, so transparent black would fail here although it
        // looks the same on screen.
        EXPECT_EQ (lookAndFeel->findColour (presetComboBackgroundColourId), juce::Colours::white.withAlpha (0.0f));
    }

    EXPECT_EQ (dark.findColour (rotarySliderKnobBaseColourId), juce::Colours::black);
    EXPECT_EQ (light.findColour (rotarySliderKnobBaseColourId), juce::Colours::white);

    // The light help line is a lighter grey than the light scheme's other text.
    EXPECT_EQ (light.findColour (helpTextColourId).getARGB(), 0xFF7F7F7Fu);
    EXPECT_EQ (light.findColour (sliderLabelTextColourId).getARGB(), 0xFF4F4F4Fu);
    EXPECT_EQ (light.findColour (thanksTextColourId).getARGB(), 0xFF4F4F4Fu);
}

TEST_F (ColourSchemeTest, IdsKeepTheirBitsAndStayClearOfJuceIds)
{
    // An unmodified V4 look, which knows the ids that JUCE gives colours to itself.
    const juce::LookAndFeel_V4 plain;
    std::set<int> seen;

    for (const auto& row : colourTable)
    {
        SCOPED_TRACE (juce::String::toHexString (static_cast<int> (row.value)).toStdString());
        // The cast back to unsigned undoes the sign: 0xF2AD8240 is negative as an int but has the
        // same bits.
        EXPECT_EQ (static_cast<juce::uint32> (row.id), row.value);
        // A shared id would make the scheme recolour JUCE's own widgets as well.
        EXPECT_FALSE (plain.isColourSpecified (row.id)) << "JUCE's V4 look already uses this id";
        // insert reports false for an id that is already in the set, which is how a duplicate
        // shows up.
        EXPECT_TRUE (seen.insert (row.id).second) << "id used twice";
    }
}

TEST_F (ColourSchemeTest, IdsOutsideTheTableReadTheSameInBothSchemes)
{
    const juce::LookAndFeel_V4 plain;

    // Each of these ids belongs to an enum of its own, so the casts give the list a single type.
    for (const auto id : { (int) juce::Label::textColourId, (int) juce::ListBox::backgroundColourId,
                           (int) juce::ScrollBar::trackColourId, (int) juce::PopupMenu::backgroundColourId,
                           (int) juce::TextEditor::backgroundColourId, (int) juce::Slider::thumbColourId,
                           (int) juce::ResizableWindow::backgroundColourId })
    {
        SCOPED_TRACE (juce::String::toHexString (id).toStdString());
        EXPECT_EQ (dark.findColour (id), plain.findColour (id));
        EXPECT_EQ (light.findColour (id), plain.findColour (id));
    }
}

TEST_F (ColourSchemeTest, ComponentWithItsOwnLookFindsTheSchemeThroughItsParents)
{
    // The editor carries the scheme; a knob in a panel draws with a look of its own.
    juce::Component editor, panel, knob, dot;
    // Destroyed before the components declared above it, which is why the knob has to let go of it
    // at the end.
    juce::LookAndFeel_V4 knobLook;
    editor.addChildComponent (panel);
    panel.addChildComponent (knob);
    knob.addChildComponent (dot);
    // From here the dot below the knob also gets this look by default, so a scheme colour has to
    // be found past it.
    knob.setLookAndFeel (&knobLook);

    editor.setLookAndFeel (&dark);
    // With true, a component whose look lacks the id asks its parent. The knob's own look does not
    // have it and the panel has no look, so the search ends at the editor.
    EXPECT_EQ (knob.findColour (rotarySliderTrackColourId, true), colourOf ("#FFA07D68"));
    EXPECT_EQ (dot.findColour (rotarySliderKnobBaseColourId, true), juce::Colours::black);

    // The same lookups must now give the light colours: nothing may be remembered from the dark
    // scheme.
    editor.setLookAndFeel (&light);
    EXPECT_EQ (knob.findColour (rotarySliderTrackColourId, true), colourOf ("#FFE1AC8D"));
    EXPECT_EQ (dot.findColour (rotarySliderKnobBaseColourId, true), juce::Colours::white);

    // JUCE's own ids still come from the knob's own look.
    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId, true), knobLook.findColour (juce::Slider::thumbColourId));

    // Looks must be detached before they are destroyed, as JUCE keeps track of looks that are
    // still in use.
    knob.setLookAndFeel (nullptr);
    editor.setLookAndFeel (nullptr);
}
} // namespace
