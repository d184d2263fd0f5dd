// Reading of the text files that Scienta's SES software exports.
//
// A file of sections: "[Info]" with the number of regions, then per region
// n the sections "[Region n]" (its name and its dimensions: "Dimension 1"
// is the energy axis, with its size and its scale; an optional "Dimension
// 2", such as the iterations of a sequence, with its own size and scale),
// "[Info n]" (the acquisition: excitation energy, energy scale, sample,
// date), "[Run Mode Information n]" and "[Data n]". Each line of the data
// holds the value of dimension 1 and one count per value of dimension 2;
// a blank line or the next section ends them. Other sections are passed
// over.
//
// Each column of counts is one spectrum, named after its region; where the
// region has a second dimension, the column's value of it is a variable of
// the file, so that names tell the columns apart. The axis of the tables
// is the first column of the data lines, which holds the values of the
// "Dimension 1 scale": binding energy where the dimension's name says so
// (or, where the name says neither, the "Energy Scale"), kinetic energy
// otherwise, which becomes binding energy, excitation energy minus kinetic
// energy, where the region gives its excitation energy. "Energy Unit" is
// not the axis: it says how the region's low, centre and high energy are
// given (a binding energy scale from 382 eV down to 364 eV at 520 eV
// excitation has "Energy Unit=Kinetic" and "Low Energy=138").
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"

namespace kanwand {

// The scale of a region of several thousand points fills one line of tens
// of kilobytes; a line longer than this breaks the file.
inline constexpr std::size_t kMaxScientaLine = std::size_t{1} << 19;

// Distinct second dimensions of a file that become variables; real files
// have one.
inline constexpr std::size_t kMaxScientaVariables = 16;

// Whether the file starts with the line "[Info]" (blanks after it allowed),
// after a UTF-8 byte-order mark at the very start. Takes nothing from the
// reader.
bool looksLikeScientaSes(LineReader& f);

// Reads a whole SES text file from its beginning: one spectrum per column
// of counts of each region, in file order. Values are kept only while the
// points of all spectra stay within maxPoints, and memory grows with the
// values actually read, never with a size the file declares. A file whose
// data lines are not as many as its "Dimension 1 size", whose lines do not
// hold one count per value of its second dimension, or that holds fewer
// regions than its "Number of Regions", is broken; so is one whose last
// data line has no line end, since SES ends every export with an empty line
// and a line cut there may have lost digits of its last number. A refused
// file, broken or not to be converted, carries no spectra.
SpectrumFile readScientaSes(LineReader& f, std::int64_t maxPoints = kMaxChannels);

// The date of a "Date=" value, as SES writes it in the locale of its
// computer: year-month-day ("2023-03-08"), day.month.year ("08.03.2023"),
// month/day/year ("9/9/2014"; day/month/year where the first number is no
// month). A year of one or two digits is one of 2000 to 2099. Anything else
// gives 0 for all three.
void scientaDate(std::string_view text, std::int64_t& year, std::int64_t& month, std::int64_t& day);

// The time of day of a "Time=" value: "15:24:35", or with AM or PM after
// it ("1:44:43 PM" is 13:44:43); what follows it on the line must not
// start with a letter or digit. Anything else gives 0 for all three.
void scientaTime(std::string_view text, std::int64_t& hour, std::int64_t& minute, std::int64_t& second);

// What SES says of a region's spectra besides their values, in the text
// export as in the note of a wave that it saves for Igor: the name, the name
// of the energy axis ("Binding Energy [eV]"), and the settings of the
// acquisition, each as written (blanks and all).
struct ScientaSettings {
  std::string name;
  std::string axisName;
  double excitation = std::numeric_limits<double>::quiet_NaN();  // not given
  std::string energyScale;
  std::string sample;
  std::string comments;
  std::string date;
  std::string time;
  // "Step Time" (the time per point of one sweep, written in ms) in s, and
  // "Number of Sweeps": each NaN where not given as a finite positive
  // number.
  double stepTime = std::numeric_limits<double>::quiet_NaN();
  double sweeps = std::numeric_limits<double>::quiet_NaN();
};

// Takes one "Key=Value" setting of a region's acquisition ("Excitation
// Energy", "Energy Scale", "Sample", "Comments", "Date", "Time", "Step
// Time", "Number of Sweeps"; a "Region Name" where no name is known yet);
// passes over every other key. False where the value breaks the format: an
// excitation energy that is no number. A step time or a number of sweeps
// that is no number is none.
bool scientaSetting(ScientaSettings& settings, std::string_view key, std::string_view value);

// What the energy axis of the spectra holds: the axis name decides where it
// names binding or kinetic energy, the energy scale where the name says
// neither. Kinetic energies become binding energies, excitation energy
// minus kinetic energy (fromKinetic), where the excitation energy is given.
Abscissa scientaAxis(const ScientaSettings& settings, bool& fromKinetic);

// The description of the spectra: the sample, and the comment where it says
// more than the ";" that SES leaves of an empty one.
std::string scientaDescription(const ScientaSettings& settings);

// A spectrum of a region, added to the file with what its settings say of
// it: its name, its description, its date, its abscissa with the label
// given for it, and the value of the file's variable `variable` (none:
// npos; NaN where the spectrum gives none); the excitation energy (NaN
// where not a finite positive number), the step time as the dwell time and
// the sweeps as the scans, whose counts SES adds up (counts, not per
// second). Its points are left to add.
Spectrum& addScientaSpectrum(SpectrumFile& file, const ScientaSettings& settings, Abscissa abscissa,
                             std::string_view abscissaLabel, std::size_t variable, double value);

// The index among the file's variables of that of a region's second
// dimension (a sequence's iterations), added where no earlier region has
// it; none (npos) beyond kMaxScientaVariables, so that the values of the
// spectra cannot grow with the square of the regions. Arbitrary units
// ("a.u.") say nothing in a name and are dropped.
std::size_t scientaVariable(SpectrumFile& file, SpectrumVariable variable);

// "Seq. Iteration[a.u.]" is the label "Seq. Iteration" and the unit "a.u.";
// a name without a unit in brackets is all label.
void scientaLabelAndUnit(std::string_view name, std::string& label, std::string& unit);

}  // namespace kanwand
