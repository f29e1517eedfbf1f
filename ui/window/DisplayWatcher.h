#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnoaudio
{
/** Calls back whenever a component may have come to another display or to
    another scale: it was put into another parent or window, it or a
    component holding it moved, a component holding it changed size (at
    once, inside that change), or the platform scale of its window changed
    (a desktop scale, or a display of another scale: after the window has
    taken it, from the message loop). Its own resizes are left out: they
    leave it where it is. Message thread only. */
class DisplayWatcher final : private juce::ComponentListener,
                             private juce::ComponentPeer::ScaleFactorListener,
                             private juce::AsyncUpdater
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

    void watchHolders();
    void stopWatchingHolders();

    juce::Component& component;
    const std::function<void()> onChange;
    juce::Array<juce::Component*> holders;
    juce::ComponentPeer* peer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayWatcher)
};
} // namespace tarnoaudio
