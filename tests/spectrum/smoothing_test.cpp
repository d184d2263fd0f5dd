#include "spectrum/smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "project/number_text.h"

namespace kanwand {
namespace {

struct Smoothed {
  std::vector<float> smooth;
  Peak peak;
};

Smoothed smoothed(std::vector<float> counts) {
  SpectrumTable table = makeSpectrumTable(std::move(counts));
  Peak peak = smoothCounts(table);
  return {table.smooth, peak};
}

std::vector<std::string> texts(const std::vector<float>& values) {
  std::vector<std::string> out;
  for (float v : values) out.push_back(floatText(v));
  return out;
}

TEST(SmoothCounts, FlatSpectraStayFlat) {
  Smoothed flat = smoothed(std::vector<float>(20, 100.0f));
  EXPECT_EQ(flat.smooth, std::vector<float>(20, 100.0f));
  EXPECT_EQ(flat.peak.channel, 5u);
  EXPECT_EQ(flat.peak.value, 100);

  Smoothed sevens = smoothed(std::vector<float>(20, 7.0f));
  std::vector<float> expected(20, 6.7f);
  expected[0] = expected[15] = 7.0f;
  for (std::size_t j = 5; j < 15; ++j) expected[j] = sevens.smooth[j];
  EXPECT_EQ(sevens.smooth, expected);
  EXPECT_EQ(texts({sevens.smooth[1], sevens.smooth[19]}), (std::vector<std::string>{"6.7", "6.7"}));
}

TEST(SmoothCounts, PeakComparesAgainstTheWholePart) {
  // A plateau of non-whole values moves the peak to its last candidate.
  Smoothed half = smoothed(std::vector<float>(120, 100.5f));
  EXPECT_EQ(floatText(half.smooth[5]), "100.344");
  EXPECT_EQ(half.smooth[36], 100.5f);
  EXPECT_EQ(half.peak.channel, 114u);
  EXPECT_EQ(half.peak.value, 100);
  // Equal whole values keep the first.
  EXPECT_EQ(smoothed(std::vector<float>(120, 100.0f)).peak.channel, 5u);

  // An earlier 100.7 followed by a later 100.5 moves the peak on.
  // (A spike of c smooths to a maximum of 0.275793 c at its own channel.)
  std::vector<float> counts(60, 0.0f);
  counts[10] = 365.14f;
  counts[40] = 364.41f;
  Smoothed moved = smoothed(counts);
  ASSERT_LT(moved.smooth[10], 101.0f);
  ASSERT_GT(moved.smooth[10], moved.smooth[40]);
  ASSERT_GT(moved.smooth[40], 100.0f);
  EXPECT_EQ(moved.peak.channel, 40u);
  EXPECT_EQ(moved.peak.value, 100);
}

TEST(SmoothCounts, SpikeIsAveragedInPlace) {
  std::vector<float> counts(21, 0.0f);
  counts[10] = 2600.0f;
  Smoothed spike = smoothed(counts);
  EXPECT_EQ(texts({spike.smooth.begin() + 5, spike.smooth.begin() + 16}),
            (std::vector<std::string>{"100", "115.385", "225.444", "251.252", "468.718", "717.063",
                                      "178.809", "137.057", "117.69", "88.0105", "67.5927"}));
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 16u, 17u, 18u, 19u, 20u}) EXPECT_EQ(spike.smooth[i], 0.0f);
  EXPECT_EQ(spike.peak.channel, 10u);
  EXPECT_EQ(spike.peak.value, 717);
}

TEST(SmoothCounts, NoPeakCandidates) {
  // Ten channels: only the edges are blended.
  Smoothed ten = smoothed({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  EXPECT_EQ(ten.smooth, (std::vector<float>{10, 29, 30, 31, 32, 60, 79, 80, 81, 82}));
  EXPECT_EQ(ten.peak.channel, 0u);
  EXPECT_EQ(ten.peak.value, 0);

  Smoothed negative = smoothed(std::vector<float>(30, -50.0f));
  EXPECT_EQ(negative.peak.channel, 0u);
  EXPECT_EQ(negative.peak.value, 0);
}

TEST(SmoothCounts, OverlappingEdgesOnFiveChannels) {
  // Each of channels 1 to 4 is blended twice, left first, then right.
  Smoothed five = smoothed({0, 10, 20, 30, 40});
  EXPECT_EQ(five.smooth, (std::vector<float>{0, 19.9f, 20, 20.1f, 20.2f}));
}

TEST(SmoothCounts, OutOfRangeWorkingValuesAreDefined) {
  // Edge sums beyond the ninefold range wrap; NaN and huge values give the
  // minimum integer, after which any value passes the peak test.
  std::vector<float> counts(12, 3e8f);
  counts[6] = NAN;
  Smoothed wild = smoothed(counts);
  // 9 * 1500000000 wraps to 615098112; / 50 gives 12301962.
  EXPECT_EQ(wild.smooth[1], static_cast<float>(12301962.0 + 3e7));
  EXPECT_EQ(wild.peak.channel, 0u);

  std::vector<float> huge(12, 0.0f);
  huge[5] = 1e12f;
  Smoothed big = smoothed(huge);
  EXPECT_EQ(big.peak.channel, 6u);
  EXPECT_EQ(big.peak.value, std::numeric_limits<std::int32_t>::min());
}

// The weights of the point t of an eleven-point window, as the value there
// of the least-squares polynomial of order 4 (powers 0 to 4 of the points 0
// to 10), solved from the normal equations by Gaussian elimination.
std::array<double, 11> leastSquaresWeights(int t) {
  std::array<std::array<double, 5>, 5> a{};
  std::array<double, 5> powers{};
  for (int i = 0; i < 5; ++i) {
    powers[i] = std::pow(t, i);
    for (int j = 0; j < 5; ++j) {
      for (int x = 0; x < 11; ++x) a[i][j] += std::pow(x, i + j);
    }
  }
  // The weights are X c with (X^T X) c = the powers of t.
  for (int c = 0; c < 5; ++c) {
    for (int r = c + 1; r < 5; ++r) {
      double f = a[r][c] / a[c][c];
      for (int k = c; k < 5; ++k) a[r][k] -= f * a[c][k];
      powers[r] -= f * powers[c];
    }
  }
  std::array<double, 5> coeff{};
  for (int r = 4; r >= 0; --r) {
    double sum = powers[r];
    for (int k = r + 1; k < 5; ++k) sum -= a[r][k] * coeff[k];
    coeff[r] = sum / a[r][r];
  }
  std::array<double, 11> w{};
  for (int x = 0; x < 11; ++x) {
    for (int i = 0; i < 5; ++i) w[x] += coeff[i] * std::pow(x, i);
  }
  return w;
}

TEST(SmoothSavitzkyGolay, WeightsOfTheLeastSquaresPolynomial) {
  // A count of 429 on one point of eleven gives every point its weight of
  // that count, times 429; the centre's are the classic ones.
  const std::array<double, 11> centre = {18, -45, -10, 60, 120, 143, 120, 60, -10, -45, 18};
  for (int x = 0; x < 11; ++x) {
    std::vector<float> impulse(11, 0.0f);
    impulse[x] = 429.0f;
    std::vector<float> smooth = smoothSavitzkyGolay(impulse);
    ASSERT_EQ(smooth.size(), 11u);
    EXPECT_EQ(smooth[5], centre[x]) << x;
    for (int t = 0; t < 11; ++t) {
      EXPECT_NEAR(smooth[t], 429.0 * leastSquaresWeights(t)[x], 1e-9) << "point " << t << ", count " << x;
    }
  }
}

TEST(SmoothSavitzkyGolay, PolynomialsOfOrderFourComeOutUnchanged) {
  struct Case {
    std::vector<double> coefficients;  // of x^0, x^1, ...
    std::size_t points;
  };
  const Case cases[] = {
      {{250}, 11},
      {{7, -3}, 12},
      {{400, 12, -1.5}, 40},
      {{-20, 30, 4, -0.25}, 23},
      {{1000, -90, 13, -0.5, 0.0625}, 11},
      {{1000, -90, 13, -0.5, 0.0625}, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coefficients.size() - 1);
    std::vector<float> counts;
    for (std::size_t i = 0; i < c.points; ++i) {
      double x = static_cast<double>(i), value = 0.0, power = 1.0;
      for (double a : c.coefficients) value += a * power, power *= x;
      counts.push_back(static_cast<float>(value));
    }
    // The values are exact in float and every weighted sum exact in double.
    EXPECT_EQ(smoothSavitzkyGolay(counts), counts);
  }
}

// Gaussian peaks of 1000 over a level of 100, of a width at half height of
// 5 and of 6 points.
TEST(SmoothSavitzkyGolay, KeepsThePeakTheInPlaceAverageFlattens) {
  struct Case {
    double width;
    double keptAtLeast;    // of the height, by smoothSavitzkyGolay
    double inPlaceAtMost;  // by smoothCounts
  };
  for (Case c : {Case{5.0, 0.96, 0.67}, Case{6.0, 0.98, 0.72}}) {
    SCOPED_TRACE(c.width);
    const double sigma = c.width / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    std::vector<float> counts;
    for (int i = 0; i < 61; ++i) {
      counts.push_back(static_cast<float>(100.0 + 1000.0 * std::exp(-0.5 * std::pow((i - 30) / sigma, 2))));
    }
    std::vector<float> kept = smoothSavitzkyGolay(counts);
    std::vector<float> inPlace = smoothed(counts).smooth;
    auto height = [](const std::vector<float>& s) { return *std::max_element(s.begin(), s.end()) - 100.0; };
    EXPECT_GE(height(kept), 1000.0 * c.keptAtLeast);
    EXPECT_LE(height(kept), 1000.0);
    EXPECT_LE(height(inPlace), 1000.0 * c.inPlaceAtMost);
  }
}

TEST(SmoothSavitzkyGolay, FewPointsAndCountsThatAreNotFinite) {
  // Fewer than eleven points are their own smooth, whatever they hold.
  std::vector<float> ten = {3, 1, 4, 1, 5, NAN, 2, 6, 5, 3};
  std::vector<float> few = smoothSavitzkyGolay(ten);
  ASSERT_EQ(few.size(), 10u);
  EXPECT_TRUE(std::isnan(few[5]));
  few[5] = ten[5] = 0.0f;
  EXPECT_EQ(few, ten);
  EXPECT_EQ(smoothSavitzkyGolay(std::vector<float>{}), std::vector<float>{});

  // A count that is not finite makes NaN every point whose window holds it:
  // at row 2 the points 0 to 7 (the first five take the first window), at
  // row 17 of 30 the points 12 to 22 (the last window begins at row 19), at
  // row 27 the points 22 to 29.
  struct Case {
    std::vector<std::size_t> rows;  // of the counts that are not finite
    std::string nan;                // N where the point is NaN
  };
  const Case cases[] = {
      {{2, 17}, "NNNNNNNN....NNNNNNNNNNN......."},
      {{2, 17, 27}, "NNNNNNNN....NNNNNNNNNNNNNNNNNN"},
  };
  const float notFinite[] = {NAN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const Case& c : cases) {
    std::vector<float> counts(30, 50.0f);
    for (std::size_t k = 0; k < c.rows.size(); ++k) counts[c.rows[k]] = notFinite[k];
    std::string nan;
    for (float v : smoothSavitzkyGolay(counts)) nan += std::isnan(v) ? 'N' : v == 50.0f ? '.' : '?';
    EXPECT_EQ(nan, c.nan);
  }
}

}  // namespace
}  // namespace kanwand
