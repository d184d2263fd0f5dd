// The names, titles and number texts that a project and its report show of
// the spectra of a file and of their series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/spectrum_file.h"
#include "spectrum/series.h"

namespace kanwand {

// The comment of the eV column of a spectrum's table: "Bindungsenergie",
// "kinetische Energie", or the file's label of another abscissa.
std::string abscissaComment(const Spectrum& spectrum);

// The titles of a graph of the spectrum: the x axis with its unit (eV for
// an energy), the y axis from the file's label and unit of the counts.
std::string abscissaTitle(const Spectrum& spectrum);
std::string countsTitle(const Spectrum& spectrum);

// A variable's label with its unit in brackets where the file names one:
// "Etch Time (s)".
std::string variableTitle(const SpectrumVariable& variable);

// A value of the variable with its unit where the file names one: "30 s".
std::string variableValueText(const SpectrumVariable& variable, double value);

// A date as dd.mm.yyyy, or "unbekannt" unless it is known (isKnownDate).
std::string dateText(std::int64_t year, std::int64_t month, std::int64_t day);

// The date of the table of a spectrum, as the project's windows carry it:
// the day of the measurement and its time of day, "27.08.2020 14:05:46";
// the project's fixed date (kProjectDate) where the day is not known.
std::string tableDate(const Spectrum& spectrum);

// The names that tell the spectra of a file apart, one per spectrum, used
// alike in the report, by the table and by its graph: the spectrum's name
// without the blanks around it, "Spektrum <number>" where it is blank;
// followed by the values of the variables in which the spectra differ
// ("In 3d5 (Etch Time 30 s)"); and by the spectrum's number where two would
// still be alike ("Mn 2p (Nr. 3)").
std::vector<std::string> spectrumNames(const SpectrumFile& file);

// The name of the region that spectrum `index` shows, with which its name
// (spectrumNames) begins: the spectrum's name without the blanks around
// it, "Spektrum <number>" where it is blank.
std::string spectrumNameStart(const SpectrumFile& file, std::size_t index);

// The names that tell the series apart: the region, and where two series
// share it the range of their eV column ("C 1s (295-280 eV)"), and where
// that is still shared the number of the series ("C 1s (295-280 eV, Serie 2)").
std::vector<std::string> seriesNames(const SpectrumFile& file, const std::vector<Series>& series);

}  // namespace kanwand
