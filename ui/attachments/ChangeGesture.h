#pragma once

#include "core/ParameterManager.h"

namespace tarnoaudio
{
/** The host change gesture of one parameter, as a control opens and closes
    it. The host sees one begin and one end however the control nests its
    calls (a slider sends a reset's drag notifications inside those of the
    click that caused it), an end with no begin is dropped, and a gesture
    still open when this is destroyed (the editor closed during a drag) is
    ended then, so the host never waits for an end that would not come.
    Message thread only. */
class ChangeGesture
{
public:
    /** Throws std::out_of_range for an id the manager does not know. */
    ChangeGesture (ParameterManager& manager, const juce::String& parameterId);
    ~ChangeGesture();

    void begin();
    void end();

    bool isOpen() const noexcept { return depth > 0; }

private:
    ParameterManager& manager;
    const juce::String paramId;
    int depth = 0;

    JUCE_DECLARE_NON_COPYABLE (ChangeGesture)
};
} // namespace tarnoaudio
