#pragma once

#include "dsp/chain/Effect.h"

namespace chaintest
{
/** The parameter values the chain's setters receive, defaults as the host
    parameters have them. */
struct Settings
{
    bool on = true;
    float inGain = 0.0f, outGain = 0.0f, heat = 50.0f, drive = 25.0f;
    float sheen = 0.0f, girth = 0.0f, cup = 0.0f;
    float wash = 1.2f, call = 30.0f, duck = 20.0f;
};

/** Everything that colours the voice beyond the fixed filters switched off:
    no Heat, no drive, a silent send. */
inline Settings neutral()
{
    Settings s;
    s.heat = 0.0f;
    s.drive = 0.0f;
    s.wash = 0.1f;
    s.call = 0.0f;
    s.duck = 0.0f;
    return s;
}

/** As the first block's change callbacks do, after prepare. */
inline void apply (Effect& effect, const Settings& s)
{
    effect.setEnabled (s.on);
    effect.setInputGain (s.inGain);
    effect.setOutputGain (s.outGain);
    effect.setHeat (s.heat);
    effect.setDrive (s.drive);
    effect.setSheen (s.sheen);
    effect.setGirth (s.girth);
    effect.setCup (s.cup);
    effect.setWash (s.wash);
    effect.setCall (s.call);
    effect.setDuck (s.duck);
}
} // namespace chaintest
