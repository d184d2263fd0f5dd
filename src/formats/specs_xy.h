// Reading of the XY exports of SpecsLab Prodigy and SpecsLab2 (SPECS
// spectrometers), the text files that SPECS labs export for their plotting
// programs.
//
// A file is a list of "# key: value" comment lines and data lines of
// numbers separated by blanks. The first line names the program ("# Created
// by: SpecsLab Prodigy, ..."); the export settings follow, indented ("#
// Energy Axis: Binding Energy", "# Counts Per Second: yes"). Then come the
// groups ("# Group: name"), each with its regions ("# Region: name" and the
// region's settings), each region with its cycles ("# Cycle: 0"), and the
// data blocks: "# Cycle: c, Curve: k" with ", Scan: s" where the export
// separates the scans, then "# ColumnLabels: energy counts/s ..." and one
// data line per point, ended by a blank line or the next comment.
//
// One spectrum per region, cycle and curve, in the order in which they
// first appear. The separate scans of one spectrum are combined as the
// acquisition software combines them: their mean for counts per second,
// their sum for counts; every scan must have the points of the first, at the
// same energies. The counts are the second column of a data line; of the
// further columns (transmission, scaling, external channels) only the one
// that the first scan's "ColumnLabels" name "transmission" is read, the
// analyser's transmission at each point, from the first scan. A block
// of fewer data lines than its region's "Values/Curve" was cut short and
// breaks the file; more lines are the region's own (a SpecsLab2 snapshot
// region announces 8 values and holds 800 lines per block), and "Number of
// Scans" is not what decides: the data lines are. A region that holds no
// data is a spectrum of no points, never left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"

namespace kanwand {

// Lines of real files stay below a few hundred bytes; a longer one than this
// breaks the file.
inline constexpr std::size_t kMaxSpecsXyLine = 65536;

// Whether the first line, after a UTF-8 byte-order mark at the very start,
// is "# Created by:" naming SpecsLab. Takes nothing from the reader.
bool looksLikeSpecsXy(LineReader& f);

// Reads a whole SPECS XY file from its beginning. Values are kept only while
// the points of all spectra stay within maxPoints; memory grows with the
// values read. A file whose last line has no line end was cut, maybe inside
// a number, and is broken. A refused file, broken or not to be
// converted, carries no spectra.
//
// The abscissa: the region's "# values in kinetic energy" or "... binding
// energy" line where the file has one, else the export setting ("Energy
// Axis", "Kinetic Energy Axis"). Kinetic energy of an XPS or UPS region
// becomes binding energy, "Excitation Energy" minus kinetic energy. A region
// that steps the excitation energy (scan mode ConstantFinalState) gives its
// excitation energy, and one whose first column is no energy (scan mode
// FixedEnergies, or a first column labelled other than "energy") its first
// column as it stands, both in the file's order.
//
// The group's name is each spectrum's description; the group's number, the
// cycle and the curve are its variables. The date is that of the first
// scan that gives one, else that of the region.
//
// Each spectrum keeps what the amount behind its counts needs, NaN where
// the file gives no finite positive value: the region's "Excitation Energy"
// (none for a region that steps it), its "Dwell Time", and the scans its
// counts add up: 1 for the mean of counts per second; for counts, the scans
// read where the blocks name theirs (", Scan: s"), else the blocks read
// times the cycle's "Number of Scans". Counts per second where the counts'
// label names a rate ("counts/s").
SpectrumFile readSpecsXy(LineReader& f, std::int64_t maxPoints = kMaxChannels);

}  // namespace kanwand
