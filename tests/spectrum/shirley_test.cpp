#include "spectrum/shirley.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "project/number_text.h"
#include "spectrum/processing.h"

namespace kanwand {
namespace {

TEST(IntegrateBackground, SumsRawCountsFromTheRight) {
  SpectrumTable table = makeSpectrumTable({1, 2, 3, 4});
  table.smooth = {9, 9, 9, 9};  // not used
  integrateBackground(table);
  EXPECT_EQ(table.Shirley, (std::vector<float>{10, 9, 7, 4}));

  // Rounded to float at every step: the ones vanish next to 2^24.
  SpectrumTable rounded = makeSpectrumTable({1, 1, 16777216.0f});
  integrateBackground(rounded);
  EXPECT_EQ(rounded.Shirley[0], 16777216.0f);
}

TEST(FindValley, ComparesAgainstTheWholePart) {
  struct Case {
    std::vector<float> smooth;  // 30 channels: the search runs up to 9
    Peak peak;
    std::size_t channel;
    std::int32_t value;
  };
  auto with = [](std::initializer_list<std::pair<std::size_t, float>> values) {
    std::vector<float> s(30, 70.0f);
    for (auto [i, v] : values) s[i] = v;
    return s;
  };
  const Case cases[] = {
      {with({{3, 10.7f}, {5, 10.2f}}), {2, 60}, 3, 10},  // 10.2 is not below 10
      {with({{3, 10.7f}, {5, 9.9f}}), {2, 60}, 5, 9},
      {with({{3, 10.0f}, {5, 10.0f}}), {2, 60}, 3, 10},  // first of equal minima
      {with({{3, 1.0f}}), {4, 60}, 0, 60},               // search starts at the peak
      {with({{12, 1.0f}}), {2, 60}, 0, 60},              // and ends before rows / 3
      {with({{3, NAN}, {4, 20.0f}}), {2, 60}, 4, 20},
      {with({}), {10, 60}, 0, 60},                       // peak beyond the first third
  };
  for (const Case& c : cases) {
    SpectrumTable table = makeSpectrumTable(std::vector<float>(30, 0.0f));
    table.smooth = c.smooth;
    Valley valley = findValley(table, c.peak);
    EXPECT_EQ(valley.channel, c.channel);
    EXPECT_EQ(valley.value, c.value);
  }
}

TEST(SubtractBackground, FlatSpectrum) {
  SpectrumTable t = computeSpectrum(std::vector<float>(20, 100.0f), 280, 299);
  std::vector<float> shirley, oU;
  for (int i = 0; i < 20; ++i) {
    shirley.push_back(100.0f - 5.0f * static_cast<float>(i));
    oU.push_back(5.0f * static_cast<float>(i));
  }
  EXPECT_EQ(t.Shirley, shirley);
  EXPECT_EQ(t.oU, oU);
}

TEST(SubtractBackground, SlopedSpectrumWithPeak) {
  std::vector<float> counts;
  for (int i = 0; i < 30; ++i) counts.push_back(static_cast<float>(200 - 3 * i));
  counts[6] += 150;
  counts[7] += 300;
  counts[8] += 150;
  SpectrumTable t = makeSpectrumTable(counts);
  integrateBackground(t);
  Peak peak = smoothCounts(t);
  EXPECT_EQ(peak.channel, 7u);
  EXPECT_EQ(peak.value, 291);
  Valley valley = findValley(t, peak);
  EXPECT_EQ(valley.channel, 9u);
  EXPECT_EQ(valley.value, 201);

  float unscaled = t.Shirley[9];
  subtractBackground(t, peak);
  EXPECT_EQ(floatText(t.Shirley[9] / unscaled), "0.0672219");
  for (std::size_t i = 0; i <= 5; ++i) EXPECT_EQ(t.oU[i], 1.0f) << i;
  for (std::size_t i = 6; i < 30; ++i) EXPECT_GE(t.oU[i], 0.0f) << i;
}

TEST(SubtractBackground, ValleyRatioAbovePeakIsReplacedByPeakRatio) {
  // The counts end in zeros, so the integral is 0 at the valley and its ratio
  // infinite; the background then meets the curve at the peak.
  std::vector<float> counts(30, 0.0f);
  for (int i = 0; i < 8; ++i) counts[static_cast<std::size_t>(i)] = 400.0f - 40.0f * static_cast<float>(i);
  SpectrumTable t = makeSpectrumTable(counts);
  integrateBackground(t);
  Peak peak = smoothCounts(t);
  Valley valley = findValley(t, peak);
  ASSERT_EQ(t.Shirley[valley.channel], 0.0f);
  subtractBackground(t, peak);
  float atPeak = t.smooth[peak.channel];
  EXPECT_NEAR(t.Shirley[peak.channel], atPeak, atPeak * 1e-6f);
  for (float v : t.Shirley) EXPECT_TRUE(std::isfinite(v));
}

TEST(SubtractBackground, AllZeroCountsGiveNaN) {
  SpectrumTable t = computeSpectrum(std::vector<float>(12, 0.0f), 0, 11);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_TRUE(std::isnan(t.Normiert[i]));
    EXPECT_TRUE(std::isnan(t.Shirley[i]));
    EXPECT_TRUE(std::isnan(t.oU[i]));
    EXPECT_EQ(t.smooth[i], 0.0f);
  }
}

// The iterative background straight from its definition: every sum from
// row i to the end taken anew, each round in whole.
struct Reference {
  std::vector<double> B;
  bool settled = false;
};
Reference referenceShirley(const std::vector<float>& E, const std::vector<float>& y) {
  const std::size_t n = y.size();
  const std::size_t m = n < 5 ? n : 5;
  double a = 0.0, b = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    a += y[i];
    b += y[n - 1 - i];
  }
  a /= static_cast<double>(m);
  b /= static_cast<double>(m);
  Reference ref{std::vector<double>(n, b), false};
  for (int round = 1; round <= 100; ++round) {
    std::vector<double> S(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i; j + 1 < n; ++j) {
        double rj = std::max(y[j] - ref.B[j], 0.0);
        double rk = std::max(y[j + 1] - ref.B[j + 1], 0.0);
        S[i] += (rj + rk) / 2.0 * std::fabs(static_cast<double>(E[j + 1]) - E[j]);
      }
    }
    if (S[0] == 0.0) {
      for (std::size_t i = 0; i < n; ++i) {
        ref.B[i] = n == 1 ? a : a + (b - a) * static_cast<double>(i) / static_cast<double>(n - 1);
      }
      ref.settled = true;
      return ref;
    }
    std::vector<double> next(n);
    double moved = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      double F = b + (a - b) * S[i] / S[0];
      next[i] = round == 1 ? F : (ref.B[i] + F) / 2.0;
      moved = std::max(moved, std::fabs(next[i] - ref.B[i]));
    }
    ref.B = next;
    if (moved <= 1e-6 * std::fabs(a - b)) {
      ref.settled = true;
      return ref;
    }
  }
  return ref;
}

std::vector<float> axis(std::size_t n, float from, float step) {
  std::vector<float> E;
  for (std::size_t i = 0; i < n; ++i) E.push_back(from + step * static_cast<float>(i));
  return E;
}

// A peak of the given height and width at `centre` on a step from `high`
// (row 0) to `low`, sampled over E.
std::vector<float> peakOnStep(const std::vector<float>& E, double centre, double width, double height, double high,
                              double low) {
  std::vector<float> y;
  for (float e : E) {
    double peak = height * std::exp(-(e - centre) * (e - centre) / (2 * width * width));
    double step = low + (high - low) / (1 + std::exp(-(e - centre) / width));
    y.push_back(static_cast<float>(peak + step));
  }
  return y;
}

TEST(IterativeShirley, AgainstItsDefinition) {
  struct Case {
    const char* what;
    std::vector<float> E;
    std::vector<float> y;
  };
  std::vector<float> irregular;
  for (float e = 300.0f, step = 0.05f; e > 270.0f; e -= step, step *= 1.02f) irregular.push_back(e);
  std::vector<float> wide = axis(200, 300.0f, -0.1f);
  const Case cases[] = {
      // Binding energy falls along the rows: the step is high at row 0.
      {"peak on a sloping step", wide, peakOnStep(wide, 290.0, 0.8, 1000.0, 300.0, 100.0)},
      {"irregular axis", irregular, peakOnStep(irregular, 285.0, 1.5, 500.0, 80.0, 20.0)},
      {"kinetic energy, rising", axis(120, 1200.0f, 0.25f), peakOnStep(axis(120, 1200.0f, 0.25f), 1215.0, 1.0, 300.0, 40.0, 90.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> B;
    bool settled = iterativeShirley(c.E, c.y, B);
    Reference ref = referenceShirley(c.E, c.y);
    EXPECT_TRUE(settled);
    EXPECT_EQ(settled, ref.settled);
    ASSERT_EQ(B.size(), ref.B.size());
    for (std::size_t i = 0; i < B.size(); ++i) EXPECT_NEAR(B[i], ref.B[i], 1e-9 * std::fabs(ref.B[0])) << i;
    // It meets both ends and lies between them.
    const std::size_t n = B.size();
    double a = 0.0, b = 0.0;
    for (std::size_t i = 0; i < 5; ++i) {
      a += c.y[i] / 5.0;
      b += c.y[n - 1 - i] / 5.0;
    }
    EXPECT_NEAR(B.front(), a, 1e-9);
    EXPECT_NEAR(B.back(), b, 1e-9);
    for (double v : B) {
      EXPECT_GE(v, std::min(a, b) - 1e-9);
      EXPECT_LE(v, std::max(a, b) + 1e-9);
    }
  }
}

TEST(IterativeShirley, SmallAndDegenerateSpectra) {
  struct Case {
    const char* what;
    std::vector<float> E;
    std::vector<float> y;
    std::vector<double> B;  // worked out by hand
  };
  const Case cases[] = {
      // Nothing above b: the sum is 0 at once, a straight line.
      {"flat", axis(8, 10.0f, -1.0f), std::vector<float>(8, 50.0f), std::vector<double>(8, 50.0)},
      // a = b: F is b whatever the sums, settled in the first round.
      {"a = b with a peak", axis(11, 10.0f, -1.0f), {1, 1, 1, 1, 1, 9, 1, 1, 1, 1, 1}, std::vector<double>(11, 1.0)},
      {"one row", {5.0f}, {7.0f}, {7.0}},
      // m = 2: a = b = 3; the signal above 3 is 1 at row 0; F = 3.
      {"two rows", {1.0f, 0.0f}, {4.0f, 2.0f}, {3.0, 3.0}},
      // Every count at or below b = 3: a zero sum, a line from a = 1 to b.
      {"zero sum", axis(11, 0.0f, 1.0f), {1, 1, 1, 1, 1, 0, 3, 3, 3, 3, 3},
       {1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.4, 2.6, 2.8, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> B;
    EXPECT_TRUE(iterativeShirley(c.E, c.y, B));
    ASSERT_EQ(B.size(), c.B.size());
    for (std::size_t i = 0; i < B.size(); ++i) EXPECT_NEAR(B[i], c.B[i], 1e-12) << i;
  }
}

TEST(IterativeShirley, NotFiniteCountGivesNaNEverywhere) {
  std::vector<float> y = peakOnStep(axis(40, 300.0f, -0.5f), 290.0, 1.0, 100.0, 50.0, 10.0);
  y[17] = INFINITY;
  SpectrumTable t = computeSpectrum(y, axis(40, 300.0f, -0.5f));
  y[17] = NAN;
  ShirleyFit fit;
  SpectrumTable u = computeSpectrum(y, axis(40, 300.0f, -0.5f), fit);
  for (const SpectrumTable* table : {&t, &u}) {
    for (std::size_t i = 0; i < 40; ++i) {
      EXPECT_TRUE(std::isnan(table->Shirley[i])) << i;
      EXPECT_TRUE(std::isnan(table->oU[i])) << i;
    }
  }
  EXPECT_TRUE(std::isnan(fit.area));
}

TEST(IterativeShirley, SpectraWhoseEndsAreNoBackgroundDoNotSettle) {
  // A survey cut on a peak, whose first rows are no background, and a
  // region that ends on a rising flank.
  std::vector<float> E = axis(60, 1000.0f, -1.0f);
  std::vector<float> cut(60, 20.0f);
  std::fill(cut.begin(), cut.begin() + 5, 900.0f);
  std::vector<float> rising(60, 20.0f);
  for (std::size_t i = 30; i < 60; ++i) rising[i] = 20.0f + 880.0f * static_cast<float>(i - 30) / 29.0f;
  for (const std::vector<float>& y : {cut, rising}) {
    std::vector<double> B;
    EXPECT_FALSE(iterativeShirley(E, y, B));
    Reference ref = referenceShirley(E, y);
    EXPECT_FALSE(ref.settled);
    for (std::size_t i = 0; i < B.size(); ++i) EXPECT_NEAR(B[i], ref.B[i], 1e-9 * 900.0) << i;
  }
}

TEST(IterativeShirley, TableColumnsAndArea) {
  // A triangle of base 6 eV and height 6 on a level of 10: the background is
  // the level, the area the triangle's, 18; oU is smooth minus the level.
  std::vector<float> E = axis(16, 20.0f, -1.0f);
  std::vector<float> y(16, 10.0f);
  const float triangle[] = {2, 4, 6, 4, 2};
  for (std::size_t i = 0; i < 5; ++i) y[6 + i] += triangle[i];
  ShirleyFit fit;
  SpectrumTable t = computeSpectrum(y, E, fit);
  EXPECT_TRUE(fit.settled);
  EXPECT_EQ(fit.area, 18.0);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(t.Shirley[i], 10.0f);
    EXPECT_EQ(t.oU[i], t.smooth[i] - 10.0f);
  }
  // The same triangle on a step of a given background, over a falling and
  // an irregular axis: widths count positive, counts below the background
  // count negative.
  SpectrumTable step = makeSpectrumTable({30, 30, 32, 34, 36, 14, 12, 10, 11});
  step.eV = {9, 8, 7, 6, 5, 4, 3, 2, 0};
  step.Shirley = {30, 30, 30, 30, 30, 10, 10, 10, 12};
  // The intervals up to 2 eV give 0 + 1 + 3 + 5 + 5 + 3 + 1 = 18, the last
  // one, 2 eV wide, (0 - 1) / 2 * 2 = -1.
  EXPECT_EQ(areaOverBackground(step), 17.0);
}

}  // namespace
}  // namespace kanwand
