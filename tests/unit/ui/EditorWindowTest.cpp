#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/UiTestSupport.h"
#include "unit/ui/WindowTestSupport.h"

#include "ui/help/ComponentProperties.h"
#include "ui/window/BackgroundImages.h"

#include <limits>

using Editor = TarnoAudioAudioProcessorEditor;
using namespace windowtest;

namespace
{
class EditorWindow : public coretest::ProcessorFixture
{
protected:
    void setScheme (float value) { manager.setParameterValue ("colour_scheme", value); }

    static bool showsLight (Editor& editor) { return dynamic_cast<LightLookAndFeel*> (&editor.getLookAndFeel()) != nullptr; }
    static bool showsDark (Editor& editor) { return dynamic_cast<DarkLookAndFeel*> (&editor.getLookAndFeel()) != nullptr; }

    /** What the window itself paints, its background: the content left out. */
    static juce::Image paint (Editor& editor)
    {
        auto& content = *findChild<TarnoAudioEditorComponent> (editor);
        content.setVisible (false);
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        content.setVisible (true);
        return image;
    }
};

//==============================================================================
struct ScaleCase
{
    const char* name;
    juce::var stored;   // void: no property at all
    int width, height;
};

const ScaleCase scaleCases[] {
    { "missing", {}, 470, 588 },
    { "0.5", 0.5, 470, 588 },
    { "1.0", 1.0, 470, 588 },
    { "1.3", 1.3, 611, 764 },
    { "2.0", 2.0, 940, 1176 },
    { "3.0", 3.0, 940, 1176 },
    { "NaN", std::numeric_limits<double>::quiet_NaN(), 470, 588 },
    { "+inf", std::numeric_limits<double>::infinity(), 470, 588 },
    { "-inf", -std::numeric_limits<double>::infinity(), 470, 588 },
    { "a string", "1.5", 470, 588 },
    { "absurd", 1.0e12, 470, 588 },
    { "negative", -2.0, 470, 588 },
};

// The scale comes from outside: a state block from the host (which refuses
// blocks with non-finite values whole) or anything else that put it in the
// tree. Either way the window opens at a sane size and stores the scale it
// shows, the height over 588 in single precision.
TEST (EditorWindowScale, OpensAtTheStoredScaleAndStoresTheScaleItShows)
{
    for (const auto& c : scaleCases)
    {
        SCOPED_TRACE (c.name);

        for (const bool fromStateBlock : { true, false })
        {
            SCOPED_TRACE (fromStateBlock ? "from a state block" : "written into the tree");
            TarnoAudioAudioProcessor processor;
            auto& manager = processor.getParameterManager();

            if (fromStateBlock)
            {
                auto tree = coretest::toTree (tbtest::saveState (processor));

                if (c.stored.isVoid())
                    tree.removeProperty (scaleId, nullptr);
                else
                    tree.setProperty (scaleId, c.stored, nullptr);

                const auto block = coretest::toBlock (tree);
                processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            }
            else
            {
                manager.withStateTree ([&c] (juce::ValueTree& state) {
                    if (c.stored.isVoid())
                        state.removeProperty (scaleId, nullptr);
                    else
                        state.setProperty (scaleId, c.stored, nullptr);
                });
            }

            const Editor editor (processor);
            EXPECT_EQ (editor.getWidth(), c.width);
            EXPECT_EQ (editor.getHeight(), c.height);

            const auto stored = storedScale (processor);
            ASSERT_TRUE (stored.isDouble());
            EXPECT_EQ (static_cast<double> (stored), static_cast<double> (static_cast<float> (c.height) / 588.0f));
        }
    }

    // Not the 1.3 it opened with: what a 764 pixel high window shows.
    EXPECT_NEAR (static_cast<double> (764.0f / 588.0f), 1.2993197, 1.0e-7);
}

TEST_F (EditorWindow, ZoomingScalesTheContentWithoutLayingItOutAgain)
{
    Editor editor (processor);
    auto* content = findChild<TarnoAudioEditorComponent> (editor);
    auto* corner = findChild<tarnoaudio::ResizeCorner> (editor);
    ASSERT_NE (content, nullptr);
    ASSERT_NE (corner, nullptr);

    struct ResizeCounter : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
        int resizes = 0;
    } counter;
    content->addComponentListener (&counter);

    struct Zoom
    {
        int width, height;
        float scale;
        juce::Rectangle<int> corner;   // 17 x 17 at scale 1, in the bottom right corner
    };

    for (const auto& zoom : { Zoom { 705, 882, 1.5f, { 679, 856, 25, 25 } },
                              Zoom { 940, 1176, 2.0f, { 906, 1142, 34, 34 } },
                              Zoom { 470, 588, 1.0f, { 453, 571, 17, 17 } } })
    {
        SCOPED_TRACE (zoom.height);
        editor.setSize (zoom.width, zoom.height);
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 470, 588));
        EXPECT_TRUE (content->getTransform() == juce::AffineTransform::scale (zoom.scale));
        EXPECT_EQ (content->getBoundsInParent(), editor.getLocalBounds());
        EXPECT_EQ (corner->getBounds(), zoom.corner);
        EXPECT_EQ (static_cast<double> (storedScale (processor)), static_cast<double> (zoom.scale));
    }

    EXPECT_EQ (counter.resizes, 0);
    content->removeComponentListener (&counter);
}

TEST_F (EditorWindow, DraggingTheCornerKeepsTheRatioWithinTheLimits)
{
    Editor editor (processor);
    juce::Component* corner = findChild<tarnoaudio::ResizeCorner> (editor);   // its mouse handlers are public there
    ASSERT_NE (corner, nullptr);

    struct Drag
    {
        int dx, dy;
        int width, height;   // 0: anything at the ratio within the limits
    };

    const Drag drags[] {
        { 1000, 1000, 940, 1176 },
        { -1000, -1000, 470, 588 },
        { 235, 294, 705, 882 },
        { 5000, 0, 940, 1176 },
        { 0, 5000, 940, 1176 },
        { -300, 2000, 0, 0 },
        { 120, 0, 0, 0 },
        { 0, 150, 0, 0 },
        { 37, -11, 0, 0 },
    };

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (juce::String (drag.dx) + ", " + juce::String (drag.dy));
        editor.setSize (470, 588);

        const juce::Point<float> grab { 8.0f, 8.0f };
        const auto to = grab + juce::Point<int> (drag.dx, drag.dy).toFloat();
        corner->mouseDown (uitest::mouseEvent (corner, grab, {}, 1, grab));
        corner->mouseDrag (uitest::mouseEvent (corner, to, juce::ModifierKeys::leftButtonModifier, 1, grab));
        corner->mouseUp (uitest::mouseEvent (corner, to, {}, 1, grab));

        const auto w = editor.getWidth(), h = editor.getHeight();

        if (drag.width != 0)
        {
            EXPECT_EQ (w, drag.width);
            EXPECT_EQ (h, drag.height);
        }

        EXPECT_GE (w, 470);
        EXPECT_LE (w, 940);
        EXPECT_GE (h, 588);
        EXPECT_LE (h, 1176);
        EXPECT_LE (std::abs (w * 588 - h * 470), 588) << w << " x " << h << " is off the ratio by more than a pixel";
        EXPECT_EQ (static_cast<double> (storedScale (processor)), static_cast<double> (static_cast<float> (h) / 588.0f));
    }
}

//==============================================================================
TEST_F (EditorWindow, SchemeChangedOnTheMessageThreadSwitchesAtOnceWithItsBackground)
{
    manager.withStateTree ([] (juce::ValueTree& state) { state.setProperty (scaleId, 2.0, nullptr); });
    Editor editor (processor);
    const auto dark = decodedBackground (true), light = decodedBackground (false);

    ASSERT_TRUE (showsDark (editor));
    EXPECT_EQ (agreement (paint (editor), dark, 0), 1.0);

    setScheme (1.0f);
    EXPECT_TRUE (showsLight (editor));
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor.getLookAndFeel());
    const auto painted = paint (editor);
    EXPECT_EQ (agreement (painted, light, 0), 1.0);
    EXPECT_LT (agreement (painted, dark, 8), 0.5);

    setScheme (0.0f);
    EXPECT_TRUE (showsDark (editor));
    EXPECT_EQ (agreement (paint (editor), dark, 0), 1.0);
}

TEST_F (EditorWindow, ThreadingSchemeChangedOnAnotherThreadSwitchesOnlyOnTheMessageThread)
{
    Editor editor (processor);
    ASSERT_TRUE (showsDark (editor));

    uitest::runOnOtherThread ([this] { setScheme (1.0f); });
    EXPECT_TRUE (showsDark (editor)) << "switched on the host's thread";

    ASSERT_TRUE (uitest::pumpUntil ([&] { return showsLight (editor); }));
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor.getLookAndFeel());
    EXPECT_GT (agreement (paint (editor), decodedBackground (false), 24), 0.9);
}

TEST_F (EditorWindow, OpensInTheStoredSchemeAndLeavesNoDefaultLookAndFeelBehind)
{
    setScheme (1.0f);

    {
        Editor editor (processor);
        EXPECT_TRUE (showsLight (editor));
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor.getLookAndFeel());
    }

    // JUCE's own again, not a look-and-feel that went with the editor.
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ (dynamic_cast<LightLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorWindow, PaintsTheSchemesBackgroundAtEveryScale)
{
    Editor editor (processor);

    for (const auto& [width, height] : { std::pair { 470, 588 }, std::pair { 705, 882 }, std::pair { 940, 1176 } })
    {
        SCOPED_TRACE (height);
        editor.setSize (width, height);
        const auto painted = paint (editor);
        ASSERT_EQ (painted.getBounds(), editor.getLocalBounds());
        // Rescaled artwork differs from the full size one only at sharp edges.
        EXPECT_GT (agreement (painted, decodedBackground (true), 24), 0.9);
    }
}

TEST_F (EditorWindow, DecodesEachBackgroundOnceWhateverTheResizesAndTheImageCache)
{
    Editor editor (processor);
    const juce::SharedResourcePointer<tarnoaudio::BackgroundImages> images;
    const auto pixels = [] (const juce::Image& image) { return juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).data; };

    setScheme (1.0f);
    const auto* dark = pixels (images->get (tarnoaudio::Scheme::dark));
    const auto* light = pixels (images->get (tarnoaudio::Scheme::light));

    for (int round = 0; round < 3; ++round)
    {
        for (const auto& [width, height] : { std::pair { 705, 882 }, std::pair { 940, 1176 }, std::pair { 470, 588 } })
            editor.setSize (width, height);

        setScheme (round % 2 == 0 ? 0.0f : 1.0f);
        juce::ImageCache::releaseUnusedImages();
    }

    EXPECT_EQ (pixels (images->get (tarnoaudio::Scheme::dark)), dark);
    EXPECT_EQ (pixels (images->get (tarnoaudio::Scheme::light)), light);
}

//==============================================================================
TEST_F (EditorWindow, NamesTheHostParameterOfABoundComponentOrOfItsParent)
{
    Editor editor (processor);

    juce::Component bound, childOfBound, grandchildOfBound, unbound, boundToScheme, boundToUnknown;
    bound.getProperties().set (COMPONENT_ATTACHED_PARAM_ID, "compression");
    bound.addChildComponent (childOfBound);
    childOfBound.addChildComponent (grandchildOfBound);
    boundToScheme.getProperties().set (COMPONENT_ATTACHED_PARAM_ID, "colour_scheme");
    boundToUnknown.getProperties().set (COMPONENT_ATTACHED_PARAM_ID, "no_such_parameter");

    // Its place among the host parameters, in the order hosts see them.
    int compression = -1;
    const auto hosted = coretest::hostParameters();

    for (size_t i = 0; i < hosted.size(); ++i)
        if (juce::String (hosted[i].id) == "compression")
            compression = static_cast<int> (i);

    ASSERT_EQ (compression, 4);
    ASSERT_EQ (dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[compression])->getParameterID(), "compression");

    const std::pair<juce::Component*, int> cases[] {
        { &bound, compression },
        { &childOfBound, compression },
        { &grandchildOfBound, -1 },   // one level up only
        { &unbound, -1 },
        { &boundToScheme, -1 },       // not a host parameter
        { &boundToUnknown, -1 },
    };

    for (const auto& [component, expected] : cases)
        EXPECT_EQ (editor.getControlParameterIndex (*component), expected);
}
} // namespace
