#include "support/ComponentPaint.h"
#include "support/MessagePump.h"
#include "unit/core/CoreTestSupport.h"
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/WindowTestSupport.h"
#include "ui/window/OpenGLAvailability.h"
#include "window/PointerDriver.h"
#include "window/ScreenGrab.h"
#include "window/ScreenSize.h"

// The window on a real X display (a virtual one, started by the test's
// command): what the screen shows, read back from the X server. The same
// tests run on a display with OpenGL (Mesa's software renderer, llvmpipe)
// and on one without GLX, where JUCE's context would crash or leave the
// window black. Each runs with either use of OpenGL: on a software renderer
// the editor paints in software unless told to take any working OpenGL.
// On a desktop of scale 2 the screen has two pixels for each of the
// window's in each direction.
using namespace windowtest;

namespace
{
/** Messages delivered (paints, OpenGL frames) until the screen shows in the
    window's area what the window paints in software (its background and
    everything on it), or five seconds have passed. */
bool screenShowsTheWindow (juce::Component& window)
{
    for (int i = 0; i < 100; ++i)
    {
        tbtest::pumpMessages (50);
        const auto painted = window.createComponentSnapshot (window.getLocalBounds(), true, static_cast<float> (desktopScale()));

        if (agreement (grabComponent (window), painted, 8) > 0.99)
            return true;
    }

    return false;
}

/** The share of the window's area where the screen shows that background. */
double screenAgreesWith (const juce::Component& window, const juce::Image& background)
{
    return agreement (grabComponent (window), background, 8);
}

class WindowOnDisplay : public coretest::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (hasDisplay()) << "no X display: run under xvfb-run";
        const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (screen, nullptr);
        ASSERT_EQ (screen->scale, static_cast<double> (desktopScale())) << "the desktop is not at the scale the run gives it";
    }

    void storeScale (double scale) { manager.withStateTree ([scale] (juce::ValueTree& state) { state.setProperty (scaleId, scale, nullptr); }); }

    std::unique_ptr<TarnoAudioAudioProcessorEditor> openWindow (juce::Point<int> at = {})
    {
        auto editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (at);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }

    static juce::Rectangle<int> usableArea() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea; }
};

class EditorOnDisplay : public WindowOnDisplay,
                        public ::testing::WithParamInterface<tarnoaudio::OpenGLUse>
{
protected:
    void SetUp() override
    {
        WindowOnDisplay::SetUp();
        tarnoaudio::setOpenGLUse (GetParam());
        // Where the window shows the artwork pixel for pixel: scale 2 on a
        // 1x desktop, scale 1 on a 2x one.
        storeScale (2.0 / desktopScale());
    }

    void TearDown() override { tarnoaudio::setOpenGLUse (tarnoaudio::OpenGLUse::hardwareOnly); }

    /** Only a use that takes software renderers gets OpenGL on this display. */
    static bool expectsOpenGL()
    {
        return displayHasOpenGL() && GetParam() == tarnoaudio::OpenGLUse::softwareRenderersToo;
    }
};

TEST_P (EditorOnDisplay, ShowsItsBackgroundWithOrWithoutOpenGL)
{
    const auto editor = openWindow();
    EXPECT_EQ (editor->isRenderingWithOpenGL(), expectsOpenGL());
    EXPECT_TRUE (screenShowsTheWindow (*editor)) << "the window is not painted";
    EXPECT_GT (screenAgreesWith (*editor, decodedBackground (true)), 0.5);
}

TEST_P (EditorOnDisplay, ShowsTheOtherBackgroundAfterASchemeSwitch)
{
    const auto editor = openWindow();
    ASSERT_TRUE (screenShowsTheWindow (*editor));

    manager.setParameterValue ("colour_scheme", 1.0f);
    EXPECT_TRUE (screenShowsTheWindow (*editor));
    EXPECT_GT (screenAgreesWith (*editor, decodedBackground (false)), 0.5);
    EXPECT_LT (screenAgreesWith (*editor, decodedBackground (true)), 0.2);
}

// Each close stops the render thread before the window's parts go; a
// window closed while frames are being drawn must take nothing down.
TEST_P (EditorOnDisplay, OpensAndClosesAgainAndAgainWhileItRenders)
{
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE (round);
        auto editor = openWindow();

        for (int frame = 0; frame < round % 4; ++frame)
        {
            editor->repaint();
            tbtest::pumpMessages (20);
        }

        editor.reset();
    }

    const auto editor = openWindow();
    EXPECT_TRUE (screenShowsTheWindow (*editor));
}
/** Where a picture of the window shows the background (the artwork, to
    the last bit) and not a control. */
std::vector<juce::Point<int>> backgroundShowsIn (const juce::Image& window)
{
    const auto artwork = decodedBackground (true);
    std::vector<juce::Point<int>> points;

    if (window.getBounds() != artwork.getBounds())
        return points;

    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x)
            if (window.getPixelAt (x, y) == artwork.getPixelAt (x, y))
                points.push_back ({ x, y });

    return points;
}

/** The sum of the steps between neighbouring pixels (fine detail, which a
    blur takes away) at the points. */
double detailAt (const juce::Image& image, const std::vector<juce::Point<int>>& points)
{
    double sum = 0.0;

    for (const auto& p : points)
        if (p.x + 1 < image.getWidth())
            sum += std::abs (image.getPixelAt (p.x + 1, p.y).getBrightness() - image.getPixelAt (p.x, p.y).getBrightness());

    return sum;
}

// The window covers as many of the screen's pixels as the plug-in's own
// window at twice its size on a 1x desktop: where the background shows,
// the screen shows what that window shows, as sharp.
TEST_P (EditorOnDisplay, ShowsTheBackgroundAsSharpAsThePluginsOwnWindowOfAsManyPixels)
{
    juce::Image own;
    {
        TarnoAudioAudioProcessor anotherInstance;
        TarnoAudioAudioProcessorEditor ownWindow (anotherInstance);
        ownWindow.setSize (940, 1176);
        own = ownWindow.createComponentSnapshot (ownWindow.getLocalBounds(), true, 1.0f);
    }

    movePointerAway();
    const auto editor = openWindow();
    ASSERT_TRUE (screenShowsTheWindow (*editor));
    const auto onScreen = grabComponent (*editor);
    ASSERT_EQ (onScreen.getBounds(), own.getBounds());

    const auto background = backgroundShowsIn (own);
    ASSERT_GT (background.size(), static_cast<size_t> (940 * 1176 / 2)) << "the background shows in less than half the window";
    const auto alike = std::count_if (background.begin(), background.end(), [&] (juce::Point<int> p) {
        return tbtest::coloursAgree (onScreen.getPixelAt (p.x, p.y), own.getPixelAt (p.x, p.y), 2);
    });
    const auto share = static_cast<double> (alike) / static_cast<double> (background.size());
    const auto detail = detailAt (onScreen, background) / detailAt (own, background);
    RecordProperty ("alike", juce::String (share, 5).toStdString());
    RecordProperty ("detail", juce::String (detail, 3).toStdString());
    EXPECT_GT (share, 0.999);
    EXPECT_GT (detail, 0.98);
}

INSTANTIATE_TEST_SUITE_P (OpenGLUses, EditorOnDisplay,
                          ::testing::Values (tarnoaudio::OpenGLUse::hardwareOnly, tarnoaudio::OpenGLUse::softwareRenderersToo),
                          [] (const auto& use) { return use.param == tarnoaudio::OpenGLUse::hardwareOnly ? "HardwareOnly" : "SoftwareRenderersToo"; });

//==============================================================================
// On a screen too small for the stored size (1280 x 1024 at scale 1, or
// 2560 x 2160 at desktop scale 2, 1280 x 1080 in logical pixels) the window
// stays inside the usable area, and the corner can always be dragged back.
class EditorFitsTheDisplay : public WindowOnDisplay
{
protected:
    /** A point of the window's, in the screen's pixels as xdotool takes them. */
    static juce::String onScreen (juce::Point<int> logical)
    {
        const auto p = juce::Desktop::getInstance().getDisplays().logicalToPhysical (logical);
        return juce::String (p.x) + " " + juce::String (p.y);
    }

    /** The window, once the X server shows it; null after a fatal failure. */
    std::unique_ptr<TarnoAudioAudioProcessorEditor> openMappedWindow (juce::Point<int> at = {})
    {
        auto editor = openWindow (at);
        driver.waitUntilMapped (*editor);
        return HasFatalFailure() ? nullptr : std::move (editor);
    }

    /** The window's corner dragged, by the real pointer, to a point on the
        screen (logical pixels); waits until the release has arrived. */
    void dragCornerTo (juce::Component& window, juce::Point<int> to)
    {
        const auto grab = window.getScreenBounds().getBottomRight() - juce::Point<int> (6, 6);
        driver.runUntilReleased ("mousemove " + onScreen (grab) + " mousedown 1 mousemove " + onScreen (grab + juce::Point<int> (4, 4))
                                 + " mousemove " + onScreen (to) + " mouseup 1");
    }

    static bool waitFor (const std::function<bool()>& condition) { return PointerDriver::waitFor (condition); }

    PointerDriver driver;

    static void expectOnTheScreenAtTheRatio (const juce::Component& window)
    {
        const auto bounds = window.getScreenBounds();
        EXPECT_TRUE (usableArea().contains (bounds)) << bounds.toString() << " leaves " << usableArea().toString();
        EXPECT_LE (std::abs (bounds.getWidth() * 588 - bounds.getHeight() * 470), 588) << bounds.toString() << " is off the ratio";
    }
};

TEST_F (EditorFitsTheDisplay, AStoredSizeThatDoesNotFitOpensAtTheLargestThatDoesAndIsKept)
{
    ASSERT_LT (usableArea().getHeight(), 1176) << "the screen has room for the largest window";
    storeScale (2.0);

    {
        const auto editor = openMappedWindow();
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (waitFor ([&] { return editor->getScreenBounds().getHeight() == usableArea().getHeight(); })) << "not the largest that fits";
        expectOnTheScreenAtTheRatio (*editor);
        EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
    }

    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0) << "an open and close without a resize changed it";
}

// JUCE tells the window nothing when the screen's resolution changes: the
// window still follows, and takes the stored size back once there is room.
TEST_F (EditorFitsTheDisplay, FollowsTheScreenToALowerResolutionAndBack)
{
    storeScale (2.0);
    const auto editor = openMappedWindow();
    ASSERT_NE (editor, nullptr);
    const auto fillsTheHeight = [&] { return editor->getScreenBounds().getHeight() == usableArea().getHeight(); };
    ASSERT_TRUE (waitFor (fillsTheHeight));
    const auto before = editor->getScreenBounds();

    {
        // 900 logical pixels high: room for 719 x 900 at the ratio.
        const ScopedScreenSize lower ({ usableArea().getWidth() * desktopScale(), 900 * desktopScale() });
        ASSERT_TRUE (lower.isSet()) << "the X server refused the size";
        EXPECT_TRUE (waitFor ([&] { return usableArea().getHeight() == 900 && fillsTheHeight(); }))
            << editor->getScreenBounds().toString() << " on " << usableArea().toString();
        EXPECT_EQ (editor->getScreenBounds(), juce::Rectangle<int> (0, 0, 719, 900));
        EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
    }

    EXPECT_TRUE (waitFor ([&] { return editor->getScreenBounds() == before; })) << editor->getScreenBounds().toString();
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 2.0);
}

TEST_F (EditorFitsTheDisplay, TheCornerDraggedAsFarAsThePointerGoesStaysOnTheScreenAndComesBack)
{
    const auto editor = openMappedWindow ({ 100, 200 });
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getScreenBounds(), juce::Rectangle<int> (100, 200, 470, 588));
    const auto reachesTheBottom = [&] { return editor->getScreenBounds().getBottom() >= usableArea().getBottom() - 1; };

    // Far beyond the screen's corner: the pointer stops at its edge, the
    // window at the usable area's bottom edge (to the pixel the ratio allows).
    dragCornerTo (*editor, { 10000, 10000 });
    EXPECT_TRUE (waitFor (reachesTheBottom));
    expectOnTheScreenAtTheRatio (*editor);

    // Dragging right alone grows the height as much: it stops there too.
    editor->setSize (470, 588);
    dragCornerTo (*editor, { 10000, editor->getScreenBounds().getBottom() });
    EXPECT_TRUE (waitFor (reachesTheBottom));
    expectOnTheScreenAtTheRatio (*editor);

    // And back, to the smallest size.
    dragCornerTo (*editor, { 300, 500 });
    EXPECT_TRUE (waitFor ([&] { return editor->getScreenBounds() == juce::Rectangle<int> (100, 200, 470, 588); }));
    EXPECT_EQ (static_cast<double> (storedScale (processor)), 1.0);
}
} // namespace
