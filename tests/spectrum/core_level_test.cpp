/*
 * Checks how the name of a spectrum is read as a photoelectron or Auger line. A table of names
 * goes through coreLevelOfName, which gives either the parsed line or an empty optional. Spectrum
 * objects then go through coreLevelOf, where region and name compete, and lineText and
 * subshellText write the results back as text.
 */
#include "spectrum/core_level.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kanwand {
namespace {

// What surrounds a line decides whether it counts. A leading number with a colon, blanks and
// underscores are passed over, so "12:Fe2p3/2" is Fe 2p3/2, but in "Sample 1: C 1s" other text
// comes first and nothing is read. Text may follow after a separator ("C1s_2") but not directly
// ("Sn3d52"), and a name with two lines gives none.
TEST(CoreLevelOfName, NamesAsFilesWriteThem) {
  struct Case {
    const char* name;
    int z;  // 0: no line
    bool auger;
    // twoJ holds 2j so that it stays whole: 5 for 3d5/2. It is 0 where the name gives no j, as
    // with every s level here.
    int n, l, twoJ;
  };
  const Case cases[] = {
      // name              z   auger  n  l  2j
      {"C 1s",             6,  false, 1, 0, 0},
      {"O1s",              8,  false, 1, 0, 0},
      {"Sn3d5",           50,  false, 3, 2, 5},
      {"Sn 3d5/2",        50,  false, 3, 2, 5},
      {"Fe 2p",           26,  false, 2, 1, 0},
      {"Fe2p1",           26,  false, 2, 1, 1},
      {"1: S 2p",         16,  false, 2, 1, 0},
      {"12:Fe2p3/2",      26,  false, 2, 1, 3},
      {"Cu_3p",           29,  false, 3, 1, 0},
      {"  Cu__ 3p  ",     29,  false, 3, 1, 0},
      {"C1s_2",            6,  false, 1, 0, 0},
      {"C 1s (sputtered)", 6,  false, 1, 0, 0},
      {"Au 4f7",          79,  false, 4, 3, 7},
      {"Cf 4f",           98,  false, 4, 3, 0},
      // A two-letter symbol first.
      {"In3d",            49,  false, 3, 2, 0},
      {"I3d",             53,  false, 3, 2, 0},
      // Auger lines.
      {"Cu LMM",          29,  true,  0, 0, 0},
      {"O KLL",            8,  true,  0, 0, 0},
      {"C KVV",            6,  true,  0, 0, 0},
      {"Zn_LMM",          30,  true,  0, 0, 0},
      // No line.
      {"Fe3p-Mg2p",        0,  false, 0, 0, 0},
      {"Fe 2p / Co 2p",    0,  false, 0, 0, 0},
      {"O1s Cu LMM",       0,  false, 0, 0, 0},
      {"Survey",           0,  false, 0, 0, 0},
      {"Valence band",     0,  false, 0, 0, 0},
      {"VB",               0,  false, 0, 0, 0},
      {"",                 0,  false, 0, 0, 0},
      {"Fe",               0,  false, 0, 0, 0},
      {"Fe 2",             0,  false, 0, 0, 0},
      {"c 1s",             0,  false, 0, 0, 0},  // case as written
      {"FE 2p",            0,  false, 0, 0, 0},
      {"Fe 8p",            0,  false, 0, 0, 0},  // n 1 to 7
      {"Fe 0p",            0,  false, 0, 0, 0},
      {"Fe 2x",            0,  false, 0, 0, 0},
      {"Fe 2p3x",          0,  false, 0, 0, 0},  // a letter after it
      {"Fe 2ps",           0,  false, 0, 0, 0},
      {"C1s2",             0,  false, 0, 0, 0},  // j of no s level
      {"Sn3d7",            0,  false, 0, 0, 0},
      {"Sn3d52",           0,  false, 0, 0, 0},  // a digit after it
      {"Es 4f",            0,  false, 0, 0, 0},  // beyond Cf
      {"Sample 1: C 1s",   0,  false, 0, 0, 0},
      {"Cu KL",            0,  false, 0, 0, 0},
      {"Cu LMMX",          0,  false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CoreLevelName> line = coreLevelOfName(c.name);
    // No element has number 0, so it can mark the rows without a line; their other columns are not
    // looked at.
    if (c.z == 0) {
      EXPECT_FALSE(line.has_value());
      continue;
    }
    // Must be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->z, c.z);
    EXPECT_EQ(line->auger, c.auger);
    EXPECT_EQ(line->n, c.n);
    EXPECT_EQ(line->l, c.l);
    EXPECT_EQ(line->twoJ, c.twoJ);
  }
}

TEST(CoreLevelOf, RegionBeforeName) {
  Spectrum vamas;
  vamas.name = "Sample 7 / 3";  // a block identifier
  vamas.region = "Fe 2p";       // species and transition
  ASSERT_TRUE(coreLevelOf(vamas).has_value());
  EXPECT_EQ(coreLevelOf(vamas)->z, 26);

  Spectrum named;
  named.name = "O1s";
  ASSERT_TRUE(coreLevelOf(named).has_value());
  EXPECT_EQ(coreLevelOf(named)->z, 8);

  // A region that writes no line leaves the name's.
  named.region = "Sample";
  // "Sample" parses to nothing, so the name "O1s" is tried next and gives 8.
  ASSERT_TRUE(coreLevelOf(named).has_value());
  EXPECT_EQ(coreLevelOf(named)->z, 8);

  // The region is still "Sample", so now neither text holds a line.
  named.name = "Survey";
  EXPECT_FALSE(coreLevelOf(named).has_value());
}

// lineText drops j, so "Sn3d5" becomes "Sn 3d". Both names are also rows of the table above, which
// shows that they parse before they are dereferenced here.
TEST(CoreLevelText, LineAndSubshells) {
  EXPECT_EQ(lineText(*coreLevelOfName("Sn3d5")), "Sn 3d");
  EXPECT_EQ(lineText(*coreLevelOfName("1: S 2p")), "S 2p");
  EXPECT_EQ(subshellText(3, 2, 5), "3d5/2");
  // An s level is written without its j, although twoJ is 1.
  EXPECT_EQ(subshellText(1, 0, 1), "1s");
}

}  // namespace
}  // namespace kanwand
