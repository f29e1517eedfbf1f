#include <gtest/gtest.h>

#include "ui/look/InterfaceFont.h"

TEST (InterfaceFont, IsTheEmbeddedMontserratRegularSharedByEveryCopy)
{
    const auto& font = tarnoaudio::interfaceFont();
    EXPECT_EQ (font.getTypefaceName(), "Montserrat");
    EXPECT_EQ (font.getTypefaceStyle(), "Regular");
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    EXPECT_EQ (&font, &tarnoaudio::interfaceFont());

    // A copy at a component's own size draws with the same embedded typeface.
    const auto help = font.withPointHeight (12.0f);
    EXPECT_EQ (help.getTypefacePtr(), font.getTypefacePtr());
    EXPECT_EQ (help.getTypefaceName(), "Montserrat");
    EXPECT_GT (help.getHeight(), 12.0f);


    // It has outlines for the interface's text, not just a name.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions ("Heat", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 4);
    juce::Path outline;
    ASSERT_TRUE (font.getTypefacePtr()->getOutlineForGlyph (glyphs[0], outline));
    EXPECT_FALSE (outline.isEmpty());
}
