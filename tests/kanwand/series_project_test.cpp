#include "kanwand/series_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../project/project_client.h"
#include "../temp_dir.h"
#include "tool_run.h"
#include "project/data_table.h"
#include "project/spectrum_names.h"
#include "spectrum/processing.h"

namespace kanwand {
namespace {

// A file of one region measured at three etch times, one spectrum of
// another region, and a second range of the first region twice.
struct Sample {
  SpectrumFile file;
  std::vector<std::string> names;
  std::vector<SpectrumTable> tables;
  std::vector<ShirleyFit> fits;
};

Sample sample() {
  Sample s;
  s.file.variables = {{"Etch Time", "s"}};
  auto add = [&](std::string name, std::vector<float> energies, double time) {
    Spectrum spectrum;
    spectrum.name = std::move(name);
    spectrum.points = static_cast<std::int64_t>(energies.size());
    spectrum.firstEnergy = energies.front();
    spectrum.lastEnergy = energies.back();
    spectrum.abscissa = Abscissa::bindingEnergy;
    spectrum.variables = {time};
    std::vector<float> counts;
    for (std::size_t i = 0; i < energies.size(); ++i) counts.push_back(i == 3 ? 90.0f + static_cast<float>(time) : 10.0f);
    ShirleyFit fit;
    s.tables.push_back(computeSpectrum(counts, energies, fit));
    s.fits.push_back(fit);
    s.file.spectra.push_back(std::move(spectrum));
  };
  const std::vector<float> c1s = {290, 289, 288, 287, 286, 285, 284};
  add("C 1s", c1s, 0);
  add("O 1s", {535, 534, 533, 532, 531, 530}, 0);
  add("C 1s", c1s, 30);
  add("C 1s", {300, 299, 298, 297, 296, 295}, 30);
  add("C 1s", c1s, 60);
  add("C 1s", {300, 299, 298, 297, 296, 295}, 60);
  s.names = spectrumNames(s.file);
  return s;
}

TEST(SeriesTables, OverviewsAndProfiles) {
  Sample s = sample();
  std::vector<Series> series = findSeries(s.file);
  ASSERT_EQ(series.size(), 2u);
  SeriesTables t = makeSeriesTables(s.file, series, s.names, s.tables, s.fits, 7);

  ASSERT_EQ(t.overviews.size(), 2u);
  const DataTable& first = t.overviews[0];
  EXPECT_EQ(first.name, "Tabelle7");
  EXPECT_EQ(first.label, "C 1s (290-284 eV): Spektren");
  ASSERT_EQ(first.columns.size(), 4u);
  EXPECT_EQ(first.columns[0].name, "eV");
  EXPECT_TRUE(first.columns[0].x);
  EXPECT_EQ(first.columns[0].comment, "Bindungsenergie");
  EXPECT_EQ(first.columns[0].values, s.tables[0].eV);
  // One column per member, in file order, commented with its name.
  EXPECT_EQ(first.columns[2].name, "Nr3");
  EXPECT_FALSE(first.columns[2].x);
  EXPECT_EQ(first.columns[2].comment, "C 1s (Etch Time 30 s, Nr. 3)");
  EXPECT_EQ(first.columns[2].values, s.tables[2].counts);
  EXPECT_EQ(t.views[0].legends, (std::vector<std::string>{"0 s", "30 s", "60 s"}));
  EXPECT_TRUE(t.views[0].invertX);
  EXPECT_EQ(t.views[0].regionBytes, 4u);
  EXPECT_EQ(t.overviews[1].name, "Tabelle8");
  EXPECT_EQ(t.overviews[1].label, "C 1s (300-295 eV): Spektren");

  // The profile: etch time and area, one row per member.
  const DataTable& profile = t.profiles[0];
  EXPECT_EQ(profile.name, "Tabelle9");
  EXPECT_EQ(profile.label, "C 1s (290-284 eV): Fl\xE4" "che");
  EXPECT_EQ(profile.columns[0].comment, "Etch Time (s)");
  EXPECT_EQ(profile.columns[0].values, (std::vector<float>{0, 30, 60}));
  EXPECT_EQ(profile.columns[1].values,
            (std::vector<float>{static_cast<float>(s.fits[0].area), static_cast<float>(s.fits[2].area),
                                static_cast<float>(s.fits[4].area)}));
  // The third column: each area over the largest of the series; the
  // backgrounds of these short spectra lie above their counts, and with no
  // area above 0 it stays empty.
  ASSERT_LE(std::max({s.fits[0].area, s.fits[2].area, s.fits[4].area}), 0);
  EXPECT_EQ(profile.columns[2].name, "Relativ");
  EXPECT_EQ(profile.columns[2].comment, "Fl\xE4" "che / gr\xF6\xDF" "te Fl\xE4" "che der Serie");
  EXPECT_EQ(profile.columns[2].values, std::vector<float>{});
  EXPECT_EQ(t.profiles[1].columns[1].values.size(), 2u);
  EXPECT_EQ(t.profilesNumber, 11u);
  EXPECT_EQ(t.profilesLabel, "Profile");
  EXPECT_EQ(t.profilesXTitle, "Etch Time (s)");
}

TEST(SeriesTables, DatedByTheirFirstSpectrum) {
  Sample s = sample();
  // The first member of the first series measured at 9:05:07, the others
  // later; the second series' first member of no known day.
  for (std::size_t i : {0, 2, 4}) {
    s.file.spectra[i].year = 2020;
    s.file.spectra[i].month = 8;
    s.file.spectra[i].day = 27;
    s.file.spectra[i].hour = static_cast<std::int64_t>(9 + i);
    s.file.spectra[i].minute = 5;
    s.file.spectra[i].second = 7;
  }
  SeriesTables t = makeSeriesTables(s.file, findSeries(s.file), s.names, s.tables, s.fits, 7);
  ASSERT_EQ(t.overviews.size(), 2u);
  for (const DataTable* table : {&t.overviews[0], &t.profiles[0]}) {
    EXPECT_EQ(table->date, "27.08.2020 09:05:07");
    EXPECT_NE(tableWindow(*table).find("\t27.08.2020 09:05:07\r\n"), std::string::npos);
  }
  for (const DataTable* table : {&t.overviews[1], &t.profiles[1]}) {
    EXPECT_NE(tableWindow(*table).find("\t14.08.2006 13:42:22\r\n"), std::string::npos);
  }
}

TEST(SeriesTables, LabelsStayApartFromTheSpectra) {
  // Spectra named like the windows of a series: the series' labels give way.
  Sample s = sample();
  std::vector<Series> series = findSeries(s.file);
  std::vector<std::string> names = s.names;
  names[1] = "C 1s (290-284 eV): Spektren";
  names[3] = "Profile";
  SeriesTables t = makeSeriesTables(s.file, series, names, s.tables, s.fits, 7);
  EXPECT_EQ(t.overviews[0].label, "C 1s (290-284 eV): Spektren (Tabelle7)");
  EXPECT_EQ(t.profilesLabel, "Profile (Graph11)");
}

TEST(SeriesTables, MembersWithoutAVariable) {
  SpectrumFile file;
  for (int i = 0; i < 3; ++i) {
    Spectrum spectrum;
    spectrum.name = "Ti 2p";
    spectrum.points = 6;
    spectrum.firstEnergy = 470;
    spectrum.lastEnergy = 465;
    file.spectra.push_back(spectrum);
  }
  std::vector<SpectrumTable> tables;
  std::vector<ShirleyFit> fits(3);
  for (int i = 0; i < 3; ++i) tables.push_back(computeSpectrum({1, 2, 3, 4, 5, 6}, {470, 469, 468, 467, 466, 465}));
  std::vector<std::string> names = spectrumNames(file);
  SeriesTables t = makeSeriesTables(file, findSeries(file), names, tables, fits, 4);
  EXPECT_EQ(t.profiles[0].columns[0].name, "Nr");
  EXPECT_EQ(t.profiles[0].columns[0].values, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(t.views[0].legends, (std::vector<std::string>{"Nr. 1", "Nr. 2", "Nr. 3"}));
  EXPECT_EQ(t.profilesXTitle, "Nr. in der Serie");
}

// The curve lines of a graph window: y column, colour, line style, symbol.
struct Curve {
  std::string y;
  int color, line, symbol;
};
std::vector<Curve> curvesOf(const std::string& window) {
  std::vector<Curve> curves;
  for (std::size_t at = 0, end; (end = window.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::vector<std::string> f = testing::splitFields(window.substr(at, end - at));
    if (f[0] == "curve") curves.push_back({f[2], std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[9])});
  }
  return curves;
}

// A depth profile of 60 steps of one region, whose areas grow, and a
// series of another region without counts above its background: the
// overview's curves all differ, in colours that stand out on white; the
// profiles' graph draws the third columns from 0 to a little over 1, and
// leaves out the series without a positive area.
TEST(SeriesFolder, CurvesToldApartAndProfilesReadable) {
  SpectrumFile file;
  file.variables = {{"Etch Time", "s"}};
  std::vector<SpectrumTable> tables;
  std::vector<ShirleyFit> fits;
  const std::vector<float> eV = {290, 289, 288, 287, 286, 285, 284, 283, 282, 281, 280, 279, 278, 277, 276};
  auto add = [&](const char* name, double time, float peak) {
    Spectrum spectrum;
    spectrum.name = name;
    spectrum.points = 15;
    spectrum.firstEnergy = eV.front();
    spectrum.lastEnergy = eV.back();
    spectrum.abscissa = Abscissa::bindingEnergy;
    spectrum.variables = {time};
    file.spectra.push_back(spectrum);
    ShirleyFit fit;
    std::vector<float> counts(15, 10.0f);
    counts[7] += peak;
    tables.push_back(computeSpectrum(counts, eV, fit));
    fits.push_back(fit);
  };
  for (int k = 0; k < 60; ++k) add("C 1s", 60.0 * k, 100.0f + 1000.0f * static_cast<float>(k));
  for (int k = 0; k < 3; ++k) add("Ti 2p", 60.0 * k, 0.0f);
  const std::vector<std::string> names = spectrumNames(file);
  const SeriesTables t = makeSeriesTables(file, findSeries(file), names, tables, fits, 64);
  const ProjectFolder folder = seriesFolder(t);
  // Overview table and graph of each series, the two profile tables, the profiles' graph.
  ASSERT_EQ(folder.windows.size(), 7u);

  const std::vector<Curve> members = curvesOf(folder.windows[1]);
  ASSERT_EQ(members.size(), 60u);
  const std::set<int> standOut = {0, 1, 3, 5, 7, 8, 9, 10, 11, 12, 15};
  std::set<std::tuple<int, int, int>> looks;
  for (const Curve& c : members) {
    EXPECT_TRUE(standOut.contains(c.color)) << c.y << " " << c.color;
    looks.insert({c.color, c.line, c.symbol});
  }
  EXPECT_EQ(looks.size(), 60u);
  EXPECT_EQ(members[43].symbol, 0);
  EXPECT_NE(members[44].symbol, 0);

  // Each area over the largest, the last; none for the flat series.
  std::vector<float> shares;
  for (int k = 0; k < 60; ++k) shares.push_back(static_cast<float>(fits[k].area / fits[59].area));
  EXPECT_EQ(t.profiles[0].columns[2].values, shares);
  EXPECT_EQ(shares.back(), 1.0f);
  EXPECT_GT(shares.front(), 0.0f);
  EXPECT_EQ(t.profiles[1].columns[2].values, std::vector<float>{});

  const std::string& profiles = folder.windows.back();
  const std::vector<Curve> drawn = curvesOf(profiles);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].y, t.profiles[0].name + "_Relativ");
  EXPECT_NE(profiles.find("\r\nAxesTitles\tEtch Time (s)\tFl\xC3\xA4" "che / gr\xC3\xB6\xC3\x9F" "te Fl\xC3\xA4" "che der Serie\t"),
            std::string::npos);
  const std::size_t scale = profiles.find("\r\nscale\t");
  ASSERT_NE(scale, std::string::npos);
  // x: 0 to 3540 s; y: 0 to 1.2 in steps of 0.2, the legend standing
  // above the low start of the profile.
  EXPECT_EQ(profiles.substr(scale, profiles.find("\r\n", scale + 2) - scale),
            "\r\nscale\t0\t3600\t1000\t8\t5\t1\t0\t0\t0\t1.2\t0.2\t8\t5\t1\t0\t0");
  EXPECT_NE(profiles.find("\t\\c{1}C 1s\r\n"), std::string::npos);
}

// Three blocks of one region of the same first and last energy, the second
// measured at other energies between them: the first and the third are a
// series, whose overview lists their counts beside their own eV column;
// the second stands apart, in no series.
TEST(SeriesFolder, OnlySpectraOfTheSameEnergies) {
  testing::TempDir dir;
  const std::string source = dir.file("fe.vms");
  testing::writeFile(source, testing::readFile(KANWAND_SOURCE_DIR
                                               "/tests/formats/vamas/irregular_series_other_energies.vms"));
  const testing::Outcome r = testing::run(source);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string project = testing::readFile(dir.file("fe.qti"));
  const testing::ClientProject p = testing::readAsClient(project);
  EXPECT_EQ(p.faults, std::vector<std::string>{});
  std::vector<const testing::ClientTable*> overviews;
  for (const testing::ClientTable& t : p.tables) {
    if (t.label.ends_with(": Spektren")) overviews.push_back(&t);
  }
  ASSERT_EQ(overviews.size(), 1u);
  EXPECT_EQ(overviews[0]->columns, (std::vector<std::string>{"eV", "Nr1", "Nr3"}));
  // Binding energy from 786.6 eV down in steps of 1 eV: the counts of the
  // first and the third block at each.
  const std::string rows = "<data>\r\n0\t786.6\t73\t87\r\n1\t785.6\t10\t12\r\n2\t784.6\t62\t24\r\n";
  EXPECT_NE(project.find("\r\n" + overviews[0]->name + "\t12\t3\t"), std::string::npos);
  EXPECT_NE(project.find(rows, project.find("\r\n" + overviews[0]->name + "\t")), std::string::npos);
}

// The windows of a file of series, one region each, whose members' areas
// over their backgrounds are the ones given.
ProjectFolder folderOfAreas(const std::vector<std::vector<double>>& areas, SeriesTables& t) {
  SpectrumFile file;
  std::vector<SpectrumTable> tables;
  std::vector<ShirleyFit> fits;
  for (std::size_t r = 0; r < areas.size(); ++r) {
    for (double area : areas[r]) {
      Spectrum spectrum;
      spectrum.name = "R";
      spectrum.name += std::to_string(r + 1);
      spectrum.points = 3;
      spectrum.firstEnergy = 3;
      spectrum.lastEnergy = 1;
      file.spectra.push_back(spectrum);
      tables.push_back(computeSpectrum({1, 2, 1}, {3, 2, 1}));
      ShirleyFit fit;
      fit.area = area;
      fits.push_back(fit);
    }
  }
  const std::vector<std::string> names = spectrumNames(file);
  t = makeSeriesTables(file, findSeries(file), names, tables, fits, file.spectra.size() + 1);
  return seriesFolder(t);
}

// The y scale of a graph window: from, to, step.
std::vector<std::string> yScaleOf(const std::string& window) {
  const std::size_t at = window.find("\r\nscale\t");
  const std::vector<std::string> f = testing::splitFields(window.substr(at + 2, window.find("\r\n", at + 2) - at - 2));
  return {f.at(9), f.at(10), f.at(11)};
}

// The profiles' y axis starts at 0, or at the lowest share where that lies
// above -0.2, never lower: a share below -0.2 (an area under the background
// many times the largest of its series) is cut at the axis and stays whole
// in its table. The top lies a little over 1, with room for the legend.
TEST(SeriesFolder, ProfilesAxisFromItsLowestShare) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> areas;
    std::string from;
  };
  const Case cases[] = {
      {"all shares positive", {{100, 50, 20}}, "0"},
      {"a share slightly below 0", {{100, -10, 50}}, "-0.1"},
      {"a share at -0.2", {{100, -20, 50}}, "-0.2"},
      // 1 at both ends: the top raised for the legend keeps the start.
      {"a share slightly below 0, the top raised", {{-10, 50, 100}, {100, 50, 50}}, "-0.1"},
      {"noise over a small largest area", {{-60255, -30635, 1824}, {100, 50, 20}}, "-0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeriesTables t;
    const ProjectFolder folder = folderOfAreas(c.areas, t);
    const std::string& profiles = folder.windows.back();
    ASSERT_EQ(curvesOf(profiles).size(), c.areas.size());
    const std::vector<std::string> y = yScaleOf(profiles);
    EXPECT_EQ(y[0], c.from);
    EXPECT_GE(std::stod(y[1]), 1.1);
    EXPECT_LE(std::stod(y[1]), 1.4);
    // The shares of the first series, however low, in its table.
    const double largest = *std::max_element(c.areas[0].begin(), c.areas[0].end());
    std::vector<float> shares;
    for (double area : c.areas[0]) shares.push_back(static_cast<float>(area / largest));
    EXPECT_EQ(t.profiles[0].columns[2].values, shares);
  }
}

// Two series with positive areas are drawn in two looks, told apart in the
// legend as on the canvas.
TEST(SeriesFolder, ProfilesInLooksOfTheirOwn) {
  SeriesTables t;
  const ProjectFolder folder = folderOfAreas({{100, 50, 20}, {10, 40, 80}}, t);
  const std::vector<Curve> drawn = curvesOf(folder.windows.back());
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].y, t.profiles[0].name + "_Relativ");
  EXPECT_EQ(drawn[1].y, t.profiles[1].name + "_Relativ");
  EXPECT_NE(std::tie(drawn[0].color, drawn[0].line, drawn[0].symbol),
            std::tie(drawn[1].color, drawn[1].line, drawn[1].symbol));
}

// Members of long names: their comments share the one line that the client
// reads whole, and every comment keeps its start.
TEST(SeriesTables, CommentsOfManyLongNamesStayOnOneReadableLine) {
  DataTable table{"Tabelle9", "C 1s: Spektren", {{"eV", true, "Bindungsenergie", {1.0f}}}};
  for (int i = 0; i < 40; ++i) {
    table.columns.push_back({"Nr" + std::to_string(i + 1), false, "C 1s " + std::to_string(i) + std::string(300, 'x'), {2.0f}});
  }
  const std::string window = tableWindow(table);
  const std::size_t start = window.find("Comments\t");
  ASSERT_NE(start, std::string::npos);
  const std::string line = window.substr(start, window.find("\r\n", start) - start);
  EXPECT_LT(line.size(), 4096u);
  EXPECT_NE(line.find("\tC 1s 39x"), std::string::npos);
  EXPECT_NE(line.find("\xE2\x80\xA6"), std::string::npos);  // cut names end in an ellipsis
}

}  // namespace
}  // namespace kanwand
