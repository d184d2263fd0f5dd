#include "kanwand/series_project.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "base/numeric.h"
#include "project/graph_writer.h"
#include "project/spectrum_names.h"

namespace kanwand {

namespace {

// The label, or where a window of its kind already has it, the label with
// the window's name in brackets.
std::string freeLabel(std::string label, const std::string& window, std::set<std::string>& taken) {
  while (taken.contains(label)) label += " (" + window + ")";
  taken.insert(label);
  return label;
}

// What tells a member apart where no variable does: its name without the
// region ("Zyklus 3" of "Su1s (Zyklus 3)"), or its position.
std::string memberText(const std::string& name, const std::string& region, std::size_t position) {
  std::string rest = name;
  if (name.starts_with(region + " (") && name.ends_with(")")) {
    rest = name.substr(region.size() + 2, name.size() - region.size() - 3);
  } else if (name.starts_with(region + " ")) {
    rest = name.substr(region.size() + 1);
  }
  return rest.empty() ? "Nr. " + std::to_string(position) : rest;
}

// What the third column of a profile holds, and the profiles' graph draws.
constexpr const char* kShareTitle = "Fl\xE4" "che / gr\xF6\xDF" "te Fl\xE4" "che der Serie";

// Each member's area divided by the largest of the series, which every
// series thus reaches at 1; none where no area of the series is positive.
std::vector<float> areaShares(const Series& series, std::span<const ShirleyFit> fits) {
  double largest = 0;
  for (std::size_t m : series.members) {
    if (std::isfinite(fits[m].area) && fits[m].area > largest) largest = fits[m].area;
  }
  std::vector<float> shares;
  if (largest == 0) return shares;
  for (std::size_t m : series.members) shares.push_back(narrow(fits[m].area / largest));
  return shares;
}

// The rows of a legend column: as many as stand beside the data in the
// upper part of a graph.
constexpr std::size_t kLegendRows = 8;
// The profiles' legend: with four rows a column it takes so little of the
// height that the y axis, raised for it over the 1 of each series, ends
// at 1.4 at most.
constexpr std::size_t kProfileLegendRows = 4;
// The lowest share the profiles' y axis reaches down to.
constexpr double kLowestShareShown = -0.2;

}  // namespace

SeriesTables makeSeriesTables(const SpectrumFile& file, const std::vector<Series>& series,
                              std::span<const std::string> spectrumNames, std::span<const SpectrumTable> tables,
                              std::span<const ShirleyFit> fits, std::size_t firstNumber) {
  SeriesTables result;
  result.names = seriesNames(file, series);
  std::set<std::string> tablesTaken(spectrumNames.begin(), spectrumNames.end());
  std::set<std::string> graphsTaken(spectrumNames.begin(), spectrumNames.end());
  std::size_t number = firstNumber;
  for (std::size_t s = 0; s < series.size(); ++s) {
    const Series& one = series[s];
    const Spectrum& first = file.spectra[one.members.front()];
    // The tables of a series carry the date of its first spectrum.
    DataTable overview{tableName(number), {}, {}, tableDate(first)};
    overview.label = freeLabel(result.names[s] + ": Spektren", overview.name, tablesTaken);
    graphsTaken.insert(overview.label);
    overview.columns.push_back({"eV", true, abscissaComment(first), tables[one.members.front()].eV});
    SeriesView view{one.region.size(), abscissaTitle(first), countsTitle(first),
                    first.abscissa == Abscissa::bindingEnergy, {}};
    const std::vector<double> x = profileAbscissa(file, one);
    for (std::size_t k = 0; k < one.members.size(); ++k) {
      const std::size_t m = one.members[k];
      overview.columns.push_back({"Nr" + std::to_string(m + 1), false, spectrumNames[m], tables[m].counts});
      view.legends.push_back(one.variable ? variableValueText(file.variables[*one.variable], x[k])
                                          : memberText(spectrumNames[m], one.region, k + 1));
    }
    result.overviews.push_back(std::move(overview));
    result.views.push_back(std::move(view));
    ++number;
  }
  for (std::size_t s = 0; s < series.size(); ++s) {
    const Series& one = series[s];
    DataTable profile{tableName(number), {}, {}, tableDate(file.spectra[one.members.front()])};
    profile.label = freeLabel(result.names[s] + ": Fl\xE4" "che", profile.name, tablesTaken);
    DataColumn x{one.variable ? "Wert" : "Nr", true,
                 one.variable ? variableTitle(file.variables[*one.variable]) : "Nr. in der Serie", {}};
    for (double value : profileAbscissa(file, one)) x.values.push_back(narrow(value));
    DataColumn area{"Flaeche", false, "Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund", {}};
    for (std::size_t m : one.members) area.values.push_back(narrow(fits[m].area));
    profile.columns.push_back(std::move(x));
    profile.columns.push_back(std::move(area));
    profile.columns.push_back({"Relativ", false, kShareTitle, areaShares(one, fits)});
    result.profiles.push_back(std::move(profile));
    ++number;
  }
  result.profilesNumber = number;
  result.profilesLabel = freeLabel("Profile", graphName(number), graphsTaken);
  // The x axis of the profiles: the series' common abscissa, or "Wert".
  const bool common = std::all_of(result.profiles.begin(), result.profiles.end(), [&](const DataTable& p) {
    return p.columns[0].comment == result.profiles.front().columns[0].comment;
  });
  result.profilesXTitle = result.profiles.empty() || !common ? "Wert" : result.profiles.front().columns[0].comment;
  return result;
}

ProjectFolder seriesFolder(const SeriesTables& series) {
  ProjectFolder folder{"Serien", {}};
  if (series.overviews.empty()) return folder;
  for (std::size_t s = 0; s < series.overviews.size(); ++s) {
    const DataTable& table = series.overviews[s];
    const SeriesView& view = series.views[s];
    folder.windows.push_back(tableWindow(table));
    const std::size_t number = s + (series.profilesNumber - 2 * series.overviews.size());
    GraphContent graph{graphName(number), table.label, table.label, view.regionBytes,
                       view.xTitle,       view.yTitle, view.invertX, {}};
    graph.legendRows = kLegendRows;
    const DataColumn& eV = table.columns.front();
    for (std::size_t k = 1; k < table.columns.size(); ++k) {
      const DataColumn& counts = table.columns[k];
      graph.curves.push_back({table.name + "_" + eV.name, table.name + "_" + counts.name, eV.values, counts.values,
                              distinctStyle(k - 1), view.legends[k - 1]});
    }
    folder.windows.push_back(graphWindow(graph));
  }
  for (const DataTable& table : series.profiles) folder.windows.push_back(tableWindow(table));

  GraphContent profiles{graphName(series.profilesNumber), series.profilesLabel, series.profilesLabel, 0,
                        series.profilesXTitle, kShareTitle, false, {}};
  // From 0, or from the lowest share where an area lies below the
  // background, to a little over the 1 that every series reaches; never
  // from below kLowestShareShown, where a share lower still (the noise of a
  // series without a peak over a small largest area) is cut at the axis and
  // stays whole in its table.
  double lowest = 0;
  for (std::size_t s = 0; s < series.profiles.size(); ++s) {
    const DataTable& table = series.profiles[s];
    const DataColumn& x = table.columns[0];
    const DataColumn& share = table.columns[2];
    // A series without a positive area has nothing to draw.
    if (share.values.empty()) continue;
    for (float v : share.values) {
      if (std::isfinite(v)) lowest = std::min(lowest, static_cast<double>(v));
    }
    profiles.curves.push_back({table.name + "_" + x.name, table.name + "_" + share.name, x.values, share.values,
                               distinctStyle(s), series.names[s]});
  }
  const double from = std::max(kLowestShareShown, lowest);
  AxisScale y = fitScale(from, 1.1, false);
  y.from = from;
  profiles.yScale = y;
  // Few rows a column, so that the legend above the data takes little of
  // the graph's height; at most three columns side by side.
  profiles.legendRows = std::max<std::size_t>(kProfileLegendRows, (profiles.curves.size() + 2) / 3);
  folder.windows.push_back(graphWindow(profiles));
  return folder;
}

}  // namespace kanwand
