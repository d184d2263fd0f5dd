// The console texts of a run: the report on a measurement and the messages.
// All texts are Latin-1 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "measurement/measurement.h"

namespace kanwand {

inline constexpr const char* usage = "Aufruf: kanwand [quelldatei]";

// The seven-line report, each line ending in "\n".
std::string formatReport(const std::string& sourceName, const Measurement& m);

// The message for a channel count the processing cannot take, or an empty
// text when the count is fine.
std::string channelCountError(const std::string& sourceName, std::int32_t channels);

std::string openError(const std::string& sourceName);
// The measurement file could be opened, but reading it failed part way.
std::string readError(const std::string& sourceName);
std::string writeError(const std::string& projectName);
std::string overwriteError(const std::string& projectName);
inline constexpr const char* noSourceError = "Keine Quelldatei angegeben!";

}  // namespace kanwand
