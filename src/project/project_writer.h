// The QtiPlot 0.8.6 project text that holds the spectrum table.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_text.h"
#include "project/graph_writer.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

// Where the project text goes. write() returns false once anything failed.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const char* data, std::size_t size) = 0;
};

class StringSink : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// The project file's name: the source name with its last three characters
// replaced by "qti" (probe.VIR gives probe.qti, PROBER gives PROqti); a name
// of fewer than three characters gets ".qti" appended. A name ending in
// ".xy" (any case) has the "xy" replaced: probe.xy gives probe.qti.
std::string projectName(const std::string& sourceName);

// The date of creation that a project's windows and folders carry where
// no measurement gives one.
inline constexpr std::string_view kProjectDate = "14.08.2006 13:42:22";

// One table window of a project, its window label line (without the line
// end) and the comments of its eV, its Shirley and its smooth column,
// written as oneField (the comments of a table stand TAB-separated on one
// line); its date; and, where given, the graph window that draws the
// table.
struct ProjectTable {
  const SpectrumTable* table;
  std::string labelLine;
  std::string eVComment = {};
  std::optional<ProjectGraph> graph = {};
  std::string shirleyComment = {};
  std::string smoothComment = {};
  // The table's date of creation, "dd.mm.yyyy hh:mm:ss"; kProjectDate
  // where empty.
  std::string date = {};
};

// Writes the whole project: the tables in order, named Tabelle1, Tabelle2,
// ..., each the fixed template around one data row per channel; CR LF line
// ends. Returns false when the sink failed. The rows are formatted by
// `workers` threads (see writeRows), by default one per hardware thread.
//
// A table with a graph stands with its graph window, Graph1 beside
// Tabelle1 and so on, in a project folder of its own, named after the graph
// (see folderNames); the first such folder is the one shown on opening,
// its graph in front. Tables without a graph stay in the project's top
// folder. The header counts every window, tables and graphs.
bool writeProject(ByteSink& out, std::span<const ProjectTable> tables);
bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, unsigned workers);

// A folder of windows given as their whole texts (tableWindow, graph
// windows), which stands ahead of the tables' folders.
struct ProjectFolder {
  std::string name;
  std::vector<std::string> windows;
};

// The project with `first` as its first folder, the one shown on opening,
// where it holds any window.
bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, const ProjectFolder& first);
bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, const ProjectFolder& first,
                  unsigned workers);
// The project with the folders of `front` ahead of the tables' folders, in
// order, the first that holds a window the one shown on opening.
bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, std::span<const ProjectFolder> front,
                  unsigned workers);

// The project of a measurement file: its one table, the window label naming
// the tool as invoked.
bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel);
bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel, unsigned workers);

// The window label line of the project of a measurement file: the tool's
// name as invoked.
std::string windowLabelLine(std::string_view invocation);

// The names of the folders of the tables that have a graph, in order, one
// per such table: the graph's label as oneField (of at most half the usual
// length); where that is
// blank or taken by an earlier folder, the table's name in brackets follows
// it ("C 1s (Tabelle3)"), once more while the name is still taken.
std::vector<std::string> folderNames(std::span<const ProjectTable> tables);

// The window label line of a table that shows the spectrum `label`, the
// label written as oneField.
std::string spectrumLabelLine(std::string_view label);

}  // namespace kanwand
