#include "ui/window/TarnoAudioAudioProcessorEditor.h"

#include "core/TarnoAudioAudioProcessor.h"
#include "ui/help/ComponentProperties.h"
#include "ui/window/DisplayRoom.h"
#include "ui/window/OpenGLAvailability.h"

#include <cmath>
#include <optional>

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

/** The artwork at another size. juce::Image::rescaled leaves an opaque
    image's pixels unset before it draws, and the resampler covers the last
    column only in part, so that column would mix in whatever the memory
    held: this one starts from a cleared image. */
juce::Image rescaledFromCleared (const juce::Image& source, int width, int height)
{
    juce::Image result (source.getFormat(), width, height, true);
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (source, juce::AffineTransform::scale (static_cast<float> (width) / static_cast<float> (source.getWidth()),
                                                                  static_cast<float> (height) / static_cast<float> (source.getHeight())));
    return result;
}

/** The window's width over its height, as the constrainer holds it. */
const double aspectRatio = static_cast<double> (static_cast<float> (Editor::baseWidth) / static_cast<float> (Editor::baseHeight));

juce::Point<int> sizeAtScale (float scale)
{
    return { juce::roundToInt (static_cast<float> (Editor::baseWidth) * scale),
             juce::roundToInt (static_cast<float> (Editor::baseHeight) * scale) };
}

int widthAtHeight (int height) { return juce::roundToInt (height * aspectRatio); }

bool fitsIn (juce::Point<int> size, std::optional<juce::Point<float>> room)
{
    constexpr float rounding = 0.001f;
    return ! room.has_value() || (static_cast<float> (size.x) <= room->x + rounding && static_cast<float> (size.y) <= room->y + rounding);
}

/** Whether a size is another's give or take a host's rounding. */
bool isNearly (juce::Point<int> size, std::optional<juce::Point<int>> other)
{
    constexpr int rounding = 2;
    return other.has_value() && std::abs (size.x - other->x) <= rounding && std::abs (size.y - other->y) <= rounding;
}

/** The largest size at the window's ratio, from the smallest to the largest
    scale, that fits in the room; the smallest where even that does not. */
juce::Point<int> largestSizeIn (std::optional<juce::Point<float>> room)
{
    auto height = Editor::baseHeight * 2;

    while (height > Editor::baseHeight && ! fitsIn ({ widthAtHeight (height), height }, room))
        --height;

    return { widthAtHeight (height), height };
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

    setResizable (true, false);
    resizeCorner = std::make_unique<tarnoaudio::ResizeCorner> (this, getConstrainer());
    resizeCorner->onDragStart = [this] { cornerDragged = true; updateSizeLimits (tarnoaudio::roomOnDisplay (*this, tarnoaudio::RoomFrom::anywhere)); };
    resizeCorner->onDragEnd = [this] { cornerDragged = false; updateSizeLimits (tarnoaudio::roomOnDisplay (*this, tarnoaudio::RoomFrom::anywhere)); };
    addAndMakeVisible (*resizeCorner);

    auto& limits = *getConstrainer();
    limits.setMinimumSize (baseWidth, baseHeight);
    limits.setFixedAspectRatio (aspectRatio);

    // Not constrained: the stored scale, or the largest size the display has
    // room for, which leaves the stored scale as it is (nothing is shown
    // yet, so less than the stored size).
    chosenScale = readStoredScale();
    shrunkToFit = true;
    fitToDisplay();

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
    if (! backgroundImage.isValid())
    {
        g.fillAll (backgroundFill);
        return;
    }

    // The image has as many pixels as the screen shows the window on (up
    // to the artwork's own): mapped onto the window, each lands on one of
    // the screen's, and the copy is plain.
    const auto toWindow = juce::AffineTransform::scale (static_cast<float> (getWidth()) / static_cast<float> (backgroundImage.getWidth()),
                                                        static_cast<float> (getHeight()) / static_cast<float> (backgroundImage.getHeight()));

    // A frame of the meters repaints a few small rectangles far apart.
    // Drawn as an image, JUCE would build an edge table of all that lies
    // between them and cut the gaps out line by line; as a fill the image
    // is copied into the rectangles alone. A whole repaint is a plain copy.
    if (g.getClipBounds().contains (getLocalBounds()))
    {
        g.drawImageTransformed (backgroundImage, toWindow);
    }
    else
    {
        g.setFillType (juce::FillType (backgroundImage, toWindow));
        g.fillRect (getLocalBounds());
    }
}

void TarnoAudioAudioProcessorEditor::resized()
{
    // The height decides; the constrainer keeps the width in proportion.
    const auto scale = juce::jlimit (minimumScale, maximumScale,
                                     static_cast<float> (getHeight()) / static_cast<float> (baseHeight));

    // The user's size, through the corner or the host; not one the display
    // forced, nor a host's answer to that one a pixel or two off (its
    // rounding), which would lose the size the user chose.
    const auto forced = sizeForcedByDisplay || (! cornerDragged && isNearly ({ getWidth(), getHeight() }, lastForcedSize));

    if (! forced)
    {
        storeScale (scale);
        chosenScale = scale;
        shrunkToFit = false;
        lastForcedSize.reset();
    }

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

void TarnoAudioAudioProcessorEditor::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    updateBackground();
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

    // As many pixels as the screen shows the window on, but never more than
    // the artwork has (JUCE enlarges it beyond): at a desktop or host scale
    // of 2 the window shows what it shows at twice its size on a 1x screen.
    const auto pixels = tarnoaudio::physicalPixelsPerUnit (*this);
    const auto width = juce::jmin (source.getWidth(), juce::roundToInt (static_cast<float> (getWidth()) * pixels));
    const auto height = juce::jmin (source.getHeight(), juce::roundToInt (static_cast<float> (getHeight()) * pixels));

    if (source.isNull() || width <= 0 || height <= 0)
        backgroundImage = {};
    else if (backgroundScheme == scheme && backgroundImage.getWidth() == width && backgroundImage.getHeight() == height)
        return;
    else if (width == source.getWidth() && height == source.getHeight())
        backgroundImage = source;
    else
        backgroundImage = rescaledFromCleared (source, width, height);

    backgroundScheme = scheme;
    repaint();
}

juce::Point<int> TarnoAudioAudioProcessorEditor::updateSizeLimits (std::optional<juce::Point<float>> room)
{
    const auto largest = largestSizeIn (room);
    auto maximum = largest;

    // The corner can always be dragged back: it never leaves the display.
    if (cornerDragged)
    {
        const auto fromHere = largestSizeIn (tarnoaudio::roomOnDisplay (*this, tarnoaudio::RoomFrom::whereItIs));

        if (fromHere.y < maximum.y)
            maximum = fromHere;
    }

    getConstrainer()->setMaximumSize (maximum.x, maximum.y);
    return largest;
}

void TarnoAudioAudioProcessorEditor::fitToDisplay()
{
    if (fitting)
        return;

    const juce::ScopedValueSetter<bool> inside (fitting, true);
    const auto room = tarnoaudio::roomOnDisplay (*this, tarnoaudio::RoomFrom::anywhere);
    const auto largest = updateSizeLimits (room);
    const auto chosen = sizeAtScale (chosenScale);
    const juce::Point<int> current { getWidth(), getHeight() };
    auto size = shrunkToFit ? chosen : current;

    if (! fitsIn (size, room))
        size = largest;

    // A host that answered the size forced last with its own rounding keeps
    // its answer: forcing that size again would be answered the same way.
    if (size == largest && lastForcedSize == largest && isNearly (current, largest))
        size = current;

    if (size != current)
    {
        const auto forced = size != chosen;
        lastForcedSize = forced ? std::optional (size) : std::nullopt;
        const juce::ScopedValueSetter<bool> forcing (sizeForcedByDisplay, forced);
        setSize (size.x, size.y);
    }

    shrunkToFit = size.y < chosen.y;
    // The display's scale may have changed alone.
    updateBackground();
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
