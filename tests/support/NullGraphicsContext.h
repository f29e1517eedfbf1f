/*
 * Stands in for a renderer so that paint code can run in full while its drawing calls are only
 * tallied. Clip queries report a large, non-empty area and clip, transform and state calls do
 * nothing, so code that skips work outside the clip still runs. Drawing calls raise one of two
 * public counters, which start at zero and are not reset here. The font is the one setting kept,
 * because callers can read it back.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tbtest
{
/** A graphics context that draws nothing and allocates nothing, counting the
    fills and glyphs it is handed. A paint into it does what the component's
    own code does, without the renderer's work (JUCE's software renderer
    allocates an edge table for every shape it fills). */
class NullGraphicsContext final : public juce::LowLevelGraphicsContext
{
public:
    bool isVectorDevice() const override                                          { return false; }
    void setOrigin (juce::Point<int>) override                                    {}
    void addTransform (const juce::AffineTransform&) override                     {}
    // Stays at 1 whatever scale is applied, since addTransform ignores its argument.
    float getPhysicalPixelScaleFactor() override                                  { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>&) override                   { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override           { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override              {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override    {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    // Answers true even after a clip or exclude call, so painting that depends on this test is not
    // skipped.
    bool clipRegionIntersects (const juce::Rectangle<int>&) override              { return true; }
    // Runs from -100000 to 100000 on both axes, so components at negative coordinates fall inside
    // it too.
    juce::Rectangle<int> getClipBounds() const override                           { return { -100000, -100000, 200000, 200000 }; }
    bool isClipEmpty() const override                                             { return false; }
    void saveState() override                                                     {}
    void restoreState() override                                                  {}
    void beginTransparencyLayer (float) override                                  {}
    void endTransparencyLayer() override                                          {}
    void setFill (const juce::FillType&) override                                 {}
    void setOpacity (float) override                                              {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override     {}
    void fillRect (const juce::Rectangle<int>&, bool) override                    { ++fills; }
    void fillRect (const juce::Rectangle<float>&) override                        { ++fills; }
    // Counts calls, not shapes: a list of ten rectangles adds one.
    void fillRectList (const juce::RectangleList<float>&) override                { ++fills; }
    void fillPath (const juce::Path&, const juce::AffineTransform&) override      { ++fills; }
    // Images and lines count as fills as well; only glyphs have their own counter.
    void drawImage (const juce::Image&, const juce::AffineTransform&) override    { ++fills; }
    void drawLine (const juce::Line<float>&) override                             { ++fills; }
    void setFont (const juce::Font& newFont) override                             { font = newFont; }
    const juce::Font& getFont() override                                          { return font; }
    void drawGlyph (int, const juce::AffineTransform&) override                   { ++glyphs; }

    int fills = 0, glyphs = 0;

private:
    // Returned by reference from getFont, so that reference lasts only as long as this context.
    juce::Font font;
};
} // namespace tbtest
