#pragma once

namespace tarnoaudio
{
/** Scans, loads and saves presets. */
class PresetManager
{
};
} // namespace tarnoaudio
