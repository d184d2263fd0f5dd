#include "project/graph_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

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
  EXPECT_EQ(p.folders, (std::vector<std::string>{"C 1s", "Auger2"}));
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
                               {"Tabelle2", "Auger2", "kinetische Energie (eV)", "Intensit\xC3\xA4t (c/s)", "0", &ke}};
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
    // In the right half of the plot, whichever way the axis runs.
    double fromLeft = (legendX - field(g.scale, 0)) / (field(g.scale, 1) - field(g.scale, 0));
    EXPECT_GT(g.scale[7] == "1" ? 1.0 - fromLeft : fromLeft, 0.5);
    EXPECT_EQ(field(g.legend, 2), field(g.scale, 9));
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
