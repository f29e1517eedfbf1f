#pragma once

#include <string>

// Product constants shared by every unit; the maker's name and the website
// address are build settings.
namespace tarnoaudio::product
{
inline const std::string productName { "Tulmo Brakon" };
inline const std::string makerName { TB_MAKER_NAME };
inline const std::string presetFileExtension { ".tno" };
inline const std::string websiteAddress { TB_WEBSITE_ADDRESS };
inline const std::string stateTreeType { productName + "_state" };
} // namespace tarnoaudio::product
