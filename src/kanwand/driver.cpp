#include "kanwand/driver.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formats/formats.h"
#include "formats/input.h"
#include "kanwand/composition_project.h"
#include "kanwand/report.h"
#include "kanwand/series_project.h"
#include "kanwand/source_name.h"
#include "measurement/measurement.h"
#include "project/project_file.h"
#include "project/project_writer.h"
#include "project/spectrum_names.h"
#include "spectrum/composition.h"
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

// The rest of a run once the file is read, the same for every format: the
// report, the checks that refuse the file, and only then the tables, which
// `makeTables` computes with their windows (whose table it leaves unset),
// saved as the project with `first` as its first folder.
template <typename MakeTables>
int convert(Console& console, const std::string& name, const std::string& report,
            const std::string& countError, MakeTables makeTables, std::span<const ProjectFolder> front = {}) {
  console.out << report << std::flush;
  if (!countError.empty()) return fail(console, countError, kFailure);
  std::string project = projectName(name);
  if (sameFile(name, project)) return fail(console, overwriteError(project), kFailure);

  std::vector<SpectrumTable> tables;
  std::vector<ProjectTable> windows;
  makeTables(tables, windows);
  // Only now do the tables stay where they are.
  for (std::size_t i = 0; i < tables.size(); ++i) windows[i].table = &tables[i];
  if (!saveProject(project, windows, front)) return fail(console, writeError(project), kFailure);
  return 0;
}

}  // namespace

int runKanwand(int argc, const char* const* argv, Console console) {
  std::string name;
  if (argc == 1) {
    name = askForName(console);
    if (name.empty()) return fail(console, noSourceError, kNoName);
  } else if (argc == 2) {
    name = argv[1];
    // Options only as the whole argument: a file named so is given with
    // its path ("./-h").
    if (name == "--help" || name == "-h") {
      console.out << helpText << std::flush;
      return 0;
    }
    if (name == "--version") {
      console.out << versionText << std::flush;
      return 0;
    }
  } else {
    return fail(console, usage, kFailure);
  }
  name = completeSourceName(std::move(name));

  FileContent content;
  {
    std::unique_ptr<Input> input = Input::open(name);
    if (!input) return fail(console, openError(name), kFailure);
    content = readFileContent(*input);
    // What was read may be any part of the file: no report on it.
    if (input->readError()) return fail(console, readError(name), kFailure);
  }
  if (Measurement* m = std::get_if<Measurement>(&content)) {
    return convert(console, name, formatReport(name, *m), channelCountError(name, m->channels),
                   [&](std::vector<SpectrumTable>& tables, std::vector<ProjectTable>& windows) {
                     tables.push_back(computeSpectrum(std::move(m->counts), m->startEnergy(), m->endEnergy()));
                     windows.push_back({nullptr, windowLabelLine(argv[0])});
                   });
  }
  SpectrumFile& spectra = std::get<SpectrumFile>(content);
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
  // The composition's folder, shown on opening, then the series'.
  ProjectFolder folders[2];
  Composition composition;
  if (countError.empty()) {
    // The series are found on the energies, before they move into the tables.
    const std::vector<Series> series = findSeries(spectra);
    makeSpectrumTables(spectra, computed, computedWindows, fits);
    folders[1] = makeSeriesFolder(spectra, series, computed, fits);
    composition = composeFile(spectra, computed, fits);
    // Numbered after every other window: the spectra's, and where there
    // are series their overviews, profiles and the profiles' graph.
    const std::size_t next = computed.size() + 1 + (series.empty() ? 0 : 2 * series.size() + 1);
    folders[0] = compositionFolder(spectra, composition, next);
  }
  return convert(
      console, name, formatReport(name, spectra, fits) + compositionReport(spectra, composition), countError,
      [&](std::vector<SpectrumTable>& tables, std::vector<ProjectTable>& windows) {
        tables = std::move(computed);
        windows = std::move(computedWindows);
      },
      folders);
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
                       "Shirley, iterativ", "Savitzky-Golay, 11 Punkte, Ordnung 4", tableDate(spectrum)});
  }
}

ProjectFolder makeSeriesFolder(const SpectrumFile& file, const std::vector<Series>& series,
                               std::span<const SpectrumTable> tables, std::span<const ShirleyFit> fits) {
  if (series.empty()) return {};
  std::vector<std::string> names = spectrumNames(file);
  return seriesFolder(makeSeriesTables(file, series, names, tables, fits, tables.size() + 1));
}

}  // namespace kanwand
