/*
 * Decodes the images and icons built into the binary and measures their pixels and shapes against
 * what the drawing code needs. Bitmaps go through decode and forEachPixel, which feeds the
 * luminance and contrast sums; icons are parsed as drawables and walked with forEachShape. The
 * places of the captions come from the background's SVG source on disk, so that test also ties the
 * drawing to the rendered bitmaps. Design units are half the size of background pixels, and areas
 * are scaled before they are read.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "BinaryData.h"
#include "ui/look/InterfaceFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The embedded artwork as the editor relies on it: sizes, opacity, colours
// that the code can replace, and room for the text that the code draws.
namespace
{
// Only points at the embedded bytes, and owns nothing. The name is there to label failures.
struct Resource
{
    const char* name;
    const char* data;
    int size;
};

// Data that cannot be decoded gives an invalid image, not an error, so callers have to check
// isValid or the size.
juce::Image decode (const Resource& r)
{
    return juce::ImageFileFormat::loadFrom (r.data, static_cast<size_t> (r.size));
}

const Resource darkBackground { "bg_dark.png", BinaryData::bg_dark_png, BinaryData::bg_dark_pngSize };
const Resource lightBackground { "bg_light.png", BinaryData::bg_light_png, BinaryData::bg_light_pngSize };
const Resource darkKnob { "rotary_dark_base.png", BinaryData::rotary_dark_base_png, BinaryData::rotary_dark_base_pngSize };
const Resource lightKnob { "rotary_light_base.png", BinaryData::rotary_light_base_png, BinaryData::rotary_light_base_pngSize };

struct Icon
{
    Resource file;
    // The size the icon's view box must have, in the SVG's own units, with its origin at 0, 0.
    float viewWidth, viewHeight;
};

const Icon icons[] {
    { { "arrow_left.svg", BinaryData::arrow_left_svg, BinaryData::arrow_left_svgSize }, 5.0f, 8.0f },
    { { "arrow_right.svg", BinaryData::arrow_right_svg, BinaryData::arrow_right_svgSize }, 5.0f, 8.0f },
    { { "close_icon.svg", BinaryData::close_icon_svg, BinaryData::close_icon_svgSize }, 10.0f, 10.0f },
    { { "link_icon.svg", BinaryData::link_icon_svg, BinaryData::link_icon_svgSize }, 19.0f, 19.0f },
    { { "save_icon.svg", BinaryData::save_icon_svg, BinaryData::save_icon_svgSize }, 11.0f, 14.0f },
    { { "settings_icon.svg", BinaryData::settings_icon_svg, BinaryData::settings_icon_svgSize }, 18.0f, 18.0f },
};

// WCAG's relative luminance and contrast ratio.
double luminance (juce::Colour c)
{
    // Undoes the sRGB curve for one channel: 0 stays 0 and 255 becomes 1. As the three weights add
    // up to 1, black has luminance 0 and white 1.
    const auto channel = [] (juce::uint8 v)
    {
        const auto s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

// The order of the arguments does not matter, since the lighter one always goes on top. Equal
// luminances give 1, and white on black gives 1.05 / 0.05 = 21, the highest possible.
double contrast (double luminanceA, double luminanceB)
{
    return (std::max (luminanceA, luminanceB) + 0.05) / (std::min (luminanceA, luminanceB) + 0.05);
}

double contrast (juce::Colour a, juce::Colour b)
{
    return contrast (luminance (a), luminance (b));
}

/** A caption that the background draws itself, and the box its text takes
    in design units, from the drawing's layout: centred on its anchor, from
    the font's ascent above the baseline to its descent below. */
struct Caption
{
    juce::String text;
    juce::Rectangle<float> box;
};

std::vector<Caption> backgroundCaptions()
{
    // Reads the drawing from the source tree at run time, so the directory named by the build must
    // exist where the test runs.
    const auto svg = juce::parseXML (juce::File (TB_ARTWORK_DIR).getChildFile ("background/background.svg"));
    std::vector<Caption> captions;

    // An empty list makes the comparison of caption texts fail in the test, which reports the
    // unreadable drawing without a crash here.
    if (svg == nullptr)
        return captions;

    // Looks at direct children of the root only; a text element inside a group is not found.
    for (auto* text : svg->getChildWithTagNameIterator ("text"))
    {
        const auto kind = text->getStringAttribute ("class");

        if (kind != "caption" && kind != "maker")
            continue;

        // The box below is laid out around x as its centre, which holds only for this anchor.
        EXPECT_EQ (text->getStringAttribute ("text-anchor"), "middle");
        const auto content = text->getAllSubText().trim();
        // SVG's font-size is the em size, which is JUCE's point height; its plain font height is
        // ascent plus descent and would give smaller text.
        const auto font = tarnoaudio::interfaceFont().withPointHeight ((float) text->getDoubleAttribute ("font-size"));
        const auto spacing = (float) text->getDoubleAttribute ("letter-spacing");
        // Spacing counts once for each character, the last included: three letters at a spacing of
        // 2 add 6 units.
        const auto width = font.getStringWidthFloat (content) + spacing * (float) content.length();
        const auto x = (float) text->getDoubleAttribute ("x"), baseline = (float) text->getDoubleAttribute ("y");
        // y grows downwards, so the ascent is subtracted. With x = 100 and a width of 40 the box
        // runs from 80 to 120.
        captions.push_back ({ content, juce::Rectangle<float>::leftTopRightBottom (x - width / 2.0f, baseline - font.getAscent(),
                                                                                   x + width / 2.0f, baseline + font.getDescent()) });
    }

    return captions;
}

// The area must lie inside the image, as nothing here clips it. Its right and bottom edges are
// exclusive, and an empty area makes no visits.
template <typename Visit>
void forEachPixel (const juce::Image& image, juce::Rectangle<int> area, Visit&& visit)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            visit (pixels.getPixelColour (x, y));
}

// Visits the drawable itself first, then its children at any depth. Children are plain components
// to JUCE, hence the second cast; those that are not drawables are skipped with all they contain.
void forEachShape (juce::Drawable& drawable, const std::function<void (juce::DrawableShape&)>& visit)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&drawable))
        visit (*shape);

    for (auto* child : drawable.getChildren())
        if (auto* childDrawable = dynamic_cast<juce::Drawable*> (child))
            forEachShape (*childDrawable, visit);
}
} // namespace

TEST (Artwork, BackgroundsAreOpaqueAtTwiceTheDesignSize)
{
    for (const auto& resource : { darkBackground, lightBackground })
    {
        SCOPED_TRACE (resource.name);
        const auto image = decode (resource);
        ASSERT_TRUE (image.isValid());
        // Twice a design size of 470 by 588.
        EXPECT_EQ (image.getWidth(), 940);
        EXPECT_EQ (image.getHeight(), 1176);

        // Keeps the minimum and checks it once, so that a bad image gives one failure instead of
        // one for each of its million pixels.
        juce::uint8 lowestAlpha = 255;
        forEachPixel (image, image.getBounds(), [&] (juce::Colour c) { lowestAlpha = std::min (lowestAlpha, c.getAlpha()); });
        EXPECT_GE (lowestAlpha, 254);
    }
}

TEST (Artwork, TheSchemesDifferInPaletteNotInLayout)
{
    const auto dark = decode (darkBackground), light = decode (lightBackground);
    // Stops the test on a mismatch, because both averages below divide by the pixel count of the
    // dark image.
    ASSERT_EQ (dark.getBounds(), light.getBounds());

    double darkSum = 0.0, lightSum = 0.0;
    forEachPixel (dark, dark.getBounds(), [&] (juce::Colour c) { darkSum += luminance (c); });
    forEachPixel (light, light.getBounds(), [&] (juce::Colour c) { lightSum += luminance (c); });
    const auto pixels = static_cast<double> (dark.getWidth() * dark.getHeight());
    // Mean luminance on a scale from 0 for black to 1 for white, so the two limits keep the
    // schemes far apart.
    EXPECT_LT (darkSum / pixels, 0.1);
    EXPECT_GT (lightSum / pixels, 0.6);
}

// Where the code draws text on the background, the background stays plain
// and the scheme's text colour reads on it. Each band is where a label's
// text goes (its longest value, centred in the label), in design pixels.
TEST (Artwork, TextAreasArePlainAndReadable)
{
    struct TextArea
    {
        const char* what;
        juce::Rectangle<int> bounds;
        juce::uint32 darkText, lightText;
    };
    const juce::uint32 darkInk = 0xffc4bb99, lightInk = 0xff4f4f4f;
    // The knob labels share one row and one size; only their left edge differs.
    const auto knobLabel = [] (int knobX) { return juce::Rectangle<int> (knobX, 480, 48, 12); };
    const TextArea areas[] {
        { "preset box", { 86, 31, 300, 16 }, darkInk, lightInk },
        { "help line", { 28, 518, 414, 17 }, darkInk, 0xff7f7f7f },
        { "heat label", { 208, 122, 52, 15 }, darkInk, lightInk },
        { "in label", { 92, 318, 60, 12 }, darkInk, lightInk },
        { "out label", { 318, 318, 60, 12 }, darkInk, lightInk },
        { "drive label", { 211, 381, 44, 14 }, darkInk, lightInk },
        { "sheen label", knobLabel (36), darkInk, lightInk },
        { "girth label", knobLabel (102), darkInk, lightInk },
        { "cup label", knobLabel (167), darkInk, lightInk },
        { "wash label", knobLabel (254), darkInk, lightInk },
        { "call label", knobLabel (319), darkInk, lightInk },
        { "pain label", knobLabel (381), darkInk, lightInk },
    };

    for (const auto& [resource, isDark] : { std::pair { darkBackground, true }, std::pair { lightBackground, false } })
    {
        const auto image = decode (resource);

        for (const auto& area : areas)
        {
            SCOPED_TRACE (juce::String (resource.name) + ", " + area.what);
            const auto ink = juce::Colour (isDark ? area.darkText : area.lightText);
            // Starts above the highest possible contrast of 21, so the first pixel always replaces
            // it. The two levels below start at opposite ends for the same reason.
            double lowestContrast = 100.0;
            int darkest = 255, brightest = 0;
            // Doubling scales position and size alike: the preset box at 86, 31 of 300 by 16
            // becomes 172, 62 of 600 by 32 in the bitmap.
            forEachPixel (image, area.bounds * 2, [&] (juce::Colour c)
            {
                // The worst pixel decides, not the average, so one bright speck under light text
                // can fail the area.
                lowestContrast = std::min (lowestContrast, contrast (ink, c));
                // The mean of the three channels, rounded down. It follows brightness only: two
                // tints with the same mean count as equally plain.
                const auto level = (c.getRed() + c.getGreen() + c.getBlue()) / 3;
                darkest = std::min (darkest, level);
                brightest = std::max (brightest, level);
            });
            EXPECT_GE (lowestContrast, 3.5);
            // Plain: at most a faint grain, no edges or marks (in 8-bit levels).
            EXPECT_LE (brightest - darkest, 20);
        }
    }
}

// The captions that the background draws itself read at 4.5:1 or more on
// the panel under them, in both schemes. In each caption's box the panel is
// what most pixels show (the median); the ink is the colour the strokes
// reach, the pixel farthest from it.
TEST (Artwork, BackgroundCaptionsReadOnTheirPanels)
{
    const auto captions = backgroundCaptions();
    std::vector<juce::String> texts;
    std::transform (captions.begin(), captions.end(), std::back_inserter (texts), [] (const Caption& c) { return c.text; });
    // Compares in document order. It also keeps the loops below from passing with no captions to
    // check.
    EXPECT_EQ (texts, (std::vector<juce::String> { "IN", "OUT", "TONE", "AMBIENCE", "DENOR TARNO" }));

    for (const auto& resource : { darkBackground, lightBackground })
    {
        const auto image = decode (resource);
        // Bitmap pixels for each design unit: 940 / 470 = 2.
        const auto scale = (float) image.getWidth() / 470.0f;

        for (const auto& caption : captions)
        {
            SCOPED_TRACE (juce::String (resource.name) + ", " + caption.text);
            std::vector<double> levels;
            // Rounds outwards so that strokes on the edge of the box are kept, then cuts to the
            // image, which forEachPixel relies on.
            const auto area = (caption.box * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
            forEachPixel (image, area, [&] (juce::Colour c) { levels.push_back (luminance (c)); });
            // The median below reads an element, so there has to be at least one.
            ASSERT_FALSE (levels.empty());

            // Puts the median in the middle position without a full sort. The rest is left in no
            // useful order, which the search for the extremes does not mind.
            std::nth_element (levels.begin(), levels.begin() + (std::ptrdiff_t) levels.size() / 2, levels.end());
            const auto panel = levels[levels.size() / 2];
            const auto [darkest, lightest] = std::minmax_element (levels.begin(), levels.end());
            // Works for dark ink on light and light on dark. With a panel at 0.02, a darkest of
            // 0.01 and a lightest of 0.50, the distances are 0.01 and 0.48, so the ink is 0.50 and
            // the contrast 0.55 / 0.07, about 7.9.
            const auto ink = panel - *darkest > *lightest - panel ? *darkest : *lightest;
            EXPECT_GE (contrast (ink, panel), 4.5);
        }
    }
}

TEST (Artwork, KnobBasesMatchInSizeWithTransparentCornersAndAnOpaqueBody)
{
    const auto dark = decode (darkKnob), light = decode (lightKnob);
    ASSERT_TRUE (dark.isValid());
    ASSERT_TRUE (light.isValid());
    EXPECT_EQ (dark.getBounds(), light.getBounds());

    for (const auto& [resource, image] : { std::pair { darkKnob, dark }, std::pair { lightKnob, light } })
    {
        SCOPED_TRACE (resource.name);
        EXPECT_EQ (image.getWidth(), 78);
        EXPECT_EQ (image.getHeight(), 78);

        // Squares of 4 by 4 pixels; 78 - 4 = 74 puts the other three flush with the right and
        // bottom edges.
        const auto corner = juce::Rectangle<int> (4, 4);
        for (const auto& area : { corner, corner.withX (74), corner.withY (74), corner.withPosition (74, 74) })
            forEachPixel (image, area, [] (juce::Colour c) { EXPECT_EQ (c.getAlpha(), 0); });

        // One sample stands for the body: the middle column, 8 pixels above the centre row.
        EXPECT_EQ (image.getPixelAt (39, 31).getAlpha(), 255);
    }
}

TEST (Artwork, IconsAreWhiteShapesThatTakeAnyColour)
{
    // Must not be white, or the check after recolouring could not tell a replaced fill from one
    // left as it was.
    const auto schemeColour = juce::Colour (0xff954b1f);

    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.file.name);
        const juce::String text (icon.file.data, static_cast<size_t> (icon.file.size));
        // The embedded text has to end in a CRLF line break, so converting the icon files to bare
        // line feeds fails here.
        EXPECT_TRUE (text.endsWith ("\r\n"));

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        // With no fill on the root, a shape inherits none from there and needs a white fill set
        // further down to pass the check below.
        EXPECT_EQ (xml->getStringAttribute ("fill"), "none");

        auto drawable = juce::Drawable::createFromImageData (icon.file.data, static_cast<size_t> (icon.file.size));
        ASSERT_NE (drawable, nullptr);
        // The union equals the view box only if the drawing stays within it. A shape reaching x =
        // 19.5 in a box 19 wide would widen the union to 19.5 and fail.
        EXPECT_EQ (drawable->getDrawableBounds().getUnion ({ icon.viewWidth, icon.viewHeight }),
                   (juce::Rectangle<float> { icon.viewWidth, icon.viewHeight }));
        if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
        {
            EXPECT_EQ (composite->getContentArea(), (juce::Rectangle<float> { icon.viewWidth, icon.viewHeight }));
        }

        int shapes = 0;
        forEachShape (*drawable, [&] (juce::DrawableShape& shape)
        {
            ++shapes;
            // Replacing a colour touches solid fills only, and only an exact match, so a gradient
            // or an off-white would keep its look in both schemes.
            EXPECT_TRUE (shape.getFill().isColour());
            EXPECT_EQ (shape.getFill().colour, juce::Colours::white);
            EXPECT_TRUE (shape.getStrokeFill().isInvisible() || shape.getStrokeType().getStrokeThickness() <= 0.0f);
        });
        // Without this, an icon with no shapes would pass every check made inside the visitor.
        EXPECT_GT (shapes, 0);

        // Recoloured as the buttons do it, nothing of another colour is left.
        drawable->replaceColour (juce::Colours::white, schemeColour);
        // Cleared to transparent at the start, so any alpha above 0 further down means that the
        // icon drew there.
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        {
            // Lives in its own block so that drawing is finished before the pixels are read.
            juce::Graphics g (image);
            drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        int drawn = 0;
        forEachPixel (image, image.getBounds(), [&] (juce::Colour c)
        {
            if (c.getAlpha() == 0)
                return;
            ++drawn;
            // Blending premultiplied pixels rounds a little where edges overlap.
            if (c.getAlpha() >= 96)
            {
                // One rounding step in a premultiplied pixel grows by 255 / alpha when the colour
                // is read back: about 2.7 levels at alpha 96, but 25 at alpha 10. That is why
                // fainter pixels are left out and 8 levels are enough here.
                const auto tolerance = 8;
                EXPECT_LE (std::abs (c.getRed() - schemeColour.getRed()), tolerance);
                EXPECT_LE (std::abs (c.getGreen() - schemeColour.getGreen()), tolerance);
                EXPECT_LE (std::abs (c.getBlue() - schemeColour.getBlue()), tolerance);
            }
        });
        // At least a sixteenth of the 4096 pixels must be touched, so an icon that shrinks to a
        // dot fails.
        EXPECT_GT (drawn, 64 * 4);
    }
}
