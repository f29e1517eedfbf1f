/*
 * Sets the follower to count in display frames instead of audio samples.
 */
#include "ui/meters/MeterBallistics.h"

namespace tarnoaudio
{
MeterBallistics::MeterBallistics()
{
    follower.setSampleRate (60.0f);
    follower.setAttackTime (0.0f);
    follower.setReleaseTime (250.0f);
    follower.reset();
}
} // namespace tarnoaudio
