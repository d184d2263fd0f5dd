#include "project/project_writer.h"

#include <array>
#include <cstring>
#include <set>

#include "project/number_text.h"
#include "project/row_writer.h"

namespace kanwand {

namespace {

constexpr std::string_view kFileHead =
    "QtiPlot 0.8.6 project file \r\n"
    "<windows>\t";

constexpr std::string_view kTableName = "<table>\r\nTabelle";

constexpr std::string_view kTableColumns = "\t6\t";

constexpr std::string_view kTableHead =
    "\r\n"
    "geometry\t5\t38\t700\t500\tactive\r\n"
    "header\teV[X]\tcounts[Y]\tNormiert[Y]\tShirley[Y]\toU[Y]\tsmooth[Y]\t\r\n"
    "ColWidth\t100\t100\t100\t100\t100\t100\t\r\n"
    "<com>\r\n"
    "</com>\r\n"
    "ColType\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t\r\n"
    "Comments\t";

// Between the comments of the eV and the Shirley column: those of counts
// and Normiert, empty; between the Shirley and the smooth column's: that of
// oU, empty.
constexpr std::string_view kCommentsToShirley = "\t\t\t";
constexpr std::string_view kCommentsToSmooth = "\t\t";
constexpr std::string_view kCommentsTail = "\t\r\n";

constexpr std::string_view kDataHead = "\r\n<data>\r\n";

constexpr std::string_view kTableTail =
    "</data>\r\n"
    "</table>\r\n";

constexpr std::string_view kFileTail =
    "<log>\r\n"
    "</log>\r\n";

// Collects the text in a fixed buffer so that the sink sees large writes.
class Buffer {
 public:
  explicit Buffer(ByteSink& sink) : sink_(sink) {}

  // Room for at least `size` more bytes.
  char* reserve(std::size_t size) {
    if (kSize - used_ < size) flush();
    return data_.data() + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - data_.data()); }

  void append(std::string_view text) {
    if (text.size() > kSize) {
      flush();
      ok_ = ok_ && sink_.write(text.data(), text.size());
      return;
    }
    char* p = reserve(text.size());
    std::memcpy(p, text.data(), text.size());
    commit(p + text.size());
  }

  bool flush() {
    if (used_ > 0) ok_ = ok_ && sink_.write(data_.data(), used_);
    used_ = 0;
    return ok_;
  }

 private:
  static constexpr std::size_t kSize = std::size_t{1} << 16;
  ByteSink& sink_;
  std::array<char, kSize> data_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

void appendInt(Buffer& buffer, std::int64_t value) {
  buffer.commit(formatInt(buffer.reserve(kMaxNumberText), value));
}

// The dates of creation and change in a project folder's opening line,
// "<folder>", name, dates and, for the folder shown on opening, "current".
constexpr std::string_view kFolderDates = "\t14.08.2006 13:42:22\t14.08.2006 13:42:22";

// One table window, "Tabelle<number>", from its opening tag to its closing
// one. The rows go straight to the sink, past the buffer, which is emptied
// before them.
bool writeTable(ByteSink& out, Buffer& buffer, std::size_t number, const ProjectTable& window,
                unsigned workers) {
  const SpectrumTable& table = *window.table;
  buffer.append(kTableName);
  appendInt(buffer, static_cast<std::int64_t>(number));
  buffer.append("\t");
  appendInt(buffer, static_cast<std::int64_t>(table.rows()));
  buffer.append(kTableColumns);
  buffer.append(window.date.empty() ? kProjectDate : std::string_view(window.date));
  buffer.append(kTableHead);
  buffer.append(oneField(window.eVComment));
  buffer.append(kCommentsToShirley);
  buffer.append(oneField(window.shirleyComment));
  buffer.append(kCommentsToSmooth);
  buffer.append(oneField(window.smoothComment));
  buffer.append(kCommentsTail);
  buffer.append(window.labelLine);
  buffer.append(kDataHead);
  if (!buffer.flush() || !writeRows(out, table, workers)) return false;
  buffer.append(kTableTail);
  return true;
}

}  // namespace

std::vector<std::string> folderNames(std::span<const ProjectTable> tables) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!tables[i].graph) continue;
    // Room for a few table names after it on the folder's line.
    std::string name = oneField(tables[i].graph->label, kMaxFieldBytes / 2);
    const std::string table = std::string("(").append(tableName(i + 1)).append(")");
    if (name.find_first_not_of(' ') == std::string::npos) name = table;
    while (taken.contains(name)) name += " " + table;
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string projectName(const std::string& sourceName) {
  std::size_t len = sourceName.size();
  bool xy = len >= 3 && sourceName[len - 3] == '.' && (sourceName[len - 2] == 'x' || sourceName[len - 2] == 'X') &&
            (sourceName[len - 1] == 'y' || sourceName[len - 1] == 'Y');
  if (xy) return sourceName.substr(0, len - 2) + "qti";
  if (sourceName.size() < 3) return sourceName + ".qti";
  std::string name = sourceName;
  name.replace(name.size() - 3, 3, "qti");
  return name;
}

std::string windowLabelLine(std::string_view invocation) {
  return "Windowlabel\t\t" + std::string(invocation);
}

std::string spectrumLabelLine(std::string_view label) {
  return "WindowLabel\t" + oneField(label) + "\t2";
}

bool writeProject(ByteSink& out, std::span<const ProjectTable> tables) {
  return writeProject(out, tables, defaultWorkers());
}

bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, unsigned workers) {
  return writeProject(out, tables, ProjectFolder{}, workers);
}

bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, const ProjectFolder& first) {
  return writeProject(out, tables, first, defaultWorkers());
}

bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, const ProjectFolder& first,
                  unsigned workers) {
  return writeProject(out, tables, std::span<const ProjectFolder>(&first, 1), workers);
}

bool writeProject(ByteSink& out, std::span<const ProjectTable> tables, std::span<const ProjectFolder> front,
                  unsigned workers) {
  const std::vector<std::string> folders = folderNames(tables);
  std::size_t windows = tables.size() + folders.size();
  for (const ProjectFolder& folder : front) windows += folder.windows.size();
  Buffer buffer(out);
  buffer.append(kFileHead);
  appendInt(buffer, static_cast<std::int64_t>(windows));
  buffer.append("\r\n");
  // The first folder that holds a window is the one shown on opening.
  bool shown = false;
  for (const ProjectFolder& folder : front) {
    if (folder.windows.empty()) continue;
    buffer.append("<folder>\t");
    buffer.append(oneField(folder.name));
    buffer.append(kFolderDates);
    buffer.append(shown ? "\r\n" : "\tcurrent\r\n");
    shown = true;
    for (const std::string& window : folder.windows) buffer.append(window);
    buffer.append("</folder>\r\n");
  }
  // The first folder of the tables is shown where there is none before it.
  const bool firstShown = !shown;
  std::size_t folder = 0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const ProjectTable& window = tables[i];
    if (window.graph) {
      buffer.append("<folder>\t");
      buffer.append(folders[folder]);
      buffer.append(kFolderDates);
      buffer.append(firstShown && folder == 0 ? "\tcurrent\r\n" : "\r\n");
      ++folder;
    }
    if (!writeTable(out, buffer, i + 1, window, workers)) return false;
    if (window.graph) {
      buffer.append(graphWindow(*window.table, i + 1, *window.graph));
      buffer.append("</folder>\r\n");
    }
  }
  buffer.append(kFileTail);
  return buffer.flush();
}

bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel) {
  return writeProject(out, table, windowLabel, defaultWorkers());
}

bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel, unsigned workers) {
  const ProjectTable tables[] = {{&table, windowLabelLine(windowLabel)}};
  return writeProject(out, tables, workers);
}

}  // namespace kanwand
