#pragma once

#include "dsp/blocks/LevelFollower.h"

#include <cmath>

namespace tarnoaudio
{
/** The ballistics of the level bar and the gain-reduction meter: one step per
    frame of the meter's own timer (never per paint, so extra or missed paints
    change nothing), rising at once and falling with a 250 ms release counted
    at 60 steps per second: 1 - exp (-1/15) of the distance per frame. */
class MeterBallistics
{
public:
    MeterBallistics();

    /** One frame towards the input; returns the value to show. */
    float step (float input) noexcept  { return follower.process (input, 0); }

private:
    LevelFollower follower;
};

/** A value read from the meter interface, with anything not finite taken as
    0: silence for a level, no reduction for a gain reduction. */
inline float finiteOrZero (float reading) noexcept
{
    return std::isfinite (reading) ? reading : 0.0f;
}
} // namespace tarnoaudio
