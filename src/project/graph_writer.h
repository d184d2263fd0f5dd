// Graph windows of a project: QtiPlot 0.8.6 <multiLayer> windows with one
// layer that draws curves of the project's tables, with a title, axis
// titles, scales fitted to the data and a legend that hides none of it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spectrum/spectrum_table.h"

namespace kanwand {

// The graph beside a spectrum table, drawing its counts, smooth, Shirley
// and oU over its eV column.
struct ProjectGraph {
  // The window label, which is also the plot's title where it fits the
  // graph's width.
  std::string label;
  std::string xTitle;
  std::string yTitle;
  // Highest x on the left, as binding energy is drawn.
  bool invertX = false;
  // How many bytes at the start of the label name the region: a title
  // shortened to the graph's width keeps them (see fitTitle).
  std::size_t titleKeep = 0;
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

// How QtiPlot draws a curve, in one of the 16 colours of its 0.8 palette
// (0 black, 1 red, 2 green, 3 blue, ..., 11 dark green, 15 dark gray):
// points (a small circle at each), or a line in one of its pen styles,
// with a symbol at each point where one is given.
struct CurveStyle {
  bool points = false;
  int color = 0;
  // The line's pen style: 0 solid, 1 dashed, 2 dotted, 3 dash-dotted.
  int line = 0;
  // The symbol at each point of a line, drawn open: 0 none, else QtiPlot's
  // number of its kind (1 circle, 2 square, 3 diamond, 4 triangle, ...).
  int symbol = 0;
};

// Looks that tell the curves of one graph apart, each in a colour whose
// contrast with the white canvas is at least 3:1 (of the palette 0, 1, 3,
// 5, 7 to 12 and 15): curve k takes the next colour; after a round of the
// colours the next line style; after a round of colours and styles a
// symbol. kDistinctStyles of them differ, then they repeat.
CurveStyle distinctStyle(std::size_t k);
extern const std::size_t kDistinctStyles;

// One curve of a graph: the columns it draws as the curve line names them
// ("Tabelle1_eV"; no file text, they are written as they stand), its
// values for the scales and the legend's place, and its legend entry (a
// text from a file or of the tool's own, written as oneField).
struct GraphCurve {
  std::string xColumn;
  std::string yColumn;
  std::span<const float> x;
  std::span<const float> y;
  CurveStyle style;
  std::string legend;
};

// Everything a graph window shows. The window label and the axis titles
// are written as oneField; the plot title is `title` shortened to the
// graph's width (fitTitle, keeping its first `titleKeep` bytes where it
// can). A scale not given is fitted to the curves' values (fitScale: x
// tight, y at round values); the y scale's top is raised where the legend
// needs room above the data, a given y scale keeping its start. The client
// cuts what a curve draws outside the scales.
struct GraphContent {
  std::string name;
  std::string label;
  std::string title;
  std::size_t titleKeep = 0;
  std::string xTitle;
  std::string yTitle;
  bool invertX = false;
  std::vector<GraphCurve> curves;
  std::optional<AxisScale> xScale = {};
  std::optional<AxisScale> yScale = {};
  // The given y scale kept whole, its top not raised for the legend (a
  // scale of shares, 0 to 100 %), the legend standing over the data.
  bool keepYScale = false;
  // The most entries in one column of the legend; further entries stand in
  // columns beside it, each a legend box of its own (0: one column).
  std::size_t legendRows = 0;
};

// The whole graph window, from <multiLayer> to </multiLayer>, CR LF line
// ends, marked active (the one in front of its folder). The window lies
// within 1052 x 510 pixels from the workspace's corner, which SciDAVis'
// main window shows whole at its default size on a 1600 x 1000 screen.
// Its legend stands in a top corner, where no point of any curve lies
// under it, and no line is longer than the client reads whole.
std::string graphWindow(const GraphContent& graph);

// The window "Graph<number>" drawing the columns of table
// "Tabelle<number>": counts as points, smooth, Shirley and oU (dashed, as
// it meets smooth where the background is 0) as lines.
std::string graphWindow(const SpectrumTable& table, std::size_t number, const ProjectGraph& graph);

// The width in pixels that SciDAVis gives the text at a bold font of
// `pixels` height (where Arial is missing it draws DejaVu Sans, whose
// widths are taken, rounded up).
double textWidth(std::u32string_view text, double pixels);

// The plot title of a graph whose title text is `title`, in UTF-8: the
// whole text where it is at most `width` pixels wide at the title's font;
// else its first `keepBytes` bytes (the region's name) and as much of the
// rest as fits, followed by "..." (U+2026); where not even the kept part
// fits, as much of it as does.
std::string fitTitle(std::string_view title, std::size_t keepBytes, double width);

}  // namespace kanwand
