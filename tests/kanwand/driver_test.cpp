#include "kanwand/driver.h"
#include "kanwand/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../formats/vamas_text.h"
#include "../project/project_client.h"
#include "../temp_dir.h"
#include "tool_run.h"
#include "measurement/line_reader.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace kanwand {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

using testing::Outcome;
using testing::run;
using testing::withoutComposition;
using testing::withoutCompositionFolder;

// A measurement of n channels of 100 counts from 280 to 299 eV.
std::string measurement(const std::string& channels, int lines, const std::string& eol = "\r\n") {
  std::string text = channels + eol;
  for (int i = 0; i < lines; ++i) text += "100" + eol;
  for (const char* number : {"1", "2", "3", "4", "280", "299", "7", "8", "9", "10"}) text += number + eol;
  for (const char* line : {"15.12.2026", "t2", "t3", "t4", "t5", "C 1s Region", ""}) text += line + eol;
  return text;
}

std::string report(const std::string& name, const std::string& channels) {
  const std::string rule(60, '-');
  return rule + "\n" +
         "In der Datei " + name + " sind folgende Messdaten enthalten:\n" +
         "               C 1s Region\n" +
         "                \n" +
         "Es wurden " + channels + " Kan\xE4" "le gemessen zwischen 280 eV und 299 eV.\n" +
         "Messung erfolgte am 15.12.2026\n" +
         rule + "\n";
}

TEST(Driver, ConvertsAndReports) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), measurement("20", 20));
  Outcome r = run({"kanwand", dir.file("probe")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, report(dir.file("probe.VIR"), "20"));
  std::string project = readFile(dir.file("probe.qti"));
  EXPECT_NE(project.find("Windowlabel\t\tkanwand\r\n"), std::string::npos);
  EXPECT_NE(project.find("\r\n19\t299\t100\t0.05\t5\t95\t100\r\n"), std::string::npos);
  EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");
}

TEST(Driver, Prompt) {
  TempDir dir;
  const std::string prompt = "Bitte geben Sie den Namen der Quelldatei an: ";
  for (const std::string& answer : {std::string(), std::string("\n"), std::string("\r\n"), std::string("\0x\n", 3)}) {
    Outcome r = run({"kanwand"}, answer);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, prompt);
    EXPECT_EQ(r.err, "Keine Quelldatei angegeben!\n");
  }
  // The whole line is the name, blanks included; the line end is not.
  std::string name = dir.file("mit Leerzeichen");
  writeFile(name + ".VIR", measurement("20", 20, "\n"));
  Outcome r = run({"kanwand"}, name + "\r\nrest\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, prompt + report(name + ".VIR", "20"));
  EXPECT_TRUE(std::filesystem::exists(name + ".qti"));

  Outcome blanks = run({"kanwand"}, "  \n");
  EXPECT_EQ(blanks.status, 2);
  EXPECT_EQ(blanks.err, "Die Datei   .VIR kann nicht ge\xF6" "ffnet werden.\n");
}

TEST(Driver, StartFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("ordner.VIR"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"kanwand", "a", "b"}, "Aufruf: kanwand [quelldatei]\n"},
      {{}, "Aufruf: kanwand [quelldatei]\n"},
      {{"kanwand", dir.file("fehlt")},
       "Die Datei " + dir.file("fehlt.VIR") + " kann nicht ge\xF6" "ffnet werden.\n"},
      {{"kanwand", dir.file("ordner")},
       "Die Datei " + dir.file("ordner.VIR") + " kann nicht ge\xF6" "ffnet werden.\n"},
      {{"kanwand", ""}, "Die Datei .VIR kann nicht ge\xF6" "ffnet werden.\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(dir.listing(), "ordner.VIR\n");
}

TEST(Driver, HelpAndVersion) {
  TempDir dir;
  for (const char* option : {"--help", "-h"}) {
    Outcome r = run(std::vector<std::string>{"kanwand", option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 29), "Aufruf: kanwand [quelldatei]\n");
    EXPECT_EQ(r.out, helpText);
  }
  Outcome version = run(std::vector<std::string>{"kanwand", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out, "kanwand 1.0.0\n");

  // Only the whole argument is an option: a file whose name starts with a
  // minus sign is converted when named with its path, and an option among
  // other arguments is still a wrong call.
  writeFile(dir.file("-h.VIR"), measurement("20", 20));
  Outcome file = run({"kanwand", dir.file("-h")});
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.out, report(dir.file("-h.VIR"), "20"));
  EXPECT_EQ(dir.listing(), "-h.VIR\n-h.qti\n");
  for (const char* option : {"--hel", "-help", "--version=1"}) {
    Outcome r = run(std::vector<std::string>{"kanwand", option});
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(r.err, std::string("Die Datei ") + option + ".VIR kann nicht ge\xF6" "ffnet werden.\n");
  }
  EXPECT_EQ(run({"kanwand", "--help", "x"}).err, "Aufruf: kanwand [quelldatei]\n");
}

TEST(Driver, ChannelCountsOutOfRange) {
  TempDir dir;
  const std::string name = dir.file("probe.VIR");
  struct Case {
    std::string channels;
    int lines;          // count lines in the file
    std::string shown;  // the channel count as the report shows it
    bool headerRead;    // whether the header stands where the count puts it
    std::string err;
  };
  const Case cases[] = {
      {"4", 4, "4", true, " enth\xE4" "lt zu wenige Kan\xE4" "le (4, mindestens 5).\n"},
      {"0", 0, "0", true, " enth\xE4" "lt zu wenige Kan\xE4" "le (0, mindestens 5).\n"},
      {"-7", 0, "-7", true, " enth\xE4" "lt zu wenige Kan\xE4" "le (-7, mindestens 5).\n"},
      {"3e9", 0, "-2147483648", true,
       " enth\xE4" "lt zu wenige Kan\xE4" "le (-2147483648, mindestens 5).\n"},
      // 100000001 reads as the float 1e8, which is allowed; the next float is
      // not. The short file holds no header after the declared lines.
      {"100000008", 0, "100000008", false,
       " enth\xE4" "lt zu viele Kan\xE4" "le (100000008, h\xF6" "chstens 100000000).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    writeFile(name, measurement(c.channels, c.lines));
    Outcome r = run({"kanwand", name});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Die Datei " + name + c.err);
    if (c.headerRead) {
      EXPECT_EQ(r.out, report(name, c.shown));
    } else {
      EXPECT_NE(r.out.find("Es wurden " + c.shown + " Kan\xE4" "le gemessen zwischen 0 eV und 0 eV."),
                std::string::npos);
    }
    EXPECT_EQ(dir.listing(), "probe.VIR\n");
  }
}

TEST(Driver, NeverOverwritesTheSource) {
  TempDir dir;
  const std::string source = measurement("20", 20);
  writeFile(dir.file("probe.qti"), source);
  Outcome r = run({"kanwand", dir.file("probe.qti")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, report(dir.file("probe.qti"), "20"));
  EXPECT_EQ(r.err, "Die Projektdatei " + dir.file("probe.qti") + " w\xFC" "rde die Quelldatei \xFC" "berschreiben.\n");
  EXPECT_EQ(readFile(dir.file("probe.qti")), source);

  // Another name for the same file.
  std::error_code ec;
  std::filesystem::create_hard_link(dir.file("probe.qti"), dir.file("link.VIR"), ec);
  std::filesystem::rename(dir.file("probe.qti"), dir.file("link.qti"));
  if (!ec) {
    Outcome linked = run({"kanwand", dir.file("link.VIR")});
    EXPECT_EQ(linked.status, 2);
    EXPECT_EQ(readFile(dir.file("link.qti")), source);
  }
}

TEST(Driver, WriteFailure) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), measurement("20", 20));
  std::filesystem::create_directory(dir.file("probe.qti"));
  Outcome r = run({"kanwand", dir.file("probe.VIR")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, report(dir.file("probe.VIR"), "20"));
  EXPECT_EQ(r.err, "Die Datei " + dir.file("probe.qti") + " kann nicht geschrieben werden.\n");
  EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("probe.qti")));
}

#ifdef __linux__
// Reading the start of /proc/self/mem fails with EIO: a file that opens but
// cannot be read.
TEST(Driver, ReadErrorReportsNothingAndWritesNothing) {
  TempDir dir;
  std::filesystem::create_symlink("/proc/self/mem", dir.file("e.VIR"));
  writeFile(dir.file("e.qti"), "older project");
  Outcome r = run({"kanwand", dir.file("e")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Die Datei " + dir.file("e.VIR") + " kann nicht gelesen werden.\n");
  EXPECT_EQ(readFile(dir.file("e.qti")), "older project");
  EXPECT_EQ(dir.listing(), "e.VIR\ne.qti\n");
}
#endif

// The sample of the examples folder against its reviewed project file.
TEST(Driver, SampleMatchesGoldenProject) {
  TempDir dir;
  const std::string sample = readFile(KANWAND_SOURCE_DIR "/examples/probe.VIR");
  ASSERT_FALSE(sample.empty());
  writeFile(dir.file("probe.VIR"), sample);
  Outcome r = run({"kanwand", dir.file("probe.VIR")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string golden = readFile(KANWAND_SOURCE_DIR "/tests/golden/probe.qti");
  ASSERT_FALSE(golden.empty());
  EXPECT_TRUE(readFile(dir.file("probe.qti")) == golden) << "project differs from tests/golden/probe.qti";
  std::string shown = r.out;
  shown.replace(shown.find(dir.file("probe.VIR")), dir.file("probe.VIR").size(), "probe.VIR");
  EXPECT_EQ(shown, readFile(KANWAND_SOURCE_DIR "/tests/golden/probe.report"));
}

// `area` is the line of the area, where the spectrum was converted.
std::string blockReport(const std::string& name, const std::string& id, const std::string& sample,
                        const std::string& range, const std::string& date, const std::string& area = "") {
  const std::string rule(60, '-');
  return rule + "\n" + "In der Datei " + name + " sind folgende Messdaten enthalten:\n" +
         "               " + id + "\n" + "               " + sample + "\n" + "Es wurden " + range + ".\n" + area +
         "Messung erfolgte am " + date + "\n" + rule + "\n";
}

// The report without its lines of the areas, and how many there were.
std::string withoutAreas(const std::string& report, int& areas) {
  const std::string area = "Die Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund betr\xE4" "gt ";
  std::string rest;
  std::istringstream lines(report);
  areas = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(area) && line.ends_with(".")) {
      ++areas;
    } else {
      rest += line + "\n";
    }
  }
  return rest;
}

// Two blocks, both written the other way round: binding energy rising, and
// kinetic energy falling without a source energy. The second one is named
// by species and transition, its date unknown.
testing::File twoBlocks() {
  testing::File file;
  file.blocks[0].abscissa = "Binding Energy";
  testing::Block second;
  second.id = "None";
  second.sample = "Probe 8";
  second.species = "O";
  second.transition = "1s";
  second.year = "0";
  second.sourceEnergy = "1E37";
  second.start = "540";
  second.increment = "-0.25";
  second.values = {"5", "6", "7", "8", "9", "10", "11"};
  file.blocks.push_back(second);
  return file;
}

TEST(Driver, ConvertsVamas) {
  TempDir dir;
  const std::string source = dir.file("daten.vms");
  writeFile(source, "\r\n" + testing::text(testing::lines(twoBlocks())));
  Outcome r = run({"kanwand", source});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // One table per block, computed from its points in the table's order,
  // its axis named in a comment, its background the iterative one; and
  // beside it its graph, the axis of binding energy inverted.
  ShirleyFit firstFit, secondFit;
  SpectrumTable first = computeSpectrum({60, 50, 40, 30, 20, 10}, {282.5, 282, 281.5, 281, 280.5, 280}, firstFit);
  SpectrumTable second =
      computeSpectrum({11, 10, 9, 8, 7, 6, 5}, {538.5, 538.75, 539, 539.25, 539.5, 539.75, 540}, secondFit);
  const std::string smoothing = "Savitzky-Golay, 11 Punkte, Ordnung 4";
  const ProjectTable tables[] = {
      {&first, "WindowLabel\tC 1s Region\t2", "Bindungsenergie",
       ProjectGraph{"C 1s Region", "Bindungsenergie (eV)", "var0", true}, "Shirley, iterativ", smoothing,
       "15.12.2026 14:05:46"},
      {&second, "WindowLabel\tO 1s\t2", "kinetische Energie",
       ProjectGraph{"O 1s", "kinetische Energie (eV)", "var0", false}, "Shirley, iterativ", smoothing}};

  // The report gives the energies of the tables, which are reversed, and
  // the areas over their backgrounds.
  EXPECT_EQ(withoutComposition(r.out), blockReport(source, "C 1s Region", "Probe 7",
                               "6 Kan\xE4" "le gemessen zwischen 282.5 eV und 280 eV", "15.12.2026",
                               areaLine(firstFit)) +
                       blockReport(source, "O 1s", "Probe 8",
                                   "7 Kan\xE4" "le gemessen zwischen 538.5 eV und 540 eV", "unbekannt",
                                   areaLine(secondFit)));
  EXPECT_EQ(dir.listing(), "daten.qti\ndaten.vms\n");
  StringSink expected;
  ASSERT_TRUE(writeProject(expected, tables));
  std::string project = withoutCompositionFolder(readFile(dir.file("daten.qti")));
  EXPECT_TRUE(project == expected.text) << project;
  EXPECT_NE(project.find("<windows>\t4\r\n<folder>\tC 1s Region\t14.08.2006 13:42:22\t14.08.2006 13:42:22\tcurrent\r\n"
                         "<table>\r\nTabelle1\t6\t6\t15.12.2026 14:05:46\r\n"),
            std::string::npos);
  // Each table dated by its measurement, the day the report names with the
  // block's time; a block of no known day keeps the project's date.
  EXPECT_NE(project.find("<table>\r\nTabelle2\t7\t6\t14.08.2006 13:42:22\r\n"), std::string::npos);
  EXPECT_NE(project.find("\r\nComments\tBindungsenergie\t\t\tShirley, iterativ\t\t" + smoothing +
                         "\t\r\nWindowLabel\tC 1s Region\t2\r\n"),
            std::string::npos);
  EXPECT_NE(project.find("</multiLayer>\r\n</folder>\r\n<folder>\tO 1s\t14.08.2006 13:42:22\t14.08.2006 13:42:22\r\n"
                         "<table>\r\nTabelle2\t7\t6\t"),
            std::string::npos);
  EXPECT_NE(project.find("\r\n6\t540\t5\t"), std::string::npos);

  // Detected by content, whatever the name.
  writeFile(dir.file("daten.VIR"), readFile(source));
  Outcome renamed = run({"kanwand", dir.file("daten")});
  EXPECT_EQ(renamed.status, 0);
  EXPECT_EQ(withoutCompositionFolder(readFile(dir.file("daten.qti"))), project);
}

// A variable that VAMAS marks as not given (1E37) shows nowhere: neither in
// the names of the report and the windows nor in a legend, and the members
// of a series where only one gives a value are told apart by position.
TEST(Driver, VamasNoValueShowsNowhere) {
  TempDir dir;
  testing::File file;
  file.blocks.assign(3, testing::Block());
  file.blocks[0].variable = "1E37";
  file.blocks[1].variable = "300";
  file.blocks[2].variable = "1E+37";
  const std::string source = dir.file("serie.vms");
  writeFile(source, testing::text(testing::lines(file)));
  Outcome r = run({"kanwand", source});
  ASSERT_EQ(r.status, 0) << r.err;
  int areas = 0;
  const std::string range = "6 Kan\xE4" "le gemessen zwischen 1206.6 eV und 1204.1 eV";
  EXPECT_EQ(withoutAreas(r.out, areas),
            blockReport(source, "C 1s Region (Nr. 1)", "Probe 7", range, "15.12.2026") +
                blockReport(source, "C 1s Region (Temperatur 300 K)", "Probe 7", range, "15.12.2026") +
                blockReport(source, "C 1s Region (Nr. 3)", "Probe 7", range, "15.12.2026"));
  const std::string project = readFile(dir.file("serie.qti"));
  for (const char* mark : {"e+37", "E+37", "e37", "E37"}) {
    EXPECT_EQ(project.find(mark), std::string::npos) << mark;
  }
  EXPECT_NE(project.find("\r\nWindowLabel\tC 1s Region (Nr. 3)\t2\r\n"), std::string::npos);
  EXPECT_NE(project.find("Nr. in der Serie"), std::string::npos);
}

// One C 1s spectrum written four ways (binding energy falling and rising,
// kinetic energy rising and falling): one and the same project, its
// background from the mean of the first five counts at the
// high-binding-energy end (300 300 298 296 295) to that of the last five
// (150 140 135 133 132).
TEST(Driver, MirroredSpectraGiveOneProject) {
  TempDir dir;
  std::string first;
  for (const char* name : {"be_falling", "be_rising", "ke_rising", "ke_falling"}) {
    SCOPED_TRACE(name);
    const std::string source = dir.file(std::string(name) + ".vms");
    writeFile(source, readFile(KANWAND_SOURCE_DIR "/tests/formats/vamas_mirror/" + std::string(name) + ".vms"));
    Outcome r = run({"kanwand", source});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Es wurden 21 Kan\xE4" "le gemessen zwischen 300 eV und 290 eV.\n"), std::string::npos);
    std::string project = readFile(dir.file(std::string(name) + ".qti"));
    if (first.empty()) {
      first = project;
      EXPECT_NE(project.find("\r\n<data>\r\n0\t300\t300\t0.044517\t297.8\t-5.31747\t292.483\r\n"),
                std::string::npos);
      EXPECT_NE(project.find("\r\n20\t290\t132\t0.0195875\t138\t"), std::string::npos);
    }
    EXPECT_TRUE(project == first) << project;
  }
}

// A real file of five spectra, its project read as a client reads it:
// every window and folder closed, each folder holding one table and the
// graph of its four curves over that table's columns.
TEST(Driver, RealMultiBlockProjectReadsAsClient) {
  TempDir dir;
  const std::string source = dir.file("kratos.vms");
  writeFile(source, readFile(KANWAND_SOURCE_DIR "/tests/formats/vamas/kratos_0-150W.vms"));
  Outcome r = run({"kanwand", source});
  ASSERT_EQ(r.status, 0) << r.err;
  testing::ClientProject p = testing::readAsClient(withoutCompositionFolder(readFile(dir.file("kratos.qti"))));
  EXPECT_EQ(p.faults, std::vector<std::string>{});
  ASSERT_EQ(p.tables.size(), 5u);
  ASSERT_EQ(p.graphs.size(), 5u);
  EXPECT_EQ(p.folders.size(), 5u);
  EXPECT_EQ(p.currentFolder, p.folders[0]);
  for (std::size_t i = 0; i < 5; ++i) {
    const testing::ClientTable& t = p.tables[i];
    const testing::ClientGraph& g = p.graphs[i];
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.rows, t.declaredRows);
    EXPECT_EQ(t.folder, p.folders[i]);
    EXPECT_EQ(g.folder, t.folder);
    EXPECT_EQ(g.label, t.label);
    EXPECT_EQ(g.name, "Graph" + std::to_string(i + 1));
    ASSERT_EQ(g.curves.size(), 4u);
    for (const testing::ClientCurve& c : g.curves) {
      EXPECT_EQ(c.x, t.name + "_eV");
      EXPECT_EQ(c.y.substr(0, t.name.size() + 1), t.name + "_");
    }
    EXPECT_EQ(g.axisTitles.at(0), "Bindungsenergie (eV)");
    EXPECT_EQ(g.scale.at(7), "1");
  }
}

TEST(Driver, VamasFailures) {
  TempDir dir;
  const std::string source = dir.file("daten.vms");
  const std::string older = "older project";
  std::vector<std::string> broken = testing::lines(twoBlocks());
  broken[5] = "zwei";  // line 6, the count of comment lines
  testing::File aes = twoBlocks();
  aes.blocks[1].technique = "AES diff";
  testing::File sdp;
  sdp.mode = "SDP";
  testing::File small = twoBlocks();
  small.blocks[1].values = {"1", "2", "3", "4"};
  testing::File none;
  none.blocks.clear();

  struct Case {
    std::string bytes;
    bool reported;
    std::string err;
  };
  const Case cases[] = {
      {testing::text(broken), false, " ist keine lesbare VAMAS-Datei (Zeile 6).\n"},
      {testing::text(testing::lines(aes)), false,
       " enth\xE4" "lt VAMAS-Daten, die nicht umgerechnet werden k\xF6" "nnen (Technik AES diff).\n"},
      {testing::text(testing::lines(sdp)), false,
       " enth\xE4" "lt VAMAS-Daten, die nicht umgerechnet werden k\xF6" "nnen (Modus SDP).\n"},
      {testing::text(testing::lines(small)), true, " enth\xE4" "lt zu wenige Kan\xE4" "le (4, mindestens 5).\n"},
      // No blocks, so no report.
      {testing::text(testing::lines(none)), false, " enth\xE4" "lt zu wenige Kan\xE4" "le (0, mindestens 5).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    writeFile(source, c.bytes);
    writeFile(dir.file("daten.qti"), older);
    Outcome r = run({"kanwand", source});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Die Datei " + source + c.err);
    EXPECT_EQ(!r.out.empty(), c.reported) << r.out;
    EXPECT_EQ(readFile(dir.file("daten.qti")), older);
    EXPECT_EQ(dir.listing(), "daten.qti\ndaten.vms\n");
  }

  // A VAMAS file named like its project.
  writeFile(dir.file("daten.qti"), testing::text(testing::lines(twoBlocks())));
  Outcome same = run({"kanwand", dir.file("daten.qti")});
  EXPECT_EQ(same.status, 2);
  EXPECT_EQ(same.err, "Die Projektdatei " + dir.file("daten.qti") + " w\xFC" "rde die Quelldatei \xFC" "berschreiben.\n");
}


// A Scienta SES export of two regions of two iterations each: one table per
// column of counts, named by region and iteration, from the highest binding
// energy.
TEST(Driver, ConvertsScientaSes) {
  TempDir dir;
  const std::string source = dir.file("ses_two_regions.txt");
  writeFile(source, readFile(KANWAND_SOURCE_DIR "/tests/formats/scienta_txt/ses_two_regions.txt"));
  Outcome r = run({"kanwand", source});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string ti = "301 Kan\xE4" "le gemessen zwischen 485 eV und 455 eV";
  const std::string o = "201 Kan\xE4" "le gemessen zwischen 546 eV und 526 eV";
  int areas = 0;
  EXPECT_EQ(withoutAreas(withoutComposition(r.out), areas),
            blockReport(source, "Ti 2p 4k (Seq. Iteration 1)", "TiO2", ti, "09.09.2014") +
                blockReport(source, "Ti 2p 4k (Seq. Iteration 2)", "TiO2", ti, "09.09.2014") +
                blockReport(source, "O 1s 4k (Seq. Iteration 1)", "TiO2", o, "09.09.2014") +
                blockReport(source, "O 1s 4k (Seq. Iteration 2)", "TiO2", o, "09.09.2014"));
  EXPECT_EQ(areas, 4);
  EXPECT_EQ(dir.listing(), "ses_two_regions.qti\nses_two_regions.txt\n");
  std::string project = withoutCompositionFolder(readFile(dir.file("ses_two_regions.qti")));
  // Two series of two iterations each: the folder of the series first,
  // shown on opening, with the overview tables numbered after the spectra's,
  // each with its graph, the profiles over the iteration and last, in
  // front, the graph of the profiles; then each table with its graph in a
  // folder of its own.
  const testing::ClientProject client = testing::readAsClient(project);
  EXPECT_EQ(client.faults, std::vector<std::string>{});
  EXPECT_EQ(client.currentFolder, "Serien");
  std::vector<std::string> inSeries;
  for (const testing::ClientTable& t : client.tables) {
    if (t.folder == "Serien") inSeries.push_back(t.name + " " + t.label);
  }
  for (const testing::ClientGraph& g : client.graphs) {
    if (g.folder == "Serien") inSeries.push_back(g.name + " " + g.label + " " + std::to_string(g.curves.size()));
  }
  EXPECT_EQ(inSeries, (std::vector<std::string>{"Tabelle5 Ti 2p 4k: Spektren", "Tabelle6 O 1s 4k: Spektren",
                                                "Tabelle7 Ti 2p 4k: Fl\xC3\xA4" "che",
                                                "Tabelle8 O 1s 4k: Fl\xC3\xA4" "che", "Graph5 Ti 2p 4k: Spektren 2",
                                                "Graph6 O 1s 4k: Spektren 2", "Graph9 Profile 2"}));
  EXPECT_NE(project.find("\r\ncurve\tTabelle6_eV\tTabelle6_Nr4\t"), std::string::npos);
  EXPECT_NE(project.find("\r\ncurve\tTabelle8_Wert\tTabelle8_Relativ\t"), std::string::npos);
  EXPECT_TRUE(project.starts_with("QtiPlot 0.8.6 project file \r\n<windows>\t15\r\n"
                                  "<folder>\tSerien\t14.08.2006 13:42:22\t14.08.2006 13:42:22\tcurrent\r\n"
                                  "<table>\r\nTabelle5\t301\t3\t"));
  EXPECT_NE(project.find("\r\nheader\teV[X]\tNr3[Y]\tNr4[Y]\t\r\n"), std::string::npos);
  EXPECT_NE(project.find("\r\nComments\tBindungsenergie\tO 1s 4k (Seq. Iteration 1)\tO 1s 4k (Seq. Iteration 2)\t\r\n"
                         "WindowLabel\tO 1s 4k: Spektren\t2\r\n"),
            std::string::npos);
  EXPECT_NE(project.find("\r\n<data>\r\n0\t485\t3778.47\t3805.39\r\n"), std::string::npos);
  EXPECT_NE(project.find("\r\nComments\tSeq. Iteration\tFl\xC3\xA4" "che \xC3\xBC" "ber dem Shirley-Untergrund\t"
                         "Fl\xC3\xA4" "che / gr\xC3\xB6\xC3\x9F" "te Fl\xC3\xA4" "che der Serie\t\r\n"
                         "WindowLabel\tTi 2p 4k: Fl\xC3\xA4" "che\t2\r\n<data>\r\n0\t1\t45197.4\t1\r\n"
                         "1\t2\t39633.4\t0.876895\r\n"),
            std::string::npos);
  EXPECT_NE(project.find("</folder>\r\n<folder>\tTi 2p 4k (Seq. Iteration 1)\t14.08.2006 13:42:22\t14.08.2006 13:42:22\r\n"
                         "<table>\r\nTabelle1\t301\t6\t"),
            std::string::npos);
  EXPECT_NE(project.find("\r\n<data>\r\n0\t485\t3778.47\t"), std::string::npos);
  EXPECT_NE(project.find("Tabelle4\t201\t6\t"), std::string::npos);
  EXPECT_NE(project.find("\r\nComments\tBindungsenergie\t\t\tShirley, iterativ\t\t"
                         "Savitzky-Golay, 11 Punkte, Ordnung 4\t\r\n"
                         "WindowLabel\tO 1s 4k (Seq. Iteration 2)\t2\r\n"),
            std::string::npos);

  // A file cut short is refused at the line that is missing, and nothing
  // is written.
  const std::string bytes = readFile(source);
  writeFile(source, bytes.substr(0, bytes.find("\n[Region 2]") + 1));
  std::filesystem::remove(dir.file("ses_two_regions.qti"));
  Outcome cut = run({"kanwand", source});
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.out, "");
  EXPECT_EQ(cut.err, "Die Datei " + source + " ist keine lesbare Scienta-SES-Datei (Zeile 351).\n");
  EXPECT_EQ(dir.listing(), "ses_two_regions.txt\n");
}

// A SpecsLab Prodigy export under the name a user gives it: taken as it is,
// detected by content, one table per region; its project replaces "xy".
TEST(Driver, ConvertsSpecsXy) {
  TempDir dir;
  const std::string source = dir.file("probe.xy");
  const std::string bytes = readFile(KANWAND_SOURCE_DIR "/tests/formats/specs_xy/prodigy_MgFe2O4_small.xy");
  writeFile(source, bytes);
  Outcome r = run({"kanwand", source});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  int areas = 0;
  EXPECT_EQ(withoutAreas(withoutComposition(r.out), areas),
            blockReport(source, "Survey", "1 as-loaded", "1351 Kan\xE4" "le gemessen zwischen 1350 eV und 0 eV",
                        "24.08.2023") +
                blockReport(source, "Fe2p", "1 as-loaded", "56 Kan\xE4" "le gemessen zwischen 750 eV und 695 eV",
                            "24.08.2023"));
  EXPECT_EQ(areas, 2);
  EXPECT_EQ(dir.listing(), "probe.qti\nprobe.xy\n");
  std::string project = withoutCompositionFolder(readFile(dir.file("probe.qti")));
  EXPECT_TRUE(project.starts_with("QtiPlot 0.8.6 project file \r\n<windows>\t4\r\n"
                                  "<folder>\tSurvey\t14.08.2006 13:42:22\t14.08.2006 13:42:22\tcurrent\r\n"
                                  "<table>\r\nTabelle1\t1351\t6\t"));
  EXPECT_NE(project.find("\r\nComments\tBindungsenergie\t\t\tShirley, iterativ\t\t"
                         "Savitzky-Golay, 11 Punkte, Ordnung 4\t\r\nWindowLabel\tSurvey\t2\r\n"),
            std::string::npos);
  EXPECT_NE(project.find("\r\n<data>\r\n0\t1350\t15598.7\t"), std::string::npos);
  EXPECT_NE(project.find("</multiLayer>\r\n</folder>\r\n<folder>\tFe2p\t14.08.2006 13:42:22\t14.08.2006 13:42:22\r\n"
                         "<table>\r\nTabelle2\t56\t6\t"),
            std::string::npos);

  // Broken: refused with the line, nothing written.
  const std::string broken = dir.file("kaputt.XY");
  std::string text = bytes;
  text.replace(text.find("1349  15867.872"), 15, "1349  viel");
  writeFile(broken, text);
  Outcome refused = run({"kanwand", broken});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "Die Datei " + broken + " ist keine lesbare SPECS-XY-Datei (Zeile 48).\n");
  EXPECT_EQ(dir.listing(), "kaputt.XY\nprobe.qti\nprobe.xy\n");
}

}  // namespace
}  // namespace kanwand
