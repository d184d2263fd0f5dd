#include "spectrum/shirley.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace kanwand
