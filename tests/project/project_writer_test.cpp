/*
 * Writes spectrum tables to a sink in memory and compares the QtiPlot project text line by line.
 * The text is cut at CR LF, and fixed line positions are then checked: two opening lines, a block
 * of 13 fixed lines plus the rows for each table, and two closing log lines. Further tests cover
 * the number format, the cleaning of labels, and a sink that runs out of room. A change to the
 * template shifts the line indices used throughout.
 */
#include "project/project_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "spectrum/processing.h"

namespace kanwand {
namespace {

// Cuts at CR LF and leaves the pair out of the lines. Text after the last pair is reported as a
// failure and is not among the lines returned.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

std::string project(const SpectrumTable& table, std::string_view label = "kanwand") {
  StringSink sink;
  EXPECT_TRUE(writeProject(sink, table, label));
  return sink.text;
}

TEST(WriteProject, TemplateAndRows) {
  SpectrumTable table = computeSpectrum(std::vector<float>(20, 100.0f), 280, 299);
  std::string text = project(table);
  // The first line feed has to belong to the first CR LF. With no line end at all this fails too,
  // since npos + 1 wraps to 0.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  // A doubled CR is what a text-mode conversion of CR LF would leave.
  EXPECT_EQ(text.find("\r\r"), std::string::npos);

  std::vector<std::string> lines = crlfLines(text);
  // 13 lines up to "<data>" and 4 after the rows make the 17.
  ASSERT_EQ(lines.size(), 17u + 20u);
  const std::vector<std::string> head = {
      "QtiPlot 0.8.6 project file ",
      "<windows>\t1",
      "<table>",
      "Tabelle1\t20\t6\t14.08.2006 13:42:22",
      "geometry\t5\t38\t700\t500\tactive",
      "header\teV[X]\tcounts[Y]\tNormiert[Y]\tShirley[Y]\toU[Y]\tsmooth[Y]\t",
      "ColWidth\t100\t100\t100\t100\t100\t100\t",
      "<com>",
      "</com>",
      "ColType\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t",
      "Comments\t\t\t\t\t\t\t",
      "Windowlabel\t\tkanwand",
      "<data>",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), head);
  EXPECT_EQ(lines[13], "0\t280\t100\t0.05\t100\t0\t100");
  // The columns agree with each other: oU is counts less Shirley, here 100 - 5 = 95, and 100 - 100
  // = 0 in the first row.
  EXPECT_EQ(lines[32], "19\t299\t100\t0.05\t5\t95\t100");
  const std::vector<std::string> tail = {"</data>", "</table>", "<log>", "</log>"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), tail);
}

TEST(WriteProject, SpecialValuesAndLabel) {
  SpectrumTable table = makeSpectrumTable({-0.0f, 0.0f, 1234567.0f, 0.0000123f, 0.0001234f});
  table.Normiert = {NAN, -NAN, INFINITY, -INFINITY, 1234.5f};
  std::vector<std::string> lines = crlfLines(project(table, "C:\\bin\\kanwand.exe"));
  EXPECT_EQ(lines[3], "Tabelle1\t5\t6\t14.08.2006 13:42:22");
  EXPECT_EQ(lines[11], "Windowlabel\t\tC:\\bin\\kanwand.exe");
  // The sign of a zero is kept, while NaN of either sign gives plain "nan", as the next row shows.
  EXPECT_EQ(lines[13], "0\t0\t-0\tnan\t0\t0\t0");
  EXPECT_EQ(lines[14], "1\t0\t0\tnan\t0\t0\t0");
  EXPECT_EQ(lines[15], "2\t0\t1.23457e+06\tinf\t0\t0\t0");
  // Numbers have six significant digits and switch to an exponent below 0.0001: 0.0000123 becomes
  // 1.23e-05, but 0.0001234 in the next row stays decimal.
  EXPECT_EQ(lines[16], "3\t0\t1.23e-05\t-inf\t0\t0\t0");
  EXPECT_EQ(lines[17], "4\t0\t0.0001234\t1234.5\t0\t0\t0");
}

TEST(WriteProject, SeveralTables) {
  SpectrumTable a = computeSpectrum(std::vector<float>(5, 1.0f), 10, 14);
  SpectrumTable b = computeSpectrum({1, 2, 3, 4, 5, 6}, {9, 8, 7, 6, 5, 4});
  // TAB, CR and LF would break the line format, so they turn into one space each: "2p\t\r\nx"
  // comes out with three spaces before the x. The column title in the second table is treated the
  // same way.
  const ProjectTable tables[] = {{&a, spectrumLabelLine("Fe 2p\t\r\nx"), "Bindungsenergie"},
                                 {&b, spectrumLabelLine(""), "Energie\t[eV]\r\n"}};
  StringSink sink;
  ASSERT_TRUE(writeProject(sink, tables));
  std::vector<std::string> lines = crlfLines(sink.text);
  ASSERT_EQ(lines.size(), 2u + (13u + 5u) + (13u + 6u) + 2u);
  EXPECT_EQ(lines[1], "<windows>\t2");
  EXPECT_EQ(lines[2], "<table>");
  EXPECT_EQ(lines[3], "Tabelle1\t5\t6\t14.08.2006 13:42:22");
  // The eV column's comment is the first of six, TAB-separated.
  EXPECT_EQ(lines[10], "Comments\tBindungsenergie\t\t\t\t\t\t");
  EXPECT_EQ(lines[11], "WindowLabel\tFe 2p   x\t2");
  EXPECT_EQ(lines[13], "0\t10\t1\t0.2\t1\t0\t1");
  EXPECT_EQ(lines[18], "</data>");
  EXPECT_EQ(lines[19], "</table>");
  EXPECT_EQ(lines[20], "<table>");
  EXPECT_EQ(lines[21], "Tabelle2\t6\t6\t14.08.2006 13:42:22");
  EXPECT_EQ(lines[28], "Comments\tEnergie [eV]  \t\t\t\t\t\t");
  EXPECT_EQ(lines[29], "WindowLabel\t\t2");
  EXPECT_EQ(lines[31].substr(0, 6), "0\t9\t1\t");
  EXPECT_EQ(lines[36].substr(0, 6), "5\t4\t6\t");
  EXPECT_EQ(lines[39], "<log>");

  // The one-table form is the same writer with the tool's own label line.
  StringSink one;
  ASSERT_TRUE(writeProject(one, a, "kanwand"));
  const ProjectTable single[] = {{&a, "Windowlabel\t\tkanwand"}};
  StringSink same;
  ASSERT_TRUE(writeProject(same, single));
  EXPECT_EQ(one.text, same.text);
}

// A sink that fails after a given number of bytes, like a full disk.
class FailingSink : public ByteSink {
 public:
  explicit FailingSink(std::size_t room) : room_(room) {}
  bool write(const char*, std::size_t size) override {
    // A refused write uses up no room, so a later, smaller one may still succeed. The writer
    // therefore has to remember the failure and cannot rely on its last write.
    if (size > room_) return false;
    room_ -= size;
    return true;
  }

 private:
  std::size_t room_;
};

TEST(WriteProject, ReportsAFailingSink) {
  SpectrumTable table = computeSpectrum(std::vector<float>(50000, 3.0f), 0, 1);
  // Room 0 fails at the first byte, 100 inside the head, 70000 among the rows, and one byte less
  // than the full size at the very end.
  for (std::size_t room : {std::size_t{0}, std::size_t{100}, std::size_t{70000}, project(table).size() - 1}) {
    FailingSink sink(room);
    EXPECT_FALSE(writeProject(sink, table, "kanwand")) << room;
  }
}

}  // namespace
}  // namespace kanwand
