// The spectra of a file that measure one region over and over: a depth
// profile, an angle series, a sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "measurement/spectrum_file.h"

namespace kanwand {

struct Series {
  // The region's name, as regionName gives it.
  std::string region;
  // The spectra of the series, as indices into the file's spectra, in the
  // file's order.
  std::vector<std::size_t> members;
  // The first of the file's variables that takes a different value in every
  // member; none where no variable does, and the members' positions tell
  // them apart.
  std::optional<std::size_t> variable;
};

// The series of a file, in the order of their first spectra: spectra of the
// same region name, number of points and first and last eV value, at least
// two of them, and, where the file keeps its values, of every eV value
// alike, so that the first member's eV column is each member's own. Spectra
// without a region name, or with an eV value that is NaN, belong to none.
std::vector<Series> findSeries(const SpectrumFile& file);

// The profile's abscissa of each member: the value of the series' variable,
// or the position 1 ... k.
std::vector<double> profileAbscissa(const SpectrumFile& file, const Series& series);

}  // namespace kanwand
