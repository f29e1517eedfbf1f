/*
 * Paints three small window parts into in-memory images and calls their handlers directly, so no
 * window or message loop takes part. The corner and cover tests paint over a known colour, then
 * read single pixels back and compare them with values worked out from the component's size or
 * from the blend. The closer test sends presses through mouseDown and checks both the visibility
 * and the callback.
 */
#include <gtest/gtest.h>

#include "unit/ui/UiTestSupport.h"

#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"
#include "ui/window/BypassComponent.h"
#include "ui/window/ResizeCorner.h"
#include "ui/window/WindowCloser.h"

// The window's small parts, painted into images and clicked headless.
namespace
{
// The component needs its size first, because the image takes its width and height from it.
// Wherever the component paints nothing, the colour below stays readable.
juce::Image paintOver (juce::Component& component, juce::Colour below)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (below);
    // False keeps the component's own alpha in the result.
    component.paintEntireComponent (g, false);
    return image;
}

TEST (ResizeCorner, DrawsThreeDotsInTheSchemesCornerColour)
{
    // The scheme's colours, from the colour table.
    struct Case
    {
        // Owned by the table, which is declared outside the loop, so it outlives the window and
        // the corner that use it.
        std::unique_ptr<juce::LookAndFeel> lookAndFeel;
        juce::Colour dots;
    };
    Case cases[2];
    cases[0] = { std::make_unique<DarkLookAndFeel>(), juce::Colour (0xff613c24) };
    cases[1] = { std::make_unique<LightLookAndFeel>(), juce::Colour (0xff868686) };

    for (auto& c : cases)
    {
        juce::Component window;
        // A child without a look-and-feel of its own uses its parent's, so this reaches the corner
        // once it is added.
        window.setLookAndFeel (c.lookAndFeel.get());
        window.setSize (100, 100);
        tarnoaudio::ResizeCorner corner (&window, nullptr);
        window.addAndMakeVisible (corner);

        for (const int side : { 17, 34 })
        {
            SCOPED_TRACE (side);
            corner.setSize (side, side);
            const auto image = paintOver (corner, juce::Colours::white);

            // Inset by 3; dots of 0.36 of what is left, at the top right,
            // bottom left and bottom right; the top left stays empty.
            const auto area = static_cast<float> (side - 6);
            // For side 17 the area is 11 and d is 3.96, which puts the centres at 4.98 and 12.02,
            // read as pixels 4 and 12. For side 34 they are 8.04 and 25.96, read as 8 and 25.
            const auto d = area * 0.36f;
            const auto first = 3.0f + d / 2.0f, last = 3.0f + area - d / 2.0f;
            const auto at = [&] (float x, float y) { return image.getPixelAt (static_cast<int> (x), static_cast<int> (y)); };

            EXPECT_EQ (at (last, first), c.dots);
            EXPECT_EQ (at (first, last), c.dots);
            EXPECT_EQ (at (last, last), c.dots);
            EXPECT_EQ (at (first, first), juce::Colours::white);
            EXPECT_EQ (at ((first + last) / 2.0f, last), juce::Colours::white);   // between two dots
            EXPECT_EQ (at (1.0f, static_cast<float> (side) - 1.0f), juce::Colours::white);   // the inset
        }

        window.removeChildComponent (&corner);
        window.setLookAndFeel (nullptr);
    }
}

TEST (BypassComponent, DimsWhatLiesBelowToHalfAndTakesTheClicks)
{
    BypassComponent cover;
    cover.setSize (40, 30);
    const auto image = paintOver (cover, juce::Colour (0xffc8a064));

    // The first and last points are opposite corner pixels of the 40 by 30 cover, so the dimming
    // has to reach its edges.
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 20, 15 }, std::pair { 39, 29 } })
    {
        // Black at alpha 128 over the colour: each channel times 127 / 255.
        const auto pixel = image.getPixelAt (x, y);
        // Integer division gives 99, 79 and 49 here; the tolerance of 1 leaves room for the blend
        // to round differently.
        EXPECT_NEAR (pixel.getRed(), 0xc8 * 127 / 255, 1);
        EXPECT_NEAR (pixel.getGreen(), 0xa0 * 127 / 255, 1);
        EXPECT_NEAR (pixel.getBlue(), 0x64 * 127 / 255, 1);
    }

    EXPECT_TRUE (cover.hitTest (20, 15));
    bool interceptsClicks = false, interceptsChildClicks = false;
    cover.getInterceptsMouseClicks (interceptsClicks, interceptsChildClicks);
    EXPECT_TRUE (interceptsClicks);
}

TEST (WindowCloser, APressHidesItAndThenCallsOnClose)
{
    juce::Component parent;
    parent.setSize (100, 100);
    tarnoaudio::WindowCloser closer;
    parent.addAndMakeVisible (closer);
    closer.setBounds (parent.getLocalBounds());

    int closes = 0;
    bool visibleWhenClosing = true;
    // Reading the visibility inside the callback is what proves the order: hidden first, then
    // called.
    closer.onClose = [&] { ++closes; visibleWhenClosing = closer.isVisible(); };

    closer.mouseDown (uitest::mouseEvent (&closer, { 50.0f, 50.0f }));
    EXPECT_FALSE (closer.isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (visibleWhenClosing);

    // With no callback set, a press still has to hide it, and the count stays at 1 from the first
    // press.
    closer.onClose = nullptr;
    closer.setVisible (true);
    closer.mouseDown (uitest::mouseEvent (&closer, { 1.0f, 99.0f }));
    EXPECT_FALSE (closer.isVisible());
    EXPECT_EQ (closes, 1);
}
} // namespace
