#include "spectrum/smoothing.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kanwand
