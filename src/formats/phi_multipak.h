// Reading of PHI MultiPak files: spectra (.spe) and depth profiles (.pro)
// of PHI's XPS instruments (VersaProbe, Quantera, Model 5000).
//
// A file is a text header between the lines "SOFH" and "EOFH", one
// "Key: value" per line, followed by binary data that starts right after
// the line end of "EOFH". The header defines the spectral regions, one line
// "SpectralRegDef: number number name atomic-number points step start stop
// start stop dwell-time pass-energy ..." each, in binding energy: point i
// lies at start + i * step. "XraySource: Al 1486.6 mono" names the anode
// and the excitation energy.
//
// The binary part, all integers unsigned 32-bit little-endian and every
// offset counted from the start of the binary part:
//   0x00 group, 0x04 number of traces, 0x08 size of all trace headers,
//   0x0C size of this data header;
// then one trace header per trace (all of one size, at least 96 bytes):
//   0x0C region number (0 for a trace that is no spectrum), 0x14 points
//   along the first axis, 0x18 count along the second axis, 0x20 name of
//   the first axis ("pnt", "chn", "cyc"), 0x28 name of the second axis
//   ("sar" spatial area, "cyc" cycle, "reg" region), 0x38 unit of the
//   values (up to 16 bytes, "c/s"), 0x48 data type ("f4", "f8"), 0x4C
//   bytes of data, 0x50 offset of the data.
// A trace's values run along its first axis fastest: a region of a depth
// profile holds its spectra cycle after cycle. A depth profile gives the
// sputter time of each cycle in a trace of first axis "cyc", second axis
// "reg" and unit "s", region after region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"

namespace kanwand {

// No header line of a real file comes near this.
inline constexpr std::size_t kMaxPhiLine = 65536;

// Whether the input starts with the line "SOFH", after a UTF-8 byte-order
// mark at the very start. Takes nothing from the reader.
bool looksLikePhi(LineReader& f);

// Reads a whole PHI MultiPak file held in memory: one spectrum per region,
// and in a depth profile one per region and cycle, cycle after cycle as they
// were acquired, each with its cycle number and (where the file gives it)
// its sputter time as variables. The counts are the stored values (counts
// per second, as their unit "c/s" says); each spectrum keeps the X-ray
// source's energy, its region's dwell time (s) and atomic number, NaN or 0
// where the header gives none (and no number of scans, which the header
// does not say); the energies come from the region's definition line and are
// binding energies, from the high-binding-energy end. Values are kept only
// while the points of all spectra stay within maxPoints. A file whose
// offsets or sizes do not fit its length, whose traces overlap or leave more
// than 4 bytes after the last of them (as real files never do, and a
// transfer in text mode does), whose region holds no spectrum, or whose
// header breaks the format, is refused; a header line at fault is named by
// its number (from 1), a fault of the binary part by line 0. A refused file,
// broken or not to be converted, carries no spectra.
SpectrumFile readPhi(std::string_view bytes, std::int64_t maxPoints = kMaxChannels);

}  // namespace kanwand
