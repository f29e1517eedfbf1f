// JUCE's X11 declarations (the display it opened, its lock) come only with
// this set before JUCE's headers are first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_opengl/juce_opengl.h>

#include "ui/window/OpenGLAvailability.h"

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>
#endif

namespace tarnoaudio
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// The attributes JUCE's context chooses its configuration with, for the
// default pixel format the editor's context uses.
std::vector<int> frameBufferAttributes (const juce::OpenGLPixelFormat& format)
{
    return { GLX_RENDER_TYPE,      GLX_RGBA_BIT,
             GLX_DOUBLEBUFFER,     True,
             GLX_RED_SIZE,         format.redBits,
             GLX_GREEN_SIZE,       format.greenBits,
             GLX_BLUE_SIZE,        format.blueBits,
             GLX_ALPHA_SIZE,       format.alphaBits,
             GLX_DEPTH_SIZE,       format.depthBufferBits,
             GLX_STENCIL_SIZE,     format.stencilBufferBits,
             GLX_ACCUM_RED_SIZE,   format.accumulationBufferRedBits,
             GLX_ACCUM_GREEN_SIZE, format.accumulationBufferGreenBits,
             GLX_ACCUM_BLUE_SIZE,  format.accumulationBufferBlueBits,
             GLX_ACCUM_ALPHA_SIZE, format.accumulationBufferAlphaBits,
             None };
}

bool askDisplay()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();

    int errorBase = 0, eventBase = 0;

    if (! glXQueryExtension (display, &errorBase, &eventBase))
        return false;

    const auto attributes = frameBufferAttributes (juce::OpenGLPixelFormat());
    int numConfigs = 0;
    auto* configs = glXChooseFBConfig (display, x11->xDefaultScreen (display), attributes.data(), &numConfigs);

    if (configs == nullptr)
        return false;

    auto* context = numConfigs > 0 ? glXCreateNewContext (display, configs[0], GLX_RGBA_TYPE, nullptr, True) : nullptr;

    if (context != nullptr)
        glXDestroyContext (display, context);

    x11->xFree (configs);
    x11->xSync (display, False);
    return context != nullptr;
}
#else
bool askDisplay() { return true; }
#endif
} // namespace

bool isOpenGLAvailable()
{
    static const bool available = askDisplay();
    return available;
}
} // namespace tarnoaudio
