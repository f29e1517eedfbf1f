#include "support/MessagePump.h"
#include "unit/core/CoreTestSupport.h"
#include "unit/ui/WindowTestSupport.h"
#include "ui/window/OpenGLAvailability.h"
#include "window/ScreenGrab.h"

// The window on a real X display (a virtual one, started by the test's
// command): what the screen shows, read back from the X server. The same
// tests run on a display with OpenGL (Mesa's software renderer, llvmpipe)
// and on one without GLX, where JUCE's context would crash or leave the
// window black. Each runs with either use of OpenGL: on a software renderer
// the editor paints in software unless told to take any working OpenGL.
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
        const auto painted = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);

        if (agreement (grabScreen (window.getScreenBounds()), painted, 8) > 0.99)
            return true;
    }

    return false;
}

/** The share of the window's area where the screen shows that background. */
double screenAgreesWith (const juce::Component& window, const juce::Image& background)
{
    return agreement (grabScreen (window.getScreenBounds()), background, 8);
}

class EditorOnDisplay : public coretest::ProcessorFixture,
                        public ::testing::WithParamInterface<tarnoaudio::OpenGLUse>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (hasDisplay()) << "no X display: run under xvfb-run";
        tarnoaudio::setOpenGLUse (GetParam());
        // Scale 2, where the window shows the artwork pixel for pixel.
        manager.withStateTree ([] (juce::ValueTree& state) { state.setProperty (scaleId, 2.0, nullptr); });
    }

    std::unique_ptr<TarnoAudioAudioProcessorEditor> openWindow()
    {
        auto editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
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
INSTANTIATE_TEST_SUITE_P (OpenGLUses, EditorOnDisplay,
                          ::testing::Values (tarnoaudio::OpenGLUse::hardwareOnly, tarnoaudio::OpenGLUse::softwareRenderersToo),
                          [] (const auto& use) { return use.param == tarnoaudio::OpenGLUse::hardwareOnly ? "HardwareOnly" : "SoftwareRenderersToo"; });
} // namespace
