#include "kanwand/driver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/igor.h"
#include "formats/phi_multipak.h"
#include "formats/scienta_ses.h"
#include "formats/specs_xy.h"
#include "formats/vamas.h"
#include "kanwand/report.h"
#include "kanwand/series_project.h"
#include "kanwand/source_name.h"
#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "project/project_file.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace kanwand {

namespace {

constexpr int kNoName = 1;
constexpr int kFailure = 2;

int fail(Console& console, const std::string& message, int status) {
  console.err << message << '\n' << std::flush;
  return status;
}

// The answer to the prompt: the whole line without its line end, up to a
// zero byte if it holds one.
std::string askForName(Console& console) {
  console.out << "Bitte geben Sie den Namen der Quelldatei an: " << std::flush;
  std::string line;
  std::getline(console.in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.substr(0, line.find('\0'));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens the measurement file; a directory cannot be read as one.
File openSource(const std::string& name) {
  File file(std::fopen(name.c_str(), "rb"));
  std::error_code ec;
  if (file && std::filesystem::is_directory(name, ec)) file.reset();
  return file;
}

// The rest of a run once the file is read, the same for every format: the
// report, the checks that refuse the file, and only then the tables, which
// `makeTables` computes with their windows (whose table it leaves unset),
// saved as the project with `first` as its first folder.
template <typename MakeTables>
int convert(Console& console, const std::string& name, const std::string& report,
            const std::string& countError, MakeTables makeTables, const ProjectFolder& first = {}) {
  console.out << report << std::flush;
  if (!countError.empty()) return fail(console, countError, kFailure);
  std::string project = projectName(name);
  if (sameFile(name, project)) return fail(console, overwriteError(project), kFailure);

  std::vector<SpectrumTable> tables;
  std::vector<ProjectTable> windows;
  makeTables(tables, windows);
  // Only now do the tables stay where they are.
  for (std::size_t i = 0; i < tables.size(); ++i) windows[i].table = &tables[i];
  if (!saveProject(project, windows, first)) return fail(console, writeError(project), kFailure);
  return 0;
}

// The whole file from its start, for a format with binary data; false where
// it cannot be read.
bool readWholeFile(std::FILE* file, std::string& bytes) {
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  return std::ferror(file) == 0;
}

// Reads a file at positions from its start on, forward, reading over
// short stretches rather than seeking.
class FileAt {
 public:
  explicit FileAt(std::FILE* file) : file_(file) {}

  bool operator()(std::uint64_t at, char* into, std::size_t size) {
    if (at < position_) {
      if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
      position_ = 0;
    }
    char over[4096];
    while (at - position_ > sizeof over * 16) {
      // A record holds at most 2^31 bytes, so one step fits a long.
      const long step = static_cast<long>(std::min<std::uint64_t>(at - position_, 1 << 30));
      if (std::fseek(file_, step, SEEK_CUR) != 0) return false;
      position_ += static_cast<std::uint64_t>(step);
    }
    while (position_ < at) {
      const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(at - position_, sizeof over));
      if (std::fread(over, 1, part, file_) != part) return false;
      position_ += part;
    }
    if (std::fread(into, 1, size, file_) != size) return false;
    position_ += size;
    return true;
  }

 private:
  std::FILE* file_;
  std::uint64_t position_ = 0;
};

// Whether the file, not yet read by anything, may be an Igor file; leaves
// it at its start.
bool mayBeIgorFile(std::FILE* file, const std::string& name, bool& readFailed) {
  std::error_code ec;
  const std::uintmax_t length = std::filesystem::file_size(name, ec);
  if (ec) return false;
  const bool igor = mayBeIgor(FileAt(file), length);
  readFailed = std::fseek(file, 0, SEEK_SET) != 0;
  return igor && !readFailed;
}

// Reads the file as one of the formats of several spectra where its content
// says it is one; false, having taken nothing, where it is none of them.
// `readFailed` tells a file that could not be read whole by other means
// than `f`.
bool readSpectra(LineReader& f, std::FILE* file, const std::string& name, SpectrumFile& spectra,
                 bool& readFailed) {
  if (mayBeIgorFile(file, name, readFailed)) {
    std::string bytes;
    readFailed = !readWholeFile(file, bytes) || std::fseek(file, 0, SEEK_SET) != 0;
    if (!readFailed && looksLikeIgor(bytes)) {
      spectra = readIgor(bytes);
      return true;
    }
  }
  // The file could not be looked at whole.
  if (readFailed) return true;
  if (looksLikeVamas(f)) {
    spectra = readVamas(f);
    return true;
  }
  if (looksLikeScientaSes(f)) {
    spectra = readScientaSes(f);
    return true;
  }
  if (looksLikeSpecsXy(f)) {
    spectra = readSpecsXy(f);
    return true;
  }
  if (looksLikePhi(f)) {
    std::string bytes;
    readFailed = !readWholeFile(file, bytes);
    if (!readFailed) spectra = readPhi(bytes);
    return true;
  }
  return false;
}

}  // namespace

int runKanwand(int argc, const char* const* argv, Console console) {
  std::string name;
  if (argc == 1) {
    name = askForName(console);
    if (name.empty()) return fail(console, noSourceError, kNoName);
  } else if (argc == 2) {
    name = argv[1];
  } else {
    return fail(console, usage, kFailure);
  }
  name = completeSourceName(std::move(name));

  Measurement m;
  SpectrumFile spectra;
  bool ofSpectra = false;
  {
    File file = openSource(name);
    if (!file) return fail(console, openError(name), kFailure);
    LineReader f(file.get());
    bool readFailed = false;
    ofSpectra = readSpectra(f, file.get(), name, spectra, readFailed);
    if (!ofSpectra) m = readMeasurement(f);
    // What was read may be any part of the file: no report on it.
    if (f.readError() || readFailed) return fail(console, readError(name), kFailure);
  }
  if (!ofSpectra) {
    return convert(console, name, formatReport(name, m), channelCountError(name, m.channels),
                   [&](std::vector<SpectrumTable>& tables, std::vector<ProjectTable>& windows) {
                     tables.push_back(computeSpectrum(std::move(m.counts), m.startEnergy(), m.endEnergy()));
                     windows.push_back({nullptr, windowLabelLine(argv[0])});
                   });
  }
  // A file of spectra, read whole: one table per spectrum.
  if (spectra.error.kind != ReadError::Kind::none) {
    return fail(console, formatError(name, spectra.format, spectra.error), kFailure);
  }
  // The report tells each spectrum's area: the tables come first, where
  // the file can be converted.
  std::string countError = channelCountError(name, spectra);
  std::vector<SpectrumTable> computed;
  std::vector<ProjectTable> computedWindows;
  std::vector<ShirleyFit> fits;
  ProjectFolder first;
  if (countError.empty()) {
    makeSpectrumTables(spectra, computed, computedWindows, fits);
    first = makeSeriesFolder(spectra, computed, fits);
  }
  return convert(
      console, name, formatReport(name, spectra, fits), countError,
      [&](std::vector<SpectrumTable>& tables, std::vector<ProjectTable>& windows) {
        tables = std::move(computed);
        windows = std::move(computedWindows);
      },
      first);
}

void makeSpectrumTables(SpectrumFile& file, std::vector<SpectrumTable>& tables, std::vector<ProjectTable>& windows,
                        std::vector<ShirleyFit>& fits) {
  std::vector<std::string> names = spectrumNames(file);
  for (std::size_t i = 0; i < file.spectra.size(); ++i) {
    Spectrum& spectrum = file.spectra[i];
    ShirleyFit fit;
    tables.push_back(computeSpectrum(std::move(spectrum.counts), std::move(spectrum.energies), fit));
    fits.push_back(fit);
    windows.push_back({nullptr, spectrumLabelLine(names[i]), abscissaComment(spectrum),
                       ProjectGraph{names[i], abscissaTitle(spectrum), countsTitle(spectrum),
                                    spectrum.abscissa == Abscissa::bindingEnergy, spectrumNameStart(file, i).size()},
                       "Shirley, iterativ", "Savitzky-Golay, 11 Punkte, Ordnung 4"});
  }
}

ProjectFolder makeSeriesFolder(const SpectrumFile& file, std::span<const SpectrumTable> tables,
                               std::span<const ShirleyFit> fits) {
  std::vector<Series> series = findSeries(file);
  if (series.empty()) return {};
  std::vector<std::string> names = spectrumNames(file);
  return seriesFolder(makeSeriesTables(file, series, names, tables, fits, tables.size() + 1));
}

}  // namespace kanwand
