// Putting the project on disk: whole or not at all.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "project/project_writer.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

// Writes the project into a new temporary file beside `path` and, once that
// is complete and closed, renames it over `path`. On any failure the
// temporary file is removed and a file already at `path` stays as it was;
// so it is when the process is interrupted meanwhile (InterruptCleanup).
// Returns false on failure.
bool saveProject(const std::string& path, std::span<const ProjectTable> tables);
// The same with a first folder ahead of the tables' folders.
bool saveProject(const std::string& path, std::span<const ProjectTable> tables, const ProjectFolder& first);
// The same with the folders of `front` ahead of the tables' folders.
bool saveProject(const std::string& path, std::span<const ProjectTable> tables, std::span<const ProjectFolder> front);
// The project of a measurement file (writeProject's one-table form).
bool saveProject(const std::string& path, const SpectrumTable& table, std::string_view windowLabel);

// Whether the two names denote one file: equal names, or two names of an
// existing file (links, or case on a case-insensitive file system).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace kanwand
