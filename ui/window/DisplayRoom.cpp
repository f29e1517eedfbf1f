#include "ui/window/DisplayRoom.h"

namespace tarnoaudio
{
namespace
{
/** Logical screen pixels per unit of the component: its own transform (a
    host's scale) and those above it. */
float screenPixelsPerUnit (const juce::Component& component)
{
    return juce::Component::getApproximateScaleFactorForComponent (&component);
}

/** The window around the component, in logical screen pixels: from the
    outer edges of its top-level window, frame included, to its own. */
juce::BorderSize<int> windowAround (const juce::Component& component)
{
    auto* window = component.getTopLevelComponent();
    auto outer = window->getScreenBounds();

    if (auto* peer = window->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            outer = frame->addedTo (outer);

    const auto inner = component.getScreenBounds();
    return { juce::jmax (0, inner.getY() - outer.getY()), juce::jmax (0, inner.getX() - outer.getX()),
             juce::jmax (0, outer.getBottom() - inner.getBottom()), juce::jmax (0, outer.getRight() - inner.getRight()) };
}

juce::Point<float> inUnits (const juce::Component& component, juce::Point<int> screenPixels)
{
    return screenPixels.toFloat() / screenPixelsPerUnit (component);
}
} // namespace

const juce::Displays::Display* displayOf (const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto bounds = component.getScreenBounds();

    // Before it has a size (a window being made) every display holds none of it.
    return bounds.isEmpty() ? displays.getDisplayForPoint (bounds.getPosition())
                            : displays.getDisplayForRect (bounds);
}

float physicalPixelsPerUnit (const juce::Component& component)
{
    const auto& desktop = juce::Desktop::getInstance();
    // On the desktop the component's scale divides the global scale out.
    const auto transforms = screenPixelsPerUnit (component) * desktop.getGlobalScaleFactor();

    if (auto* peer = component.getPeer())
        return transforms * static_cast<float> (peer->getPlatformScaleFactor());

    if (const auto* display = displayOf (component))
        return transforms * static_cast<float> (display->scale);

    return transforms;
}

std::optional<juce::Point<float>> roomOnDisplay (const juce::Component& component, RoomFrom from)
{
    const auto* display = displayOf (component);

    if (display == nullptr)
        return {};

    const auto area = display->userArea;
    const auto around = windowAround (component);
    const auto origin = from == RoomFrom::whereItIs ? component.getScreenBounds().getTopLeft()
                                                    : area.getTopLeft() + juce::Point<int> (around.getLeft(), around.getTop());
    return inUnits (component, { area.getRight() - around.getRight() - origin.x,
                                 area.getBottom() - around.getBottom() - origin.y });
}
} // namespace tarnoaudio
