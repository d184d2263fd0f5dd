// Reading of VAMAS files, the standard exchange format of surface analysis
// (ISO 14976), in which most spectrometers export their spectra.
//
// One value per line; what a line means depends on its position and on the
// values before it. The file header names the experiment mode, the scan mode
// and the experimental variables; then come the blocks, one spectrum each,
// and the line "end of experiment". A block gives its abscissa either as a
// start and an increment (REGULAR) or as the first of its corresponding
// variables (IRREGULAR); the ordinate values follow point by point, the
// variables of a point interleaved.
//
// Read are the experiment modes NORM and MAP, the scan modes REGULAR and
// IRREGULAR and the techniques XPS and UPS, in files without a parameter
// inclusion list (so that every block has every line). Of each block the
// counts are the first corresponding variable that is not the abscissa;
// the first after them labelled "Transmission" (in any case) is the
// analyser's transmission at each point, any other is passed over.
//
// Each spectrum keeps what the amount behind its counts needs: the
// excitation energy (the analysis source's characteristic energy), the
// dwell time (the signal collection time) and the number of scans compiled
// into the block, each NaN where the block gives no finite positive value
// (1E37, its mark of a value not given, or 0); counts per second where the
// counts' label or unit names a count rate (namesCountRate).
//
// The spectra come out as a spectroscopist reads them: a kinetic energy
// axis becomes binding energy wherever the block names its source energy,
// and a spectrum on an energy axis starts at its high-binding-energy end
// (where the Shirley background of the table is anchored), whichever way
// the instrument wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/line_reader.h"
#include "measurement/measurement.h"
#include "measurement/spectrum_file.h"

namespace kanwand {

inline constexpr std::string_view kVamasFormatLine =
    "VAMAS Surface Chemical Analysis Standard Data Transfer Format 1988 May 4";

// Comment lines of real files run to a few hundred bytes; a line longer than
// this breaks the file.
inline constexpr std::size_t kMaxVamasLine = 65536;

// Whether the first line that is not blank is the VAMAS format line, after
// a UTF-8 byte-order mark at the very start. Looks at the first 64 KiB
// without taking anything from the reader.
bool looksLikeVamas(LineReader& f);

// Reads a whole VAMAS file from its beginning, one spectrum per block, with
// the file's experimental variables. Values are kept only while the points
// of all blocks stay within maxPoints, and memory grows with the
// values actually read, never with a count the file declares. Each block's
// energies are converted as abscissaOf says and ordered by
// orderFromHighBindingEnergy; the counts are labelled as their variable. A file
// that ends right after its last announced block, without the line "end of
// experiment", is whole, as long as its last value ends with a line end. A
// refused file, broken or not to be converted, carries no spectra.
SpectrumFile readVamas(LineReader& f, std::int64_t maxPoints = kMaxChannels);

// What a block's abscissa is taken for. A label that contains "kinetic" (in
// any case) names kinetic energy, which becomes binding energy, source
// energy minus kinetic energy, for the techniques XPS and UPS when the
// source energy is a finite positive number below 1E37 (the file's mark for
// a value it does not give). A label that contains "binding" names binding
// energy. Any other label is neither.
Abscissa abscissaOf(std::string_view label, std::string_view technique, double sourceEnergy);

// The name of a block's spectrum: its identifier, or its species and
// transition where the identifier is empty or "None".
std::string blockLabel(std::string_view identifier, std::string_view species, std::string_view transition);

}  // namespace kanwand
