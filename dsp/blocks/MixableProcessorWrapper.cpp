#include "dsp/blocks/MixableProcessorWrapper.h"

namespace tarnoaudio
{

// The chain's gain stages: compiled once here rather than in every user.
template class MixableProcessorWrapper<juce::dsp::Gain<float>>;

} // namespace tarnoaudio
