#include "unit/ui/controls/ControlTestSupport.h"

#include "ui/controls/CurvedSlider.h"
#include "ui/controls/RotarySlider.h"
#include "ui/controls/RoundSlider.h"

namespace
{
using namespace controltest;
using Event = uitest::HostEvent;

struct Kind
{
    const char* name;
    const char* id;
    // The controls have different constructors. Returning an owning pointer lets the test choose
    // the moment of destruction.
    std::function<std::unique_ptr<juce::Component> (tarnoaudio::ParameterManager&)> make;
    juce::Rectangle<int> bounds;
    // In the control's own coordinates, unlike the bounds, which are the editor's.
    juce::Point<float> pressAt, dragTo;
};

class SliderGestureTest : public testing::TestWithParam<Kind> {};

// The editor closes while the mouse is still down on a control: the host
// must hear the gesture end, or it keeps the parameter touched and its
// automation latched.
TEST_P (SliderGestureTest, DestroyedMidDragEndsTheGesture)
{
    const auto& kind = GetParam();
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    uitest::HostRecorder host (processor, manager.getParameter (kind.id));
    Editor editor;

    auto control = kind.make (manager);
    editor.add (*control, kind.bounds);
    Mouse mouse (*control);
    mouse.press (kind.pressAt);
    mouse.dragTo (kind.dragTo);
    // Exactly one open gesture with one change must exist before the control goes, or the check at
    // the end would prove nothing.
    ASSERT_EQ (countOf (host.events(), Event::begin), 1);
    ASSERT_EQ (countOf (host.events(), Event::set), 1);

    // No release is sent, so the end has to come from the destruction itself. The mouse is not
    // used after this.
    control.reset();

    const auto events = host.events();
    EXPECT_TRUE (uitest::gesturesAreWellFormed (events));
    EXPECT_EQ (events.back().kind, Event::end);
}

INSTANTIATE_TEST_SUITE_P (Controls, SliderGestureTest, testing::Values (
    Kind { "Rotary", "drive",
           [] (tarnoaudio::ParameterManager& m) { return std::make_unique<tarnoaudio::RotarySlider> (m, "drive", "drive"); },
           { 204, 330, 58, 58 }, { 29.0f, 29.0f }, { 29.0f, 9.0f } },
    Kind { "Round", "compression",
           [] (tarnoaudio::ParameterManager& m) { return std::make_unique<tarnoaudio::RoundSlider> (m, "compression", "heat"); },
           { 176, 178, 118, 118 }, { 59.0f, 59.0f }, { 59.0f, 39.0f } },
    Kind { "Curved", "in_gain",
           [] (tarnoaudio::ParameterManager& m) { return std::make_unique<tarnoaudio::CurvedSlider> (m, "in_gain", "in", false); },
           { 118, 122, 230, 230 }, { 7.0f, 115.0f }, { 7.0f, 60.0f } }),
    [] (const testing::TestParamInfo<Kind>& k) { return std::string (k.param.name); });

//==============================================================================
// Modifier keys pressed and released during a drag, as steps of the mouse:
// each step moves it up (negative: down) with the keys held at its event.
// The knobs take 250 px for the whole range; the rotary knob 750 px while
// Shift is held, the Heat disc keeps its speed. Both start at 40 %.
const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), alt (juce::ModifierKeys::altModifier),
    ctrl (juce::ModifierKeys::ctrlModifier), shiftAlt (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);

struct Step
{
    int up;
    juce::ModifierKeys mods;
    float rotary, round;    // the value after the step
};

struct Sequence
{
    const char* name;
    juce::ModifierKeys press;
    std::vector<Step> steps;
};

const Sequence modifierSequences[] = {
    { "Shift pressed mid-drag, the mouse still, then released", none,
      { { 25, none, 50, 50 }, { 0, shift, 50, 50 }, { 75, shift, 60, 80 }, { 25, none, 70, 90 } } },
    { "Shift released mid-drag, then pressed again", shift,
      { { 75, shift, 50, 70 }, { 25, none, 60, 80 }, { -75, shift, 50, 50 } } },
    { "Alt pressed mid-drag, then released", none,
      { { 25, none, 50, 50 }, { 25, alt, 60, 60 }, { -50, alt, 40, 40 }, { 25, none, 50, 50 } } },
    { "Shift released while Alt stays held", shiftAlt,
      { { 75, shiftAlt, 50, 70 }, { 25, alt, 60, 80 }, { 25, alt, 70, 90 } } },
    { "Alt released while Shift stays held", shiftAlt,
      { { 75, shiftAlt, 50, 70 }, { -75, shift, 40, 40 }, { 25, none, 50, 50 } } },
    { "Shift and Alt pressed together, then released together", none,
      { { 25, none, 50, 50 }, { 75, shiftAlt, 60, 80 }, { 25, none, 70, 90 } } },
    { "Ctrl pressed mid-drag, then released", none,
      { { 25, ctrl, 50, 50 }, { 25, none, 60, 60 } } },
    // Past the top the knob stays at 100 %; a change of speed there carries
    // on from 100 %, not from where the mouse has gone.
    { "Shift pressed past the top", none,
      { { 200, none, 100, 100 }, { 0, shift, 100, 100 }, { -75, shift, 90, 90 }, { -25, none, 80, 80 } } },
};

struct DraggedKnob
{
    const char* name;
    const char* id;
    std::function<std::unique_ptr<juce::Slider> (tarnoaudio::ParameterManager&)> make;
    juce::Rectangle<int> bounds;
    float Step::*expected;
};

void PrintTo (const DraggedKnob& knob, std::ostream* os) { *os << knob.name; }

/** The knob where the editor puts it, and the mouse on its middle. */
class KnobModifierTest : public testing::TestWithParam<DraggedKnob>
{
protected:
    KnobModifierTest() { editor.add (*slider, GetParam().bounds); }

    float value() const { return manager.getParameterValue (GetParam().id); }

    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    uitest::HostRecorder host { processor, manager.getParameter (GetParam().id) };
    Editor editor;
    const std::unique_ptr<juce::Slider> slider = GetParam().make (manager);
    const juce::Point<float> middle = GetParam().bounds.withZeroOrigin().toFloat().getCentre();
    Mouse mouse { *slider };
};

TEST_P (KnobModifierTest, ModifierKeysChangedMidDragNeverMakeTheKnobJumpAndItStaysOneGesture)
{
    const auto& knob = GetParam();

    for (const auto& sequence : modifierSequences)
    {
        SCOPED_TRACE (sequence.name);
        manager.setParameterValue (knob.id, 40.0f);
        ASSERT_TRUE (uitest::pumpUntil ([&] { return slider->getValue() == 40.0; }));
        host.clear();

        auto at = middle;
        std::vector<float> changes;
        mouse.press (at, sequence.press);

        for (const auto& step : sequence.steps)
        {
            at.y -= static_cast<float> (step.up);
            mouse.dragTo (at, step.mods);
            EXPECT_EQ (value(), step.*knob.expected) << "after a step of " << step.up << " px up";

            if (changes.empty() ? step.*knob.expected != 40.0f : step.*knob.expected != changes.back())
                changes.push_back (step.*knob.expected);
        }

        mouse.release (at);
        const auto events = host.events();
        EXPECT_TRUE (uitest::gesturesAreWellFormed (events));
        EXPECT_EQ (countOf (events, Event::begin), 1);
        EXPECT_EQ (setValues (events), changes) << "a set of a value no step reached is a jump";
    }
}

TEST_P (KnobModifierTest, AltClickAndDoubleClickResetOnlyWhenTheyStartAGesture)
{
    const auto defaultValue = manager.getParamData (GetParam().id).defaultValue;

    // An Alt click: one gesture with the default; dragging on with Alt held,
    // then without, moves nothing.
    manager.setParameterValue (GetParam().id, 40.0f);
    host.clear();
    mouse.press (middle, alt);
    mouse.dragTo (middle.translated (0.0f, -25.0f), alt);
    mouse.dragTo (middle.translated (0.0f, -50.0f));
    mouse.release (middle.translated (0.0f, -50.0f));
    EXPECT_EQ (value(), defaultValue);
    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, defaultValue }, { Event::end } }));

    // A double click: the second click resets, in a gesture of its own.
    manager.setParameterValue (GetParam().id, 40.0f);
    host.clear();
    mouse.press (middle);
    mouse.release (middle);
    mouse.press (middle, {}, 2);
    mouse.release (middle, 2);
    mouse.doubleClick (middle);
    EXPECT_EQ (value(), defaultValue);
    const auto events = host.events();
    EXPECT_TRUE (uitest::gesturesAreWellFormed (events));
    EXPECT_EQ (setValues (events), std::vector<float> { defaultValue });
}

INSTANTIATE_TEST_SUITE_P (Knobs, KnobModifierTest, testing::Values (
    DraggedKnob { "Rotary", "drive",
                  [] (tarnoaudio::ParameterManager& m) { return std::make_unique<tarnoaudio::RotarySlider> (m, "drive", "drive"); },
                  { 204, 330, 58, 58 }, &Step::rotary },
    DraggedKnob { "Round", "compression",
                  [] (tarnoaudio::ParameterManager& m) { return std::make_unique<tarnoaudio::RoundSlider> (m, "compression", "heat"); },
                  { 176, 178, 118, 118 }, &Step::round }),
    [] (const testing::TestParamInfo<DraggedKnob>& k) { return std::string (k.param.name); });

// The gain thumb follows the arc whatever keys are held: the same drag with
// keys pressed and released on the way sends what it sends without them.
TEST (CurvedSliderModifiers, KeysChangedMidDragChangeNothing)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    uitest::HostRecorder host (processor, manager.getParameter ("in_gain"));
    Editor editor;
    tarnoaudio::CurvedSlider slider (manager, "in_gain", "in", false);
    editor.add (slider, { 118, 122, 230, 230 });
    Mouse mouse (slider);

    const auto drag = [&] (std::initializer_list<juce::ModifierKeys> keys)
    {
        manager.setParameterValue ("in_gain", 0.0f);
        host.clear();
        const juce::Point<float> thumb { 7.0f, 115.0f };    // at 0 dB, 9 o'clock
        mouse.press (thumb, *keys.begin());
        auto at = thumb;

        for (const auto mods : keys)
            mouse.dragTo (at += juce::Point<float> (3.0f, -12.0f), mods);

        mouse.release (at);
        return host.events();
    };

    const auto plain = drag ({ none, none, none, none, none });
    ASSERT_EQ (countOf (plain, Event::set), 5);
    EXPECT_EQ (drag ({ shiftAlt, shift, alt, none, ctrl }), plain);
    EXPECT_EQ (drag ({ none, alt, shiftAlt, alt, none }), plain);
}
} // namespace
