/*
 * Destroys each kind of slider in the middle of a drag and checks that the host still receives the
 * end of the gesture. One parameterised test takes its control, bounds and mouse path from a Kind,
 * so a further control needs just another entry in the list at the end.
 */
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

// Each path must be long enough to change the value, or no set would be recorded. The names become
// part of the test names, so they must be unique and free of spaces.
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
} // namespace
