#pragma once

#include <juce_core/juce_core.h>

namespace tarnoaudio
{
/** What the display's OpenGL is, asked the way JUCE's context will ask it.
    On Linux, JUCE 7.0.5 attaches a context even when the X server has no
    GLX or no visual matching the pixel format: its render thread then
    dereferences the missing framebuffer configuration (a crash), and when
    only the context creation fails the window stays unpainted. So the
    display is asked first: GLX present, a configuration for the default
    pixel format, and a context made from it, made current on a small
    off-screen buffer to read which renderer draws. */
struct OpenGLProbe
{
    bool contextWorks = false;
    /** GL_RENDERER of that context; empty when it could not be made current. */
    juce::String renderer;
};

/** Asks the display now (message thread). Whatever context the thread had
    current is current again afterwards; any step that fails gives a probe
    whose context does not work or whose renderer is empty. */
OpenGLProbe askDisplayForOpenGL();

/** The display's answer, asked once per process. */
const OpenGLProbe& probeOpenGL();

/** True for a renderer that rasterises on the CPU (Mesa's llvmpipe, softpipe,
    swrast, WSL's bridge to WARP): through it, every frame of the window costs
    far more CPU than painting it in software does. */
bool isSoftwareRenderer (const juce::String& renderer);

/** Which of the display's OpenGL the editor takes. */
enum class OpenGLUse
{
    hardwareOnly,        ///< a GPU's renderer; a software renderer or an unknown one paints in software
    softwareRenderersToo ///< any working context: tests and tools that need the OpenGL path on a virtual display
};

/** Set before an editor is made (message thread); hardwareOnly unless set. */
void setOpenGLUse (OpenGLUse use);

/** Whether an editor made now renders through OpenGL. */
bool shouldRenderWithOpenGL();
} // namespace tarnoaudio
