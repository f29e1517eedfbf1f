#pragma once

#include <gtest/gtest.h>

#include "BinaryData.h"
#include "core/TarnoAudioAudioProcessor.h"
#include "support/ComponentPaint.h"
#include "support/StateBlock.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

#include <cstdlib>
#include <initializer_list>

namespace windowtest
{
inline const juce::Identifier scaleId { "scale_fac_id" };

template <typename Child>
Child* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<Child*> (child))
            return found;

    return nullptr;
}

/** A display as JUCE describes one: its area and usable area in logical
    pixels, at a scale (physical pixels per logical one). */
inline juce::Displays::Display display (juce::Rectangle<int> logicalArea, double scale = 1.0,
                                        juce::Rectangle<int> usableArea = {})
{
    juce::Displays::Display d;
    d.isMain = logicalArea.getPosition().isOrigin();
    d.totalArea = logicalArea;
    d.userArea = usableArea.isEmpty() ? logicalArea : usableArea;
    d.topLeftPhysical = (logicalArea.getPosition().toDouble() * scale).roundToInt();
    d.scale = scale;
    d.dpi = 96.0 * scale;
    return d;
}

/** The desktop's displays replaced by these while it lives (JUCE keeps its
    list of them open to change), so that the window's fit does not depend
    on the screens of the machine that runs the tests. */
class ScopedDisplays
{
public:
    ScopedDisplays (std::initializer_list<juce::Displays::Display> replacements)
        : before (list())
    {
        list().clearQuick();

        for (const auto& d : replacements)
            list().add (d);
    }

    ~ScopedDisplays() { list() = before; }

private:
    static juce::Array<juce::Displays::Display>& list()
    {
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
    }

    const juce::Array<juce::Displays::Display> before;
};

/** The property as the state tree holds it now. */
inline juce::var storedScale (TarnoAudioAudioProcessor& processor)
{
    return processor.getParameterManager().withStateTree ([] (juce::ValueTree& state) { return state.getProperty (scaleId); });
}

/** The embedded background as a plain decoder reads it. */
inline juce::Image decodedBackground (bool dark)
{
    return dark ? juce::ImageFileFormat::loadFrom (BinaryData::bg_dark_png, static_cast<size_t> (BinaryData::bg_dark_pngSize))
                : juce::ImageFileFormat::loadFrom (BinaryData::bg_light_png, static_cast<size_t> (BinaryData::bg_light_pngSize));
}

/** The share of a grid of points (every 23 pixels, clear of the resize
    corner) where the painted window and the background agree to within
    the tolerance in every channel. */
inline double agreement (const juce::Image& painted, const juce::Image& background, int tolerance)
{
    int agreeing = 0, sampled = 0;
    const auto corner = painted.getBounds().removeFromBottom (painted.getHeight() / 20).removeFromRight (painted.getWidth() / 10);

    for (int y = 5; y < painted.getHeight(); y += 23)
        for (int x = 5; x < painted.getWidth(); x += 23)
        {
            if (corner.contains (x, y))
                continue;

            const auto b = background.getPixelAt (x * background.getWidth() / painted.getWidth(),
                                                  y * background.getHeight() / painted.getHeight());
            ++sampled;
            agreeing += tbtest::coloursAgree (painted.getPixelAt (x, y), b, tolerance);
        }

    return sampled > 0 ? static_cast<double> (agreeing) / sampled : 0.0;
}
} // namespace windowtest
