// What a project and the report show of the composition of a file of
// spectra: the atomic % of its elements per spectrum and per step.
#pragma once

#include <cstddef>
#include <string>

#include "measurement/spectrum_file.h"
#include "project/project_writer.h"
#include "spectrum/composition.h"

namespace kanwand {

// The folder "Zusammensetzung", none without a spectrum: the table
// "Zusammensetzung" of one row per spectrum (the number of its table, its
// step, element, subshells, area, time, hv, KE, T, cross section, factor,
// atomic % and mark), numbered `firstNumber`; where the file has more than
// one step, the table "Zusammensetzung je Schritt" of each element's atomic
// % over the step's value and its graph, y from 0 to 100, numbered on.
ProjectFolder compositionFolder(const SpectrumFile& file, const Composition& composition, std::size_t firstNumber);

// The report's blocks on the composition, one per step with a line counted,
// each between rules: "Zusammensetzung in Atom-% (Schritt 2 von 21,
// Sputterzeit 30 s):" (with one step "Zusammensetzung in Atom-%:") and one
// line per element counted, "El nl" and its atomic % with one decimal.
// Empty where nothing is counted.
std::string compositionReport(const SpectrumFile& file, const Composition& composition);

}  // namespace kanwand
