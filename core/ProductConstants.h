#pragma once

#include <string>

// Product constants shared by every unit; the website address is a build setting.
namespace tarnoaudio::product
{
inline const std::string productName { "Tulmo Brakon" };
inline const std::string makerName { "Denor Tarno" };
inline const std::string presetFileExtension { ".tno" };
inline const std::string websiteAddress { TB_WEBSITE_ADDRESS };
inline const std::string stateTreeType { productName + "_state" };
} // namespace tarnoaudio::product
