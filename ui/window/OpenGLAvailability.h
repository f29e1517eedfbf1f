#pragma once

namespace tarnoaudio
{
/** True when JUCE's OpenGL context can work on this display. On Linux,
    JUCE 7.0.5 attaches a context even when the X server has no GLX or no
    visual matching the pixel format: its render thread then dereferences
    the missing framebuffer configuration (a crash), and when only the
    context creation fails the window stays unpainted. So the display is
    asked first, the way JUCE will ask it: GLX present, a configuration for
    the default pixel format, and a context made from it. Asked once per
    process, on the message thread. */
bool isOpenGLAvailable();
} // namespace tarnoaudio
