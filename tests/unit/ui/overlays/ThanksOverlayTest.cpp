/*
 * Checks the thanks box's layout, closing, link and colours over a plain 470 by 588 component that
 * is never put on a desktop. Each test builds its own Overlay, whose launcher records addresses
 * instead of opening them. Presses go straight to the box's mouseDown, while button clicks travel
 * through the message queue and show their effect only once it is pumped.
 */
#include <gtest/gtest.h>

#include "support/ComponentPaint.h"
#include "support/MessagePump.h"
#include "unit/ui/UiTestSupport.h"

#include "ui/look/ColourIds.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"
#include "ui/overlays/ThanksComponent.h"

namespace
{
// Looks at direct children only and returns the first match. A missing name throws, so the test
// fails with that name instead of on a null pointer.
juce::Component& childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return *child;

    throw std::runtime_error ("no child " + name.toStdString());
}

/** The overlay over the editor's content, as the editor shows it. */
struct Overlay
{
    Overlay()
    {
        editor.setLookAndFeel (&dark);
        editor.setBounds (0, 0, 470, 588);
        editor.addAndMakeVisible (thanks);
        thanks.setBounds (editor.getLocalBounds());
    }

    ~Overlay() { editor.setLookAndFeel (nullptr); }

    // Skips hit testing, so a press never lands on a child button. The overlay fills the editor
    // from its origin, so its points are also the editor's.
    void press (juce::Point<float> at)
    {
        thanks.mouseDown (uitest::mouseEvent (&thanks, at, juce::ModifierKeys::leftButtonModifier));
    }

    void click (const juce::String& buttonName)
    {
        // triggerClick only posts the click, hence the pump after it. The cast to a reference
        // throws if the child is not a button.
        dynamic_cast<juce::Button&> (childNamed (thanks, buttonName)).triggerClick();
        tbtest::pumpMessages();
    }

    // Both looks are declared before the components that use them, so they are destroyed after
    // them.
    DarkLookAndFeel dark;
    LightLookAndFeel light;
    juce::Component editor;
    // Declared before the overlay, whose launcher writes here through the captured this.
    std::vector<juce::String> opened;
    tarnoaudio::ThanksComponent thanks { "Tulmo Brakon", "https://example.org/denor-tarno",
                                         [this] (const juce::URL& url) { opened.push_back (url.toString (true)); } };
};

TEST (ThanksOverlay, LaysOutItsBoxInTheMiddleWithItsTexts)
{
    Overlay overlay;
    auto& thanks = overlay.thanks;

    // The box is 400 by 250, centred: (470 - 400) / 2 = 35 and (588 - 250) / 2 = 169. The website
    // button is centred too, as 153 + 164 / 2 = 235.
    const struct { const char* name; juce::Rectangle<int> bounds; } expected[] {
        { "close", { 412, 181, 10, 10 } },
        { "Website", { 153, 366, 164, 24 } },
    };

    for (const auto& e : expected)
        EXPECT_EQ (childNamed (thanks, e.name).getBounds(), e.bounds) << e.name;

    juce::StringArray texts;
    std::vector<juce::Rectangle<int>> labelBounds;

    for (auto* child : thanks.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            texts.add (label->getText());
            labelBounds.push_back (label->getBounds());
        }

    EXPECT_EQ (texts, juce::StringArray ({ "Thanks for using 'Tulmo Brakon'", "", "For more plugins by Denor Tarno, click here:" }));
    EXPECT_EQ (labelBounds, (std::vector<juce::Rectangle<int>> { { 35, 214, 400, 32 }, { 35, 246, 400, 20 }, { 35, 334, 400, 20 } }));
}

TEST (ThanksOverlay, ClosesFromItsButtonAndFromAPressOutsideTheBoxOnly)
{
    Overlay overlay;
    auto& thanks = overlay.thanks;

    // The box spans (35, 169) to (435, 419): its last pixels are inside.
    for (const auto inside : { juce::Point<float> (35.0f, 169.0f), { 434.9f, 418.9f }, { 235.0f, 300.0f } })
    {
        overlay.press (inside);
        EXPECT_TRUE (thanks.isVisible()) << inside.toString();
    }

    for (const auto outside : { juce::Point<float> (34.9f, 300.0f), { 235.0f, 419.0f }, { 5.0f, 5.0f } })
    {
        // The press before this one hid the overlay; without showing it again the next press would
        // pass whatever it did.
        thanks.setVisible (true);
        overlay.press (outside);
        EXPECT_FALSE (thanks.isVisible()) << outside.toString();
    }

    thanks.setVisible (true);
    overlay.click ("close");
    EXPECT_FALSE (thanks.isVisible());
}

TEST (ThanksOverlay, TheWebsiteButtonHandsTheAddressToTheLauncher)
{
    Overlay overlay;
    overlay.click ("Website");
    EXPECT_EQ (overlay.opened, std::vector<juce::String> { "https://example.org/denor-tarno" });
    EXPECT_TRUE (overlay.thanks.isVisible());
}

TEST (ThanksOverlay, DimsTheContentAndDrawsItsBoxInTheSchemesColours)
{
    Overlay overlay;

    for (auto* look : { static_cast<juce::LookAndFeel*> (&overlay.dark), static_cast<juce::LookAndFeel*> (&overlay.light) })
    {
        overlay.editor.setLookAndFeel (look);
        auto image = tbtest::imageFor (overlay.editor, 1.0f);
        image.clear (image.getBounds(), juce::Colours::white);
        tbtest::paintAsInItsParent (overlay.thanks, image, 1.0f);

        // White under black at 40 %.
        const auto dimmed = image.getPixelAt (10, 10);
        EXPECT_NEAR (dimmed.getRed(), 153, 1);
        // (60, 300) lies between the labels, which leave y 266 to 334 free, so it shows the bare
        // background.
        EXPECT_EQ (image.getPixelAt (60, 300), look->findColour (tarnoaudio::thanksBackgroundColourId));

        for (auto* child : overlay.thanks.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                // The same overlay is used under both looks, so a label that kept its first colour
                // would fail on the second pass.
                EXPECT_EQ (label->findColour (juce::Label::textColourId), look->findColour (tarnoaudio::thanksTextColourId));
            }
    }
}
} // namespace
