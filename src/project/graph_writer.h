// The graph window beside a spectrum table: a QtiPlot 0.8.6 <multiLayer>
// with one layer that draws the table's counts, smooth, Shirley and oU over
// its eV column, with a legend, axis titles and scales fitted to the data.
#pragma once

#include <cstddef>
#include <string>

#include "spectrum/spectrum_table.h"

namespace kanwand {

struct ProjectGraph {
  // The window label, which is also the plot's title.
  std::string label;
  std::string xTitle;
  std::string yTitle;
  // Highest x on the left, as binding energy is drawn.
  bool invertX = false;
};

// An axis from `from` to `to` (from < to) with major ticks `step` apart.
struct AxisScale {
  double from;
  double to;
  double step;
};

// The scale of an axis that shows the values low to high: a step of 1, 2
// or 5 times a power of ten nearest to a fifth of the range (three to eight
// intervals), and the ends
// rounded outwards to a multiple of the step or, where `tight`, of a tenth
// of it. An empty range (low == high) is widened around its value; with
// low > high (no values) or a range that is not finite, the scale is 0 to 1.
AxisScale fitScale(double low, double high, bool tight);

// The name of the table window of the given number, "Tabelle<number>".
std::string tableName(std::size_t number);

// The name of the graph window drawing table "Tabelle<number>".
std::string graphName(std::size_t number);

// The whole window "Graph<number>", from <multiLayer> to </multiLayer>,
// drawing the columns of table "Tabelle<number>"; CR LF line ends. The
// texts of `graph` are written as oneField (project_writer.h).
// The window is marked active: the one in front of its folder.
std::string graphWindow(const SpectrumTable& table, std::size_t number, const ProjectGraph& graph);

}  // namespace kanwand
