#include "ui/window/DisplayWatcher.h"

namespace tarnoaudio
{
DisplayWatcher::DisplayWatcher (juce::Component& watched, std::function<void()> onChangeToCall)
    : component (watched), onChange (std::move (onChangeToCall))
{
    component.addComponentListener (this);
    watchHolders();
}

DisplayWatcher::~DisplayWatcher()
{
    stopWatchingHolders();
    component.removeComponentListener (this);
}

void DisplayWatcher::componentMovedOrResized (juce::Component& moved, bool wasMoved, bool)
{
    if (&moved != &component || wasMoved)
        onChange();
}

void DisplayWatcher::componentParentHierarchyChanged (juce::Component&)
{
    stopWatchingHolders();
    watchHolders();
    onChange();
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
    onChange();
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
