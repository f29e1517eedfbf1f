#include "ui/window/TarnoAudioAudioProcessorEditor.h"

#include "core/TarnoAudioAudioProcessor.h"
#include "ui/help/ComponentProperties.h"
#include "ui/window/OpenGLAvailability.h"

#include <cmath>

namespace
{
using Editor = TarnoAudioAudioProcessorEditor;

constexpr float resizeCornerSide = 17.0f;
const juce::Colour backgroundFill { 0xffba2031 };

/** The scale a stored "scale_fac_id" opens the window at. The state block
    is outside input: a number near the scale range is clamped to it, and
    anything else (missing, text, NaN, infinite, absurd) gives 1, so the
    window is never empty or enormous. */
float scaleFromStoredValue (const juce::var& stored)
{
    if (! (stored.isDouble() || stored.isInt() || stored.isInt64()))
        return Editor::minimumScale;

    const auto value = static_cast<double> (stored);

    if (! std::isfinite (value) || value > 2.0 * Editor::maximumScale)
        return Editor::minimumScale;

    return juce::jlimit (Editor::minimumScale, Editor::maximumScale, static_cast<float> (value));
}
} // namespace

TarnoAudioAudioProcessorEditor::TarnoAudioAudioProcessorEditor (TarnoAudioAudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor (audioProcessor),
      parameters (audioProcessor.getParameterManager()),
      editorComponent (audioProcessor),
      colourSchemeLink (parameters, "colour_scheme", [this] (float value) { applyColourScheme (value); })
{
    setOpaque (true);
    applyColourScheme (colourSchemeLink.getLastValue());
    addAndMakeVisible (editorComponent);

    const auto scale = readStoredScale();
    setResizable (true, false);
    resizeCorner = std::make_unique<tarnoaudio::ResizeCorner> (this, getConstrainer());
    addAndMakeVisible (*resizeCorner);

    // Not constrained: the limits below apply to what the corner and the host ask later.
    setSize (juce::roundToInt (static_cast<float> (baseWidth) * scale),
             juce::roundToInt (static_cast<float> (baseHeight) * scale));

    auto& limits = *getConstrainer();
    limits.setMaximumSize (baseWidth * 2, baseHeight * 2);
    limits.setMinimumSize (baseWidth, baseHeight);
    limits.setFixedAspectRatio (static_cast<double> (static_cast<float> (baseWidth) / static_cast<float> (baseHeight)));

    if (tarnoaudio::shouldRenderWithOpenGL())
    {
        openGLContext.setRenderer (&glRenderer);
        openGLContext.attachTo (*this);
    }
}

TarnoAudioAudioProcessorEditor::~TarnoAudioAudioProcessorEditor()
{
    // First: the render thread paints this component tree until it is stopped.
    openGLContext.detach();

    auto& defaultLookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();

    if (&defaultLookAndFeel == &darkLookAndFeel || &defaultLookAndFeel == &lightLookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

//==============================================================================
void TarnoAudioAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.getBounds() == getLocalBounds() && ! getLocalBounds().isEmpty())
    {
        // A frame of the meters repaints a few small rectangles far apart.
        // Drawn as an image, JUCE would build an edge table of all that lies
        // between them and cut the gaps out line by line; as a fill the image
        // is copied into the rectangles alone. A whole repaint is a plain copy.
        if (g.getClipBounds().contains (getLocalBounds()))
        {
            g.drawImageAt (backgroundImage, 0, 0);
        }
        else
        {
            g.setTiledImageFill (backgroundImage, 0, 0, 1.0f);
            g.fillRect (getLocalBounds());
        }

        return;
    }

    g.fillAll (backgroundFill);

    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

void TarnoAudioAudioProcessorEditor::resized()
{
    // The height decides; the constrainer keeps the width in proportion.
    const auto scale = juce::jlimit (minimumScale, maximumScale,
                                     static_cast<float> (getHeight()) / static_cast<float> (baseHeight));
    storeScale (scale);

    // The content keeps its layout; zooming only changes the transform.
    editorComponent.setBounds (0, 0, baseWidth, baseHeight);
    editorComponent.setTransform (juce::AffineTransform::scale (scale));

    updateBackground();

    if (resizeCorner != nullptr)
    {
        const auto side = scale * resizeCornerSide;
        resizeCorner->setBounds (static_cast<int> (static_cast<float> (getWidth()) - side),
                                 static_cast<int> (static_cast<float> (getHeight()) - side),
                                 static_cast<int> (side), static_cast<int> (side));
    }
}

int TarnoAudioAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    auto id = component.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString();

    if (id.isEmpty())
        if (auto* parent = component.getParentComponent())
            id = parent->getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString();

    if (id.isEmpty())
        return -1;

    if (auto* parameter = parameters.getValueTreeState().getParameter (id))
        return parameter->getParameterIndex();

    return -1;
}

//==============================================================================
void TarnoAudioAudioProcessorEditor::applyColourScheme (float value)
{
    const auto chosenScheme = value != 0.0f ? tarnoaudio::Scheme::light : tarnoaudio::Scheme::dark;
    auto& chosen = chosenScheme == tarnoaudio::Scheme::light ? static_cast<juce::LookAndFeel&> (lightLookAndFeel)
                                                             : darkLookAndFeel;
    const auto changed = chosenScheme != scheme || &getLookAndFeel() != &chosen;
    scheme = chosenScheme;

    if (&getLookAndFeel() != &chosen)
        setLookAndFeel (&chosen);

    juce::LookAndFeel::setDefaultLookAndFeel (&chosen);

    // Only the background, not the whole resize handling: this may run inside
    // a parameter listener, where the state lock (which storing the scale
    // takes) may not be taken, and the scale has not changed. An unchanged
    // scheme (a preset load announces it again) keeps the one it has:
    // rescaling takes milliseconds.
    if (changed)
        updateBackground();
}

void TarnoAudioAudioProcessorEditor::updateBackground()
{
    const auto& source = backgrounds->get (scheme);

    // Never larger than the artwork, whatever size a host forces on the
    // window: paint then enlarges it.
    const auto width = juce::jmin (getWidth(), source.getWidth());
    const auto height = juce::jmin (getHeight(), source.getHeight());

    if (source.isNull() || width <= 0 || height <= 0)
        backgroundImage = {};
    else
        backgroundImage = source.rescaled (width, height, juce::Graphics::highResamplingQuality);

    repaint();
}

float TarnoAudioAudioProcessorEditor::readStoredScale()
{
    const auto stored = parameters.withStateTree ([] (juce::ValueTree& state) {
        return state.getProperty (TarnoAudioAudioProcessor::editorScaleId);
    });
    return scaleFromStoredValue (stored);
}

void TarnoAudioAudioProcessorEditor::storeScale (float scale)
{
    // Under the state lock: a host may copy or replace the tree on its own
    // thread at this moment.
    parameters.withStateTree ([scale] (juce::ValueTree& state) {
        if (state.isValid())
            state.setProperty (TarnoAudioAudioProcessor::editorScaleId, static_cast<double> (scale), nullptr);
    });
}
