/*
 * Holds both colour schemes as one table and copies one column of it into a look-and-feel. Each
 * row pairs a colour id with its dark and its light colour, so neither scheme can have an id that
 * the other lacks. The table is built at compile time from two small palettes plus a few one-off
 * colours. Components never read it directly: they ask for an id and get what was last stored.
 */
#include "ui/look/SchemeColours.h"

#include "ui/look/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
namespace
{
using Argb = juce::uint32;

// Replaces the top byte and keeps red, green and blue: 0xFFB56217 with alpha 0x26 becomes
// 0x26B56217. The alpha has to lie within 0 to 255, since higher bits are shifted out and lost.
constexpr Argb withAlpha (Argb opaque, Argb alpha) noexcept { return (alpha << 24) | (opaque & 0x00ffffffu); }

// The two palettes. Translucent rows are a palette colour at a fixed alpha:
// 0.8 of 255 is 204 (0xCC), 0.15 of 255 rounds to 38 (0x26).
constexpr Argb darkText = 0xFFC4BB99, darkAccent = 0xFFB56217, darkCopper = 0xFF954B1F, darkTaupe = 0xFFA07D68;
constexpr Argb lightText = 0xFF4F4F4F, lightAccent = 0xFF954B1F, lightPeach = 0xFFE1AC8D;
// clearWhite has alpha 0, so a fill with it leaves what lies behind unchanged.
constexpr Argb clearWhite = 0x00FFFFFF, black = 0xFF000000, white = 0xFFFFFFFF, clipRed = 0xFFBA2031;

// The rows are filled by position and both colours have the same type, so swapping the two fields
// would exchange the schemes without a compile error.
struct Row
{
    // A plain int, as setColour takes, to which the enum values convert implicitly.
    int id;
    Argb dark, light;
};

// In the order both schemes set them.
constexpr Row rows[] = {
    { presetComboBackgroundColourId,        clearWhite,                 clearWhite },
    { presetComboForegroundColourId,        darkText,                   lightText },
    { presetWindowBackgroundColourId,       0xFF302013,                 0xFFF4F3EE },
    { presetWindowOutlineColourId,          darkText,                   lightText },
    { presetWindowScrollBarColourId,        darkText,                   lightText },
    { categoryListSelectedTextColourId,     darkAccent,                 lightAccent },
    { categoryListTextColourId,             darkText,                   lightText },
    { presetListSelectedTextColourId,       darkAccent,                 lightAccent },
    { presetListTextColourId,               darkText,                   lightText },
    { resizeCornerColourId,                 0xFF613C24,                 0xFF868686 },
    { levelMeterClipColourId,               clipRed,                    clipRed },
    { circleToggleOutlineColourId,          darkText,                   lightText },
    { circleToggleColourId,                 withAlpha (darkAccent, 0xCC), withAlpha (lightAccent, 0xCC) },
    { circleToggleHighlightColourId,        darkAccent,                 lightAccent },
    { iconButtonColourId,                   darkText,                   lightText },
    { curvedSliderTrackColourId,            0xFF663D1E,                 white },
    { curvedSliderValueColourId,            darkAccent,                 lightAccent },
    { curvedSliderThumbColourId,            darkAccent,                 lightAccent },
    { roundSliderBackgroundColourId,        withAlpha (darkAccent, 0x26), withAlpha (lightAccent, 0x26) },
    { roundSliderFillColourId,              darkAccent,                 lightAccent },
    { gainReductionMeterCentreColourId,     0xFF26190F,                 white },
    { gainReductionMeterBackgroundColourId, 0xFF4C392A,                 0xFFF4F4F4 },
    { gainReductionMeterArcColourId,        darkAccent,                 lightAccent },
    { rotarySliderTrackColourId,            darkTaupe,                  lightPeach },
    { rotarySliderValueColourId,            darkCopper,                 lightAccent },
    { rotarySliderThumbColourId,            darkCopper,                 lightAccent },
    // Opaque black picks the dark knob image; the knobs test for exactly that.
    { rotarySliderKnobBaseColourId,         black,                      white },
    { themeToggleLeftDotColourId,           darkAccent,                 darkAccent },
    { themeToggleRightDotColourId,          0xFFCBCBCB,                 0xFFCBCBCB },
    { circleMeterBackgroundColourId,        darkTaupe,                  lightPeach },
    { circleMeterLevelColourId,             darkCopper,                 lightAccent },
    { thanksBackgroundColourId,             0xFF301F12,                 0xFFF6F5F1 },
    { thanksTextColourId,                   darkText,                   lightText },
    { websiteButtonOutlineColourId,         darkText,                   lightText },
    { websiteButtonTextColourId,            darkText,                   lightText },
    { helpTextColourId,                     darkText,                   0xFF7F7F7F },
    { sliderLabelTextColourId,              darkText,                   lightText },
};
} // namespace

// Safe to repeat on the same object: setColour replaces the colour already stored under an id, so
// a call with the other scheme leaves no trace of the first.
void setSchemeColours (juce::LookAndFeel& lookAndFeel, Scheme scheme)
{
    // Any scheme other than dark takes the light column. Storing a colour in a look-and-feel does
    // not repaint the components that use it.
    for (const auto& row : rows)
        lookAndFeel.setColour (row.id, juce::Colour (scheme == Scheme::dark ? row.dark : row.light));
}
} // namespace tarnoaudio
