// The console texts of a run: the report on a measurement and the messages.
// All texts are Latin-1 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"
#include "spectrum/shirley.h"

namespace kanwand {

inline constexpr const char* usage = "Aufruf: kanwand [quelldatei]";

// What --help and -h print: the usage line and what the tool does.
extern const std::string_view helpText;
// What --version prints: "kanwand" and the version, with its line end.
extern const std::string_view versionText;

// What the report tells about one spectrum.
struct ReportFields {
  std::string_view description1;
  std::string_view description2;
  std::int64_t channels;
  float startEnergy;
  float endEnergy;
  std::string_view date;
  // A line that follows the one of the channels, with its line end; none
  // where empty.
  std::string_view afterChannels = {};
};

// The seven-line report, each line ending in "\n".
std::string formatReport(const std::string& sourceName, const ReportFields& fields);
std::string formatReport(const std::string& sourceName, const Measurement& m);
// The reports of all spectra of a file, one after the other, each with its
// name (spectrumNames) and description as reportText; and, where `fits`
// gives one per spectrum, the area over its background (areaLine).
std::string formatReport(const std::string& sourceName, const SpectrumFile& file);
std::string formatReport(const std::string& sourceName, const SpectrumFile& file, std::span<const ShirleyFit> fits);

// The report's line on the area over the iterative background, with its
// line end.
std::string areaLine(const ShirleyFit& fit);

// The message for a channel count the processing cannot take, or an empty
// text when the count is fine.
std::string channelCountError(const std::string& sourceName, std::int64_t channels);

// The channel count message for a file of spectra: the first spectrum of
// too few points, or all points together when they are too many; an empty
// text when the file can be converted.
std::string channelCountError(const std::string& sourceName, const SpectrumFile& file);

// The messages for a file of the named format ("VAMAS") that cannot be read
// or converted.
std::string formatError(const std::string& sourceName, std::string_view format, const ReadError& error);

std::string openError(const std::string& sourceName);
// The measurement file could be opened, but reading it failed part way.
std::string readError(const std::string& sourceName);
std::string writeError(const std::string& projectName);
std::string overwriteError(const std::string& projectName);
inline constexpr const char* noSourceError = "Keine Quelldatei angegeben!";

}  // namespace kanwand
