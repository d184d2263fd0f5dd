// What a project shows of the series of a file of spectra: the spectra of
// each series side by side and their areas over the series' variable.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "measurement/spectrum_file.h"
#include "project/data_table.h"
#include "project/project_writer.h"
#include "spectrum/series.h"
#include "spectrum/shirley.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

// How a series' overview is drawn.
struct SeriesView {
  // The bytes at the start of its label that name the region.
  std::size_t regionBytes = 0;
  std::string xTitle;
  std::string yTitle;
  bool invertX = false;
  // What tells each member apart in the legend: the value of the series'
  // variable with its unit ("600 s"), or the member's name without the
  // region.
  std::vector<std::string> legends;
};

struct SeriesTables {
  // The names that tell the series apart (seriesNames).
  std::vector<std::string> names;
  // Per series, in order: the eV column and the counts of every member;
  // the profile: the series' variable (or positions), the areas, and each
  // area divided by the largest of the series (empty where none is
  // positive).
  std::vector<DataTable> overviews;
  std::vector<DataTable> profiles;
  std::vector<SeriesView> views;
  // The profiles' graph: its number, label and x axis title.
  std::size_t profilesNumber = 0;
  std::string profilesLabel;
  std::string profilesXTitle;
};

// The tables of the series of `file`, numbered on from `firstNumber`
// (Tabelle<firstNumber> the first overview, the profiles after the
// overviews). `spectrumNames`, `tables` and `fits` are those of the file's
// spectra, one each; the labels stay apart from the spectrum names.
SeriesTables makeSeriesTables(const SpectrumFile& file, const std::vector<Series>& series,
                              std::span<const std::string> spectrumNames, std::span<const SpectrumTable> tables,
                              std::span<const ShirleyFit> fits, std::size_t firstNumber);

// The project's first folder with the series' windows, without series
// none: each overview table with its graph of every member's counts, the
// profile tables, and last, in front, the graph of every profile's third
// column (y from 0, or from the lowest share where that lies above -0.2,
// lower shares cut at the axis, to a little over 1). The curves of each
// graph are told apart by distinctStyle.
ProjectFolder seriesFolder(const SeriesTables& series);

}  // namespace kanwand
