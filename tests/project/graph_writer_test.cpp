#include "project/graph_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/file_text.h"
#include "project_client.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace kanwand {
namespace {

using testing::ClientGraph;
using testing::ClientProject;
using testing::readAsClient;

std::string write(std::span<const ProjectTable> tables) {
  StringSink sink;
  EXPECT_TRUE(writeProject(sink, tables));
  return sink.text;
}

double field(const std::vector<std::string>& fields, std::size_t i) { return std::stod(fields.at(i)); }

// A binding energy spectrum (eV falling from 300 to 290, inverted axis)
// and a kinetic energy one (rising from 1180 to 1200): each table with its
// graph in a folder of its own, the first folder shown on opening.
TEST(GraphWindow, BindingAndKineticEnergy) {
  std::vector<float> peak;
  for (int i = 0; i < 21; ++i) peak.push_back(100.0f + 900.0f * std::exp(-0.5f * static_cast<float>((i - 8) * (i - 8))));
  std::vector<float> falling, rising;
  for (int i = 0; i < 21; ++i) {
    falling.push_back(300.0f - 0.5f * static_cast<float>(i));
    rising.push_back(1180.0f + static_cast<float>(i));
  }
  SpectrumTable be = computeSpectrum(peak, falling);
  SpectrumTable ke = computeSpectrum(peak, rising);
  const ProjectTable tables[] = {
      {&be, spectrumLabelLine("C 1s"), "Bindungsenergie", ProjectGraph{"C 1s", "Bindungsenergie (eV)", "counts", true}},
      {&ke, spectrumLabelLine("Auger\t2"), "kinetische Energie",
       ProjectGraph{"Auger\t2", "kinetische Energie (eV)", "Intensit\xE4t (c/s)", false}},
  };
  ClientProject p = readAsClient(write(tables));
  EXPECT_EQ(p.faults, std::vector<std::string>{});
  EXPECT_EQ(p.declaredWindows, 4);
  EXPECT_EQ(p.folders, (std::vector<std::string>{"C 1s", "Auger 2"}));
  EXPECT_EQ(p.currentFolder, "C 1s");
  ASSERT_EQ(p.graphs.size(), 2u);
  ASSERT_EQ(p.tables.size(), 2u);

  struct Expected {
    const char* table;
    const char* label;
    const char* xTitle;
    const char* yTitle;
    const char* inverted;
    const SpectrumTable* data;
  };
  const Expected expected[] = {{"Tabelle1", "C 1s", "Bindungsenergie (eV)", "counts", "1", &be},
                               {"Tabelle2", "Auger 2", "kinetische Energie (eV)", "Intensit\xC3\xA4t (c/s)", "0", &ke}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].table);
    const ClientGraph& g = p.graphs[i];
    const std::string table = expected[i].table;
    EXPECT_EQ(p.tables[i].name, table);
    EXPECT_EQ(g.folder, p.tables[i].folder);
    EXPECT_EQ(g.label, p.tables[i].label);
    EXPECT_EQ(g.label, expected[i].label);
    EXPECT_TRUE(g.active);
    EXPECT_EQ(g.layers, 1u);
    EXPECT_EQ(g.axisTitles, (std::vector<std::string>{expected[i].xTitle, expected[i].yTitle, "", "", ""}));
    // The four curves over the eV column of the graph's own table.
    std::vector<std::string> ys;
    for (const testing::ClientCurve& c : g.curves) {
      EXPECT_EQ(c.x, table + "_eV");
      ys.push_back(c.y);
    }
    EXPECT_EQ(ys, (std::vector<std::string>{table + "_counts", table + "_smooth", table + "_Shirley", table + "_oU"}));
    ASSERT_EQ(g.legend.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(g.legend.begin() + 13, g.legend.end()),
              (std::vector<std::string>{"\\c{1}counts", "\\c{2}smooth", "\\c{3}Shirley", "\\c{4}oU"}));

    // Scales: x inverted for binding energy only; both hold every value
    // drawn, the legend stands within them.
    ASSERT_EQ(g.scale.size(), 16u);
    EXPECT_EQ(g.scale[7], expected[i].inverted);
    EXPECT_EQ(g.scale[15], "0");
    const SpectrumTable& d = *expected[i].data;
    auto [eVLow, eVHigh] = std::minmax_element(d.eV.begin(), d.eV.end());
    EXPECT_LE(field(g.scale, 0), *eVLow);
    EXPECT_GE(field(g.scale, 1), *eVHigh);
    EXPECT_LT(field(g.scale, 1) - field(g.scale, 0), 1.1 * (*eVHigh - *eVLow));
    for (const std::vector<float>* column : {&d.counts, &d.smooth, &d.Shirley, &d.oU}) {
      auto [low, high] = std::minmax_element(column->begin(), column->end());
      EXPECT_LE(field(g.scale, 8), *low);
      EXPECT_GE(field(g.scale, 9), *high);
    }
    double legendX = field(g.legend, 1);
    EXPECT_GT(legendX, field(g.scale, 0));
    EXPECT_LT(legendX, field(g.scale, 1));
    EXPECT_EQ(field(g.legend, 2), field(g.scale, 9));
    EXPECT_EQ(g.title, g.label);
  }
}

// Tables without a graph stay in the top folder, as in every project of a
// measurement file; folder names are the graphs' labels, made unique.
TEST(GraphWindow, FoldersBesideTablesWithoutGraphs) {
  SpectrumTable t = computeSpectrum(std::vector<float>(5, 1.0f), 10, 14);
  const ProjectGraph graph{"Mn 2p", "eV", "counts", false};
  ProjectGraph blank = graph;
  blank.label = "\t";
  ProjectGraph taken = graph;
  taken.label = "Mn 2p (Tabelle4)";
  const ProjectTable tables[] = {
      {&t, spectrumLabelLine("plain")}, {&t, spectrumLabelLine("Mn 2p"), "", graph},
      {&t, spectrumLabelLine("Mn 2p"), "", graph}, {&t, spectrumLabelLine("x"), "", taken},
      {&t, spectrumLabelLine("Mn 2p"), "", graph}, {&t, spectrumLabelLine(""), "", blank},
  };
  EXPECT_EQ(folderNames(tables), (std::vector<std::string>{"Mn 2p", "Mn 2p (Tabelle3)", "Mn 2p (Tabelle4)",
                                                          "Mn 2p (Tabelle5)", "(Tabelle6)"}));
  ClientProject p = readAsClient(write(tables));
  EXPECT_EQ(p.faults, std::vector<std::string>{});
  EXPECT_EQ(p.declaredWindows, 11);
  EXPECT_EQ(p.tables[0].folder, "");
  EXPECT_EQ(p.tables[3].folder, "Mn 2p (Tabelle4)");
  EXPECT_EQ(p.graphs[2].folder, "Mn 2p (Tabelle4)");
  EXPECT_EQ(p.graphs[2].name, "Graph4");
  EXPECT_EQ(p.currentFolder, "Mn 2p");
}

// Without the joiners that oneField puts into the client's words.
std::string seen(std::string text) {
  const std::string joiner = "\xE2\x81\xA0";
  for (std::size_t at; (at = text.find(joiner)) != std::string::npos;) text.erase(at, joiner.size());
  return text;
}

// No text of a file makes the client read a line of the project as another
// one: every word that SciDAVis' readers look for, in a spectrum's name,
// its counts label, its abscissa and a legend entry. Each project reads
// with one layer, its texts as given.
TEST(GraphWindow, TextsThatTheClientsReadersLookFor) {
  std::vector<std::string> words(std::begin(kClientLineWords), std::end(kClientLineWords));
  for (const char* word : {"Background", "Margin", "Border", "grid", "curve", "scale", "<Antialiasing>",
                           "<spectrogram>", "<AxisFormula ", "<legend>", "<text>", "<line>", "<image>", "geometry",
                           "header", "ColWidth", "<com>", "ColType", "Comments", "WindowLabel", "<data>", "</data>",
                           "<table>", "</table>", "<folder>", "</folder>", "<multiLayer>", "</multiLayer>", "<graph>",
                           "</graph>", "<matrix>", "<note>", "<TableStatistics>", "<SurfacePlot>", "<log>", "</log>"}) {
    words.push_back(word);
  }
  SpectrumTable t = computeSpectrum({5, 9, 30, 8, 4, 3}, {290, 289, 288, 287, 286, 285});
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const std::string name = word + " " + word + "x";
    const ProjectTable tables[] = {{&t, spectrumLabelLine(name), word, ProjectGraph{name, word, word, true}}};
    ClientProject p = readAsClient(write(tables));
    EXPECT_EQ(p.faults, std::vector<std::string>{});
    ASSERT_EQ(p.graphs.size(), 1u);
    const ClientGraph& g = p.graphs[0];
    EXPECT_EQ(g.layers, 1u);
    EXPECT_EQ(g.curves.size(), 4u);
    EXPECT_EQ(seen(g.label), name);
    EXPECT_EQ(seen(g.title), name);
    EXPECT_EQ(seen(p.tables[0].label), name);
    EXPECT_EQ(seen(p.folders.at(0)), name);
    ASSERT_EQ(g.axisTitles.size(), 5u);
    EXPECT_EQ(seen(g.axisTitles[0]), word);
    EXPECT_EQ(seen(g.axisTitles[1]), word);
    EXPECT_EQ(g.scale.at(7), "1");

    // A graph of several curves with such legend entries.
    GraphContent content{"Graph9", name, name, 0, word, word, false, {}};
    for (const char* column : {"counts", "smooth"}) {
      content.curves.push_back({std::string("Tabelle1_eV"), std::string("Tabelle1_") + column, t.eV, t.counts,
                                CurveStyle{}, word + column});
    }
    std::string window = graphWindow(content);
    for (std::size_t at = 0, end; (end = window.find("\r\n", at)) != std::string::npos; at = end + 2) {
      std::string line = window.substr(at, end - at);
      if (line.find('\t') == std::string::npos || line.rfind("Graph9", 0) == 0 || line.rfind("geometry", 0) == 0 ||
          line.rfind("WindowLabel", 0) == 0 || line.rfind("Margins", 0) == 0 || line.rfind("Spacing", 0) == 0 ||
          line.rfind("LayerCanvasSize", 0) == 0 || line.rfind("Alignement", 0) == 0) {
        continue;
      }
      EXPECT_EQ(line.rfind(testing::clientLineKey(line), 0), 0u) << line;
    }
  }
}

// The pixels of a canvas of the given size that show the point (x, y).
struct Canvas {
  double width, height;
  std::vector<std::string> scale;
  double px(double x) const {
    double share = (x - field(scale, 0)) / (field(scale, 1) - field(scale, 0));
    return (scale[7] == "1" ? 1 - share : share) * width;
  }
  double py(double y) const { return (field(scale, 9) - y) / (field(scale, 9) - field(scale, 8)) * height; }
};

// The legend hides no point and no line of the curves: the box that
// SciDAVis draws for it (lines of 16 pixels, margins of 5 and 10, a symbol
// and a space of 45 before the text) lies clear of every point and of the
// lines between them, on the canvas SciDAVis leaves and on larger ones.
TEST(GraphWindow, LegendBesideTheData) {
  struct Case {
    const char* what;
    std::vector<float> counts;
    bool binding;
  };
  std::vector<float> rising, falling, middle, flat, edges, zero;
  for (int i = 0; i < 200; ++i) {
    float u = static_cast<float>(i) / 199.0f;
    rising.push_back(100.0f + 5000.0f * u * u);
    falling.push_back(5100.0f - 5000.0f * u);
    middle.push_back(100.0f + 9000.0f * std::exp(-50.0f * (u - 0.5f) * (u - 0.5f)));
    flat.push_back(1000.0f);
    edges.push_back(i < 10 || i > 189 ? 8000.0f : 50.0f);
    zero.push_back(i % 2 == 0 ? 0.0f : -3.0f);
  }
  const Case cases[] = {{"rising", rising, true},   {"rising", rising, false}, {"falling", falling, true},
                        {"middle", middle, false}, {"flat", flat, true},      {"edges", edges, true},
                        {"edges", edges, false},   {"zero", zero, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.binding ? " binding" : " kinetic"));
    std::vector<float> eV;
    for (std::size_t i = 0; i < c.counts.size(); ++i) eV.push_back(c.binding ? 700.0f - 0.5f * static_cast<float>(i) : 600.0f + 0.5f * static_cast<float>(i));
    SpectrumTable t = computeSpectrum(c.counts, eV);
    const ProjectTable tables[] = {{&t, spectrumLabelLine("O 1s"), "", ProjectGraph{"O 1s", "eV", "counts", c.binding}}};
    ClientProject p = readAsClient(write(tables));
    ASSERT_EQ(p.graphs.size(), 1u);
    const ClientGraph& g = p.graphs[0];
    EXPECT_EQ(p.faults, std::vector<std::string>{});
    double textWide = 0;
    for (const char* entry : {"counts", "smooth", "Shirley", "oU"}) {
      textWide = std::max(textWide, textWidth(decodeFileText(entry), 10.0 * 96 / 72));
    }
    for (auto [width, height] : {std::pair{872.0, 340.0}, std::pair{950.0, 390.0}}) {
      Canvas canvas{width, height, g.scale};
      double left = canvas.px(field(g.legend, 1));
      double top = canvas.py(field(g.legend, 2));
      double right = left + 20 + 15 + 30 + textWide;
      double bottom = top + 4 * 16 + 10;
      EXPECT_GE(left, 0);
      EXPECT_LE(right, width);
      EXPECT_NEAR(top, 0, 1e-9);
      for (const std::vector<float>* column : {&t.counts, &t.smooth, &t.Shirley, &t.oU}) {
        for (std::size_t i = 0; i + 1 < column->size(); ++i) {
          // The point and the line to the next one, a pixel at a time.
          double x0 = canvas.px(t.eV[i]), y0 = canvas.py((*column)[i]);
          double x1 = canvas.px(t.eV[i + 1]), y1 = canvas.py((*column)[i + 1]);
          for (double f = 0; f <= 1; f += 0.25) {
            double x = x0 + f * (x1 - x0), y = y0 + f * (y1 - y0);
            bool under = x > left - 2 && x < right + 2 && y > top - 2 && y < bottom + 2;
            ASSERT_FALSE(under) << "point " << i << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// The graph window lies within 1052 x 510 pixels from the workspace's
// corner; a title wider than the graph keeps its region and shortens what
// follows, the window label keeps the whole name.
TEST(GraphWindow, FitsTheWorkspaceAndTitlesFit) {
  SpectrumTable t = computeSpectrum({5, 9, 30, 8, 4, 3}, {290, 289, 288, 287, 286, 285});
  const std::string region = "O 1s";
  const std::string name = region + " (PositionX [mm] 6.4215, PositionY [mm] 19.5681, PositionZ [mm] 3.5, "
                                    "Etch Time 30 s, Etch Level 2, Tilt 45 \xB0, Rotation 120 \xB0)";
  const ProjectTable tables[] = {
      {&t, spectrumLabelLine(name), "", ProjectGraph{name, "eV", "counts", true, region.size()}}};
  ClientProject p = readAsClient(write(tables));
  EXPECT_EQ(p.faults, std::vector<std::string>{});
  const ClientGraph& g = p.graphs.at(0);
  ASSERT_EQ(g.geometry.size(), 6u);
  EXPECT_GE(std::stoi(g.geometry[1]), 0);
  EXPECT_GE(std::stoi(g.geometry[2]), 0);
  EXPECT_LE(std::stoi(g.geometry[1]) + std::stoi(g.geometry[3]), 1052);
  EXPECT_LE(std::stoi(g.geometry[2]) + std::stoi(g.geometry[4]), 510);

  EXPECT_EQ(g.label, oneField(name));
  EXPECT_TRUE(g.title.starts_with("O 1s (PositionX [mm] 6.4215,")) << g.title;
  EXPECT_TRUE(g.title.ends_with("\xE2\x80\xA6")) << g.title;
  EXPECT_LT(g.title.size(), g.label.size());
  // Within the canvas, over which the title stands.
  EXPECT_LE(textWidth(decodeFileText(g.title), 16), 1032 - 160);

  const std::string shortName = "C 1s (Etch Time 30 s)";
  EXPECT_EQ(fitTitle(shortName, 4, 500), shortName);
  // Not all of the rest fits; cut at a word's end or within it, never
  // leaving a blank or a bracket before the ellipsis.
  EXPECT_EQ(fitTitle(shortName, 4, textWidth(U"C 1s (Etch T\u2026", 16)), "C 1s (Etch T\xE2\x80\xA6");
  EXPECT_EQ(fitTitle(shortName, 4, textWidth(U"C 1s (\u2026", 16)), "C 1s\xE2\x80\xA6");
  // The region fits, with nothing after it, where less fits.
  EXPECT_EQ(fitTitle(shortName, 4, textWidth(U"C 1s\u2026", 16)), "C 1s\xE2\x80\xA6");
  // Not even the region fits: as much of it as does.
  EXPECT_EQ(fitTitle(shortName, 4, textWidth(U"C 1\u2026", 16)), "C 1\xE2\x80\xA6");
  // Latin-1 and UTF-8 titles measure alike.
  EXPECT_EQ(fitTitle("\xE4\xE4\xE4\xE4", 0, textWidth(U"\u00E4\u00E4\u2026", 16)), "\xC3\xA4\xC3\xA4\xE2\x80\xA6");
  EXPECT_EQ(fitTitle("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 0, textWidth(U"\u00E4\u00E4\u2026", 16)),
            "\xC3\xA4\xC3\xA4\xE2\x80\xA6");
}

// Texts of any length, and a graph of many curves with long legend
// entries, keep every line within what the client reads whole.
TEST(GraphWindow, LongTextsAndManyCurves) {
  SpectrumTable t = computeSpectrum({5, 9, 30, 8, 4, 3}, {290, 289, 288, 287, 286, 285});
  const std::string longName = "Fe 2p " + std::string(9000, 'x');
  const std::string longTitle(6000, 'y');
  const ProjectTable tables[] = {
      {&t, spectrumLabelLine(longName), longTitle, ProjectGraph{longName, longTitle, longTitle, false, 5}},
      {&t, spectrumLabelLine(longName), longTitle, ProjectGraph{longName, longTitle, longTitle, false, 5}}};
  ClientProject p = readAsClient(write(tables));
  EXPECT_EQ(p.faults, std::vector<std::string>{});
  ASSERT_EQ(p.graphs.size(), 2u);
  EXPECT_TRUE(p.graphs[0].label.starts_with("Fe 2p xxx"));
  EXPECT_TRUE(p.graphs[0].label.ends_with("x\xE2\x80\xA6"));
  EXPECT_NE(p.folders[0], p.folders[1]);

  GraphContent content{"Graph1", "many", "many", 0, "eV", "counts", false, {}};
  for (int i = 0; i < 300; ++i) {
    content.curves.push_back({"Tabelle1_eV", "Tabelle1_counts", t.eV, t.counts, CurveStyle{false, i % 16, false},
                              "Profil " + std::to_string(i) + " " + std::string(100, 'z')});
  }
  std::string window = graphWindow(content);
  std::size_t legendLines = 0;
  for (std::size_t at = 0, end; (end = window.find("\r\n", at)) != std::string::npos; at = end + 2) {
    EXPECT_LE(end - at + 2, testing::kClientLinePiece);
    if (window.compare(at, 7, "Legend\t") == 0) {
      ++legendLines;
      EXPECT_EQ(testing::splitFields(window.substr(at, end - at)).size(), 13u + 300u);
    }
  }
  EXPECT_EQ(legendLines, 1u);
}

// The fields of a graph window's scale line after its name, and of its
// legend boxes (the layer's legend and the texts beside it).
std::pair<std::vector<std::string>, std::vector<std::vector<std::string>>> legendBoxes(const std::string& window) {
  std::vector<std::string> scale;
  std::vector<std::vector<std::string>> boxes;
  for (std::size_t at = 0, end; (end = window.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::vector<std::string> f = testing::splitFields(window.substr(at, end - at));
    if (f[0] == "scale") scale.assign(f.begin() + 1, f.end());
    if (f[0] == "Legend" || f[0] == "textMarker") boxes.push_back(f);
  }
  return {scale, boxes};
}

// The width of the widest entry text of a legend box, at the legend's font.
double entriesWidth(const std::vector<std::string>& box) {
  double wide = 0;
  for (std::size_t e = 13; e < box.size(); ++e) {
    wide = std::max(wide, textWidth(decodeFileText(box[e].substr(box[e].find('}') + 1)), 10.0 * 96 / 72));
  }
  return wide;
}

// A legend of more entries than a column holds stands in columns side by
// side, the first the layer's legend, the others texts of their own, each
// entry once; together they hide no point of the curves, whichever way the
// axis runs.
TEST(GraphWindow, LegendInColumns) {
  std::vector<float> eV, high;
  for (int i = 0; i < 100; ++i) {
    eV.push_back(600.0f - 0.5f * static_cast<float>(i));
    high.push_back(1000.0f + static_cast<float>(i % 7) * 100.0f);
  }
  for (bool invert : {true, false}) {
    SCOPED_TRACE(invert ? "inverted" : "not inverted");
    GraphContent content{"Graph9", "O 1s: Spektren", "O 1s: Spektren", 4, "eV", "counts", invert, {}};
    content.legendRows = 8;
    for (int i = 0; i < 20; ++i) {
      content.curves.push_back({"Tabelle9_eV", "Tabelle9_Nr" + std::to_string(i + 1), eV, high,
                                CurveStyle{false, i % 16, false}, std::to_string(60 * i) + " s"});
    }
    const std::string window = graphWindow(content);
    const auto [scale, boxes] = legendBoxes(window);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0][0], "Legend");
    std::vector<std::string> entries;
    for (const auto& box : boxes) entries.insert(entries.end(), box.begin() + 13, box.end());
    ASSERT_EQ(entries.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(entries[i], "\\c{" + std::to_string(i + 1) + "}" + std::to_string(60 * i) + " s");
    EXPECT_EQ(boxes[2].size(), 13u + 4u);

    Canvas canvas{872.0, 340.0, scale};
    double previousRight = -1;
    for (const auto& box : boxes) {
      const double textWide = entriesWidth(box);
      double left = canvas.px(field(box, 1));
      double right = left + 20 + 15 + 30 + textWide;
      double bottom = canvas.py(field(box, 2)) + 8 * 16 + 10;
      EXPECT_NEAR(canvas.py(field(box, 2)), 0, 1e-9);
      EXPECT_GE(left, previousRight);
      EXPECT_LE(right, 872.0);
      previousRight = right;
      for (std::size_t i = 0; i < eV.size(); ++i) {
        double x = canvas.px(eV[i]), y = canvas.py(high[i]);
        ASSERT_FALSE(x > left - 2 && x < right + 2 && y < bottom + 2) << "point " << i;
      }
    }
  }
}

// A legend of more columns than the canvas is wide stands in fewer, taller
// ones, every entry within the canvas.
TEST(GraphWindow, LegendColumnsStayOnTheCanvas) {
  std::vector<float> eV, counts;
  for (int i = 0; i < 50; ++i) {
    eV.push_back(600.0f - static_cast<float>(i));
    counts.push_back(100.0f);
  }
  GraphContent content{"Graph9", "O 1s: Spektren", "O 1s: Spektren", 4, "eV", "counts", true, {}};
  content.legendRows = 8;
  for (int i = 0; i < 100; ++i) {
    content.curves.push_back({"Tabelle9_eV", "Tabelle9_Nr" + std::to_string(i + 1), eV, counts, distinctStyle(i),
                              std::to_string(60 * i) + " s"});
  }
  const std::string window = graphWindow(content);
  const auto [scale, boxes] = legendBoxes(window);
  ASSERT_GE(boxes.size(), 2u);
  std::size_t entries = 0;
  Canvas canvas{872.0, 340.0, scale};
  for (const auto& box : boxes) {
    entries += box.size() - 13;
    EXPECT_GT(box.size() - 13, 8u);
    const double textWide = entriesWidth(box);
    const double left = canvas.px(field(box, 1));
    EXPECT_GE(left, 0.0);
    EXPECT_LE(left + 20 + 15 + 30 + textWide, 872.0);
  }
  EXPECT_EQ(entries, 100u);
}

// The colour that the client gives an index of the 0.8 palette, and its
// contrast with white (WCAG 2.1: relative luminance of sRGB).
double contrastWithWhite(int index) {
  constexpr unsigned kClientColours[16] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF,
                                           0xFFFF00, 0x808000, 0x000080, 0x800080, 0x800000, 0x008000,
                                           0x008080, 0xFFFFFF, 0xC0C0C0, 0x808080};
  const unsigned rgb = kClientColours[index];
  auto linear = [](unsigned c) {
    double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double luminance =
      0.2126 * linear(rgb >> 16) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
  return 1.05 / (luminance + 0.05);
}

// Every look stands out on white and no two are alike; lines and symbols
// are of the kinds that a QtiPlot 0.8.6 file carries and the client draws
// apart, and symbols come only once colours and line styles are used up.
TEST(DistinctStyle, StandOutOnWhiteAndDiffer) {
  ASSERT_GE(kDistinctStyles, 500u);
  std::vector<std::tuple<int, int, int>> seen;
  std::size_t withoutSymbol = 0;
  for (std::size_t k = 0; k < kDistinctStyles; ++k) {
    const CurveStyle style = distinctStyle(k);
    SCOPED_TRACE(k);
    EXPECT_FALSE(style.points);
    ASSERT_GE(style.color, 0);
    ASSERT_LT(style.color, 16);
    EXPECT_GE(contrastWithWhite(style.color), 3.0);
    EXPECT_GE(style.line, 0);
    EXPECT_LE(style.line, 3);
    EXPECT_GE(style.symbol, 0);
    EXPECT_LE(style.symbol, 15);
    EXPECT_NE(style.symbol, 6);   // drawn as 4
    EXPECT_NE(style.symbol, 11);  // a dash on the line
    if (style.symbol == 0) {
      EXPECT_EQ(withoutSymbol, k);
      ++withoutSymbol;
    }
    seen.emplace_back(style.color, style.line, style.symbol);
  }
  EXPECT_EQ(withoutSymbol, 11u * 4u);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  // The four curves of a spectrum's graph stand out as well.
  for (int colour : {15, 3, 1, 11}) EXPECT_GE(contrastWithWhite(colour), 3.0) << colour;
  EXPECT_LT(contrastWithWhite(2), 3.0);
  EXPECT_LT(contrastWithWhite(13), 3.0);
}

// A line's style and symbol go into its curve line, where the client reads
// them: a line with symbols is of type 2, its symbols open, in its colour.
TEST(GraphWindow, CurveLinesCarryStyleAndSymbol) {
  SpectrumTable t = computeSpectrum({5, 9, 30, 8, 4, 3}, {290, 289, 288, 287, 286, 285});
  GraphContent content{"Graph1", "g", "g", 0, "eV", "counts", false, {}};
  content.curves.push_back({"Tabelle1_eV", "Tabelle1_a", t.eV, t.counts, CurveStyle{false, 5, 2, 0}, "a"});
  content.curves.push_back({"Tabelle1_eV", "Tabelle1_b", t.eV, t.counts, CurveStyle{false, 8, 3, 13}, "b"});
  const std::string window = graphWindow(content);
  EXPECT_NE(window.find("\r\ncurve\tTabelle1_eV\tTabelle1_a\t0\t1\t5\t2\t2\t0\t0\t5\t-1\t0\t0\t0\t1\t\r\n"),
            std::string::npos)
      << window;
  EXPECT_NE(window.find("\r\ncurve\tTabelle1_eV\tTabelle1_b\t2\t1\t8\t3\t2\t7\t13\t8\t-1\t0\t0\t0\t1\t\r\n"),
            std::string::npos);
  // The legend draws each curve's own line and symbol.
  EXPECT_NE(window.find("\t\\c{1}a\t\\c{2}b\r\n"), std::string::npos);
}

TEST(FitScale, Cases) {
  struct Case {
    double low, high;
    bool tight;
    AxisScale scale;
  };
  const Case cases[] = {
      {280, 300, true, {280, 300, 5}},
      {-5, 1200, true, {-20, 1200, 200}},
      {0, 7543, false, {0, 8000, 2000}},
      {-12.5, 40, false, {-20, 40, 10}},
      {1486.0, 1486.5, true, {1486.0, 1486.5, 0.1}},
      {1486.13, 1486.61, true, {1486.13, 1486.61, 0.1}},
      {5, 5, false, {4.4, 5.6, 0.2}},
      {0, 0, false, {-1, 1, 0.5}},
      // No values, or none finite.
      {INFINITY, -INFINITY, false, {0, 1, 0.2}},
      {-INFINITY, 3, false, {0, 1, 0.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
    AxisScale s = fitScale(c.low, c.high, c.tight);
    EXPECT_NEAR(s.from, c.scale.from, 1e-9);
    EXPECT_NEAR(s.to, c.scale.to, 1e-9);
    EXPECT_NEAR(s.step, c.scale.step, 1e-12);
  }
}

}  // namespace
}  // namespace kanwand
