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
/** A screen with room for the window at every scale, whatever the machine's. */
juce::Displays::Display roomyScreen() { return display ({ 0, 0, 3840, 2160 }); }

class EditorWindow : public coretest::ProcessorFixture
{
protected:
    void setScheme (float value) { manager.setParameterValue ("colour_scheme", value); }
    void storeScale (double scale) { manager.withStateTree ([scale] (juce::ValueTree& state) { state.setProperty (scaleId, scale, nullptr); }); }

    // The scheme is recognised by the type of the look that the editor carries, not by the
    // parameter, so these tell what is shown and not what was asked for.
    static bool showsLight (Editor& editor) { return dynamic_cast<LightLookAndFeel*> (&editor.getLookAndFeel()) != nullptr; }
    static bool showsDark (Editor& editor) { return dynamic_cast<DarkLookAndFeel*> (&editor.getLookAndFeel()) != nullptr; }

    /** What the window itself paints, its background: the content and the
        resize corner left out; at a scale, as a screen of that many pixels
        per unit shows it. */
    static juce::Image paint (Editor& editor, float scale = 1.0f)
    {
        auto& content = *findChild<TarnoAudioEditorComponent> (editor);
        auto& corner = *findChild<tarnoaudio::ResizeCorner> (editor);
        content.setVisible (false);
        corner.setVisible (false);
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
        content.setVisible (true);
        corner.setVisible (true);
        return image;
    }

    /** A drag of the resize corner by so many pixels, as the mouse makes it. */
    static void dragCorner (Editor& editor, juce::Point<int> by)
    {
        juce::Component* corner = findChild<tarnoaudio::ResizeCorner> (editor);   // its mouse handlers are public there
        const juce::Point<float> grab { 8.0f, 8.0f };
        const auto to = grab + by.toFloat();
        corner->mouseDown (uitest::mouseEvent (corner, grab, {}, 1, grab));
        corner->mouseDrag (uitest::mouseEvent (corner, to, juce::ModifierKeys::leftButtonModifier, 1, grab));
        corner->mouseUp (uitest::mouseEvent (corner, to, {}, 1, grab));
    }

    static juce::Point<int> sizeOf (const Editor& editor) { return { editor.getWidth(), editor.getHeight() }; }

    /** The largest size the resize corner and the host may ask for. */
    static juce::Point<int> getMaximumSize (Editor& editor)
    {
        const auto& limits = *editor.getConstrainer();
        return { limits.getMaximumWidth(), limits.getMaximumHeight() };
    }

    ScopedDisplays screens { roomyScreen() };
};

/** The share of pixels of two images of one size that agree to within the
    tolerance in every channel; 0 for images of different sizes. */
double alike (const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (a.getBounds() != b.getBounds() || a.isNull())
        return 0.0;

    int agreeing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            agreeing += tbtest::coloursAgree (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance);
        }

    return static_cast<double> (agreeing) / (a.getWidth() * a.getHeight());
}

//==============================================================================
struct ScaleCase
{
    const char* name;
    juce::var stored;   // void: no property at all
    int width, height;
};

// Usable scales are held between 1 and 2: 0.5 opens at 470 x 588 and 3.0 at 940 x 1176. 1.3 gives
// 611 wide and 764.4 high, which becomes 764. Values that are no plausible scale open at 1, so
// 1.0e12 gives the smallest window and not the largest.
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
            const ScopedDisplays screens { roomyScreen() };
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
        // Called for moves too, so only real size changes are counted.
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
        int resizes = 0;
    } counter;
    // Added after the editor has opened, so the first layout is not counted.
    content->addComponentListener (&counter);

    struct Zoom
    {
        int width, height;
        float scale;
        juce::Rectangle<int> corner;   // 17 x 17 at scale 1, in the bottom right corner
    };

    // At 1.5 the corner's 453, 571, 17 and 17 become 679.5, 856.5, 25.5 and 25.5, and the halves
    // are dropped. The last step returns to scale 1 to show that zooming leaves nothing behind.
    for (const auto& zoom : { Zoom { 705, 882, 1.5f, { 679, 856, 25, 25 } },
                              Zoom { 940, 1176, 2.0f, { 906, 1142, 34, 34 } },
                              Zoom { 470, 588, 1.0f, { 453, 571, 17, 17 } } })
    {
        SCOPED_TRACE (zoom.height);
        editor.setSize (zoom.width, zoom.height);
        // The content keeps its design size at every zoom; the transform alone makes it fill the
        // window.
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 470, 588));
        EXPECT_TRUE (content->getTransform() == juce::AffineTransform::scale (zoom.scale));
        EXPECT_EQ (content->getBoundsInParent(), editor.getLocalBounds());
        EXPECT_EQ (corner->getBounds(), zoom.corner);
        EXPECT_EQ (static_cast<double> (storedScale (processor)), static_cast<double> (zoom.scale));
    }

    EXPECT_EQ (counter.resizes, 0);
    // The counter is destroyed before the editor, so it must not stay registered.
    content->removeComponentListener (&counter);
}

TEST_F (EditorWindow, DraggingTheCornerKeepsTheRatioWithinTheLimits)
{
    Editor editor (processor);
    ASSERT_NE (findChild<tarnoaudio::ResizeCorner> (editor), nullptr);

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
        dragCorner (editor, { drag.dx, drag.dy });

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
    // At scale 2 the window is as large as the artwork. Nothing is rescaled, so the background can
    // be compared with no tolerance at all.
    manager.withStateTree ([] (juce::ValueTree& state) { state.setProperty (scaleId, 2.0, nullptr); });
    Editor editor (processor);
    const auto dark = decodedBackground (true), light = decodedBackground (false);

    ASSERT_TRUE (showsDark (editor));
    EXPECT_EQ (agreement (paint (editor), dark, 0), 1.0);

    setScheme (1.0f);
    EXPECT_TRUE (showsLight (editor));
    // Compared by address: the default must be the editor's very own look, not another one of the
    // same type.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor.getLookAndFeel());
    const auto painted = paint (editor);
    EXPECT_EQ (agreement (painted, light, 0), 1.0);
    // Shows that the comparison can tell the two backgrounds apart, without which the match above
    // would mean little.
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
        // The inner block destroys the editor, so the checks after it see what it leaves behind.
        Editor editor (processor);
        EXPECT_TRUE (showsLight (editor));
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor.getLookAndFeel());
    }

    // JUCE's own again, not a look-and-feel that went with the editor.
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // A look derived from V4 would also pass the check above, so the light look is ruled out by
    // its type.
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
    // Shares one instance with every other pointer of this kind in the process and keeps it alive
    // for the whole test.
    const juce::SharedResourcePointer<tarnoaudio::BackgroundImages> images;
    // The address of the pixel memory identifies a decoded image. It is only compared, never read
    // through.
    const auto pixels = [] (const juce::Image& image) { return juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).data; };

    setScheme (1.0f);
    const auto* dark = pixels (images->get (tarnoaudio::Scheme::dark));
    const auto* light = pixels (images->get (tarnoaudio::Scheme::light));

    // The rounds switch to dark, light and dark again, each after three resizes, so both
    // backgrounds are needed repeatedly.
    for (int round = 0; round < 3; ++round)
    {
        for (const auto& [width, height] : { std::pair { 705, 882 }, std::pair { 940, 1176 }, std::pair { 470, 588 } })
            editor.setSize (width, height);

        setScheme (round % 2 == 0 ? 0.0f : 1.0f);
        // Drops cached images that nobody else holds. A background kept only in JUCE's cache would
        // have to be decoded again, most likely at another address.
        juce::ImageCache::releaseUnusedImages();
    }

    EXPECT_EQ (pixels (images->get (tarnoaudio::Scheme::dark)), dark);
    EXPECT_EQ (pixels (images->get (tarnoaudio::Scheme::light)), light);
}

//==============================================================================
// On a screen of more pixels than the window's logical size (a desktop or a
// host scale) the background has the screen's pixels: the window shows what
// the plug-in shows at that many pixels on a 1x screen, not an enlargement.
TEST_F (EditorWindow, TheBackgroundHasTheScreensPixels)
{
    struct Case
    {
        const char* name;
        double desktopScale;
        float hostScale;
        int width, height;       // the window, in its own units
        int pixelWidth, pixelHeight;
    };

    const Case cases[] {
        { "desktop scale 2", 2.0, 1.0f, 470, 588, 940, 1176 },
        { "host scale 2", 1.0, 2.0f, 470, 588, 940, 1176 },
        { "host scale 1.5", 1.0, 1.5f, 470, 588, 705, 882 },
        { "desktop scale 1.5, a size a host gave", 1.5, 1.0f, 600, 750, 900, 1125 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // What the plug-in shows at those pixels on a 1x screen.
        juce::Image ownImage[2];
        {
            Editor own (processor);

            for (const auto dark : { true, false })
            {
                setScheme (dark ? 0.0f : 1.0f);
                own.setSize (c.pixelWidth, c.pixelHeight);
                ownImage[dark ? 0 : 1] = paint (own);
            }
        }

        const ScopedDisplays scaled { display ({ 0, 0, 2560, 1440 }, c.desktopScale) };
        Editor editor (processor);
        editor.setSize (c.width, c.height);
        editor.setScaleFactor (c.hostScale);
        const auto screenScale = static_cast<float> (c.desktopScale) * c.hostScale;

        for (const auto dark : { true, false })
        {
            SCOPED_TRACE (dark ? "dark" : "light");
            setScheme (dark ? 0.0f : 1.0f);
            const auto shown = paint (editor, screenScale);
            // At 1.5 JUCE's clip blends the window's last column by a step or two.
            EXPECT_EQ (alike (shown, ownImage[dark ? 0 : 1], 2), 1.0);
        }
    }
}

// Beyond the artwork's own pixels JUCE enlarges it: the window never holds
// more than the artwork has.
TEST_F (EditorWindow, TheBackgroundNeverHasMorePixelsThanTheArtwork)
{
    storeScale (2.0);
    Editor editor (processor);
    editor.setScaleFactor (2.0f);
    const auto shown = paint (editor, 2.0f);
    ASSERT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, 1880, 2352));
    // A plain enlargement of the artwork, 2 x 2 screen pixels per artwork pixel.
    EXPECT_GT (agreement (shown, decodedBackground (true), 24), 0.9);
}

//==============================================================================
// The window never grows beyond the usable area of the display it is on, at
// its ratio; a stored size that does not fit opens at the largest that does
// and is kept for a display with room for it.
TEST_F (EditorWindow, OpensAtTheLargestSizeTheDisplayHasRoomForAndKeepsTheStoredScale)
{
    struct Case
    {
        const char* name;
        juce::Displays::Display screen;
        double stored;
        int width, height;
        double storedAfter;
    };

    const Case cases[] {
        { "1280 x 1024", display ({ 0, 0, 1280, 1024 }), 2.0, 819, 1024, 2.0 },
        { "2560 x 2160 at desktop scale 2", display ({ 0, 0, 1280, 1080 }, 2.0), 2.0, 863, 1080, 2.0 },
        { "a panel along the top", display ({ 0, 0, 1280, 1024 }, 1.0, { 0, 40, 1280, 984 }), 2.0, 787, 984, 2.0 },
        { "narrow", display ({ 0, 0, 800, 1280 }), 2.0, 800, 1001, 2.0 },
        { "room for the stored size", display ({ 0, 0, 1280, 1024 }), 1.5, 705, 882, 1.5 },
        { "less room than the smallest size", display ({ 0, 0, 512, 384 }, 2.0), 2.0, 470, 588, 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storeScale (c.stored);

        {
            const ScopedDisplays small { c.screen };
            const Editor editor (processor);
            EXPECT_EQ (sizeOf (editor), juce::Point<int> (c.width, c.height));
            EXPECT_EQ (static_cast<double> (storedScale (processor)), c.storedAfter);
        }

        EXPECT_EQ (static_cast<double> (storedScale (processor)), c.storedAfter) << "closing changed it";
        const Editor editor (processor);
        EXPECT_EQ (editor.getHeight(), juce::roundToInt (588.0 * c.storedAfter)) << "opened on a screen with room";
    }
}

TEST_F (EditorWindow, DraggingTheCornerNeverTakesItOffTheDisplay)
{
    const ScopedDisplays small { display ({ 0, 0, 1280, 1024 }) };

    struct Drag
    {
        juce::Point<int> windowAt, by;
        int width, height;
    };

    const Drag drags[] {
        { { 0, 0 }, { 3000, 3000 }, 819, 1024 },
        { { 0, 0 }, { 3000, 0 }, 819, 1024 },
        { { 200, 300 }, { 3000, 3000 }, 579, 724 },   // to the bottom edge
        { { 700, 0 }, { 3000, 3000 }, 580, 726 },     // to the right edge
        { { 900, 700 }, { 3000, 3000 }, 470, 588 },   // already past it: no larger than the smallest
    };

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.windowAt.toString() + " by " + drag.by.toString());
        Editor editor (processor);
        editor.setBounds (drag.windowAt.x, drag.windowAt.y, 470, 588);
        dragCorner (editor, drag.by);
        EXPECT_EQ (sizeOf (editor), juce::Point<int> (drag.width, drag.height));
        EXPECT_EQ (static_cast<double> (storedScale (processor)), static_cast<double> (static_cast<float> (drag.height) / 588.0f))
            << "the user's drag stores the scale it gives";

        // A host asks through the same limits, which end at the display's size.
        editor.setBoundsConstrained (editor.getBounds().withSize (940, 1176));
        EXPECT_EQ (sizeOf (editor), juce::Point<int> (819, 1024));
    }
}

// What the window holding the editor adds (a title bar, a strip of the
// application's) must fit too: an application's window, as the
// Standalone's, that takes the editor's size and adds a bar of 40 above it.
TEST_F (EditorWindow, TheWindowAroundItFitsTheDisplayToo)
{
    struct ApplicationWindow : juce::Component, juce::ComponentListener
    {
        explicit ApplicationWindow (Editor& e) : editor (e)
        {
            editor.addComponentListener (this);
            addAndMakeVisible (editor);
            componentMovedOrResized (editor, false, true);
        }

        ~ApplicationWindow() override { editor.removeComponentListener (this); }

        void componentMovedOrResized (juce::Component&, bool, bool) override
        {
            editor.setTopLeftPosition (0, 40);
            setSize (editor.getWidth(), editor.getHeight() + 40);
        }

        Editor& editor;
    };

    const ScopedDisplays small { display ({ 0, 0, 1280, 1024 }) };
    storeScale (2.0);
    Editor editor (processor);
    ApplicationWindow window (editor);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 787, 1024));
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (787, 984));
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);

    dragCorner (editor, { 3000, 3000 });
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 787, 1024)) << "the corner took the window off the display";
}

TEST_F (EditorWindow, TakesTheSizeOfEachDisplayItIsMovedToAndGivesTheStoredSizeBack)
{
    const ScopedDisplays two { display ({ 0, 0, 2560, 1440 }), display ({ 2560, 0, 1280, 1024 }, 1.0) };
    storeScale (2.0);
    Editor editor (processor);
    editor.setTopLeftPosition (100, 100);
    ASSERT_EQ (sizeOf (editor), juce::Point<int> (940, 1176));

    editor.setTopLeftPosition (2600, 0);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return sizeOf (editor) == juce::Point<int> (819, 1024); })) << sizeOf (editor).toString();
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
    EXPECT_EQ (getMaximumSize (editor), juce::Point<int> (819, 1024));

    editor.setTopLeftPosition (100, 100);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return sizeOf (editor) == juce::Point<int> (940, 1176); })) << sizeOf (editor).toString();
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
}

TEST_F (EditorWindow, OnADisplayOfAnotherScaleTheBackgroundTakesItsPixels)
{
    const ScopedDisplays two { display ({ 0, 0, 2560, 1440 }), display ({ 2560, 0, 1280, 1080 }, 2.0) };
    Editor editor (processor);
    const auto artwork = decodedBackground (true);
    EXPECT_LT (alike (paint (editor, 2.0f), artwork, 1), 0.9) << "the 1x screen has only half the pixels";

    editor.setTopLeftPosition (2600, 0);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return alike (paint (editor, 2.0f), artwork, 1) == 1.0; }));
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (470, 588));
}

// A host's scale enlarges the window on the screen: its limits shrink by as much.
TEST_F (EditorWindow, AHostsScaleShrinksTheLimitsByAsMuch)
{
    const ScopedDisplays screen { display ({ 0, 0, 2560, 1600 }) };
    storeScale (2.0);
    Editor editor (processor);
    ASSERT_EQ (sizeOf (editor), juce::Point<int> (940, 1176));

    editor.setScaleFactor (2.0f);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return sizeOf (editor) == juce::Point<int> (639, 800); })) << sizeOf (editor).toString();
    EXPECT_EQ (getMaximumSize (editor), juce::Point<int> (639, 800));
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);

    editor.setScaleFactor (1.0f);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return sizeOf (editor) == juce::Point<int> (940, 1176); })) << sizeOf (editor).toString();
}

//==============================================================================
/** How long to deliver messages for a change only the window's look at its
    display (once a second) finds. */
constexpr int displayLookedAtMilliseconds = 3000;

// JUCE tells no component that a display changed (a new resolution, a
// panel, a monitor unplugged): the window follows its display all the
// same, keeps the stored scale and takes it back once there is room.
TEST_F (EditorWindow, FollowsItsDisplayWhenTheDisplayItselfChanges)
{
    struct Case
    {
        const char* name;
        std::initializer_list<juce::Displays::Display> before, after;
        int width, height;   // in the display after: the largest at the ratio in its height
    };

    const Case cases[] {
        { "a lower resolution", { display ({ 0, 0, 2560, 1440 }) }, { display ({ 0, 0, 1280, 1024 }) }, 819, 1024 },
        { "a panel along the top", { display ({ 0, 0, 1920, 1200 }) },
          { display ({ 0, 0, 1920, 1200 }, 1.0, { 0, 40, 1920, 1160 }) }, 927, 1160 },
        { "a desktop scale of 2", { display ({ 0, 0, 2560, 1440 }) }, { display ({ 0, 0, 1280, 720 }, 2.0) }, 576, 720 },
        { "its monitor unplugged", { display ({ 0, 0, 2560, 1440 }), display ({ 2560, 0, 1280, 1024 }) },
          { display ({ 0, 0, 1280, 1024 }) }, 819, 1024 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        storeScale (2.0);
        const ScopedDisplays before { c.before };
        Editor editor (processor);
        editor.setTopLeftPosition (0, 0);
        ASSERT_EQ (sizeOf (editor), juce::Point<int> (940, 1176));

        {
            const ScopedDisplays after { c.after };
            EXPECT_TRUE (uitest::pumpUntil ([&] { return sizeOf (editor) == juce::Point<int> (c.width, c.height); }, displayLookedAtMilliseconds))
                << sizeOf (editor).toString();
            EXPECT_EQ (getMaximumSize (editor), juce::Point<int> (c.width, c.height));
            EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
        }

        EXPECT_TRUE (uitest::pumpUntil ([&] { return sizeOf (editor) == juce::Point<int> (940, 1176); }, displayLookedAtMilliseconds))
            << "not given back: " << sizeOf (editor).toString();
        EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
    }
}

TEST_F (EditorWindow, TheBackgroundFollowsANewScaleOfItsDisplay)
{
    Editor editor (processor);
    const auto artwork = decodedBackground (true);
    ASSERT_LT (alike (paint (editor, 2.0f), artwork, 1), 0.9) << "the 1x screen has only half the pixels";

    const ScopedDisplays scaled { display (roomyScreen().totalArea, 2.0) };
    EXPECT_TRUE (uitest::pumpUntil ([&] { return alike (paint (editor, 2.0f), artwork, 1) == 1.0; }, displayLookedAtMilliseconds));
}

//==============================================================================
/** A host's window around the editor that answers each size the editor
    asks for later, with its own rounding of its scale one pixel off in
    each direction, and gives the editor that size as it takes it, as
    JUCE's VST3 wrapper passes a host's answer on. */
class RoundingHostWindow final : public juce::Component,
                                 private juce::ComponentListener,
                                 private juce::AsyncUpdater
{
public:
    explicit RoundingHostWindow (Editor& e) : editor (e)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        editor.addComponentListener (this);
        triggerAsyncUpdate();
    }

    ~RoundingHostWindow() override { editor.removeComponentListener (this); }

    int answers = 0;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized && ! answering)
            triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        const juce::ScopedValueSetter<bool> inside (answering, true);
        ++answers;
        setSize (editor.getWidth() + 1, editor.getHeight() + 1);
    }

    void resized() override
    {
        if (answering)
            editor.setSize (getWidth(), getHeight());
    }

    Editor& editor;
    bool answering = false;
};

// A host's answer to the size the display forced, off by its rounding, is
// no choice of the user's: the stored scale stays. A size of the host's
// own is stored.
TEST_F (EditorWindow, AHostsSizeOffTheForcedOneByItsRoundingKeepsTheStoredScale)
{
    struct Answer
    {
        const char* name;
        int width, height;
        double storedAfter;
    };

    const Answer answers[] {
        { "a pixel larger", 820, 1025, 2.0 },
        { "a pixel smaller", 818, 1023, 2.0 },
        { "two pixels taller", 819, 1026, 2.0 },
        { "a pixel narrower", 818, 1024, 2.0 },
        { "a size of its own", 705, 882, 1.5 },
        { "three pixels smaller", 816, 1021, static_cast<double> (1021.0f / 588.0f) },
    };

    const ScopedDisplays small { display ({ 0, 0, 1280, 1024 }) };

    for (const auto& answer : answers)
    {
        SCOPED_TRACE (answer.name);
        storeScale (2.0);
        Editor editor (processor);
        ASSERT_EQ (sizeOf (editor), juce::Point<int> (819, 1024));

        editor.setSize (answer.width, answer.height);
        EXPECT_EQ (static_cast<double> (storedScale (processor)), answer.storedAfter);
    }
}

// The host's answer is kept: forcing the size again would only be answered
// the same way, at every move of the host's window. Once the display has
// room the stored size comes back.
TEST_F (EditorWindow, KeepsAHostsRoundedAnswerAndGivesTheStoredSizeBackOnceThereIsRoom)
{
    std::optional<ScopedDisplays> small;
    small.emplace (std::initializer_list<juce::Displays::Display> { display ({ 0, 0, 1280, 1024 }) });
    storeScale (2.0);
    Editor editor (processor);
    RoundingHostWindow host (editor);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return host.answers == 1; }));
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (820, 1025));

    for (int step = 1; step <= 5; ++step)
    {
        host.setTopLeftPosition (step * 10, 0);
        tbtest::pumpMessages (20);
        ASSERT_EQ (editor.getScreenPosition(), juce::Point<int> (step * 10, 0)) << "the move did not reach the editor";
    }

    EXPECT_EQ (host.answers, 1) << "the editor asked for the forced size again";
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (820, 1025));
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);

    small.reset();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return host.answers == 2; }, displayLookedAtMilliseconds));
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (941, 1177)) << "not the stored size, as the host rounds it";
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
}

//==============================================================================
TEST_F (EditorWindow, NamesTheHostParameterOfABoundComponentOrOfItsParent)
{
    Editor editor (processor);

    // None of these belongs to the editor; the lookup has to work from the component's properties
    // and its parent alone.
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

    // Also stops the test if the search above found nothing and left -1.
    ASSERT_EQ (compression, 4);
    // Makes sure that the processor really has this parameter at that place, so the expected index
    // does not rest on the test's own list.
    ASSERT_EQ (dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[compression])->getParameterID(), "compression");

    // -1 means no host parameter. A child takes the index of its direct parent, and a known id
    // still gives -1 when the parameter is hidden from the host.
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
