/*
 * Holds the OpenGL probe against what the test's command declares: displayHasOpenGL reads an
 * environment variable, so the expected answer doesn't come from the probe itself. The first test
 * also checks how the use set by setOpenGLUse decides shouldRenderWithOpenGL. The second makes a
 * GLX context current through its own X connection, then probes with and without it.
 */
#include "ui/window/OpenGLAvailability.h"
#include "window/ScreenGrab.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <memory>

// What the probe finds on a real X display: Xvfb's OpenGL is Mesa's
// software renderer, and a display without GLX has none.
namespace
{
using windowtest::displayHasOpenGL;

TEST (OpenGLOnDisplay, FindsMesasSoftwareRendererAndPaintsInSoftwareUnlessTold)
{
    ASSERT_TRUE (windowtest::hasDisplay()) << "no X display: run under xvfb-run";
    const auto probe = tarnoaudio::askDisplayForOpenGL();
    EXPECT_EQ (probe.contextWorks, displayHasOpenGL());

    if (displayHasOpenGL())
    {
        RecordProperty ("renderer", probe.renderer.toStdString());
        EXPECT_TRUE (tarnoaudio::isSoftwareRenderer (probe.renderer)) << "renderer: \"" << probe.renderer << "\"";
    }
    else
        EXPECT_TRUE (probe.renderer.isEmpty());

    tarnoaudio::setOpenGLUse (tarnoaudio::OpenGLUse::hardwareOnly);
    // False on either display: there is no working context, or only a software renderer, which
    // this use turns down.
    EXPECT_FALSE (tarnoaudio::shouldRenderWithOpenGL());
    tarnoaudio::setOpenGLUse (tarnoaudio::OpenGLUse::softwareRenderersToo);
    EXPECT_EQ (tarnoaudio::shouldRenderWithOpenGL(), displayHasOpenGL());
    // The setting outlives the test, so it goes back to hardwareOnly for whatever runs next in
    // this process.
    tarnoaudio::setOpenGLUse (tarnoaudio::OpenGLUse::hardwareOnly);
}

// A host may have its own context current on the message thread: the probe
// must leave it current, and leave none where there was none.
TEST (OpenGLOnDisplay, LeavesTheThreadsCurrentContextCurrent)
{
    ASSERT_TRUE (windowtest::hasDisplay()) << "no X display: run under xvfb-run";

    if (! displayHasOpenGL())
        GTEST_SKIP() << "no GLX on this display";

    // The host's own connection, context and drawable.
    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    ASSERT_NE (display, nullptr);
    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None };
    int numConfigs = 0;
    auto* configs = glXChooseFBConfig (display.get(), DefaultScreen (display.get()), attributes, &numConfigs);
    ASSERT_TRUE (configs != nullptr && numConfigs > 0);
    // A pbuffer gives the context something to draw to without a window; 4 by 4 pixels will do, as
    // nothing is drawn.
    const int bufferAttributes[] = { GLX_PBUFFER_WIDTH, 4, GLX_PBUFFER_HEIGHT, 4, None };
    const auto hostBuffer = glXCreatePbuffer (display.get(), configs[0], bufferAttributes);
    auto* hostContext = glXCreateNewContext (display.get(), configs[0], GLX_RGBA_TYPE, nullptr, True);
    // Frees only the array glXChooseFBConfig returned, so configs[0] must be used before this.
    XFree (configs);
    ASSERT_NE (hostContext, nullptr);
    ASSERT_TRUE (glXMakeContextCurrent (display.get(), hostBuffer, hostBuffer, hostContext));

    EXPECT_TRUE (tarnoaudio::isSoftwareRenderer (tarnoaudio::askDisplayForOpenGL().renderer));
    // The binding has four parts, and restoring the context with another display, draw or read
    // drawable would still disturb the host.
    EXPECT_EQ (glXGetCurrentContext(), hostContext);
    EXPECT_EQ (glXGetCurrentDisplay(), display.get());
    EXPECT_EQ (glXGetCurrentDrawable(), hostBuffer);
    EXPECT_EQ (glXGetCurrentReadDrawable(), hostBuffer);

    ASSERT_TRUE (glXMakeContextCurrent (display.get(), None, None, nullptr));
    EXPECT_TRUE (tarnoaudio::isSoftwareRenderer (tarnoaudio::askDisplayForOpenGL().renderer));
    EXPECT_EQ (glXGetCurrentContext(), nullptr);

    // Both need the connection, which the unique_ptr closes only on leaving the test.
    glXDestroyContext (display.get(), hostContext);
    glXDestroyPbuffer (display.get(), hostBuffer);
}
} // namespace
