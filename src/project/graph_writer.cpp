#include "project/graph_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "base/file_text.h"
#include "project/number_text.h"

namespace kanwand {

namespace {

// The lines of QtiPlot 0.8.6's graph window around its texts. Axes are
// numbered as in Qwt: 0 left, 1 right, 2 bottom, 3 top; the bottom and
// left axes are shown.
constexpr std::string_view kWindowHead =
    "\t1\t1\t14.08.2006 13:42:22\r\n"
    "geometry\t0\t0\t1052\t510\tactive\r\n"
    "WindowLabel\t";

// The layer fills the window but for its frame and title bar.
constexpr std::string_view kLayerHead =
    "\t2\r\n"
    "Margins\t5\t5\t5\t5\r\n"
    "Spacing\t5\t5\r\n"
    "LayerCanvasSize\t400\t300\r\n"
    "Alignement\t0\t0\r\n"
    "<graph>\r\n"
    "ggeometry\t0\t0\t1032\t470\r\n"
    "PlotTitle\t";
constexpr double kLayerWidth = 1032;
constexpr double kLayerHeight = 470;

// What the layer leaves to its canvas, the area within the axes, in
// pixels: at most the layer's size less the title, the axes' ticks, labels
// and titles. The legend's room is reckoned on a canvas no larger, so that
// it holds on the canvas SciDAVis draws.
constexpr double kCanvasWidth = kLayerWidth - 160;
constexpr double kCanvasHeight = kLayerHeight - 130;
// The width a title may take: Qwt centres it over the canvas where only
// one of the y axes is shown.
constexpr double kTitleWidth = kCanvasWidth - 10;
// Fonts in pixels (points at 96 dots per inch): the title's 12 points,
// the legend's 10.
constexpr double kTitlePixels = 16;
constexpr double kLegendPixels = 10.0 * 96 / 72;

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

constexpr std::string_view kLegendStyle = "\tArial\t10\t50\t0\t0\t0\t#000000\t1\t0\t#ffffff";

constexpr std::string_view kWindowTail =
    "</graph>\r\n"
    "</multiLayer>\r\n";

// The legend as SciDAVis lays it out (Legend::itemsHeight), in pixels,
// rounded up: margins of 10 left and right and 5 above and below, a
// symbol of up to 15 and a space of 30 before each text, a line of text
// per curve. The legend stands this far from the canvas' side, and no
// point comes nearer to it than a symbol's radius and a line's width.
constexpr double kLegendLine = 20;
constexpr double kLegendFrame = 2 * 5 + 2;
constexpr double kLegendBeforeText = 2 * 10 + 15 + 30 + 2;
constexpr double kLegendGap = 8;
constexpr double kPointReach = 4;

// The longest line that the client reads whole, without its line end.
constexpr std::size_t kMaxLine = 4094;

// DejaVu Sans Bold's advances in 1/2048 em for U+0020 to U+007E and U+00A0
// to U+00FF; wider than Arial's, and than its own regular face.
constexpr unsigned short kAsciiAdvance[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
constexpr unsigned short kLatin1Advance[96] = {
    713,  934,  1425, 1425, 1303, 1425, 748,  1024, 1024, 2048, 1155, 1323, 1716, 850,  2048, 1024,
    1024, 1716, 897,  897,  1024, 1507, 1303, 778,  1024, 897,  1155, 1323, 2120, 2120, 2120, 1188,
    1585, 1585, 1585, 1585, 1585, 1585, 2222, 1503, 1399, 1399, 1399, 1399, 762,  762,  762,  762,
    1716, 1714, 1741, 1741, 1741, 1741, 1741, 1716, 1741, 1663, 1663, 1663, 1663, 1483, 1511, 1473,
    1382, 1382, 1382, 1382, 1382, 1382, 2146, 1214, 1389, 1389, 1389, 1389, 702,  702,  702,  702,
    1407, 1458, 1407, 1407, 1407, 1407, 1407, 1716, 1407, 1458, 1458, 1458, 1458, 1335, 1466, 1335};

// The advance of a character in 1/2048 em; an em, wider than most, for
// those not listed; nothing for the word joiner.
double advance(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return kAsciiAdvance[c - 0x20];
  if (c >= 0xA0 && c <= 0xFF) return kLatin1Advance[c - 0xA0];
  if (c == 0x2060) return 0;
  return 2048;
}

// The four curves of a spectrum's graph.
struct SpectrumCurve {
  std::string_view column;
  CurveStyle style;
};
constexpr SpectrumCurve kSpectrumCurves[] = {
    {"counts", {true, 15, 0, 0}},
    {"smooth", {false, 3, 0, 0}},
    {"Shirley", {false, 1, 0, 0}},
    {"oU", {false, 11, 1, 0}},
};

// The colours of the palette whose contrast with white is at least 3:1 as
// the client shows them: black, red, blue, dark green, magenta (3.1), navy,
// purple, wine, dark cyan, dark gray (#808080, 3.9) and dark yellow. Not
// green, cyan, yellow (1.4, 1.3, 1.1), white and light gray.
constexpr int kDistinctColours[] = {1, 3, 11, 0, 5, 8, 9, 10, 12, 15, 7};
// Solid, dashed, dotted and dash-dotted: the pen styles that still differ
// on the 20 pixels of line in a legend (dash-dot-dotted looks like
// dash-dotted there).
constexpr int kLineStyles = 4;
// No symbol, then the kinds that differ from each other and from the line
// through them: not the horizontal line (11), nor the upward triangle (6),
// which the client draws as the triangle (4).
constexpr int kSymbols[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15};
// The size of a line's symbols in pixels.
constexpr int kSymbolSize = 7;

// A curve line's fields after the column names: plot type (0 line, 1
// scatter, 2 line and symbols), connection (0 none, 1 lines), line colour,
// line style, line width, symbol size, symbol (0 none, 1 circle, ...),
// symbol colour, symbol fill colour (-1 none), area filled, area colour,
// area pattern, symbol pen width.
std::string curveFields(const CurveStyle& style) {
  const std::string color = intText(style.color);
  if (style.points) return "\t1\t0\t" + color + "\t0\t1\t3\t1\t" + color + '\t' + color + "\t0\t0\t0\t1\t";
  const bool symbols = style.symbol != 0;
  return std::string(symbols ? "\t2" : "\t0") + "\t1\t" + color + '\t' + intText(style.line) + "\t2\t" +
         intText(symbols ? kSymbolSize : 0) + '\t' + intText(style.symbol) + '\t' + color + "\t-1\t0\t0\t0\t1\t";
}

std::string valueText(double value) { return floatText(static_cast<float>(value)); }

// The smallest and largest finite value of the columns; low > high when
// there is none.
struct Range {
  double low = INFINITY;
  double high = -INFINITY;
  void add(std::span<const float> values) {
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

// The entries of a legend as its line writes them, each cut to its share
// of the line.
std::vector<std::string> legendEntries(const std::vector<GraphCurve>& curves) {
  const std::size_t n = curves.size();
  if (n == 0) return {};
  const std::size_t fixed = std::string_view("Legend\t").size() + 2 * 32 + kLegendStyle.size();
  const std::size_t perEntry = std::string_view("\t\\c{}").size() + intText(static_cast<std::int64_t>(n)).size();
  const std::size_t room = kMaxLine > fixed + n * perEntry ? (kMaxLine - fixed - n * perEntry) / n : 0;
  std::vector<std::string> entries;
  for (const GraphCurve& curve : curves) entries.push_back(oneField(curve.legend, std::max<std::size_t>(room, 3)));
  return entries;
}

// The highest value that a curve draws at x from `low` to `high`: its
// points there, and the lines that it draws from one valid point to the
// next across that stretch.
double highestWithin(const std::vector<GraphCurve>& curves, double low, double high) {
  double highest = -INFINITY;
  for (const GraphCurve& curve : curves) {
    const std::size_t n = std::min(curve.x.size(), curve.y.size());
    bool previous = false;
    double px = 0;
    double py = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double x = curve.x[i];
      double y = curve.y[i];
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (x >= low && x <= high) highest = std::max(highest, y);
      if (previous && !curve.style.points && std::min(px, x) <= high && std::max(px, x) >= low) {
        highest = std::max({highest, y, py});
      }
      previous = true;
      px = x;
      py = y;
    }
  }
  return highest;
}

// Where the legend stands and the y scale that makes room for it.
struct LegendPlace {
  double x;
  AxisScale y;
};

// The legend's place in a top corner of the canvas, its upper edge at the
// top of the y scale, and that scale: the data's or the one given, with its
// top raised until nothing drawn lies under the legend; a given scale keeps
// its start. Of the two corners the one that needs the lower top; the right
// one where they need the same.
LegendPlace placeLegend(const GraphContent& graph, const AxisScale& xScale, const AxisScale& yScale,
                        double boxWidth, double boxHeight) {
  // The share of the canvas' height that the legend takes from the top.
  const double share = (boxHeight + kPointReach) / kCanvasHeight;

  const double xWidth = xScale.to - xScale.from;
  auto xAt = [&](double pixels) {
    double part = pixels / kCanvasWidth * xWidth;
    return graph.invertX ? xScale.to - part : xScale.from + part;
  };
  std::optional<LegendPlace> best;
  for (double left : {kCanvasWidth - kLegendGap - boxWidth, kLegendGap}) {
    double a = xAt(left - kPointReach);
    double b = xAt(left + boxWidth + kPointReach);
    double highest = highestWithin(graph.curves, std::min(a, b), std::max(a, b));
    AxisScale y = yScale;
    for (int round = 0; round < 30 && !(graph.keepYScale && graph.yScale) && share < 1 &&
                        highest > y.to - share * (y.to - y.from);
         ++round) {
      y = fitScale(y.from, std::max(y.to, (highest - share * y.from) / (1 - share)), false);
      if (graph.yScale) y.from = graph.yScale->from;
    }
    if (!best || y.to < best->y.to) best = LegendPlace{xAt(left), y};
  }
  return *best;
}

}  // namespace

const std::size_t kDistinctStyles = std::size(kDistinctColours) * kLineStyles * std::size(kSymbols);

CurveStyle distinctStyle(std::size_t k) {
  const std::size_t colours = std::size(kDistinctColours);
  const std::size_t lines = colours * kLineStyles;
  return {false, kDistinctColours[k % colours], static_cast<int>((k / colours) % kLineStyles),
          kSymbols[(k / lines) % std::size(kSymbols)]};
}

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

double textWidth(std::u32string_view text, double pixels) {
  double width = 0;
  for (char32_t c : text) width += std::ceil(advance(c) * pixels / 2048);
  return width;
}

std::string fitTitle(std::string_view title, std::size_t keepBytes, double width) {
  const std::u32string whole = decodeFileText(title);
  if (textWidth(whole, kTitlePixels) <= width) return utf8Text(whole);
  const std::size_t keep = decodeFileText(title.substr(0, std::min(keepBytes, title.size()))).size();
  const std::u32string_view ellipsis = U"\u2026";
  // The longest start of the text, no shorter than the kept part where
  // that fits, that fits with the ellipsis; blanks, commas and an opening
  // bracket left at its end go.
  std::size_t end = whole.size();
  auto fits = [&](std::size_t length) {
    std::u32string cut = whole.substr(0, length);
    cut += ellipsis;
    return textWidth(cut, kTitlePixels) <= width;
  };
  while (end > 0 && !fits(end)) --end;
  if (end < keep && fits(keep)) end = keep;
  while (end > 0 && (whole[end - 1] == U' ' || whole[end - 1] == U',' || whole[end - 1] == U'(')) --end;
  std::u32string cut = whole.substr(0, end);
  cut += ellipsis;
  return utf8Text(cut);
}

// The legend's columns: the entries each holds, from the first, and its
// width in pixels.
struct LegendColumn {
  std::size_t first;
  std::size_t count;
  double width;
};

std::vector<LegendColumn> legendColumns(const std::vector<std::string>& entries, std::size_t rows) {
  if (rows == 0) rows = std::max<std::size_t>(entries.size(), 1);
  std::vector<LegendColumn> columns;
  for (std::size_t first = 0; first < entries.size(); first += rows) {
    LegendColumn column{first, std::min(rows, entries.size() - first), 0};
    double textWide = 0;
    for (std::size_t i = first; i < first + column.count; ++i) {
      textWide = std::max(textWide, textWidth(decodeFileText(entries[i]), kLegendPixels));
    }
    column.width = kLegendBeforeText + textWide;
    columns.push_back(column);
  }
  if (columns.empty()) columns.push_back({0, 0, kLegendBeforeText});
  return columns;
}

std::string graphWindow(const GraphContent& graph) {
  Range x;
  Range y;
  for (const GraphCurve& curve : graph.curves) {
    x.add(curve.x);
    y.add(curve.y);
  }
  // The energy axis ends close to the data, the counts axis at round values.
  const AxisScale xScale = graph.xScale ? *graph.xScale : fitScale(x.low, x.high, true);
  const std::vector<std::string> entries = legendEntries(graph.curves);
  // The columns stand side by side, a gap apart, as one box; where they
  // would reach past the canvas, fewer and taller ones.
  std::vector<LegendColumn> columns;
  double boxWidth = 0;
  std::size_t rows = 0;
  for (std::size_t wanted = graph.legendRows;;) {
    columns = legendColumns(entries, wanted);
    boxWidth = kLegendGap * static_cast<double>(columns.size() - 1);
    rows = 0;
    for (const LegendColumn& column : columns) {
      boxWidth += column.width;
      rows = std::max(rows, column.count);
    }
    if (columns.size() == 1 || boxWidth <= kCanvasWidth - 2 * kLegendGap) break;
    const std::size_t fewer = columns.size() - 1;
    wanted = (entries.size() + fewer - 1) / fewer;
  }
  const double boxHeight = static_cast<double>(rows) * kLegendLine + kLegendFrame;
  const LegendPlace legend =
      placeLegend(graph, xScale, graph.yScale ? *graph.yScale : fitScale(y.low, y.high, false), boxWidth, boxHeight);

  std::string text = "<multiLayer>\r\n";
  text += graph.name;
  text += kWindowHead;
  text += oneField(graph.label);
  text += kLayerHead;
  text += oneField(fitTitle(graph.title, graph.titleKeep, kTitleWidth));
  text += kAxesHead;
  // Two texts on one line: each gets half of it.
  text += oneField(graph.xTitle, kMaxFieldBytes / 2) + '\t' + oneField(graph.yTitle, kMaxFieldBytes / 2);
  text += kAxesTail;
  for (const GraphCurve& curve : graph.curves) {
    text += "curve\t" + curve.xColumn + '\t' + curve.yColumn + curveFields(curve.style) + "\r\n";
  }
  text += "scale\t" + scaleFields(xScale, graph.invertX) + '\t' + scaleFields(legend.y, false) + "\r\n";
  text += kLayerTail;
  // The first column is the layer's legend, each further one a text of
  // its own (the client draws the curves' symbols in both), its left edge
  // the widths of those before it and their gaps to the side.
  double offset = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) text += "textMarker\t";
    double part = offset / kCanvasWidth * (xScale.to - xScale.from);
    text += valueText(graph.invertX ? legend.x - part : legend.x + part) + '\t' + valueText(legend.y.to);
    text += kLegendStyle;
    for (std::size_t i = columns[c].first; i < columns[c].first + columns[c].count; ++i) {
      text += "\t\\c{" + intText(static_cast<std::int64_t>(i + 1)) + '}' + entries[i];
    }
    text += "\r\n";
    offset += columns[c].width + kLegendGap;
  }
  text += kWindowTail;
  return text;
}

std::string graphWindow(const SpectrumTable& table, std::size_t number, const ProjectGraph& graph) {
  const std::string tableColumn = tableName(number) + '_';
  GraphContent content{graphName(number), graph.label, graph.label, graph.titleKeep, graph.xTitle, graph.yTitle,
                       graph.invertX, {}};
  const std::vector<float>* columns[] = {&table.counts, &table.smooth, &table.Shirley, &table.oU};
  for (std::size_t i = 0; i < std::size(kSpectrumCurves); ++i) {
    const SpectrumCurve& curve = kSpectrumCurves[i];
    content.curves.push_back({tableColumn + "eV", tableColumn + std::string(curve.column), table.eV, *columns[i],
                              curve.style, std::string(curve.column)});
  }
  return graphWindow(content);
}

}  // namespace kanwand
