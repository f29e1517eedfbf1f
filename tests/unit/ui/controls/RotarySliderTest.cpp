/*
 * Drives one rotary knob through painted pixels, simulated mouse input and the events a host would
 * receive. Values go in through the parameter manager or the mouse, and come out as rendered
 * images, the parameter's value, label text or recorded events. The tests share a fixture that
 * builds a processor, a recorder, an editor and the knob afresh for each of them. Within a test
 * the recorder keeps collecting, so checks on its events cover everything since construction.
 */
#include "unit/ui/controls/ControlTestSupport.h"

#include "ui/controls/RotarySlider.h"
#include "ui/help/ComponentProperties.h"
#include "ui/help/SliderAttachedLabel.h"

#include "BinaryData.h"

namespace
{
using namespace controltest;
using Event = uitest::HostEvent;

/** The "sheen" knob (0..100 %, step 1, default 0) where the editor puts it. */
class RotarySliderTest : public testing::Test
{
protected:
    RotarySliderTest() { editor.add (knob, { 36, 430, 48, 48 }); }

    float value() const { return manager.getParameterValue ("eq_sheen"); }

    // Declaration order matters from here on: the manager is a reference into the processor, and
    // the knob and the mouse are built from members above them. Destruction runs in reverse, so
    // the knob goes before the editor that shows it.
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    uitest::HostRecorder host { processor, manager.getParameter ("eq_sheen") };
    Editor editor { Look::probe };
    tarnoaudio::RotarySlider knob { manager, "eq_sheen", "sheen" };
    Mouse mouse { knob };
    // The middle of the 48 px knob in its own coordinates; it has to change along with the bounds
    // given in the constructor.
    const juce::Point<float> centre { 24.0f, 24.0f };
};

TEST_F (RotarySliderTest, DotAndValueArcFollowTheValueOverTheSweep)
{
    // The dot rides on the arcs, 3.5 px inside the bounds; 270 degrees from lower left.
    const struct { float value; float dotDegrees; float valueArcShare; } cases[] = {
        { 0.0f,   225.0f, 0.0f },
        { 50.0f,  360.0f, 0.5f },
        { 100.0f, 495.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        manager.setParameterValue ("eq_sheen", c.value);
        const auto image = render (knob, 2.0f);

        const auto dot = findPixels (image, mostly (ProbeLookAndFeel::thumb));
        // The radius is 24 - 3.5 = 20.5, and the image is rendered at twice the size. At 50 % the
        // dot sits at 12 o'clock: (24, 3.5) in the knob, (48, 7) in the image.
        const auto expected = onCircle (centre, 20.5f, c.dotDegrees) * 2.0f;
        EXPECT_NEAR (dot.centre.x, expected.x, 0.5f) << c.value;
        EXPECT_NEAR (dot.centre.y, expected.y, 0.5f) << c.value;

        const auto valueArc = findPixels (image, mostly (ProbeLookAndFeel::value)).count;
        const auto track = findPixels (image, mostly (ProbeLookAndFeel::track)).count;
        // A share of all arc pixels, so neither the line width nor the render scale has to be
        // known here.
        EXPECT_NEAR (static_cast<float> (valueArc) / static_cast<float> (valueArc + track), c.valueArcShare, 0.04f) << c.value;
    }

    // Exactly one set per loop pass and no begin or end. The first pass counts too, although it
    // sets the default again.
    EXPECT_TRUE (host.events() == std::vector<Event> ({ { Event::set, 0.0f }, { Event::set, 50.0f }, { Event::set, 100.0f } }))
        << "drawing sent something";
}

TEST_F (RotarySliderTest, DragOf250PixelsCoversTheRange)
{
    const struct { const char* name; float from; juce::Point<float> by; float to; } cases[] = {
        { "up",          0.0f,   { 0.0f, -250.0f },  100.0f },
        { "right",       0.0f,   { 250.0f, 0.0f },   100.0f },
        { "half up",     0.0f,   { 0.0f, -125.0f },  50.0f },
        { "down",        100.0f, { 0.0f, 125.0f },   50.0f },
        { "up and left", 20.0f,  { -50.0f, -100.0f }, 40.0f },
        { "past the top", 80.0f, { 0.0f, -400.0f },  100.0f },
    };

    for (const auto& c : cases)
    {
        manager.setParameterValue ("eq_sheen", c.from);
        mouse.press (centre);
        mouse.dragTo (centre + c.by);
        mouse.release (centre + c.by);
        // Up and right add, down and left subtract. "up and left" nets 100 - 50 = 50 px, a fifth
        // of the range, so 20 becomes 40; "past the top" would reach 240 and stops at 100.
        EXPECT_EQ (value(), c.to) << c.name;
    }

    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));
}

TEST_F (RotarySliderTest, DisabledKnobIsDrawnAtHalfOpacityAndKeepsItsName)
{
    tarnoaudio::SliderAttachedLabel label (knob);
    // Sums the opacity of the whole picture. Layers faded one by one would come out above half
    // where they overlap: two opaque ones at 50 % give 75 %.
    const auto alphaSum = [this]
    {
        const auto image = render (knob);
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return sum;
    };

    const auto enabled = alphaSum();
    ASSERT_GT (enabled, 0.0);

    knob.setEnabled (false);
    EXPECT_NEAR (alphaSum() / enabled, 0.5, 0.02);
    mouse.enter();
    EXPECT_EQ (label.getText(), "sheen");
    mouse.exit();

    knob.setEnabled (true);
    // The sums are whole numbers below 600,000, so this tolerance accepts only an identical total.
    EXPECT_NEAR (alphaSum() / enabled, 1.0, 1.0e-9);
    mouse.enter();
    EXPECT_EQ (label.getText(), "0%");
    mouse.exit();

    // Disabled through the editor, or put into a disabled one.
    editor.setEnabled (false);
    EXPECT_NEAR (alphaSum() / enabled, 0.5, 0.02);
    // The knob's own flag stays enabled throughout; no setEnabled call accompanies the move, so
    // the fading must come from the new parent's state.
    editor.removeChildComponent (&knob);
    editor.add (knob, { 36, 430, 48, 48 });
    EXPECT_NEAR (alphaSum() / enabled, 0.5, 0.02);
    editor.setEnabled (true);
    EXPECT_NEAR (alphaSum() / enabled, 1.0, 1.0e-9);
}

TEST_F (RotarySliderTest, DrawsTheSchemesKnobImageAndRedrawsItAfterASwitch)
{
    const struct { Look look; const char* data; int size; } schemes[] = {
        { Look::dark,  BinaryData::rotary_dark_base_png,  BinaryData::rotary_dark_base_pngSize },
        { Look::light, BinaryData::rotary_light_base_png, BinaryData::rotary_light_base_pngSize },
        { Look::dark,  BinaryData::rotary_dark_base_png,  BinaryData::rotary_dark_base_pngSize },
    };

    for (const auto& scheme : schemes)
    {
        // The same knob lives through dark, light and dark again, so an image kept from the
        // previous scheme would show up here.
        editor.setLook (scheme.look);
        const auto image = render (knob, 2.0f);
        const auto knobImage = juce::ImageFileFormat::loadFrom (scheme.data, static_cast<size_t> (scheme.size));

        // Points of the knob's face, in the image's 78-pixel square and where
        // they land: the image fills the bounds less 0.23 r on each side, 4 px down.
        for (const auto at : { juce::Point<float> (39.0f, 31.0f), { 30.0f, 24.0f }, { 47.0f, 40.0f } })
        {
            const auto inset = 0.23f * 24.0f;
            const auto scale = (48.0f - 2.0f * inset) / 78.0f;
            // For (39, 31): the inset is 5.52 and the scale 36.96 / 78 = 0.474, which gives about
            // (24, 24.2) in the knob and (48, 48.4) in the doubled image.
            const auto drawnAt = (juce::Point<float> (inset, inset + 4.0f) + at * scale) * 2.0f;
            const auto drawn = pixelAt (image, drawnAt), source = knobImage.getPixelAt ((int) at.x, (int) at.y);

            EXPECT_NEAR (drawn.getRed(), source.getRed(), 12) << at.toString();
            EXPECT_NEAR (drawn.getGreen(), source.getGreen(), 12) << at.toString();
            EXPECT_NEAR (drawn.getBlue(), source.getBlue(), 12) << at.toString();
        }
    }
}

TEST_F (RotarySliderTest, NamesItsParameterAndShowsItsValueText)
{
    EXPECT_EQ (knob.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString(), "eq_sheen");

    tarnoaudio::SliderAttachedLabel label (knob);
    EXPECT_EQ (label.getText(), "sheen");
    mouse.enter();
    // Changed while the mouse rests on the knob: the label must follow without another mouse
    // event.
    manager.setParameterValue ("eq_sheen", 37.0f);
    EXPECT_EQ (label.getText(), "37%");
    mouse.exit();

    // Unbound: no parameter named, nothing sent.
    uitest::HostRecorder anyParameter (processor, nullptr);
    tarnoaudio::RotarySlider unbound (manager, {}, "spare");
    editor.add (unbound, { 0, 0, 48, 48 });
    EXPECT_FALSE (unbound.getProperties().contains (COMPONENT_ATTACHED_PARAM_ID));
    Mouse other (unbound);
    other.press (centre);
    // On the bound knob 100 px would be 40 % of the range, so silence here is not down to too
    // short a drag.
    other.dragTo (centre.translated (0, -100));
    other.release (centre.translated (0, -100));
    EXPECT_TRUE (anyParameter.events().empty());
}
} // namespace
