#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/help/ComponentProperties.h"

#include <cmath>
#include <vector>

namespace tbtest
{
/** What a user's hands and the screen ask of an open editor on the message
    thread: each step moves every slider bound to one of the given parameters
    (as a drag does, through its attachment) and paints the whole window. */
class EditorWorkout
{
public:
    EditorWorkout (juce::Component& editorToUse, const juce::StringArray& parameterIds)
        : editor (editorToUse), frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true)
    {
        findSliders (editor, parameterIds);
    }

    /** The sliders found: one per parameter that has one. */
    const std::vector<juce::Slider*>& getSliders() const noexcept { return sliders; }
    int getNumSteps() const noexcept { return steps; }

    /** Moves each slider the given number of times, then paints one frame. */
    void step (int movesPerFrame = 1)
    {
        for (int move = 0; move < movesPerFrame; ++move)
        {
            ++moves;

            for (auto* slider : sliders)
            {
                const auto range = slider->getRange();
                const auto proportion = std::fmod (0.37 * moves, 1.0);
                slider->setValue (range.getStart() + proportion * range.getLength(), juce::sendNotificationSync);
            }
        }

        ++steps;
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, false);
    }

private:
    void findSliders (juce::Component& parent, const juce::StringArray& ids)
    {
        for (auto* child : parent.getChildren())
        {
            auto* slider = dynamic_cast<juce::Slider*> (child);

            if (slider != nullptr && ids.contains (child->getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString()))
                sliders.push_back (slider);

            findSliders (*child, ids);
        }
    }

    juce::Component& editor;
    juce::Image frame;
    std::vector<juce::Slider*> sliders;
    int moves = 0, steps = 0;
};
} // namespace tbtest
