#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnoaudio
{
/** Calls back whenever a component may have come to another display or to
    another scale: it was put into another parent or window, it or a
    component holding it moved, a component holding it changed size (at
    once, inside that change), the platform scale of its window changed
    (a desktop scale, or a display of another scale: after the window has
    taken it, from the message loop), its transform changed (a host's
    scale: from the message loop too, once the host's window has followed
    it), or the display it is on changed its
    usable area or scale (a new resolution, a panel, a monitor unplugged:
    JUCE tells no component of that, so the display is looked at once a
    second). Its own resizes are left out: they leave it where it is.
    Message thread only. */
class DisplayWatcher final : private juce::ComponentListener,
                             private juce::ComponentPeer::ScaleFactorListener,
                             private juce::AsyncUpdater,
                             private juce::Timer
{
public:
    DisplayWatcher (juce::Component& watched, std::function<void()> onChange);
    ~DisplayWatcher() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void nativeScaleFactorChanged (double newScaleFactor) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    void watchHolders();
    void stopWatchingHolders();
    /** Calls back, with the display as it is now as the last one seen. */
    void changed();

    /** What a window's fit takes from the display it is on. */
    struct DisplaySeen
    {
        juce::Rectangle<int> usableArea;
        double scale = 0.0;

        bool operator== (const DisplaySeen& other) const { return usableArea == other.usableArea && juce::approximatelyEqual (scale, other.scale); }
        bool operator!= (const DisplaySeen& other) const { return ! operator== (other); }
    };

    DisplaySeen displayNow() const;

    juce::Component& component;
    const std::function<void()> onChange;
    juce::Array<juce::Component*> holders;
    juce::ComponentPeer* peer = nullptr;
    DisplaySeen lastSeen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayWatcher)
};
} // namespace tarnoaudio
