#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "ui/TarnoAudioEditorComponent.h"
#include "ui/attachments/ParameterToMessageThreadLink.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"
#include "ui/window/BackgroundImages.h"
#include "ui/window/DisplayWatcher.h"
#include "ui/window/MyGLRenderer.h"
#include "ui/window/ResizeCorner.h"

#include <memory>
#include <optional>

class TarnoAudioAudioProcessor;

/** The plug-in's window. It owns the content, always laid out at 470 x 588
    and enlarged by a transform, and adds what belongs to the window: its
    size (a scale of 1 to 2, kept in the state tree, never larger than the
    display's usable area), the resize corner, the background of the colour
    scheme at the resolution of the screen's pixels, the scheme's
    look-and-feel, the OpenGL context where the display's OpenGL runs on a
    GPU (see OpenGLAvailability), and the host's question which parameter a
    component controls. Message thread only. */
class TarnoAudioAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int baseWidth = 470;
    static constexpr int baseHeight = 588;
    static constexpr float minimumScale = 1.0f;
    static constexpr float maximumScale = 2.0f;

    explicit TarnoAudioAudioProcessorEditor (TarnoAudioAudioProcessor&);
    ~TarnoAudioAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The host parameter's index for a component that carries (or whose
        parent carries) COMPONENT_ATTACHED_PARAM_ID; -1 for anything else. */
    int getControlParameterIndex (juce::Component&) override;

    /** The host's scale: JUCE's own handling (the editor's transform), then
        the background and the size limits follow it. */
    void setScaleFactor (float newScale) override;

    /** Whether the window renders through OpenGL or paints in software. */
    bool isRenderingWithOpenGL() const noexcept { return openGLContext.isAttached(); }

private:
    void applyColourScheme (float value);
    void updateBackground();
    float readStoredScale();
    void storeScale (float scale);

    /** The largest size the window may take in the display's room (as
        roomOnDisplay gives it from anywhere), and the constrainer's maximum
        set to it (during a corner drag, also no further than the display's
        bottom right). */
    juce::Point<int> updateSizeLimits (std::optional<juce::Point<float>> room);
    /** Takes the size the display allows: shrinks a window that does not
        fit, and gives a window shrunk before the size the user chose once
        there is room. */
    void fitToDisplay();

    tarnoaudio::ParameterManager& parameters;
    MyGLRenderer glRenderer;
    juce::OpenGLContext openGLContext;
    // Before the content, so nothing that draws with them outlives them.
    DarkLookAndFeel darkLookAndFeel;
    LightLookAndFeel lightLookAndFeel;
    TarnoAudioEditorComponent editorComponent;
    juce::SharedResourcePointer<tarnoaudio::BackgroundImages> backgrounds;
    tarnoaudio::Scheme scheme = tarnoaudio::Scheme::dark;
    juce::Image backgroundImage;
    tarnoaudio::Scheme backgroundScheme = tarnoaudio::Scheme::dark;
    std::unique_ptr<tarnoaudio::ResizeCorner> resizeCorner;
    // The scale the user chose (stored), and whether the window shows less
    // because the display has no room for it; resizes the display forces
    // store nothing, nor do a host's answers to them a pixel or two off (its
    // rounding of its own scale), for which the last forced size is kept. A
    // fit ignores what its own resize makes the windows around it tell.
    float chosenScale = minimumScale;
    bool shrunkToFit = false, sizeForcedByDisplay = false, fitting = false, cornerDragged = false;
    std::optional<juce::Point<int>> lastForcedSize;
    // Hosts move colour_scheme on their own threads and the audio thread
    // re-announces changes: the link hands them to the message thread
    // without locking or allocating there.
    tarnoaudio::ParameterToMessageThreadLink colourSchemeLink;
    // Last: its calls reach everything above.
    tarnoaudio::DisplayWatcher displayWatcher { *this, [this] { fitToDisplay(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnoAudioAudioProcessorEditor)
};
