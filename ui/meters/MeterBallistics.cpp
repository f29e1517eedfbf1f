#include "ui/meters/MeterBallistics.h"

namespace tarnoaudio
{
float MeterBallistics::step (float input, double nowMs) noexcept
{
    const auto elapsedMs = lastMs.has_value() && nowMs > *lastMs ? nowMs - *lastMs : 0.0;

    // Backwards, the clock's new count is the one to follow from.
    if (std::isfinite (nowMs))
        lastMs = nowMs;

    if (input > value)
        value = input;
    else
        value = input + (value - input) * static_cast<float> (std::exp (-elapsedMs / releaseMs));

    return value;
}
} // namespace tarnoaudio
