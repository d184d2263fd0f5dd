#include "kanwand/series_project.h"

#include <cstdint>
#include <set>

#include "base/numeric.h"
#include "project/graph_writer.h"

namespace kanwand {

namespace {

// The label, or where a table already has it, the label with the table's
// name in brackets.
std::string freeLabel(std::string label, const std::string& table, std::set<std::string>& taken) {
  while (taken.contains(label)) label += " (" + table + ")";
  taken.insert(label);
  return label;
}

}  // namespace

SeriesTables makeSeriesTables(const SpectrumFile& file, const std::vector<Series>& series,
                              std::span<const std::string> spectrumNames, std::span<const SpectrumTable> tables,
                              std::span<const ShirleyFit> fits, std::size_t firstNumber) {
  SeriesTables result;
  result.names = seriesNames(file, series);
  std::set<std::string> taken(spectrumNames.begin(), spectrumNames.end());
  std::size_t number = firstNumber;
  for (std::size_t s = 0; s < series.size(); ++s) {
    const std::size_t first = series[s].members.front();
    DataTable overview{tableName(number), {}, {}};
    overview.label = freeLabel(result.names[s] + ": Spektren", overview.name, taken);
    overview.columns.push_back({"eV", true, abscissaComment(file.spectra[first]), tables[first].eV});
    for (std::size_t m : series[s].members) {
      overview.columns.push_back(
          {"Nr" + std::to_string(m + 1), false, spectrumNames[m], tables[m].counts});
    }
    result.overviews.push_back(std::move(overview));
    ++number;
  }
  for (std::size_t s = 0; s < series.size(); ++s) {
    const Series& one = series[s];
    DataTable profile{tableName(number), {}, {}};
    profile.label = freeLabel(result.names[s] + ": Fl\xE4" "che", profile.name, taken);
    DataColumn x{one.variable ? "Wert" : "Nr", true,
                 one.variable ? variableTitle(file.variables[*one.variable]) : "Nr. in der Serie", {}};
    for (double value : profileAbscissa(file, one)) x.values.push_back(narrow(value));
    DataColumn area{"Flaeche", false, "Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund", {}};
    for (std::size_t m : one.members) area.values.push_back(narrow(fits[m].area));
    profile.columns.push_back(std::move(x));
    profile.columns.push_back(std::move(area));
    result.profiles.push_back(std::move(profile));
    ++number;
  }
  return result;
}

ProjectFolder seriesFolder(const SeriesTables& series) {
  ProjectFolder folder{"Serien", {}};
  for (const DataTable& table : series.overviews) folder.windows.push_back(tableWindow(table));
  for (const DataTable& table : series.profiles) folder.windows.push_back(tableWindow(table));
  return folder;
}

}  // namespace kanwand
