// Reading of the files of Igor Pro in which Scienta's SES software saves its
// measurements: Igor binary waves (.ibw) and Igor packed experiments (.pxt).
//
// A binary wave, in the byte order of the computer that wrote it (the first
// two bytes, its version 2, 3 or 5, tell which), is a header of sizes and a
// checksum, then the wave header (type, name, points, dimensions, axis
// scaling, units), the values, and after them the sections whose sizes the
// first header gives:
//   version 2: 16-byte header; wave header; values; 16 bytes; note.
//   version 3: 20-byte header; as version 2, then the dependency formula.
//   version 5: 64-byte header; 320-byte wave header; values; dependency
//              formula; note; extended data units; extended units of each of
//              the four dimensions; labels of each dimension; text indices.
// The 16-bit words of the headers sum to 0: 142 bytes of version 2, 146 of
// version 3 (both with the first 16 bytes of the values, which the wave
// header holds in Igor's definition) and 384 of version 5. The values run
// along the first dimension fastest.
//
// A packed experiment is a sequence of records that fills the file, each an
// 8-byte header (record type, version, bytes of data, in one byte order for
// the file) and its data; a record of type 3 holds one complete binary wave,
// every other record (variables, history, procedures, folders) holds
// nothing that is read.
//
// Each wave gives one spectrum, or one per column of a wave of two
// dimensions. The energy of point i is start + i * step of the first
// dimension. SES keeps its settings in the wave's note, one "Key=Value" per
// line, with the keys of the [Info] section of its text export, and the
// name of the energy axis in the first dimension's units ("Binding Energy
// [eV]"): both are read as the text export reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"

namespace kanwand {

// Reads `size` bytes at position `at` of a file into `into`; false where
// the file does not give them.
using ReadAt = std::function<bool(std::uint64_t at, char* into, std::size_t size)>;

// Whether a file of `length` bytes may be an Igor file and needs to be
// read whole to tell, from no more than its first two bytes and the headers
// of its records: its first two bytes read as 2, 3 or 5 in either byte
// order, or records fill it exactly in one byte order, at least one of them
// a wave record.
bool mayBeIgor(const ReadAt& read, std::uint64_t length);
// The same of a file held in memory.
bool mayBeIgor(std::string_view bytes);

// Whether the whole file is to be read as an Igor file, in this order: a
// binary wave (its version and a header sum of 0); else a packed
// experiment (records that fill the file exactly in one byte order, at
// least one of them a wave record, each wave record a complete binary
// wave); else a file whose first two bytes read as version 2, 3 or 5,
// which is a damaged one.
bool looksLikeIgor(std::string_view bytes);

// Reads a whole Igor file held in memory: the spectra of its wave, or of
// every wave record of a packed experiment in file order. Waves of text,
// complex numbers or references, and waves of three or more dimensions,
// cannot be converted: such a wave refuses the binary wave, and is passed
// over in a packed experiment, which is refused (with the reason of its
// first such wave) only where no wave is left. Any size that does not fit
// the file's length, and a header whose sum is not 0, break the file. A
// refused file, broken or not to be converted, carries no spectra.
// Values are kept only while the points of all spectra stay within
// maxPoints.
SpectrumFile readIgor(std::string_view bytes, std::int64_t maxPoints = kMaxChannels);

}  // namespace kanwand
