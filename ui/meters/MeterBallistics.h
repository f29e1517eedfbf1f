#pragma once

#include <cmath>
#include <optional>

namespace tarnoaudio
{
/** The ballistics of the level bar and the gain-reduction meter, on the
    clock rather than on frames: rising at once, falling 1 - exp (-dt / 250 ms)
    of the distance over an elapsed dt. Extra, late or missed frames and paints
    change nothing; the release takes 250 ms whatever the frame rate. */
class MeterBallistics
{
public:
    /** Moves towards the input over the time since the last step and returns
        the value to show. The first step, and a clock that stands still or
        went back, release nothing; a clock that jumped far ahead (a machine
        waking up) lands on the input. */
    float step (float input, double nowMs) noexcept;

    static constexpr double releaseMs = 250.0;

private:
    float value = 0.0f;
    std::optional<double> lastMs;
};

/** A value read from the meter interface, with anything not finite taken as
    0: silence for a level, no reduction for a gain reduction. */
inline float finiteOrZero (float reading) noexcept
{
    return std::isfinite (reading) ? reading : 0.0f;
}
} // namespace tarnoaudio
