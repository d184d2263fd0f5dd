/*
 * Turns a finished composition into what the user sees: windows for the project and text blocks
 * for the report. compositionFolder spreads the rows over the columns of one table and, for a file
 * of several steps, turns the percentages into a second table whose columns then feed a graph.
 * compositionReport prints the same percentages as aligned lines. Both look up the step variable
 * by its index in the file, so the composition must belong to the file passed with it. A missing
 * percentage is NaN throughout: a blank cell in the tables, a line left out in the report.
 */
#include "kanwand/composition_project.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "project/data_table.h"
#include "project/graph_writer.h"
#include "project/spectrum_names.h"

namespace kanwand {

namespace {

constexpr const char* kLabel = "Zusammensetzung";
constexpr const char* kStepsLabel = "Zusammensetzung je Schritt";
constexpr const char* kPercentTitle = "Atom-%";

// A number column whose missing values stay empty cells.
DataColumn numbers(std::string name, std::string comment) {
  DataColumn column{std::move(name), false, std::move(comment), {}};
  column.blankNaN = true;
  return column;
}

// The cells of such a column go into `texts`, those of a number column into `values`.
DataColumn texts(std::string name, std::string comment) {
  DataColumn column{std::move(name), false, std::move(comment), {}};
  column.text = true;
  return column;
}

// The atomic % with one decimal, "84.3".
std::string percentText(double value) {
  // to_chars writes no terminating zero, so the string is cut at `end`. Its decimal point doesn't
  // depend on the locale. A value too long for the buffer gives an empty text.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// What names the step in the report: "Sputterzeit 30 s", or nothing where no
// variable tells the steps apart.
std::string stepValueText(const SpectrumFile& file, const Composition& c, std::size_t step) {
  if (!c.stepVariable) return {};
  const SpectrumVariable& variable = file.variables[*c.stepVariable];
  return variable.label + " " + variableValueText(variable, c.stepValues[step]);
}

}  // namespace

// Window numbers are given out in order: with firstNumber 8 the row table gets 8, the step table 9
// and the graph 10. The early returns leave the later numbers unused, and without rows the folder
// has its label but no window.
ProjectFolder compositionFolder(const SpectrumFile& file, const Composition& c, std::size_t firstNumber) {
  ProjectFolder folder{kLabel, {}};
  if (c.rows.empty()) return folder;

  DataTable table{tableName(firstNumber), kLabel, {}};
  DataColumn number{"Nr", true, "Nr. der Tabelle des Spektrums", {}};
  DataColumn step = numbers("Schritt", "Schritt");
  DataColumn element = texts("Element", "Element");
  DataColumn level = texts("Niveau", "gez\xE4" "hlte Unterschalen");
  // The literal is split after \xE4 because the c of "che" is a hex digit and would be read as
  // part of the escape.
  DataColumn area = numbers("Flaeche", "Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund");
  DataColumn time = numbers("Zeit", "Verweilzeit x Durchl\xE4" "ufe (s)");
  DataColumn hv = numbers("hv", "Anregungsenergie (eV)");
  DataColumn ke = numbers("KE", "kinetische Energie (eV)");
  DataColumn transmission = numbers("T", "Transmission");
  DataColumn sigma = numbers("Sigma", "Wirkungsquerschnitt (barn)");
  DataColumn factor = numbers("Faktor", "Faktor: Sigma x KE^0.6 x T");
  DataColumn percent = numbers("Atomprozent", "Atom-%");
  DataColumn mark = texts("Vermerk", "warum nicht gez\xE4" "hlt");
  constexpr double kNone = CompositionRow::kNone;
  for (const CompositionRow& row : c.rows) {
    // Each pass adds one cell to every column, so that a table row stays one spectrum across all
    // of them. The index counts from 0, the number shown from 1.
    number.values.push_back(narrow(static_cast<double>(row.spectrum + 1)));
    // Step 0 means that the row has no step; it is entered as missing, not as a number 0.
    step.values.push_back(row.step == 0 ? narrow(kNone) : narrow(static_cast<double>(row.step)));
    element.texts.push_back(row.element);
    level.texts.push_back(row.level);
    area.values.push_back(narrow(row.area));
    time.values.push_back(narrow(row.time));
    hv.values.push_back(narrow(row.hv));
    ke.values.push_back(narrow(row.ke));
    transmission.values.push_back(narrow(row.transmission));
    sigma.values.push_back(narrow(row.sigma));
    factor.values.push_back(narrow(row.factor));
    percent.values.push_back(narrow(row.atomicPercent));
    mark.texts.push_back(row.mark);
  }
  // The date of the file's first spectrum, as the tables made of several
  // spectra carry it.
  table.date = file.spectra.empty() ? std::string() : tableDate(file.spectra.front());
  // The columns are copied here, so they must be filled before this line. The order in the list is
  // their order in the table.
  table.columns = {number, step,  element, level,  area,    time,
                   hv,     ke,    transmission,   sigma,   factor, percent, mark};
  folder.windows.push_back(tableWindow(table));
  if (c.steps <= 1 || c.elements.empty()) return folder;

  DataTable steps{tableName(firstNumber + 1), kStepsLabel, {}, table.date};
  const bool variable = c.stepVariable.has_value();
  // Without a step variable only the column's name and title change; the x values come from
  // stepValues either way.
  DataColumn x{variable ? "Wert" : "Schritt", true,
               variable ? variableTitle(file.variables[*c.stepVariable]) : "Schritt", {}};
  for (double value : c.stepValues) x.values.push_back(narrow(value));
  steps.columns.push_back(std::move(x));
  // percent is indexed by step first and element second; the loops turn that round into one column
  // per element, with one cell per step.
  for (std::size_t e = 0; e < c.elements.size(); ++e) {
    DataColumn column = numbers(c.elements[e], c.elementLines[e]);
    for (std::size_t s = 0; s < c.steps; ++s) column.values.push_back(narrow(c.percent[s][e]));
    steps.columns.push_back(std::move(column));
  }
  folder.windows.push_back(tableWindow(steps));

  GraphContent graph{graphName(firstNumber + 2), kStepsLabel, kStepsLabel, 0,
                     steps.columns.front().comment, kPercentTitle, false, {}};
  // The reference stays valid because no column is added to `steps` from here on.
  const DataColumn& stepX = steps.columns.front();
  // Column 0 holds the x values, so the curves start at column 1 and the first element gets style
  // 0.
  for (std::size_t k = 1; k < steps.columns.size(); ++k) {
    const DataColumn& y = steps.columns[k];
    graph.curves.push_back({steps.name + "_" + stepX.name, steps.name + "_" + y.name, stepX.values, y.values,
                            distinctStyle(k - 1), y.name});
  }
  // Percentages get the fixed range 0 to 100 with a mark every 20, so graphs of different files
  // compare at a glance.
  graph.yScale = AxisScale{0, 100, 20};
  graph.keepYScale = true;
  folder.windows.push_back(graphWindow(graph));
  return folder;
}

std::string compositionReport(const SpectrumFile& file, const Composition& c) {
  const std::string rule(60, '-');
  const std::string indent(15, ' ');
  std::string r;
  // The second condition stops the loop where percent holds fewer steps than c.steps.
  for (std::size_t s = 0; s < c.steps && s < c.percent.size(); ++s) {
    std::string lines;
    for (std::size_t e = 0; e < c.elements.size(); ++e) {
      const double value = c.percent[s][e];
      if (std::isnan(value)) continue;
      std::string name = c.elementLines[e];
      std::string number = percentText(value);
      // Pads the name so that the numbers end in one column: "C 1s" with "84.3" is padded to 15 -
      // 4 = 11 characters, and the line's text is 15 wide. A long name still gets one space. The
      // inner min keeps the unsigned subtraction from wrapping.
      name.resize(std::max<std::size_t>(name.size() + 1, 15 - std::min<std::size_t>(number.size(), 15)), ' ');
      lines += indent + name + number + "\n";
    }
    // A step with nothing counted gets no block, yet the later headings keep their own step
    // numbers.
    if (lines.empty()) continue;
    std::string heading = "Zusammensetzung in Atom-%";
    if (c.steps > 1) {
      std::string where = stepValueText(file, c, s);
      heading += " (Schritt " + std::to_string(s + 1) + " von " + std::to_string(c.steps) +
                 (where.empty() ? "" : ", " + where) + ")";
    }
    r += rule + "\n" + heading + ":\n" + lines + rule + "\n";
  }
  return r;
}

}  // namespace kanwand
