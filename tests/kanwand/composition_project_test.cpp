#include "kanwand/composition_project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../formats/real_file.h"
#include "../project/project_client.h"
#include "../temp_dir.h"
#include "tool_run.h"

namespace kanwand {
namespace {

constexpr double kNone = NAN;

// A file of three spectra over two steps of a sputter time: C 1s and Sn 3d
// counted in the first, Sn 3d alone in the second, the third spectrum
// marked.
struct Sample {
  SpectrumFile file;
  Composition composition;
};

Sample sample() {
  Sample s;
  s.file.variables = {{"Sputterzeit", "s"}};
  for (int i = 0; i < 3; ++i) {
    Spectrum& spectrum = s.file.spectra.emplace_back();
    spectrum.year = 2024;
    spectrum.month = 1;
    spectrum.day = 22;
    spectrum.hour = 10 + i;
  }
  Composition& c = s.composition;
  CompositionRow carbon{0, 1, "C", "1s", "C 1s", 120.5, 2.5, 1486.6, 1202.4, 0.5, 13600, 98.5, 12.1, ""};
  CompositionRow tin{1, 1, "Sn", "3d5/2+3d3/2", "Sn 3d", 900, 2.5, 1486.6, 1001.6, 0.6, 210000, 1200, 87.9, ""};
  CompositionRow marked{2, 0, "", "", "", -4, kNone, 1486.6, kNone, kNone, kNone, kNone, kNone, "ohne Element"};
  c.rows = {carbon, tin, marked};
  c.steps = 2;
  c.stepValues = {0, 30};
  c.stepVariable = 0;
  c.elements = {"C", "Sn"};
  c.elementLines = {"C 1s", "Sn 3d"};
  c.percent = {{12.1, 87.9}, {kNone, 100}};
  return s;
}

TEST(CompositionReport, OneBlockPerStepWithALineCounted) {
  Sample s = sample();
  const std::string rule(60, '-');
  EXPECT_EQ(compositionReport(s.file, s.composition),
            rule + "\nZusammensetzung in Atom-% (Schritt 1 von 2, Sputterzeit 0 s):\n" +
                "               C 1s       12.1\n" +
                "               Sn 3d      87.9\n" + rule + "\n" + rule +
                "\nZusammensetzung in Atom-% (Schritt 2 von 2, Sputterzeit 30 s):\n" +
                "               Sn 3d     100.0\n" + rule + "\n");

  // Without a variable the step alone; with one step no step at all; a
  // step with no line counted gives no block, nor does a file without.
  s.composition.stepVariable.reset();
  s.composition.percent[1] = {kNone, kNone};
  EXPECT_EQ(compositionReport(s.file, s.composition),
            rule + "\nZusammensetzung in Atom-% (Schritt 1 von 2):\n" + "               C 1s       12.1\n" +
                "               Sn 3d      87.9\n" + rule + "\n");
  s.composition.steps = 1;
  s.composition.percent.pop_back();
  EXPECT_TRUE(compositionReport(s.file, s.composition).starts_with(rule + "\nZusammensetzung in Atom-%:\n"));
  EXPECT_EQ(compositionReport(s.file, Composition{}), "");
}

TEST(CompositionFolder, TableOfSpectraAndOfSteps) {
  Sample s = sample();
  ProjectFolder folder = compositionFolder(s.file, s.composition, 94);
  EXPECT_EQ(folder.name, "Zusammensetzung");
  ASSERT_EQ(folder.windows.size(), 3u);
  const std::string& table = folder.windows[0];
  // Dated by the file's first spectrum; its text columns of the client's
  // text type; a value not given an empty cell.
  EXPECT_TRUE(table.starts_with("<table>\r\nTabelle94\t3\t13\t22.01.2024 10:00:00\r\n")) << table.substr(0, 80);
  EXPECT_NE(table.find("\r\nheader\tNr[X]\tSchritt[Y]\tElement[Y]\tNiveau[Y]\tFlaeche[Y]\tZeit[Y]\thv[Y]\tKE[Y]\tT[Y]\t"
                       "Sigma[Y]\tFaktor[Y]\tAtomprozent[Y]\tVermerk[Y]\t\r\n"),
            std::string::npos);
  EXPECT_NE(table.find("\r\nColType\t0;0/6\t0;0/6\t1;0/6\t1;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6"
                       "\t1;0/6\t\r\n"),
            std::string::npos);
  EXPECT_NE(table.find("\r\nWindowLabel\tZusammensetzung\t2\r\n"), std::string::npos);
  EXPECT_NE(table.find("\r\n1\t2\t1\tSn\t3d5/2+3d3/2\t900\t2.5\t1486.6\t1001.6\t0.6\t210000\t1200\t87.9\t\r\n"),
            std::string::npos);
  EXPECT_NE(table.find("\r\n2\t3\t\t\t\t-4\t\t1486.6\t\t\t\t\t\tohne Element\r\n"), std::string::npos);

  const std::string& steps = folder.windows[1];
  EXPECT_TRUE(steps.starts_with("<table>\r\nTabelle95\t2\t3\t22.01.2024 10:00:00\r\n"));
  EXPECT_NE(steps.find("\r\nheader\tWert[X]\tC[Y]\tSn[Y]\t\r\n"), std::string::npos);
  EXPECT_NE(steps.find("\r\nComments\tSputterzeit (s)\tC 1s\tSn 3d\t\r\n"), std::string::npos);
  EXPECT_NE(steps.find("\r\n<data>\r\n0\t0\t12.1\t87.9\r\n1\t30\t\t100\r\n"), std::string::npos);

  const std::string& graph = folder.windows[2];
  EXPECT_NE(graph.find("\r\nGraph96\t"), std::string::npos);
  EXPECT_NE(graph.find("\r\ncurve\tTabelle95_Wert\tTabelle95_C\t"), std::string::npos);
  EXPECT_NE(graph.find("\r\ncurve\tTabelle95_Wert\tTabelle95_Sn\t"), std::string::npos);
  EXPECT_NE(graph.find("Atom-%"), std::string::npos);
  // Atom-% from 0 to 100, whatever the legend.
  EXPECT_NE(graph.find("\r\nscale\t0\t30\t5\t8\t5\t1\t0\t0\t0\t100\t20\t"), std::string::npos) << graph;

  // One step: the table of the spectra alone.
  s.composition.steps = 1;
  EXPECT_EQ(compositionFolder(s.file, s.composition, 94).windows.size(), 1u);
  EXPECT_TRUE(compositionFolder(s.file, Composition{}, 94).windows.empty());
}

// A depth profile converted: the report's blocks after the spectra, the
// project opening on the composition, numbered after every other window.
TEST(CompositionDriver, DepthProfile) {
  testing::TempDir dir;
  const std::string source = dir.file("profil.pro");
  testing::writeFile(source, testing::realFile("phi_spe/versaprobe4_SnO2_profile.pro"));
  testing::Outcome r = testing::run(source);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string rule(60, '-');
  const std::size_t first = r.out.find(rule + "\nZusammensetzung in Atom-% (Schritt 1 von 21, Sputterzeit 0 s):\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(r.out.find("In der Datei", first), std::string::npos);
  EXPECT_NE(r.out.find("Zusammensetzung in Atom-% (Schritt 21 von 21, Sputterzeit 600 s):\n"), std::string::npos);
  const std::string project = testing::readFile(dir.file("profil.qti"));
  const testing::ClientProject client = testing::readAsClient(project);
  EXPECT_EQ(client.faults, std::vector<std::string>{});
  EXPECT_EQ(client.currentFolder, "Zusammensetzung");
  ASSERT_NE(client.table("Tabelle94"), nullptr);
  EXPECT_EQ(client.table("Tabelle94")->label, "Zusammensetzung");
  EXPECT_EQ(client.table("Tabelle94")->rows, 84u);
  ASSERT_NE(client.table("Tabelle95"), nullptr);
  EXPECT_EQ(client.table("Tabelle95")->rows, 21u);
  EXPECT_EQ(client.folders.front(), "Zusammensetzung");
  EXPECT_EQ(client.folders[1], "Serien");
}

}  // namespace
}  // namespace kanwand
