#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarnoaudio
{
/** The slider side of the label under each slider: the label shows the
    slider's name while the mouse is elsewhere and its value text while the
    mouse is over it. The value text shows at once; the name comes back at
    the first tick of the hover timer after the mouse has left, so a quick
    pass over several knobs does not make every label flicker. */
class ControlAttachedLabelEmitter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void labelTextChanged (const juce::String& text) = 0;
    };

    /** The periodic timer behind the hover: it calls onTick every period from
        start() until stop(), and start() on a running timer restarts its
        count. The controls use a juce::Timer; tests run a clock of their own. */
    class HoverTimer
    {
    public:
        virtual ~HoverTimer() = default;
        virtual void start (int periodMs) = 0;
        virtual void stop() = 0;
        virtual bool isRunning() const = 0;

        std::function<void()> onTick;
    };

    ControlAttachedLabelEmitter (const juce::String& idleText, float hoverDelayMs);
    ControlAttachedLabelEmitter (const juce::String& idleText, float hoverDelayMs, std::unique_ptr<HoverTimer> timer);
    virtual ~ControlAttachedLabelEmitter() = default;

    /** Adds the label (once) and gives it the text it should show now. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The value text; shown at once while hovered, kept for later otherwise. */
    void setHoverText (const juce::String& text);

    /** The mouse has come over the control. */
    void startHover();
    /** The mouse has left the control; the name comes back at the next tick. */
    void endHover();

    /** For controls that take typed values; nothing here. */
    virtual void setValueFromText (const juce::String&) {}

    bool isHovering() const noexcept { return isHovered; }

private:
    /** One tick of the hover timer. */
    void hoverTimerTick();
    void restartHoverTimer();
    void notify (const juce::String& text);

    float hoverDelayMs;
    juce::String idleText;
    juce::String hoverText;
    bool isHovered = false;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<HoverTimer> timer;

    JUCE_DECLARE_NON_COPYABLE (ControlAttachedLabelEmitter)
};
} // namespace tarnoaudio
