/*
 * Switches listeners between an idle text and a hover text. Entering shows the hover text at once
 * and starts a periodic timer; leaving only clears a flag, which the next tick reads to bring the
 * idle text back and stop the timer.
 */
#include "ui/help/ControlAttachedLabelEmitter.h"

namespace tarnoaudio
{
namespace
{
class MessageThreadHoverTimer final : public ControlAttachedLabelEmitter::HoverTimer,
                                      private juce::Timer
{
public:
    void start (int periodMs) override { startTimer (periodMs); }
    void stop() override { stopTimer(); }
    bool isRunning() const override { return isTimerRunning(); }

private:
    void timerCallback() override { onTick(); }
};
} // namespace

ControlAttachedLabelEmitter::ControlAttachedLabelEmitter (const juce::String& idle, float delayMs)
    : ControlAttachedLabelEmitter (idle, delayMs, std::make_unique<MessageThreadHoverTimer>())
{
}

// The hover text starts as the idle text, so hovering before any setHoverText call still shows the
// name.
ControlAttachedLabelEmitter::ControlAttachedLabelEmitter (const juce::String& idle, float delayMs, std::unique_ptr<HoverTimer> t)
    : hoverDelayMs (delayMs), idleText (idle), hoverText (idle), timer (std::move (t))
{
    jassert (timer != nullptr);
    timer->onTick = [this] { hoverTimerTick(); };
}

void ControlAttachedLabelEmitter::addListener (Listener* listener)
{
    jassert (listener != nullptr);
    listeners.add (listener);
    // A listener added in mid-hover gets the hover text straight away, without waiting for the
    // next change.
    listener->labelTextChanged (isHovered ? hoverText : idleText);
}

void ControlAttachedLabelEmitter::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ControlAttachedLabelEmitter::setHoverText (const juce::String& text)
{
    hoverText = text;

    if (isHovered)
        notify (hoverText);
}

void ControlAttachedLabelEmitter::startHover()
{
    isHovered = true;
    notify (hoverText);
    restartHoverTimer();
}

void ControlAttachedLabelEmitter::endHover()
{
    isHovered = false;

    // A running timer keeps its count: with a 500 ms period, entering at 0 and leaving at 450
    // brings the name back at 500. It is started again only if it has stopped.
    if (! timer->isRunning())
        restartHoverTimer();
}

void ControlAttachedLabelEmitter::hoverTimerTick()
{
    // The timer keeps ticking during a hover, so a tick is always due after the mouse leaves.
    if (isHovered)
        return;

    timer->stop();
    notify (idleText);
}

void ControlAttachedLabelEmitter::restartHoverTimer()
{
    timer->start (static_cast<int> (hoverDelayMs));
}

// GCC 12 takes juce::ListenerList's iterator, which unlinks itself when it
// goes out of scope, for a dangling pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
void ControlAttachedLabelEmitter::notify (const juce::String& text)
{
    // A copy: a listener may change the texts while the list is called.
    const auto shown = text;
    listeners.call ([&shown] (Listener& l) { l.labelTextChanged (shown); });
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace tarnoaudio
