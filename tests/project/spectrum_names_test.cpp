/*
 * Checks the German texts shown for a spectrum: dates, times, names, axis titles and the names of
 * series. Small SpectrumFile and Spectrum values are built in memory, and the results are compared
 * with tables of cases. The naming rules build on each other: a name is trimmed or replaced by a
 * number if blank, then extended by variables that differ within the file, and at last by its
 * position if it is still not unique. Dates and times outside their range fall back to fixed
 * values instead of failing.
 */
#include "project/spectrum_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kanwand {
namespace {

// NaN stands for a variable that has no value in a spectrum.
constexpr double kNone = NAN;

// A file of spectra with the given names and, per spectrum, the values of
// the variables.
SpectrumFile file(const std::vector<std::string>& names, std::vector<SpectrumVariable> variables = {},
                  const std::vector<std::vector<double>>& values = {}) {
  SpectrumFile f;
  f.variables = std::move(variables);
  for (std::size_t i = 0; i < names.size(); ++i) {
    Spectrum& s = f.spectra.emplace_back();
    s.name = names[i];
    // Spectra beyond the end of values keep an empty list of variables, which the names have to
    // cope with just as with NaN.
    if (i < values.size()) s.variables = values[i];
  }
  return f;
}

TEST(DateText, DayMonthYearOrUnknown) {
  struct Case {
    std::int64_t year, month, day;
    std::string text;
  };
  // Years run from 1 to 9999 and are padded to four digits. One part out of range makes the whole
  // date unknown, as with month 2021 in the last case.
  const Case cases[] = {
      {2026, 12, 15, "15.12.2026"},
      {2019, 1, 2, "02.01.2019"},
      {999, 10, 31, "31.10.0999"},
      {1, 1, 1, "01.01.0001"},
      {9999, 12, 31, "31.12.9999"},
      {0, 8, 24, "unbekannt"},
      {2023, 0, 24, "unbekannt"},
      {2023, 8, -1, "unbekannt"},
      {2023, 8, 0, "unbekannt"},
      {2023, 13, 24, "unbekannt"},
      {2023, 8, 32, "unbekannt"},
      {10000, 8, 24, "unbekannt"},
      {1, 2021, 6, "unbekannt"},  // CasaXPS: year, month and day misplaced
  };
  for (const Case& c : cases) EXPECT_EQ(dateText(c.year, c.month, c.day), c.text);
}

TEST(TableDate, DayAndTimeOrTheProjectDate) {
  struct Case {
    std::int64_t year, month, day, hour, minute, second;
    std::string text;
  };
  // An unknown date drops the time too: 14:05:46 is not combined with the fixed project date.
  const Case cases[] = {
      {2020, 8, 27, 14, 5, 46, "27.08.2020 14:05:46"},
      {2023, 3, 8, 0, 0, 0, "08.03.2023 00:00:00"},
      {999, 1, 2, 23, 59, 59, "02.01.0999 23:59:59"},
      {0, 8, 27, 14, 5, 46, "14.08.2006 13:42:22"},  // the report says "unbekannt"
      {2020, 13, 27, 14, 5, 46, "14.08.2006 13:42:22"},
  };
  for (const Case& c : cases) {
    Spectrum s;
    s.year = c.year;
    s.month = c.month;
    s.day = c.day;
    s.hour = c.hour;
    s.minute = c.minute;
    s.second = c.second;
    EXPECT_EQ(tableDate(s), c.text);
    // Ties the two functions together: the first ten characters equal dateText exactly when the
    // date is known. For year 0 they are "14.08.2006" against "unbekannt".
    EXPECT_EQ(tableDate(s).substr(0, 10) == dateText(c.year, c.month, c.day),
              dateText(c.year, c.month, c.day) != "unbekannt");
  }
}

TEST(TimeOfDay, OnlyATimeOfDaySetsIt) {
  struct Case {
    double hour, minute, second;
    std::int64_t h, m, s;
  };
  // The three parts are taken together or not at all, so minute 60 also resets a good hour 12 to
  // 0. Fractions and NaN are refused as well. 1e37 does not fit a 64-bit integer, so the range has
  // to be checked before the conversion, which would otherwise be undefined.
  const Case cases[] = {
      {14, 5, 46, 14, 5, 46},  {0, 0, 0, 0, 0, 0},       {23, 59, 59, 23, 59, 59},
      {24, 0, 0, 0, 0, 0},     {12, 60, 0, 0, 0, 0},     {12, 0, 60, 0, 0, 0},
      {-1, 5, 46, 0, 0, 0},    {14.5, 5, 46, 0, 0, 0},   {14, 5, NAN, 0, 0, 0},
      {1e37, 5, 46, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Spectrum s;
    s.hour = s.minute = s.second = 7;  // set over, not kept
    setTimeOfDay(s, c.hour, c.minute, c.second);
    EXPECT_EQ((std::vector<std::int64_t>{s.hour, s.minute, s.second}), (std::vector<std::int64_t>{c.h, c.m, c.s}))
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(SpectrumNames, TellSpectraApart) {
  struct Case {
    const char* what;
    SpectrumFile file;
    std::vector<std::string> names;
  };
  // The blanks around the label are deliberate: the expected names contain "Etch Time" without
  // them.
  const SpectrumVariable etch{" Etch Time ", "s"};
  // A unit of "d", like "n" further down, is left out of the name.
  const SpectrumVariable dimensionless{"Exp Variable", "d"};
  // The number after "Nr." is the position in the file, not a count of repeats: with O 1s in
  // second place, the next Mn 2p is number 3. A variable counts as differing across the whole
  // file, so O 1s gets its etch time although its name is unique. Where names stay alike, the
  // number joins the same brackets, as in "x (Etch Time 1 s, Nr. 1)". A given name that equals a
  // generated one, "a (Nr. 1)", gets its own position added.
  const Case cases[] = {
      {"trimmed", file({"Block No.1 ", "\tC 1s"}), {"Block No.1", "C 1s"}},
      {"blank: numbered", file({"", "  ", "O 1s"}), {"Spektrum 1", "Spektrum 2", "O 1s"}},
      {"repeated: numbered", file({"Mn 2p", "O 1s", "Mn 2p ", "Mn 2p"}),
       {"Mn 2p (Nr. 1)", "O 1s", "Mn 2p (Nr. 3)", "Mn 2p (Nr. 4)"}},
      {"differing variable", file({"In 3d5", "In 3d5", "O 1s"}, {etch}, {{0}, {30}, {30}}),
       {"In 3d5 (Etch Time 0 s)", "In 3d5 (Etch Time 30 s)", "O 1s (Etch Time 30 s)"}},
      {"same variable everywhere", file({"C 1s", "O 1s"}, {etch}, {{30}, {30}}), {"C 1s", "O 1s"}},
      {"without a unit, six digits", file({"a", "a"}, {dimensionless}, {{1.5}, {1234567}}),
       {"a (Exp Variable 1.5)", "a (Exp Variable 1.23457e+06)"}},
      {"unit not given", file({"a", "a"}, {{"PositionX [mm]", "n"}}, {{1}, {2}}),
       {"a (PositionX [mm] 1)", "a (PositionX [mm] 2)"}},
      {"two variables, one differing", file({"x", "x"}, {etch, {"Zyklus", ""}}, {{5, 1}, {5, 2}}),
       {"x (Zyklus 1)", "x (Zyklus 2)"}},
      {"two differing", file({"x", "x"}, {etch, {"", ""}}, {{5, 1}, {6, 2}}),
       {"x (Etch Time 5 s, 1)", "x (Etch Time 6 s, 2)"}},
      {"a value missing", file({"x", "x", "x"}, {etch}, {{1}, {kNone}, {}}),
       {"x (Etch Time 1 s)", "x (Nr. 2)", "x (Nr. 3)"}},
      {"alike despite the variable", file({"x", "x", "y"}, {etch}, {{1}, {1}, {2}}),
       {"x (Etch Time 1 s, Nr. 1)", "x (Etch Time 1 s, Nr. 2)", "y (Etch Time 2 s)"}},
      {"a number the file gave", file({"a", "a", "a (Nr. 1)"}), {"a (Nr. 1)", "a (Nr. 2)", "a (Nr. 1) (Nr. 3)"}},
      {"none", file({}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(spectrumNames(c.file), c.names) << c.what;
}

TEST(SpectrumTitles, AxesFromTheFile) {
  Spectrum s;
  s.abscissa = Abscissa::bindingEnergy;
  EXPECT_EQ(abscissaTitle(s), "Bindungsenergie (eV)");
  s.abscissa = Abscissa::kineticEnergy;
  EXPECT_EQ(abscissaTitle(s), "kinetische Energie (eV)");
  s.abscissa = Abscissa::other;
  // For an axis that is neither binding nor kinetic energy the label of the file is used, trimmed.
  s.abscissaLabel = " Point ";
  EXPECT_EQ(abscissaTitle(s), "Point");

  struct Case {
    const char* label;
    const char* unit;
    const char* title;
  };
  // Label and unit are trimmed, and the unit "d" is dropped. A blank label gives the German
  // default, whose \xE4 is the single Latin-1 byte for the umlaut, not UTF-8.
  const Case cases[] = {
      {"Intensity", "c/s", "Intensity (c/s)"},
      {"counts", "d", "counts"},
      {" count rate ", " c/s ", "count rate (c/s)"},
      {"", "", "Intensit\xE4t"},
      {"", "counts/s", "Intensit\xE4t (counts/s)"},
  };
  for (const Case& c : cases) {
    s.countsLabel = c.label;
    s.countsUnit = c.unit;
    EXPECT_EQ(countsTitle(s), c.title) << c.label;
  }
}

TEST(SeriesNames, RegionThenRangeThenNumber) {
  SpectrumFile file;
  // Energies run from high to low, and the names below give them in this order.
  for (auto [first, last] : {std::pair{295.0f, 280.0f}, {300.0f, 280.0f}, {295.0f, 280.0f}, {540.0f, 525.0f}}) {
    Spectrum& s = file.spectra.emplace_back();
    s.firstEnergy = first;
    s.lastEnergy = last;
  }
  // The first and the third share region and range (with other points).
  const std::vector<Series> series = {{"C 1s", {0}, {}}, {"C 1s", {1}, {}}, {"C 1s", {2}, {}}, {"O 1s", {3}, {}}};
  // The range is added where a region name repeats, and the series number where the range repeats
  // too. The 300-280 eV series is already unique by its range, and O 1s by its name alone. The
  // number is the position in the list, hence 1 and 3.
  EXPECT_EQ(seriesNames(file, series), (std::vector<std::string>{"C 1s (295-280 eV, Serie 1)", "C 1s (300-280 eV)",
                                                                 "C 1s (295-280 eV, Serie 3)", "O 1s"}));
  EXPECT_EQ(seriesNames(file, {}), std::vector<std::string>{});
}

}  // namespace
}  // namespace kanwand
