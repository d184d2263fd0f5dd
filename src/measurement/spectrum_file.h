// The spectra of one file of a multi-spectrum format (VAMAS, SPECS XY,
// Scienta SES text, PHI MultiPak, Igor), as every reader of such a format
// fills them: one record per spectrum, each becoming one table of the
// project.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kanwand {

// What the eV column of a spectrum's table holds.
enum class Abscissa { bindingEnergy, kineticEnergy, other };

struct Spectrum {
  // The spectrum's name as the file gives it (a region, an identifier); may
  // be blank. The project makes the names that it shows of it.
  std::string name;
  // The name of the region the spectrum measures where the file gives it
  // apart from `name` (a VAMAS block's species and transition); blank where
  // `name` is the region's. regionName makes it.
  std::string region;
  // What the file says of the sample or the measurement: the report's
  // second description line.
  std::string description;
  // The date of the acquisition (0 where not given), and its time of day
  // (0:00:00 where not given; setTimeOfDay sets it).
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  // The abscissa as the file labels it, and what it is taken for.
  std::string abscissaLabel;
  Abscissa abscissa = Abscissa::other;
  // The counts as the file labels them, and their unit (either may be
  // blank).
  std::string countsLabel;
  std::string countsUnit;
  // The value of each of the file's variables (SpectrumFile::variables) in
  // this spectrum; NaN where the spectrum gives none.
  std::vector<double> variables;
  // Points of the spectrum.
  std::int64_t points = 0;
  // The eV column at the first and the last point (0 without points), known
  // also when the values are not kept.
  float firstEnergy = 0.0f;
  float lastEnergy = 0.0f;
  // One value per point: the eV column and the counts, in the order of the
  // table (see orderFromHighBindingEnergy); both empty when not kept.
  std::vector<float> energies;
  std::vector<float> counts;

  // What the amount behind the counts needs, each NaN where the file gives
  // none (never a made-up value): the excitation energy in eV; the time
  // per point of one scan in s and the number of scans the counts add up
  // (1 where the reader averages the scans).
  double excitationEnergy = std::numeric_limits<double>::quiet_NaN();
  double dwellTime = std::numeric_limits<double>::quiet_NaN();
  double scans = std::numeric_limits<double>::quiet_NaN();
  // Whether the counts are a rate per second rather than counts.
  bool countsPerSecond = false;
  // The analyser's transmission at each point, in the order of the
  // table's points; empty where the file gives none or the values are not
  // kept.
  std::vector<float> transmission;
  // The atomic number that the file names for the region apart from its
  // name (a PHI region's); 0 where none.
  std::int64_t atomicNumber = 0;
};

// A quantity that a file records with each spectrum besides its points: a
// VAMAS experimental variable, a sputter time, a sequence value.
struct SpectrumVariable {
  std::string label;
  std::string unit;
};

struct ReadError {
  enum class Kind { none, format, unsupported };
  Kind kind = Kind::none;
  // format: the line (counted from 1) that is missing or wrong; 0 for a
  // format that is not read by lines.
  std::int64_t line = 0;
  // unsupported: what cannot be converted, in German ("Modus SDP").
  std::string what;
};

struct SpectrumFile {
  // The format's name in messages, its row's in the table of the formats.
  std::string format;
  std::vector<SpectrumVariable> variables;
  std::vector<Spectrum> spectra;
  // Points of all spectra together.
  std::int64_t totalPoints = 0;
  // False when the points passed the limit given to the reader: then no
  // spectrum keeps its values.
  bool valuesKept = true;
  // Where the error is set, the spectra are incomplete and of no use.
  ReadError error;
};

// a - b in double, where a difference below the rounding of a and b
// themselves is 0: an axis that reaches a binding energy of 0 eV shows 0,
// not the -2.27374e-13 that 1486.61 - (136.61 + 1350) leaves in double.
// Binding energy is energyDifference(excitation energy, kinetic energy).
double energyDifference(double a, double b);

// Point i of an axis given by its start and step, start + i * step in
// double, with a value that reaches 0 shown as 0 (energyDifference).
double regularAxisAt(double start, double step, std::int64_t i);

// Whether year, month and day name a day: year 1 to 9999, month 1 to 12,
// day 1 to 31.
bool isKnownDate(std::int64_t year, std::int64_t month, std::int64_t day);

// Sets the spectrum's time of day where the values are one (hours 0 to 23,
// minutes and seconds 0 to 59, whole numbers), else 0:00:00.
void setTimeOfDay(Spectrum& spectrum, double hour, double minute, double second);

// The file as read where `error` is none; else nothing but that error: a
// refused file hands back nothing of what was read before its fault.
SpectrumFile keptOrRefused(SpectrumFile file, ReadError error);

// Drops every kept value: the file holds more points than will be converted.
void dropValues(SpectrumFile& file);

// Puts a spectrum's points into the order of its table: binding energy from
// the highest, kinetic energy from the lowest; the points are reversed,
// counts, energies and transmission alike, where the first and last energy
// say otherwise.
// Other abscissae keep the file's order.
void orderFromHighBindingEnergy(Spectrum& spectrum);

// The region a spectrum measures: its `region`, or where that is blank its
// `name`, without the blanks around it; blank where neither is given.
std::string regionName(const Spectrum& spectrum);

// Whether a label or unit of the counts names a rate per second, in any
// case: "c/s", "counts/s", "count/s", "1/s", "per second" ("counts per
// second"), "count rate", or "cps" as a word of its own ("CPS",
// "Intensity (cps)"). "counts", "Intensity" or "d" name none.
bool namesCountRate(std::string_view text);

}  // namespace kanwand
