#include "support/MessagePump.h"
#include "unit/core/CoreTestSupport.h"
#include "unit/ui/WindowTestSupport.h"
#include "window/ScreenGrab.h"

#include <cstdlib>

// The window on a real X display (a virtual one, started by the test's
// command): what the screen shows, read back from the X server. The same
// tests run on a display with OpenGL and on one without GLX, where JUCE's
// context would crash or leave the window black.
using namespace windowtest;

namespace
{
bool displayHasOpenGL()
{
    const auto* expected = std::getenv ("TB_EXPECT_OPENGL");
    return expected != nullptr && juce::String (expected) == "1";
}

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

class EditorOnDisplay : public coretest::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (hasDisplay()) << "no X display: run under xvfb-run";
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
};

TEST_F (EditorOnDisplay, ShowsItsBackgroundWithOrWithoutOpenGL)
{
    const auto editor = openWindow();
    EXPECT_EQ (editor->isRenderingWithOpenGL(), displayHasOpenGL());
    EXPECT_TRUE (screenShowsTheWindow (*editor)) << "the window is not painted";
    EXPECT_GT (screenAgreesWith (*editor, decodedBackground (true)), 0.5);
}

TEST_F (EditorOnDisplay, ShowsTheOtherBackgroundAfterASchemeSwitch)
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
TEST_F (EditorOnDisplay, OpensAndClosesAgainAndAgainWhileItRenders)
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
} // namespace
