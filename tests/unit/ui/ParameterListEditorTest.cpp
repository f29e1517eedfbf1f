#include <gtest/gtest.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/MessagePump.h"

namespace
{
/** The sliders of an editor in the order it shows them, top to bottom. */
std::vector<juce::Slider*> slidersOf (juce::Component& editor)
{
    std::vector<juce::Slider*> sliders;

    for (auto* child : editor.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            sliders.push_back (slider);

    return sliders;
}

/** The text a slider's box shows. */
juce::String shownText (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box->getText();

    return "(no text box)";
}

TEST (ParameterListEditor, OpensShowingEveryParameterAtItsValue)
{
    TarnoAudioAudioProcessor processor;
    auto& parameters = processor.getParameterManager();

    // Mostly away from the minimum and from the defaults, so neither can pass
    // for the value; two rows at 0, whose text must still carry its unit.
    const std::pair<const char*, float> settings[] {
        { "power", 1.0f },        { "host_bypass", 0.0f }, { "in_gain", -3.5f }, { "out_gain", 6.0f },
        { "compression", 70.0f }, { "drive", 40.0f },      { "eq_sheen", 0.0f }, { "eq_girth", 30.0f },
        { "eq_cup", 60.0f },      { "amb_wash", 2.5f },    { "amb_call", 45.0f }, { "amb_duck", 80.0f },
    };

    for (const auto& [id, value] : settings)
        parameters.setParameterValue (id, value);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    tbtest::pumpMessages (200); // several ticks of the editor's timer

    const auto sliders = slidersOf (*editor);
    const auto& hosted = processor.getParameters();
    ASSERT_EQ (sliders.size(), static_cast<size_t> (hosted.size()));

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hosted[static_cast<int> (i)]);
        ASSERT_NE (parameter, nullptr);
        const auto id = parameter->getParameterID();
        SCOPED_TRACE (id);

        EXPECT_FLOAT_EQ (static_cast<float> (sliders[i]->getValue()), parameters.getParameterValue (id));
        EXPECT_EQ (shownText (*sliders[i]), parameter->getCurrentValueAsText());
    }

    // A change made while it is open reaches its row at the next tick.
    parameters.setParameterValue ("drive", 90.0f);
    tbtest::pumpMessages (200);
    EXPECT_EQ (sliders[5]->getValue(), 90.0);
    EXPECT_EQ (shownText (*sliders[5]), "90%");
}
} // namespace
