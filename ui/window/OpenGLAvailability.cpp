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
OpenGLUse openGLUse = OpenGLUse::hardwareOnly;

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

bool xErrorSeen = false;

int noteXError (::Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}

/** While it lives, an X error (a buffer the server refuses) is noted as the
    probe's failure instead of going to the process's handler, which in a
    host may end the process. */
class ScopedXErrorTrap
{
public:
    explicit ScopedXErrorTrap (::Display* displayToWatch)
        : display (displayToWatch)
    {
        x11.xSync (display, False);
        xErrorSeen = false;
        previousHandler = x11.xSetErrorHandler (noteXError);
    }

    ~ScopedXErrorTrap()
    {
        x11.xSync (display, False);
        x11.xSetErrorHandler (previousHandler);
    }

    bool errorSeen()
    {
        x11.xSync (display, False);
        return xErrorSeen;
    }

private:
    juce::X11Symbols& x11 = *juce::X11Symbols::getInstance();
    ::Display* display;
    XErrorHandler previousHandler = nullptr;
};

/** The renderer of a context made from the configuration, read with the
    context current on a 1 x 1 pixel buffer. Whatever context this thread had
    current (a host's own) is current again afterwards. Empty when any step fails. */
juce::String readRenderer (::Display* display, GLXFBConfig config, GLXContext context)
{
    int drawableTypes = 0;

    if (glXGetFBConfigAttrib (display, config, GLX_DRAWABLE_TYPE, &drawableTypes) != Success
        || (drawableTypes & GLX_PBUFFER_BIT) == 0)
        return {};

    // Not yet loaded through JUCE's own table: no context of JUCE's has been made.
    using GetString = const GLubyte* (*) (GLenum);
    const auto getString = reinterpret_cast<GetString> (juce::OpenGLHelpers::getExtensionFunction ("glGetString"));

    if (getString == nullptr)
        return {};

    ScopedXErrorTrap trap (display);
    const int bufferAttributes[] = { GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None };
    const auto buffer = glXCreatePbuffer (display, config, bufferAttributes);

    if (buffer == None)
        return {};

    juce::String renderer;

    if (! trap.errorSeen())
    {
        auto* previousDisplay = glXGetCurrentDisplay();
        const auto previousDrawable = glXGetCurrentDrawable();
        const auto previousReadable = glXGetCurrentReadDrawable();
        auto* previousContext = glXGetCurrentContext();

        if (glXMakeContextCurrent (display, buffer, buffer, context))
        {
            if (const auto* name = getString (juce::gl::GL_RENDERER))
                renderer = juce::String::fromUTF8 (reinterpret_cast<const char*> (name));

            if (previousContext != nullptr)
                glXMakeContextCurrent (previousDisplay, previousDrawable, previousReadable, previousContext);
            else
                glXMakeContextCurrent (display, None, None, nullptr);
        }
    }

    glXDestroyPbuffer (display, buffer);
    return trap.errorSeen() ? juce::String() : renderer;
}
#endif
} // namespace

#if JUCE_LINUX || JUCE_BSD
OpenGLProbe askDisplayForOpenGL()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return {};

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();

    int errorBase = 0, eventBase = 0;

    if (! glXQueryExtension (display, &errorBase, &eventBase))
        return {};

    const auto attributes = frameBufferAttributes (juce::OpenGLPixelFormat());
    int numConfigs = 0;
    auto* configs = glXChooseFBConfig (display, x11->xDefaultScreen (display), attributes.data(), &numConfigs);

    if (configs == nullptr)
        return {};

    OpenGLProbe probe;
    auto* context = numConfigs > 0 ? glXCreateNewContext (display, configs[0], GLX_RGBA_TYPE, nullptr, True) : nullptr;

    if (context != nullptr)
    {
        probe.contextWorks = true;
        probe.renderer = readRenderer (display, configs[0], context);
        glXDestroyContext (display, context);
    }

    x11->xFree (configs);
    x11->xSync (display, False);
    return probe;
}
#else
// Elsewhere JUCE's context is not known to fail this way; the renderer is not asked.
OpenGLProbe askDisplayForOpenGL() { return { true, {} }; }
#endif

const OpenGLProbe& probeOpenGL()
{
    static const auto probe = askDisplayForOpenGL();
    return probe;
}

bool isSoftwareRenderer (const juce::String& renderer)
{
    // Mesa's: "llvmpipe (LLVM 15.0.6, 256 bits)" (also under zink),
    // "softpipe", the classic "Software Rasterizer", and "swrast" in some of
    // its builds; WSL's Direct3D bridge on WARP, "Microsoft Basic Render Driver".
    for (const auto* name : { "llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver" })
        if (renderer.containsIgnoreCase (name))
            return true;

    return false;
}

void setOpenGLUse (OpenGLUse use)
{
    openGLUse = use;
}

bool shouldRenderWithOpenGL()
{
    const auto& probe = probeOpenGL();

    if (! probe.contextWorks)
        return false;

   #if JUCE_LINUX || JUCE_BSD
    if (openGLUse == OpenGLUse::hardwareOnly)
        return probe.renderer.isNotEmpty() && ! isSoftwareRenderer (probe.renderer);
   #endif

    return true;
}
} // namespace tarnoaudio
