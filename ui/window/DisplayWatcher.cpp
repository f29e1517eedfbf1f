#include "ui/window/DisplayWatcher.h"

#include "ui/window/DisplayRoom.h"
#include "ui/window/ScreenChanges.h"

namespace tarnoaudio
{
namespace
{
// Soon enough for the window to follow a changed display as the user
// looks, rarely enough to cost nothing.
constexpr int displayCheckMilliseconds = 1000;
} // namespace

DisplayWatcher::DisplayWatcher (juce::Component& watched, std::function<void()> onChangeToCall)
    : component (watched), onChange (std::move (onChangeToCall))
{
    component.addComponentListener (this);
    watchHolders();
    // Also what the screen is like now, to tell changes from.
    refreshDisplaysIfTheScreenChanged();
    lastSeen = displayNow();
    startTimer (displayCheckMilliseconds);
}

DisplayWatcher::~DisplayWatcher()
{
    stopWatchingHolders();
    component.removeComponentListener (this);
}

void DisplayWatcher::componentMovedOrResized (juce::Component& moved, bool wasMoved, bool wasResized)
{
    if (&moved != &component || wasMoved)
        changed();
    // Neither moved nor resized: its transform changed (a host's scale),
    // which its host window follows only after this.
    else if (! wasResized)
        triggerAsyncUpdate();
}

void DisplayWatcher::componentParentHierarchyChanged (juce::Component&)
{
    stopWatchingHolders();
    watchHolders();
    changed();
}

void DisplayWatcher::componentBeingDeleted (juce::Component& deleted)
{
    holders.removeFirstMatchingValue (&deleted);
}

void DisplayWatcher::nativeScaleFactorChanged (double)
{
    // JUCE tells this while the window takes its new bounds.
    triggerAsyncUpdate();
}

void DisplayWatcher::handleAsyncUpdate()
{
    changed();
}

void DisplayWatcher::timerCallback()
{
    refreshDisplaysIfTheScreenChanged();

    if (displayNow() != lastSeen)
        changed();
}

void DisplayWatcher::changed()
{
    lastSeen = displayNow();
    onChange();
}

DisplayWatcher::DisplaySeen DisplayWatcher::displayNow() const
{
    if (const auto* display = displayOf (component))
        return { display->userArea, display->scale };

    return {};
}

void DisplayWatcher::watchHolders()
{
    for (auto* holder = component.getParentComponent(); holder != nullptr; holder = holder->getParentComponent())
    {
        holder->addComponentListener (this);
        holders.add (holder);
    }

    peer = component.getPeer();

    if (peer != nullptr)
        peer->addScaleFactorListener (this);
}

void DisplayWatcher::stopWatchingHolders()
{
    for (auto* holder : holders)
        holder->removeComponentListener (this);

    holders.clear();

    // A window taken off the desktop deletes its peer without telling anyone.
    if (juce::ComponentPeer::isValidPeer (peer))
        peer->removeScaleFactorListener (this);

    peer = nullptr;
}
} // namespace tarnoaudio
