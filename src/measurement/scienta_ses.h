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
#include <string_view>

#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "measurement/spectra.h"

namespace kanwand {

// The scale of a region of several thousand points fills one line of tens
// of kilobytes; a line longer than this breaks the file.
inline constexpr std::size_t kMaxScientaLine = std::size_t{1} << 19;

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
// regions than its "Number of Regions", is broken.
SpectrumFile readScientaSes(LineReader& f, std::int64_t maxPoints = kMaxChannels);

// The date of a "Date=" value, as SES writes it in the locale of its
// computer: year-month-day ("2023-03-08"), day.month.year ("08.03.2023"),
// month/day/year ("9/9/2014"; day/month/year where the first number is no
// month). A year of one or two digits is one of 2000 to 2099. Anything else
// gives 0 for all three.
void scientaDate(std::string_view text, std::int64_t& year, std::int64_t& month, std::int64_t& day);

}  // namespace kanwand
