#include "project/graph_writer.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "project/number_text.h"
#include "project/project_writer.h"

namespace kanwand {

namespace {

// The lines of QtiPlot 0.8.6's graph window that do not depend on the
// table. Axes are numbered as in Qwt: 0 left, 1 right, 2 bottom, 3 top; the
// bottom and left axes are shown. Colours of curves are indices into
// QtiPlot's 16 colours (0 black, 1 red, 3 blue, 11 dark green, 15 dark
// gray).
constexpr std::string_view kWindowHead =
    "\t1\t1\t14.08.2006 13:42:22\r\n"
    "geometry\t30\t60\t640\t500\tactive\r\n"
    "WindowLabel\t";

constexpr std::string_view kLayerHead =
    "\t2\r\n"
    "Margins\t5\t5\t5\t5\r\n"
    "Spacing\t5\t5\r\n"
    "LayerCanvasSize\t400\t300\r\n"
    "Alignement\t0\t0\r\n"
    "<graph>\r\n"
    "ggeometry\t0\t0\t620\t460\r\n"
    "PlotTitle\t";

constexpr std::string_view kAxesHead =
    "\t#000000\t4\r\n"
    "Background\t#ffffff\r\n"
    "Margin\t0\r\n"
    "Border\t0\t#000000\r\n"
    "grid\t0\t0\t0\t0\t3\t0\t1\t15\t2\t1\t0\t0\r\n"
    "EnabledAxes\t1\t0\t1\t0\t\r\n"
    "AxesTitles\t";

// After the titles of the bottom and the left axis: those of the top and
// the right one, empty.
constexpr std::string_view kAxesTail =
    "\t\t\t\r\n"
    "AxesTitleColors\t#000000\t#000000\t#000000\t#000000\t\r\n"
    "AxesTitleAlignment\t4\t4\t4\t4\r\n"
    "TitleFont\tArial\t12\t75\t0\t0\t0\r\n"
    "ScaleFont0\tArial\t10\t75\t0\t0\t0\r\n"
    "ScaleFont1\tArial\t10\t75\t0\t0\t0\r\n"
    "ScaleFont2\tArial\t10\t75\t0\t0\t0\r\n"
    "ScaleFont3\tArial\t10\t75\t0\t0\t0\r\n"
    "AxisFont0\tArial\t10\t50\t0\t0\t0\r\n"
    "AxisFont1\tArial\t10\t50\t0\t0\t0\r\n"
    "AxisFont2\tArial\t10\t50\t0\t0\t0\r\n"
    "AxisFont3\tArial\t10\t50\t0\t0\t0\r\n"
    "TicksLength\t5\t9\r\n"
    "EnabledTickLabels\t1\t1\t1\t1\t\r\n"
    "AxesColors\t#000000\t#000000\t#000000\t#000000\r\n"
    "AxesBaseline\t0\t0\t0\t0\t\r\n"
    "LabelsRotation\t0\t0\r\n";

// One curve per Y column over the eV column, each line after the column
// names: plot type (0 line, 1 scatter), connection (0 none, 1 lines), line
// colour, line style, line width, symbol size, symbol (0 none, 1 circle),
// symbol colour, symbol fill colour (-1 none), area filled, area colour,
// area pattern, symbol pen width.
struct Curve {
  std::string_view column;
  std::string_view layout;
};
constexpr Curve kCurves[] = {
    {"counts", "\t1\t0\t15\t0\t1\t3\t1\t15\t15\t0\t0\t0\t1\t\r\n"},
    {"smooth", "\t0\t1\t3\t0\t2\t0\t0\t3\t-1\t0\t0\t0\t1\t\r\n"},
    {"Shirley", "\t0\t1\t1\t0\t2\t0\t0\t1\t-1\t0\t0\t0\t1\t\r\n"},
    {"oU", "\t0\t1\t11\t0\t2\t0\t0\t11\t-1\t0\t0\t0\t1\t\r\n"},
};

// Before the legend's position; after it come its font, text colour, frame
// (1: a line), angle and background, and then its lines: \c{n} draws the
// n-th curve's line and symbol.
constexpr std::string_view kLayerTail =
    "AxesFormulas\t\t\t\t\r\n"
    "LabelsFormat\t0\t6\t0\t4\t0\t6\t0\t4\r\n"
    "AxisType\t0\t0\t0\t0\t\r\n"
    "MajorTicks\t1\t1\t1\t1\t\r\n"
    "MinorTicks\t1\t1\t1\t1\t\r\n"
    "DrawAxesBackbone\t1\r\n"
    "AxesLineWidth\t1\r\n"
    "Legend\t";

constexpr std::string_view kLegendTail =
    "\tArial\t10\t50\t0\t0\t0\t#000000\t1\t0\t#ffffff"
    "\t\\c{1}counts\t\\c{2}smooth\t\\c{3}Shirley\t\\c{4}oU\r\n"
    "</graph>\r\n"
    "</multiLayer>\r\n";

// Where the legend's left edge stands, as a share of the plot's width from
// its left side: in the upper right corner.
constexpr double kLegendLeft = 0.78;

std::string valueText(double value) { return floatText(static_cast<float>(value)); }

// The smallest and largest finite value of the columns; low > high when
// there is none.
struct Range {
  double low = INFINITY;
  double high = -INFINITY;
  void add(const std::vector<float>& values) {
    for (float v : values) {
      if (!std::isfinite(v)) continue;
      if (v < low) low = v;
      if (v > high) high = v;
    }
  }
};

// The fields of one axis in the scale line: start, end, step, the most major
// and minor ticks, whether the step is given, linear (0), inverted.
std::string scaleFields(const AxisScale& scale, bool inverted) {
  return valueText(scale.from) + '\t' + valueText(scale.to) + '\t' + valueText(scale.step) + "\t8\t5\t1\t0\t" +
         (inverted ? "1" : "0");
}

}  // namespace

AxisScale fitScale(double low, double high, bool tight) {
  if (!(low <= high) || !std::isfinite(high - low)) return {0.0, 1.0, 0.2};
  if (low == high) {
    double margin = low == 0.0 ? 1.0 : std::fabs(low) / 10.0;
    low -= margin;
    high += margin;
  }
  double raw = (high - low) / 5.0;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  double mantissa = raw / power;
  double step = power * (mantissa < 1.5 ? 1.0 : mantissa < 3.0 ? 2.0 : mantissa < 7.0 ? 5.0 : 10.0);
  // Ends that are a multiple of the unit but for the rounding of the
  // division stay where they are.
  double unit = tight ? step / 10.0 : step;
  return {std::floor(low / unit + 1e-9) * unit, std::ceil(high / unit - 1e-9) * unit, step};
}

std::string tableName(std::size_t number) { return "Tabelle" + intText(static_cast<std::int64_t>(number)); }

std::string graphName(std::size_t number) { return "Graph" + intText(static_cast<std::int64_t>(number)); }

std::string graphWindow(const SpectrumTable& table, std::size_t number, const ProjectGraph& graph) {
  Range x;
  x.add(table.eV);
  Range y;
  for (const std::vector<float>* column : {&table.counts, &table.smooth, &table.Shirley, &table.oU}) y.add(*column);
  // The energy axis ends close to the data, the counts axis at round values.
  AxisScale xScale = fitScale(x.low, x.high, true);
  AxisScale yScale = fitScale(y.low, y.high, false);

  const std::string label = oneField(graph.label);
  const std::string tableColumn = tableName(number) + '_';
  std::string text = "<multiLayer>\r\n";
  text += graphName(number);
  text += kWindowHead;
  text += label;
  text += kLayerHead;
  text += label;
  text += kAxesHead;
  text += oneField(graph.xTitle) + '\t' + oneField(graph.yTitle);
  text += kAxesTail;
  for (const Curve& curve : kCurves) {
    text += "curve\t" + tableColumn + "eV\t" + tableColumn;
    text += curve.column;
    text += curve.layout;
  }
  text += "scale\t" + scaleFields(xScale, graph.invertX) + '\t' + scaleFields(yScale, false) + "\r\n";
  text += kLayerTail;
  // The legend's upper left corner in the axes' values; the left side of
  // an inverted axis is its end.
  double width = xScale.to - xScale.from;
  double legendX = graph.invertX ? xScale.to - kLegendLeft * width : xScale.from + kLegendLeft * width;
  text += valueText(legendX) + '\t' + valueText(yScale.to);
  text += kLegendTail;
  return text;
}

}  // namespace kanwand
