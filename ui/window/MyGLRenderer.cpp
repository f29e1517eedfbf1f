/*
 * Clears the active context's frame; it owns no GL objects, so context creation and closing need
 * no work.
 */
#include "ui/window/MyGLRenderer.h"

void MyGLRenderer::newOpenGLContextCreated() {}

void MyGLRenderer::renderOpenGL()
{
    if (juce::OpenGLHelpers::isContextActive())
        juce::OpenGLHelpers::clear (juce::Colours::black);
}

void MyGLRenderer::openGLContextClosing() {}
