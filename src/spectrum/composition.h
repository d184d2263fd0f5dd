// The composition of a file of spectra as a spectroscopist reports it:
// the atomic % of the elements its core-level regions measure, in each step
// of the file (a depth profile's cycles, an angle series, repeated
// samples).
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measurement/spectrum_file.h"
#include "spectrum/shirley.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

// What a spectrum comes to. Values the stage cannot take from the file are
// NaN, never 0 or 1.
struct CompositionRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  // The spectrum, as an index into the file's spectra.
  std::size_t spectrum = 0;
  // The step it belongs to, from 1; 0 where it holds none (a mark before
  // "Nebenlinie").
  std::size_t step = 0;
  // The element its name writes ("Sn", also of an Auger line); empty where
  // none.
  std::string element;
  // The subshells the area stands for, j = l + 1/2 first, "+" between:
  // "3d5/2+3d3/2", "1s"; empty where the level is not confirmed.
  std::string level;
  // The core level its name writes, "Sn 3d"; empty where none (also for
  // an Auger line).
  std::string line;
  // The area over the Shirley background as the report prints it (the
  // fit's area narrowed to float).
  double area = 0.0;
  // dwell time x scans in s; NaN for counts per second or where the file
  // gives either not.
  double time = kNone;
  // The excitation energy (NaN where the file gives none); of the subshell
  // of the largest cross section among those counted (the first of the
  // same), the kinetic energy hv - edge and its transmission (the file's
  // at the point nearest the edge, also where it is unusable, or KE^-0.5
  // where the file gives none); NaN where no subshell is counted.
  double hv = kNone;
  double ke = kNone;
  double transmission = kNone;
  // The cross section in barn per atom, summed over the subshells counted;
  // NaN where none is.
  double sigma = kNone;
  // F = sum over the subshells counted of sigma x KE^0.6 x T; NaN where it
  // cannot be made.
  double factor = kNone;
  // 100 x (I/F) / sum of I/F over the step's counted lines, I = area /
  // time, or the area for counts per second; NaN where not counted.
  double atomicPercent = kNone;
  // Empty where counted, else why not, in German (Latin-1 bytes): the
  // first of the marks below that applies, in their order.
  std::string mark;
};

// The marks, in the order they are tried.
inline constexpr const char* kNoElement = "ohne Element";
inline constexpr const char* kAuger = "Auger";
inline constexpr const char* kOtherAtomicNumber = "Ordnungszahl widerspricht";
inline constexpr const char* kNoExcitationEnergy = "ohne Anregungsenergie";
inline constexpr const char* kUnknownLevel = "Niveau unbekannt";
inline constexpr const char* kLevelOutOfRange = "Niveau nicht im Bereich";
inline constexpr const char* kNoTime = "ohne Messzeit";
inline constexpr const char* kBadTransmission = "Transmission ung\xFCltig";
inline constexpr const char* kMinorLine = "Nebenlinie";
inline constexpr const char* kNoArea = "Fl\xE4" "che <= 0";

struct Composition {
  // One per spectrum, in the file's order.
  std::vector<CompositionRow> rows;
  // The number of steps; 0 where no spectrum holds one.
  std::size_t steps = 0;
  // One per step: the value of the file's variable that tells the steps
  // apart, else the step's number.
  std::vector<double> stepValues;
  // That variable, as an index into the file's variables: the first that
  // every spectrum of a step gives the same value, and no two steps the
  // same; none where no variable does.
  std::optional<std::size_t> stepVariable;
  // The elements counted in any step, in the order of their first counted
  // row, and the line ("Sn 3d") of that row.
  std::vector<std::string> elements;
  std::vector<std::string> elementLines;
  // [step - 1][element]: the atomic %; NaN where the element is not counted
  // in the step.
  std::vector<std::vector<double>> percent;
};

// The window around a spectrum's binding-energy range in which a level's
// edge confirms it, on each side, in eV: charging shifts a region.
inline constexpr double kLevelWindow = 25.0;

// The composition of a file whose spectra became tables: tables[i] and
// fits[i] are spectrum i's (its eV column in the table's order; binding
// energy, or kinetic energy taken as hv - KE; the spectra's own counts and
// energies are no longer needed). Nothing where the spans do not hold one
// per spectrum.
//
// Each spectrum, in turn:
// - its line (coreLevelOf); an Auger line is not counted; a PHI region's
//   atomic number must be the line's element's;
// - the level is confirmed when a subshell of its n and l has its edge
//   within the spectrum's binding-energy range widened by kLevelWindow on
//   each side, below hv, with a cross section at hv above 0 ("Niveau
//   unbekannt" where no subshell has an edge and a cross section at hv, or
//   the axis is neither binding nor kinetic energy; "Niveau nicht im
//   Bereich" where none of them lies there, or no point has a binding
//   energy). The area stands for every such
//   subshell whose edge lies within the range itself, whatever j the name
//   writes, or where none does, for the one nearest to the range (the first
//   of the same distance, in the order j = l + 1/2, l - 1/2);
// - I = area / (dwell x scans), or the area for counts per second; F as
//   above with KE = hv - edge and T the file's transmission at the point
//   whose binding energy lies nearest the edge (the first of the same
//   distance in the table's order), or KE^-0.5 where the file gives none;
//   a transmission of another number of points than the table's, or one
//   not above 0 at such a point, is unusable.
//
// Steps: step k holds the k-th spectrum, in the file's order, of each
// element and level (the subshells counted, so that regions of 2p3/2 and
// 2p1/2 alone are two levels). In a step an element counts by its line of
// the largest summed cross section, the first in the file's order of the
// same; its other lines are "Nebenlinie". Where the area of that line is
// not above 0 (or is not finite) it is kNoArea, and the element not detected
// in that step.
Composition composeFile(const SpectrumFile& file, std::span<const SpectrumTable> tables,
                        std::span<const ShirleyFit> fits);

}  // namespace kanwand
