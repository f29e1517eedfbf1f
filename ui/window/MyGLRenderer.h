#pragma once

#include <juce_opengl/juce_opengl.h>

/** The editor's OpenGL renderer: clears each frame to opaque black before
    JUCE draws the component tree over it. Runs on JUCE's OpenGL thread and
    touches nothing of the editor. */
class MyGLRenderer : public juce::OpenGLRenderer
{
public:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
};
