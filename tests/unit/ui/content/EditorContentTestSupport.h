#pragma once

#include "unit/presets/PresetTestSupport.h"
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/UiTestSupport.h"
#include "unit/ui/WindowTestSupport.h"

#include "ui/TarnoAudioEditorComponent.h"
#include "ui/help/ComponentProperties.h"

#include <functional>

namespace contenttest
{
using windowtest::findChild;

/** Tells one child of the content from the others. */
using Kind = std::function<bool (juce::Component&)>;

template <typename T>
Kind isA()
{
    return [] (juce::Component& c) { return dynamic_cast<T*> (&c) != nullptr; };
}

/** A control bound to that parameter (its label is not). */
inline Kind boundTo (const char* id)
{
    return [id] (juce::Component& c) {
        return dynamic_cast<tarnoaudio::SliderAttachedLabel*> (&c) == nullptr
            && c.getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString() == id;
    };
}

/** A value label showing that name. */
inline Kind labelOf (const char* name)
{
    return [name] (juce::Component& c) {
        const auto* label = dynamic_cast<tarnoaudio::SliderAttachedLabel*> (&c);
        return label != nullptr && label->getText() == name;
    };
}

inline Kind iconButton (const char* name)
{
    return [name] (juce::Component& c) { return dynamic_cast<tarnoaudio::IconButton*> (&c) != nullptr && c.getName() == name; };
}

/** An editor window open on a processor whose data folder holds a few
    presets, and its content. */
class EditorContent : public testing::Test
{
protected:
    EditorContent()
    {
        for (const auto* path : { "Zeta/Bright.tno", "Zeta/Dark.tno" })
            tbtest::writePresetFile (data.getPresetsFolder().getChildFile (path), {});
    }

    void open()
    {
        processor = std::make_unique<TarnoAudioAudioProcessor>();
        tbtest::pumpMessages();
        reopen();
    }

    /** A new window on the same processor, as a host makes when its window is shown again. */
    void reopen()
    {
        editor.reset();
        editor.reset (dynamic_cast<TarnoAudioAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);   // presses and hit tests find only visible components
        content = findChild<TarnoAudioEditorComponent> (*editor);
        ASSERT_NE (content, nullptr);
    }

    tarnoaudio::ParameterManager& parameters() { return processor->getParameterManager(); }
    tarnoaudio::PresetManager& presets() { return *processor->getPresetManager(); }

    /** The content's child that is of this kind (the nth of them). */
    juce::Component& child (const Kind& kind, int nth = 0)
    {
        for (auto* c : content->getChildren())
            if (kind (*c) && nth-- == 0)
                return *c;

        throw std::runtime_error ("no such child");
    }

    template <typename T>
    T& childOf (int nth = 0) { return dynamic_cast<T&> (child (isA<T>(), nth)); }

    /** What a press at a point of the design space lands on, found as JUCE
        finds it from the window, through the content's scale. */
    juce::Component* hitAt (juce::Point<int> designPoint)
    {
        const auto scale = static_cast<float> (editor->getHeight()) / 588.0f;
        return editor->getComponentAt ((designPoint.toFloat() * scale).toInt());
    }

    /** True when the point lands on the component or on something inside it. */
    bool lands (juce::Point<int> designPoint, juce::Component& expected)
    {
        auto* hit = hitAt (designPoint);
        return hit != nullptr && (hit == &expected || expected.isParentOf (hit));
    }

    tbtest::ScopedDataHome data;
    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor;
    TarnoAudioEditorComponent* content = nullptr;
};
} // namespace contenttest
