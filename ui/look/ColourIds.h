/*
 * Gives each themed colour of the editor a fixed number under which a look-and-feel stores it and
 * a component looks it up. The numbers are written as unsigned 32-bit hex and pass through a
 * compile-time conversion to the int that JUCE expects. Nothing here holds a colour: an id
 * resolves only once a scheme has set it on the look-and-feel in use, so a new id also needs a row
 * in the scheme table.
 */
#pragma once

#include <cstdint>

namespace tarnoaudio
{
namespace colourIdDetail
{
/** JUCE takes colour ids as int; half of ours have the top bit set. This
    gives the int with the same 32 bits without relying on an out-of-range
    conversion. */
constexpr int toColourId (std::uint32_t bits) noexcept
{
    // For a value with the top bit set, the complement fits in an int, and negating it and taking
    // 1 away gives the two's complement reading of the same bits. 0xF2AD8240 has the complement
    // 0x0D527DBF, which is 223509951, so the result is -223509952. The 1 has to come off after the
    // negation: for 0x80000000 the complement is 2147483647, and adding 1 to that first would
    // overflow an int.
    return bits <= 0x7fffffffu ? static_cast<int> (bits)
                               : -static_cast<int> (~bits) - 1;
}
} // namespace colourIdDetail

/** The editor's own colour ids, far from JUCE's own (which are small
    numbers like 0x1000280). Every custom component reads its colours by
    these ids; the scheme look-and-feels map them to colours. */
enum ColourIds : int
{
    // Each value must differ from the others, because a look-and-feel keeps one colour per id and
    // a second row with the same number would overwrite the first.
    presetComboBackgroundColourId        = colourIdDetail::toColourId (0x7F7EE253u),
    presetComboForegroundColourId        = colourIdDetail::toColourId (0xF2AD8240u),
    presetWindowBackgroundColourId       = colourIdDetail::toColourId (0xC69F823Du),
    presetWindowOutlineColourId          = colourIdDetail::toColourId (0x2698CC8Eu),
    presetWindowScrollBarColourId        = colourIdDetail::toColourId (0x7296B6F7u),
    categoryListSelectedTextColourId     = colourIdDetail::toColourId (0x066D26BCu),
    categoryListTextColourId             = colourIdDetail::toColourId (0x926EAA1Fu),
    presetListSelectedTextColourId       = colourIdDetail::toColourId (0x3516C434u),
    presetListTextColourId               = colourIdDetail::toColourId (0x41282967u),
    resizeCornerColourId                 = colourIdDetail::toColourId (0xD0B6BBC1u),
    levelMeterClipColourId               = colourIdDetail::toColourId (0x9FDE1429u),
    circleToggleOutlineColourId          = colourIdDetail::toColourId (0x239DED5Au),
    circleToggleColourId                 = colourIdDetail::toColourId (0x11CA89F2u),
    circleToggleHighlightColourId        = colourIdDetail::toColourId (0xF3F1BEF6u),
    iconButtonColourId                   = colourIdDetail::toColourId (0x7A84FB6Eu),
    curvedSliderTrackColourId            = colourIdDetail::toColourId (0x55F7A95Au),
    curvedSliderValueColourId            = colourIdDetail::toColourId (0x8AFD70C7u),
    curvedSliderThumbColourId            = colourIdDetail::toColourId (0x2FE83766u),
    roundSliderBackgroundColourId        = colourIdDetail::toColourId (0x5AC9BD1Du),
    roundSliderFillColourId              = colourIdDetail::toColourId (0x21079C60u),
    gainReductionMeterCentreColourId     = colourIdDetail::toColourId (0x59EC0EA3u),
    gainReductionMeterBackgroundColourId = colourIdDetail::toColourId (0x1545ECF9u),
    gainReductionMeterArcColourId        = colourIdDetail::toColourId (0x2F5BBE06u),
    rotarySliderTrackColourId            = colourIdDetail::toColourId (0xB080673Eu),
    rotarySliderValueColourId            = colourIdDetail::toColourId (0x5D3B75ABu),
    rotarySliderThumbColourId            = colourIdDetail::toColourId (0x13846700u),
    rotarySliderKnobBaseColourId         = colourIdDetail::toColourId (0x33B7B0FAu),
    themeToggleLeftDotColourId           = colourIdDetail::toColourId (0x157A775Du),
    themeToggleRightDotColourId          = colourIdDetail::toColourId (0x70633C6Du),
    circleMeterBackgroundColourId        = colourIdDetail::toColourId (0x3E88424Bu),
    circleMeterLevelColourId             = colourIdDetail::toColourId (0x0D4762EEu),
    thanksBackgroundColourId             = colourIdDetail::toColourId (0x6F531B00u),
    thanksTextColourId                   = colourIdDetail::toColourId (0xAA0F2C8Bu),
    websiteButtonOutlineColourId         = colourIdDetail::toColourId (0xA429444Bu),
    websiteButtonTextColourId            = colourIdDetail::toColourId (0x907D12D2u),
    helpTextColourId                     = colourIdDetail::toColourId (0xB3BA0958u),
    sliderLabelTextColourId              = colourIdDetail::toColourId (0xFC4A9046u)
};
} // namespace tarnoaudio
