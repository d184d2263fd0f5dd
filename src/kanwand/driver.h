// One run of the tool: from the command line to the exit status.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <vector>

#include "measurement/spectrum_file.h"
#include "project/project_writer.h"
#include "spectrum/series.h"
#include "spectrum/shirley.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// Takes the measurement file's name from the only argument or, without one,
// from a prompt; prints the report and writes the project file beside the
// measurement file. Returns the exit status: 0 after a conversion, 1 when
// no name was entered, 2 for every other failure, each reported by one line
// on the error stream.
int runKanwand(int argc, const char* const* argv, Console console);

// The project of a file of spectra, as a run makes it: one computed table
// per spectrum with the fit of its background, its window named by
// spectrumNames with the comments of its eV, Shirley and smooth columns,
// and its graph. The spectra's values move into the tables. The windows'
// table pointers are left unset, since the tables may still move.
void makeSpectrumTables(SpectrumFile& file, std::vector<SpectrumTable>& tables, std::vector<ProjectTable>& windows,
                        std::vector<ShirleyFit>& fits);

// The first folder of that project: the windows of the file's series
// (series_project.h, found by findSeries while the file still holds its
// energies), numbered after the spectra's tables.
ProjectFolder makeSeriesFolder(const SpectrumFile& file, const std::vector<Series>& series,
                               std::span<const SpectrumTable> tables, std::span<const ShirleyFit> fits);

}  // namespace kanwand
