/*
 * Checks, row by row, how a typed name is completed to a source file name and how the project's
 * name is then derived from that completed name.
 */
#include "kanwand/source_name.h"

#include <gtest/gtest.h>

#include "project/project_writer.h"

namespace kanwand {
namespace {

TEST(SourceName, CompletionAndProjectName) {
  struct Case {
    std::string given;
    std::string completed;
    std::string project;
  };
  // The rows fit these rules: a name stays as typed if it ends in a capital R, has a dot fourth
  // from its end or ends in .xy in any case; otherwise .VIR is added. The project name swaps the
  // last three characters for qti, so PROBER gives PROqti and ABR just qti. Names under three
  // characters gain .qti instead, and .xy is replaced together with its dot.
  const Case cases[] = {
      // given                 completed              project
      {"probe", "probe.VIR", "probe.qti"},
      {"probe.vir", "probe.vir", "probe.qti"},
      {"Probe.vir", "Probe.vir", "Probe.qti"},
      {"probe.txt", "probe.txt", "probe.qti"},
      {"PROBE.VIR", "PROBE.VIR", "PROBE.qti"},
      {"data.txt", "data.txt", "data.qti"},
      {"PROBER", "PROBER", "PROqti"},
      {"MESSR", "MESSR", "MEqti"},
      {"messr", "messr.VIR", "messr.qti"},
      {"probe.r", "probe.r.VIR", "probe.r.qti"},
      {"run1.da", "run1.da.VIR", "run1.da.qti"},
      {"probeqti", "probeqti.VIR", "probeqti.qti"},
      {"probe.qti", "probe.qti", "probe.qti"},
      {"ab", "ab.VIR", "ab.qti"},
      {"", ".VIR", ".qti"},
      {".ab", ".ab.VIR", ".ab.qti"},
      {"R", "R", "R.qti"},
      {"AR", "AR", "AR.qti"},
      {"ABR", "ABR", "qti"},
      {"messungen/probe", "messungen/probe.VIR", "messungen/probe.qti"},
      // SpecsLab's XY exports keep their names, in any case.
      {"probe.xy", "probe.xy", "probe.qti"},
      {"a.XY", "a.XY", "a.qti"},
      {"b.xY", "b.xY", "b.qti"},
      {".xy", ".xy", ".qti"},
      {"probe.xyz", "probe.xyz", "probe.qti"},
      {"probexy", "probexy.VIR", "probexy.qti"},
      {"xy", "xy.VIR", "xy.qti"},
      {"probe.x", "probe.x.VIR", "probe.x.qti"},
      {std::string(300, 'x'), std::string(300, 'x') + ".VIR", std::string(300, 'x') + ".qti"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::string completed = completeSourceName(c.given);
    EXPECT_EQ(completed, c.completed);
    // Takes the completed name, not the typed one: probe must become probe.VIR before its last
    // three characters can go.
    EXPECT_EQ(projectName(completed), c.project);
  }
}

}  // namespace
}  // namespace kanwand
