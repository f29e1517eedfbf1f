#pragma once

#include "support/ComponentPaint.h"
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/UiTestSupport.h"

#include "ui/look/ColourIds.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"

#include <functional>

namespace controltest
{
/** Pure colours for the controls' arcs, values and thumbs, so a test can
    tell from a pixel which part of a control put it there. */
class ProbeLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 track = 0xFF0000FF, value = 0xFF00FF00, thumb = 0xFFFF0000;

    ProbeLookAndFeel()
    {
        for (auto id : { tarnoaudio::rotarySliderTrackColourId, tarnoaudio::curvedSliderTrackColourId })
            setColour (id, juce::Colour (track));
        for (auto id : { tarnoaudio::rotarySliderValueColourId, tarnoaudio::curvedSliderValueColourId })
            setColour (id, juce::Colour (value));
        for (auto id : { tarnoaudio::rotarySliderThumbColourId, tarnoaudio::curvedSliderThumbColourId })
            setColour (id, juce::Colour (thumb));
        setColour (tarnoaudio::rotarySliderKnobBaseColourId, juce::Colours::black);
    }
};

enum class Look { dark, light, probe };

/** The editor as the controls see it: the parent whose look-and-feel holds
    the colour scheme, 470 by 588 like the real content. */
class Editor final : public juce::Component
{
public:
    explicit Editor (Look look = Look::dark)
    {
        setLook (look);
        setBounds (0, 0, 470, 588);
        setVisible (true);    // presses find only visible components
    }

    ~Editor() override { setLookAndFeel (nullptr); }

    void setLook (Look look)
    {
        setLookAndFeel (look == Look::dark ? static_cast<juce::LookAndFeel*> (&dark)
                                           : look == Look::light ? static_cast<juce::LookAndFeel*> (&light) : &probe);
    }

    void add (juce::Component& control, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (control);
        control.setBounds (bounds);
    }

private:
    DarkLookAndFeel dark;
    LightLookAndFeel light;
    ProbeLookAndFeel probe;
};

/** The control alone as its parent paints it (its opacity and its buffered
    image included), over nothing, at a display scale. */
inline juce::Image render (juce::Component& control, float scale = 1.0f)
{
    auto image = tbtest::imageFor (control, scale);
    tbtest::paintAsInItsParent (control, image, scale);
    return image;
}

/** Colours equal but for the rounding of translucent pixels. */
inline testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto off = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (static_cast<int> (a) - static_cast<int> (b)) > tolerance; };

    if (off (actual.getAlpha(), expected.getAlpha()) || off (actual.getRed(), expected.getRed())
        || off (actual.getGreen(), expected.getGreen()) || off (actual.getBlue(), expected.getBlue()))
        return testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);

    return testing::AssertionSuccess();
}

/** Where the pixels that pass a test lie: how many, and their middle. */
struct Pixels
{
    int count = 0;
    juce::Point<float> centre;
};

inline Pixels findPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    Pixels found;
    double sumX = 0.0, sumY = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (data.getPixelColour (x, y)))
            {
                ++found.count;
                sumX += x + 0.5;
                sumY += y + 0.5;
            }

    if (found.count > 0)
        found.centre = { static_cast<float> (sumX / found.count), static_cast<float> (sumY / found.count) };

    return found;
}

/** A pixel mostly of one probe colour: that channel clearly above the other two. */
inline std::function<bool (juce::Colour)> mostly (juce::uint32 probe)
{
    return [probe] (juce::Colour c)
    {
        const int channels[] { c.getRed(), c.getGreen(), c.getBlue() };
        const int wanted = probe == ProbeLookAndFeel::thumb ? 0 : probe == ProbeLookAndFeel::value ? 1 : 2;
        const auto others = channels[0] + channels[1] + channels[2] - channels[wanted];
        return c.getAlpha() > 64 && channels[wanted] > 96 && channels[wanted] > 2 * others;
    };
}

inline juce::Colour pixelAt (const juce::Image& image, juce::Point<float> at)
{
    return image.getPixelAt (static_cast<int> (std::floor (at.x)), static_cast<int> (std::floor (at.y)));
}

/** A point at a distance from a centre, clockwise from 12 o'clock in degrees. */
inline juce::Point<float> onCircle (juce::Point<float> centre, float radius, float degrees)
{
    return centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees));
}

/** A press, drags and a release as JUCE delivers them to one component. */
class Mouse
{
public:
    explicit Mouse (juce::Component& c) : component (c) {}

    void press (juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        downAt = at;
        component.mouseDown (event (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier), clicks));
    }

    void dragTo (juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        component.mouseDrag (event (to, mods.withFlags (juce::ModifierKeys::leftButtonModifier), 1));
    }

    void release (juce::Point<float> at, int clicks = 1) { component.mouseUp (event (at, {}, clicks)); }
    void doubleClick (juce::Point<float> at) { component.mouseDoubleClick (event (at, {}, 2)); }
    void enter (juce::Point<float> at = {}) { component.mouseEnter (event (at, {}, 1)); }
    void move (juce::Point<float> at) { component.mouseMove (event (at, {}, 1)); }
    void exit() { component.mouseExit (event ({ -1.0f, -1.0f }, {}, 1)); }

private:
    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks) const
    {
        return uitest::mouseEvent (&component, at, mods, clicks, downAt);
    }

    juce::Component& component;
    juce::Point<float> downAt;
};

inline int countOf (const std::vector<uitest::HostEvent>& events, uitest::HostEvent::Kind kind)
{
    return static_cast<int> (std::count_if (events.begin(), events.end(), [kind] (const uitest::HostEvent& e) { return e.kind == kind; }));
}

/** The values of the sets, in order. */
inline std::vector<float> setValues (const std::vector<uitest::HostEvent>& events)
{
    std::vector<float> values;

    for (const auto& e : events)
        if (e.kind == uitest::HostEvent::set)
            values.push_back (e.value);

    return values;
}
} // namespace controltest
