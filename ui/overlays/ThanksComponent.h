#pragma once

#include "ui/controls/IconButton.h"
#include "ui/overlays/WebsiteButton.h"

#include <functional>

namespace tarnoaudio
{
/** The overlay the settings button opens: dims the whole editor content and
    thanks the user in a rounded box in its middle, with a button that opens
    the maker's website and a small close button. A press anywhere outside
    the box closes it too. Starts hidden only when its owner adds it so. */
class ThanksComponent : public juce::Component,
                        public juce::TextEditor::Listener
{
public:
    /** Opens an address; the result is not looked at. */
    using Launcher = std::function<void (const juce::URL&)>;

    ThanksComponent (juce::String pluginName, juce::String websiteUrl,
                     Launcher launcher = [] (const juce::URL& url) { url.launchInDefaultBrowser(); });

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<int> box;
    IconButton closeButton { "close" };
    juce::Label thanksLabel, freeLabel, moreLabel;
    WebsiteButton websiteButton;
    juce::String pluginName;
    juce::String websiteUrl;
    Launcher launcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThanksComponent)
};
} // namespace tarnoaudio
