#include "project/project_writer.h"

#include <array>
#include <cstring>

#include "project/number_text.h"

namespace kanwand {

namespace {

constexpr std::string_view kFileHead =
    "QtiPlot 0.8.6 project file \r\n"
    "<windows>\t";

constexpr std::string_view kTableName = "<table>\r\nTabelle";

constexpr std::string_view kTableHead =
    "\t6\t14.08.2006 13:42:22\r\n"
    "geometry\t5\t38\t700\t500\tactive\r\n"
    "header\teV[X]\tcounts[Y]\tNormiert[Y]\tShirley[Y]\toU[Y]\tsmooth[Y]\t\r\n"
    "ColWidth\t100\t100\t100\t100\t100\t100\t\r\n"
    "<com>\r\n"
    "</com>\r\n"
    "ColType\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t0;0/6\t\r\n"
    "Comments\t\t\t\t\t\t\t\r\n";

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

constexpr std::size_t kMaxRow = (SpectrumTable::kColumns + 1) * (kMaxNumberText + 1) + 2;

void appendInt(Buffer& buffer, std::int64_t value) {
  buffer.commit(formatInt(buffer.reserve(kMaxNumberText), value));
}

// One data row per channel: its index and the six columns.
void writeRows(Buffer& buffer, const SpectrumTable& table) {
  auto columns = table.columns();
  for (std::size_t i = 0; i < table.rows(); ++i) {
    char* p = formatInt(buffer.reserve(kMaxRow), static_cast<std::int64_t>(i));
    for (const std::vector<float>* column : columns) {
      *p++ = '\t';
      p = formatFloat(p, (*column)[i]);
    }
    *p++ = '\r';
    *p++ = '\n';
    buffer.commit(p);
  }
}

// One table window, "Tabelle<number>", from its opening tag to its closing
// one.
void writeTable(Buffer& buffer, std::size_t number, const SpectrumTable& table,
                std::string_view labelLine) {
  buffer.append(kTableName);
  appendInt(buffer, static_cast<std::int64_t>(number));
  buffer.append("\t");
  appendInt(buffer, static_cast<std::int64_t>(table.rows()));
  buffer.append(kTableHead);
  buffer.append(labelLine);
  buffer.append(kDataHead);
  writeRows(buffer, table);
  buffer.append(kTableTail);
}

}  // namespace

std::string projectName(const std::string& sourceName) {
  if (sourceName.size() < 3) return sourceName + ".qti";
  std::string name = sourceName;
  name.replace(name.size() - 3, 3, "qti");
  return name;
}

std::string windowLabelLine(std::string_view invocation) {
  return "Windowlabel\t\t" + std::string(invocation);
}

std::string vamasLabelLine(std::string_view label) {
  std::string line = "WindowLabel\t";
  for (char c : label) {
    if (c != '\t' && c != '\r' && c != '\n') line += c;
  }
  line += "\t2";
  return line;
}

bool writeProject(ByteSink& out, std::span<const ProjectTable> tables) {
  Buffer buffer(out);
  buffer.append(kFileHead);
  appendInt(buffer, static_cast<std::int64_t>(tables.size()));
  buffer.append("\r\n");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    writeTable(buffer, i + 1, *tables[i].table, tables[i].labelLine);
  }
  buffer.append(kFileTail);
  return buffer.flush();
}

bool writeProject(ByteSink& out, const SpectrumTable& table, std::string_view windowLabel) {
  const ProjectTable tables[] = {{&table, windowLabelLine(windowLabel)}};
  return writeProject(out, tables);
}

}  // namespace kanwand
