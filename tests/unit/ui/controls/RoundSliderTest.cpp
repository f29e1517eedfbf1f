/*
 * Checks a disc-shaped slider in an editor: how far its inner disc is drawn, which points of its
 * square belong to it, how a drag maps to the value and what its label shows on hover. The
 * parameter is set or dragged through a real processor, and results are read from the rendered
 * pixels, the parameter manager and the recorded host events.
 */
#include "unit/ui/controls/ControlTestSupport.h"

#include "ui/controls/RoundSlider.h"
#include "ui/help/ComponentProperties.h"
#include "ui/help/SliderAttachedLabel.h"

namespace
{
using namespace controltest;

/** The Heat disc (compression, 0..100 %, default 50) where the editor puts it. */
class RoundSliderTest : public testing::Test
{
protected:
    RoundSliderTest() { editor.add (heat, { 176, 178, 118, 118 }); }

    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    Editor editor;
    tarnoaudio::RoundSlider heat { manager, "compression", "heat" };
};

TEST_F (RoundSliderTest, InnerDiscGrowsWithTheValueFromNothingToTheWholeDisc)
{
    // The background's alpha is 0x26, or 38, and the fill's is 255, so the threshold of 127 below
    // tells the two discs apart.
    const juce::Colour background (0x26B56217), fill (0xFFB56217);    // the dark scheme's
    // The diameter is 118 * value / 100. The case of 25 gives 29.5, rounded to 30, and comes after
    // 100 so that the disc must also shrink.
    const struct { float value; int innerDiameter; } cases[] = { { 0.0f, 0 }, { 50.0f, 59 }, { 100.0f, 118 }, { 25.0f, 30 } };

    for (const auto& c : cases)
    {
        manager.setParameterValue ("compression", c.value);
        const auto image = render (heat);

        // Across the middle row: the inner disc is opaque, the outer one faint.
        int opaque = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            opaque += image.getPixelAt (x, 59).getAlpha() > 127 ? 1 : 0;

        EXPECT_NEAR (opaque, c.innerDiameter, 1) << c.value;
        EXPECT_TRUE (near (image.getPixelAt (59, 59), c.value > 0.0f ? fill : background, 4)) << c.value;
        // This point is 58 px above the centre, near the rim, so it takes the fill colour at the
        // full value alone.
        EXPECT_TRUE (near (image.getPixelAt (59, 1), c.value < 100.0f ? background : fill, 4)) << c.value;
    }
}

TEST_F (RoundSliderTest, OnlyPressesInsideTheCircleReachIt)
{
    // The radius is 59. (12, 12) is 47 px off the centre both ways, a distance of about 66, so
    // outside; (20, 20) is 39 px off both ways, about 55, so inside.
    const struct { juce::Point<int> at; bool reaches; } cases[] = {
        { { 59, 59 }, true },  { { 0, 59 }, true },   { { 117, 59 }, true }, { { 59, 0 }, true },
        { { 0, 0 }, false },   { { 117, 117 }, false }, { { 12, 12 }, false }, { { 105, 14 }, false },
        { { 20, 20 }, true },  // just inside the circle on the diagonal
    };

    for (const auto& c : cases)
    {
        // The lookup asks the components' hit tests, so a press in a corner falls through to the
        // editor behind.
        const auto* under = editor.getComponentAt (heat.getPosition() + c.at);
        EXPECT_EQ (under == &heat, c.reaches) << c.at.toString();
    }
}

TEST_F (RoundSliderTest, VerticalDragOf250PixelsCoversTheRange)
{
    uitest::HostRecorder host (processor, manager.getParameter ("compression"));
    Mouse mouse (heat);
    const juce::Point<float> middle (59.0f, 59.0f);

    mouse.press (middle);
    // Distances are given from the press point; 125 of 250 px is half the range either way from
    // the default of 50.
    mouse.dragTo (middle.translated (0, 125));     // 50 to 0
    EXPECT_EQ (manager.getParameterValue ("compression"), 0.0f);
    mouse.dragTo (middle.translated (0, -125));    // 50 to 100
    EXPECT_EQ (manager.getParameterValue ("compression"), 100.0f);
    mouse.dragTo (middle.translated (200, -125));  // sideways changes nothing
    EXPECT_EQ (manager.getParameterValue ("compression"), 100.0f);
    mouse.release (middle.translated (200, -125));

    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));
    EXPECT_EQ (countOf (host.events(), uitest::HostEvent::begin), 1);
}

TEST_F (RoundSliderTest, HoverShowsTheValueTextEvenWhenDisabled)
{
    tarnoaudio::SliderAttachedLabel label (heat);
    Mouse mouse (heat);
    // Disabled before the mouse enters. The rotary knob keeps its name in this state, while this
    // one must still show its value.
    heat.setEnabled (false);

    mouse.enter();
    EXPECT_EQ (label.getText(), "50%");
    mouse.exit();

    EXPECT_EQ (heat.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString(), "compression");
}
} // namespace
