/*
 * Checks the table of photoionisation cross sections against values pinned from xraylib, along
 * with the lookups of edges, elements and subshells that go with it. Elements run from 1 to 98 and
 * energies from 1000 to 10000 eV, both ends included. Within that range a subshell with data gives
 * zero below its edge and a positive value from the edge on; NaN stands for a question the table
 * cannot answer. Sweeps over all elements and subshells then guard the table as a whole, the last
 * one down to the bits of each double.
 */
#include "spectrum/cross_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace kanwand {
namespace {

// xraylib 4.0.0: CS_Photo_Partial(Z, shell, E / 1000) x AtomicWeight(Z) /
// AVOGNUM, barn per atom.
struct Pinned {
  int z;
  Subshell shell;
  double energyEv;
  double barn;
};

// The comparison is exact, without a tolerance, so any rounding that interpolation brought in at
// these two energies would fail it.
TEST(CrossSection, GivesXraylibsValueExactlyAtMgAndAlKalpha) {
  const Pinned pinned[] = {
      {6, Subshell::K, 1486.6, 13637.019435715627},
      {6, Subshell::K, 1253.6, 22242.154028909594},
      {8, Subshell::K, 1486.6, 39967.615707350174},
      {26, Subshell::L3, 1486.6, 147552.2679479117},
      {26, Subshell::L2, 1486.6, 76356.57849750029},
  };
  for (const Pinned& p : pinned) {
    EXPECT_EQ(crossSection(p.z, p.shell, p.energyEv), p.barn) << p.z << " " << static_cast<int>(p.shell);
  }
  // Fe 2p3/2 : 2p1/2, the ratio an XPS fit of Fe 2p takes.
  const double ratio = crossSection(26, Subshell::L3, 1486.6) / crossSection(26, Subshell::L2, 1486.6);
  // 147552.27 / 76356.58 = 1.93241, which lies within 0.0001 of 1.9324.
  EXPECT_NEAR(ratio, 1.9324, 0.0001);
}

TEST(CrossSection, InterpolatesWithinTheToleranceBetweenNodes) {
  const Pinned pinned[] = {
      {26, Subshell::L3, 5000.0, 3785.1799993118198},
      {79, Subshell::N7, 3000.0, 12505.280603728308},
      {14, Subshell::K, 2000.0, 117842.01837937179},
      {92, Subshell::M5, 5000.0, 114103.79936100008},
      {11, Subshell::K, 1072.2, 227725.6701767835},  // 0.1 eV above its edge
      {1, Subshell::K, 7777.0, 1.2250096305664863e-20},
  };
  for (const Pinned& p : pinned) {
    const double value = crossSection(p.z, p.shell, p.energyEv);
    // The quotient makes the tolerance relative, 0.15 percent. One absolute bound could not serve
    // values from 1e-20 to 2e5 barn: it would be far too loose for hydrogen or far too tight for
    // sodium.
    EXPECT_NEAR(value / p.barn, 1.0, 0.0015) << p.z << " " << static_cast<int>(p.shell) << " " << p.energyEv;
  }
}

TEST(CrossSection, IsZeroBelowTheEdgeAndNaNOutsideTheRangeOrWithoutData) {
  // Na K: edge 1072.1 eV.
  EXPECT_EQ(crossSection(11, Subshell::K, 1072.0999), 0.0);
  // The edge itself already belongs to the subshell: 1072.0999 eV gives 0, 1072.1 eV the full
  // step.
  EXPECT_GT(crossSection(11, Subshell::K, 1072.1), 200000.0);
  // U K: edge 115.6 keV, zero over the whole range.
  EXPECT_EQ(crossSection(92, Subshell::K, 1000.0), 0.0);
  EXPECT_EQ(crossSection(92, Subshell::K, 10000.0), 0.0);
  // Both ends belong to the range.
  EXPECT_GT(crossSection(6, Subshell::K, 1000.0), 0.0);
  EXPECT_GT(crossSection(6, Subshell::K, 10000.0), 0.0);

  // NaN needs its own place in this list, because it compares false with both ends and would slip
  // through a check such as e < 1000 || e > 10000.
  for (double outside : {999.9999, 10000.0001, 0.0, -1486.6, HUGE_VAL, std::nan("")}) {
    EXPECT_TRUE(std::isnan(crossSection(6, Subshell::K, outside))) << outside;
    // U K is zero over the whole range, yet outside it the answer must be NaN: the range takes
    // precedence over the edge.
    EXPECT_TRUE(std::isnan(crossSection(92, Subshell::K, outside))) << outside;
  }
  EXPECT_TRUE(std::isnan(crossSection(1, Subshell::L1, 1486.6)));    // no edge
  EXPECT_TRUE(std::isnan(crossSection(26, Subshell::N1, 1486.6)));   // no edge
  EXPECT_TRUE(std::isnan(crossSection(98, Subshell::P4, 1486.6)));   // an edge, no data
  EXPECT_TRUE(std::isnan(crossSection(0, Subshell::K, 1486.6)));
  EXPECT_TRUE(std::isnan(crossSection(99, Subshell::K, 1486.6)));
  // 28 is one past P5, the last subshell.
  EXPECT_TRUE(std::isnan(crossSection(26, static_cast<Subshell>(28), 1486.6)));
}

TEST(CrossSection, BridgesXraylibsWindowWithoutValue) {
  // xraylib gives nothing for Zn L2 from 1050.514 to 1050.526 eV (its data
  // repeat an energy there); the table lies between the two sides.
  const double below = 91301.78550580493;  // xraylib at 1050.50 eV
  const double above = 91514.59025107887;  // xraylib at 1050.54 eV
  const double inside = crossSection(30, Subshell::L2, 1050.52);
  // The bounds are the two neighbouring values widened by the same 0.15 percent, about 91164.8 to
  // 91651.9 barn.
  EXPECT_GT(inside, below * 0.9985);
  EXPECT_LT(inside, above * 1.0015);
}

TEST(CrossSection, EverySubshellWithDataStartsAtItsEdgeOrAt1000eV) {
  int withData = 0;
  for (int z = 1; z <= 98; ++z) {
    for (int s = 0; s < kSubshellCount; ++s) {
      const auto shell = static_cast<Subshell>(s);
      const double edge = edgeEnergy(z, shell);
      // Na K starts at its edge, 1072.1 eV, C K at 1000 eV since its edge is 283.8 eV. The order
      // of the arguments matters for a NaN edge: std::max then returns the first, 1000.
      const double start = std::max(1000.0, edge);
      const double atStart = crossSection(z, shell, start);
      // Skips subshells without an edge, those with an edge but no data (Cf P4), and those whose
      // edge lies above the range (U K).
      if (std::isnan(edge) || std::isnan(atStart) || edge > 10000.0) continue;
      ++withData;
      EXPECT_GT(atStart, 0.0) << z << " " << s;
      EXPECT_GT(crossSection(z, shell, 10000.0), 0.0) << z << " " << s;
      // Cross sections fall with the photon energy, away from the edge.
      if (edge < 4000.0) {
        EXPECT_GT(crossSection(z, shell, 5000.0), crossSection(z, shell, 10000.0)) << z << " " << s;
      }
    }
  }
  // The loop skips whatever is NaN, so a table that lost entries would pass it unnoticed; the
  // fixed count catches that.
  EXPECT_EQ(withData, 1333);
}

TEST(CrossSectionEdges, IsXraylibsEdgeInEv) {
  EXPECT_EQ(edgeEnergy(6, Subshell::K), 283.8);
  EXPECT_EQ(edgeEnergy(26, Subshell::L3), 708.1);
  EXPECT_EQ(edgeEnergy(26, Subshell::L2), 721.1);
  EXPECT_EQ(edgeEnergy(11, Subshell::K), 1072.1);
  EXPECT_EQ(edgeEnergy(92, Subshell::K), 115602.0);
  // crossSection gives NaN for this subshell, so a known edge does not imply a cross section.
  EXPECT_EQ(edgeEnergy(98, Subshell::P4), 5.7);
  EXPECT_TRUE(std::isnan(edgeEnergy(1, Subshell::L1)));
  EXPECT_TRUE(std::isnan(edgeEnergy(0, Subshell::K)));
  EXPECT_TRUE(std::isnan(edgeEnergy(99, Subshell::K)));
}

TEST(CrossSectionElements, SymbolsNumbersAndWeights) {
  EXPECT_EQ(elementSymbol(1), "H");
  EXPECT_EQ(elementSymbol(49), "In");
  EXPECT_EQ(elementSymbol(53), "I");
  EXPECT_EQ(elementSymbol(98), "Cf");
  EXPECT_EQ(elementSymbol(0), "");
  EXPECT_EQ(elementSymbol(99), "");
  EXPECT_EQ(elementNumber("In"), 49);
  EXPECT_EQ(elementNumber("I"), 53);
  EXPECT_EQ(elementNumber("Cf"), 98);
  EXPECT_EQ(elementNumber("Fe"), 26);
  // The match is exact, with neither case folding nor trimming, and 0 means not found.
  for (const char* none : {"Xx", "fe", "FE", "", "Fe ", "Uuo"}) EXPECT_EQ(elementNumber(none), 0) << none;
  for (int z = 1; z <= 98; ++z) EXPECT_EQ(elementNumber(elementSymbol(z)), z);
  EXPECT_EQ(atomicWeight(26), 55.85);
  EXPECT_EQ(atomicWeight(6), 12.01);
  EXPECT_TRUE(std::isnan(atomicWeight(0)));
  EXPECT_TRUE(std::isnan(atomicWeight(99)));
}

TEST(CrossSectionSubshells, LevelsAndTheSubshellsOfALevel) {
  struct Case {
    Subshell shell;
    // Here an s level has twoJ 1, its true 2j, unlike a parsed name, which leaves 0. For l above 0
    // the two subshells have 2l - 1 and 2l + 1: L2 has 1, L3 has 3.
    SubshellLevel level;
  };
  const Case cases[] = {
      {Subshell::K, {1, 0, 1}},  {Subshell::L1, {2, 0, 1}}, {Subshell::L2, {2, 1, 1}},
      {Subshell::L3, {2, 1, 3}}, {Subshell::M4, {3, 2, 3}}, {Subshell::M5, {3, 2, 5}},
      {Subshell::N6, {4, 3, 5}}, {Subshell::N7, {4, 3, 7}}, {Subshell::O1, {5, 0, 1}},
      {Subshell::O7, {5, 3, 7}}, {Subshell::P1, {6, 0, 1}}, {Subshell::P5, {6, 2, 5}},
  };
  for (const Case& c : cases) {
    const SubshellLevel level = subshellLevel(c.shell);
    EXPECT_EQ(level.n, c.level.n) << static_cast<int>(c.shell);
    EXPECT_EQ(level.l, c.level.l) << static_cast<int>(c.shell);
    EXPECT_EQ(level.twoJ, c.level.twoJ) << static_cast<int>(c.shell);
  }
  EXPECT_EQ(subshellLevel(static_cast<Subshell>(28)).n, 0);

  using V = std::vector<Subshell>;
  // Copies the span into a vector, because std::span has no operator==.
  auto of = [](int n, int l) {
    std::span<const Subshell> span = subshellsOf(n, l);
    return V(span.begin(), span.end());
  };
  EXPECT_EQ(of(1, 0), V{Subshell::K});
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(of(2, 1), (V{Subshell::L2, Subshell::L3}));
  EXPECT_EQ(of(3, 2), (V{Subshell::M4, Subshell::M5}));
  EXPECT_EQ(of(4, 3), (V{Subshell::N6, Subshell::N7}));
  EXPECT_EQ(of(6, 2), (V{Subshell::P4, Subshell::P5}));
  EXPECT_EQ(of(5, 0), V{Subshell::O1});
  EXPECT_TRUE(of(1, 1).empty());
  EXPECT_TRUE(of(6, 3).empty());
  EXPECT_TRUE(of(7, 0).empty());
  EXPECT_TRUE(of(0, 0).empty());
  // Every subshell belongs to exactly its own level.
  int total = 0;
  for (int n = 1; n <= 6; ++n) {
    // Levels have l below n, and f is the highest l asked for. The shells then hold 1, 3, 5, 7, 7
    // and 5 subshells, 28 in all.
    for (int l = 0; l < n && l <= 3; ++l) {
      for (Subshell s : subshellsOf(n, l)) {
        EXPECT_EQ(subshellLevel(s).n, n);
        EXPECT_EQ(subshellLevel(s).l, l);
        ++total;
      }
    }
  }
  // A subshell listed under a wrong level fails the checks above; one missing from its level shows
  // only in this total.
  EXPECT_EQ(total, kSubshellCount);
}

// The bits of a spread of cross sections, as the Linux build computes them:
// the Windows build (run under wine) must give the very same doubles, which
// holds because the table is read from decimal literals and interpolated with
// + - * / and exact functions alone.
TEST(CrossSection, SameBitsOnEveryPlatform) {
  const double energies[] = {1000.0, 1072.1, 1111.1, 1253.6, 1486.6, 2345.67, 4321.0, 7777.7, 9999.9, 10000.0};
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  int finite = 0;
  for (int z = 1; z <= 98; ++z) {
    for (int s = 0; s < kSubshellCount; ++s) {
      for (double e : energies) {
        const double value = crossSection(z, static_cast<Subshell>(s), e);
        if (std::isfinite(value) && value > 0.0) ++finite;
        // Zeros and NaNs enter the hash too, so even the bit pattern of a NaN must agree between
        // platforms.
        std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        // Bytes are taken by shifting, lowest first, so the hash does not depend on the byte order
        // of the machine.
        for (int byte = 0; byte < 8; ++byte) {
          hash ^= bits & 0xFFu;
          hash *= 1099511628211u;
          bits >>= 8;
        }
      }
    }
  }
  EXPECT_GT(finite, 10000);
  // The hash depends on the energies, the order of the loops and the number of subshells, so
  // changing any of these changes it even when the table is the same.
  EXPECT_EQ(hash, 0xfbd0869e67a3e353u) << std::hex << hash;
}

}  // namespace
}  // namespace kanwand
