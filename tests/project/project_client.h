// A project file read back the way SciDAVis reads a QtiPlot 0.8.6 project
// (ApplicationWindow::openProject and openGraph): line by line, windows
// and folders by their opening and closing lines, a curve by the names of
// its table and columns. What such a client would stumble on (an unclosed
// window or folder, a line it cannot place, a WindowLabel line without its
// caption policy, a folder name given twice) is collected in `faults`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kanwand::testing {

// Filled from a <table> block of the file. The name and declared rows come from the line after the
// opening tag, while rows are counted from the data itself, so a caller can compare the two.
struct ClientTable {
  std::string name;
  std::string label;
  std::string folder;  // "" for the project's top folder
  std::vector<std::string> columns;
  std::size_t declaredRows = 0;
  std::size_t rows = 0;
};

struct ClientCurve {
  std::string x;  // "Tabelle1_eV"
  std::string y;
};

// One <multiLayer> window. The curves of all its layers gather in one list, but title, axisTitles,
// scale and legend are overwritten by each layer that has such a line, so the last one stands.
struct ClientGraph {
  std::string name;
  std::string label;
  std::string folder;
  bool active = false;
  std::size_t layers = 0;
  std::vector<std::string> axisTitles;  // bottom, left, top, right
  std::vector<ClientCurve> curves;
  // Stored without the leading word "scale", whereas legend keeps its own first word; indexes into
  // the two are therefore off by one from each other.
  std::vector<std::string> scale;   // the 16 fields of the scale line
  std::vector<std::string> legend;  // the fields of the legend line
  std::string title;
  std::vector<std::string> geometry;  // the fields of the window's geometry line
};

struct ClientProject {
  // Stays -1 when the header is rejected, which keeps it apart from a project that declares 0
  // windows.
  long declaredWindows = -1;
  std::vector<ClientTable> tables;
  std::vector<ClientGraph> graphs;
  std::vector<std::string> folders;
  std::string currentFolder;
  std::vector<std::string> faults;

  // Returns the first table of that name, or null. The pointer reaches into the tables vector, so
  // it must not be kept across an addition to it.
  const ClientTable* table(const std::string& name) const {
    for (const ClientTable& t : tables) {
      if (t.name == name) return &t;
    }
    return nullptr;
  }
};

// Splits at each tab and keeps empty fields: "a\t\tb" gives "a", "", "b". An empty line still
// gives one empty field, so callers may take [0] or back() without a check.
inline std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The word by which SciDAVis' graph reader (openGraph) takes a line of a
// layer: the first of its tests, in its order, that the line passes; most
// look for their word anywhere in the line. Empty where none does.
inline std::string clientLineKey(const std::string& s) {
  struct Test {
    enum { anywhere, start, whole } where;
    const char* word;
  };
  // Order decides the result, since the first passing test wins: a line "PlotTitle\tPieCurve"
  // yields "PieCurve", because that test stands before the one for "PlotTitle". Sorting the list
  // would change which lines readAsClient reports.
  static const Test tests[] = {
      {Test::anywhere, "ggeometry"},       {Test::start, "Background"},         {Test::start, "Margin"},
      {Test::start, "Border"},             {Test::anywhere, "EnabledAxes"},     {Test::anywhere, "AxesBaseline"},
      {Test::anywhere, "EnabledTicks"},    {Test::anywhere, "MajorTicks"},      {Test::anywhere, "MinorTicks"},
      {Test::anywhere, "TicksLength"},     {Test::anywhere, "EnabledTickLabels"}, {Test::anywhere, "AxesColors"},
      {Test::anywhere, "AxesNumberColors"}, {Test::start, "grid\t"},          {Test::start, "<Antialiasing>"},
      {Test::anywhere, "PieCurve"},        {Test::start, "curve\t"},           {Test::anywhere, "FunctionCurve"},
      {Test::anywhere, "ErrorBars"},       {Test::whole, "<spectrogram>"},      {Test::start, "scale\t"},
      {Test::anywhere, "PlotTitle"},       {Test::anywhere, "TitleFont"},       {Test::anywhere, "AxesTitles"},
      {Test::anywhere, "AxesTitleColors"}, {Test::anywhere, "AxesTitleAlignment"}, {Test::anywhere, "ScaleFont"},
      {Test::anywhere, "AxisFont"},        {Test::anywhere, "AxesFormulas"},    {Test::start, "<AxisFormula "},
      {Test::anywhere, "LabelsFormat"},    {Test::anywhere, "LabelsRotation"},  {Test::anywhere, "DrawAxesBackbone"},
      {Test::anywhere, "AxesLineWidth"},   {Test::anywhere, "CanvasFrame"},     {Test::anywhere, "CanvasBackground"},
      {Test::anywhere, "Legend"},          {Test::start, "<legend>"},           {Test::anywhere, "textMarker"},
      {Test::start, "<text>"},             {Test::anywhere, "lineMarker"},      {Test::start, "<line>"},
      {Test::anywhere, "ImageMarker"},     {Test::start, "<image>"},            {Test::anywhere, "AxisType"},
  };
  for (const Test& t : tests) {
    const std::string word = t.word;
    bool passes = t.where == Test::anywhere ? s.find(word) != std::string::npos
                  : t.where == Test::start  ? s.rfind(word, 0) == 0
                                            : s == word;
    // The tab in words such as "curve\t" makes the test demand a complete first field. It is
    // dropped here so that the key can be compared with a field from splitFields, which holds no
    // tabs.
    if (passes) return word.back() == '\t' ? word.substr(0, word.size() - 1) : word;
  }
  return "";
}

// The characters of a UTF-8 line as the client counts them (UTF-16 units).
inline std::size_t clientLength(const std::string& line) {
  std::size_t units = 0;
  for (char c : line) {
    auto byte = static_cast<unsigned char>(c);
    // Continuation bytes (10xxxxxx) add nothing, so each character counts once at its lead byte. A
    // lead byte of 0xF0 or more starts a character beyond the 16-bit range, which takes a
    // surrogate pair and so a second unit: four bytes, two units.
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

// SciDAVis reads a project's lines in pieces of 4096 characters.
inline constexpr std::size_t kClientLinePiece = 4096;

// Cuts the text into lines, checks the header, then walks the windows and folders with a single
// cursor. Curves are resolved in a last pass, so a graph may stand before the table it draws from.
// Most departures from the format are added to faults and reading goes on; a bad header ends it at
// once.
inline ClientProject readAsClient(const std::string& text) {
  ClientProject p;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Each line must end in "\r\n". A remainder without it is reported and does not become a line.
  if (start != text.size()) p.faults.push_back("text after the last line end");
  for (const std::string& line : lines) {
    // The 2 stands for the line end, which was cut off above: 4094 units still fit in one piece,
    // 4095 do not. The limit is in units, though the message gives bytes.
    if (clientLength(line) + 2 > kClientLinePiece) p.faults.push_back("line of " + std::to_string(line.size()) + " bytes");
  }
  if (lines.size() < 2 || lines[0] != "QtiPlot 0.8.6 project file " || lines[1].rfind("<windows>\t", 0) != 0) {
    p.faults.push_back("no project header");
    return p;
  }
  p.declaredWindows = std::stol(lines[1].substr(10));

  std::vector<std::string> folderPath;
  // One list of names per open level, beginning with the top one, so it is always one longer than
  // folderPath. Pushing and popping both together keeps back() valid and lets the same name recur
  // under different parents.
  std::vector<std::vector<std::string>> siblings(1);
  std::size_t i = 2;
  // Hands out the line at the cursor and moves past it. At the end it returns a marker that
  // matches no closing tag, so the loops below also test i to stop.
  auto next = [&]() -> const std::string& {
    static const std::string none = "\x01<end of file>";
    return i < lines.size() ? lines[i++] : none;
  };
  auto folder = [&] { return folderPath.empty() ? std::string() : folderPath.back(); };
  while (i < lines.size()) {
    const std::string line = next();
    if (line.rfind("<folder>\t", 0) == 0) {
      std::vector<std::string> f = splitFields(line);
      if (f.size() < 4 || f[1].empty()) p.faults.push_back("folder line: " + line);
      const std::string name = f.size() > 1 ? f[1] : "";
      for (const std::string& s : siblings.back()) {
        if (s == name) p.faults.push_back("folder name given twice: " + name);
      }
      siblings.back().push_back(name);
      siblings.emplace_back();
      if (f.size() > 4 && f[4] == "current") {
        if (!p.currentFolder.empty()) p.faults.push_back("second current folder: " + name);
        p.currentFolder = name;
      }
      folderPath.push_back(name);
      p.folders.push_back(name);
    } else if (line == "</folder>") {
      if (folderPath.empty()) {
        p.faults.push_back("</folder> outside a folder");
      } else {
        folderPath.pop_back();
        siblings.pop_back();
      }
    } else if (line == "<table>") {
      ClientTable t;
      std::vector<std::string> head = splitFields(next());
      t.name = head[0];
      t.declaredRows = head.size() > 1 ? std::stoul(head[1]) : 0;
      t.folder = folder();
      bool data = false;
      for (std::string s = next(); s != "</table>"; s = next()) {
        // The cursor is past the last line and this one is not the closing tag, so none can
        // follow.
        if (i >= lines.size()) {
          p.faults.push_back("table not closed: " + t.name);
          break;
        }
        if (s == "<data>") {
          data = true;
        } else if (s == "</data>") {
          data = false;
        } else if (data) {
          // Inside <data> each line counts as a row whatever it says, even one that begins like a
          // header.
          ++t.rows;
        } else if (s.rfind("header\t", 0) == 0) {
          std::vector<std::string> f = splitFields(s);
          for (std::size_t c = 1; c < f.size(); ++c) {
            std::string column = f[c];
            if (column.empty()) continue;
            // Keeps what precedes the bracket, so "eV[X]" becomes "eV", the form that curve names
            // use after the table's name.
            column.erase(column.find('['));
            t.columns.push_back(column);
          }
        } else if (s.rfind("WindowLabel\t", 0) == 0 || s.rfind("Windowlabel\t", 0) == 0) {
          t.label = splitFields(s)[1];
        }
      }
      p.tables.push_back(t);
    } else if (line == "<multiLayer>") {
      ClientGraph g;
      g.name = splitFields(next())[0];
      g.folder = folder();
      g.geometry = splitFields(next());
      g.active = g.geometry.back() == "active";
      std::vector<std::string> label = splitFields(next());
      if (label.size() < 3 || label[0] != "WindowLabel") p.faults.push_back("Invalid WindowLabel line in " + g.name);
      g.label = label.size() > 1 ? label[1] : "";
      // These four lines are expected in this order, and each check consumes a line whether it
      // matches or not. One missing line therefore shifts the reading of those after it.
      for (const char* key : {"Margins\t", "Spacing\t", "LayerCanvasSize\t", "Alignement\t"}) {
        if (next().rfind(key, 0) != 0) p.faults.push_back(std::string("no ") + key + "line in " + g.name);
      }
      for (std::string s = next(); s != "</multiLayer>"; s = next()) {
        if (i >= lines.size()) {
          p.faults.push_back("graph window not closed: " + g.name);
          break;
        }
        if (s != "<graph>") {
          p.faults.push_back("line outside a layer: " + s);
          continue;
        }
        ++g.layers;
        for (s = next(); s != "</graph>"; s = next()) {
          // Leaves the unclosed layer without a fault of its own; the outer loop then gets the end
          // marker and reports the window as not closed.
          if (i >= lines.size()) break;
          std::vector<std::string> f = splitFields(s);
          const std::string key = clientLineKey(s);
          // The key must open the line's first field. Otherwise a word inside a title or name has
          // made the client take the line for another kind. The empty key needs its own test,
          // since it is a prefix of everything.
          if (key.empty() || f[0].rfind(key, 0) != 0) p.faults.push_back("line read as " + key + ": " + s);
          if (f[0] == "PlotTitle") g.title = f.size() > 1 ? f[1] : "";
          if (f[0] == "curve") {
            if (f.size() <= 14) p.faults.push_back("short curve line: " + s);
            g.curves.push_back({f[1], f.size() > 2 ? f[2] : ""});
          } else if (f[0] == "AxesTitles") {
            g.axisTitles.assign(f.begin() + 1, f.end());
          } else if (f[0] == "scale") {
            g.scale.assign(f.begin() + 1, f.end());
          } else if (f[0] == "Legend") {
            g.legend = f;
          }
        }
      }
      p.graphs.push_back(g);
    } else if (line == "<log>") {
      while (i < lines.size() && next() != "</log>") {
      }
      if (i != lines.size()) p.faults.push_back("lines after the log");
    } else {
      p.faults.push_back("line outside a window: " + line);
    }
  }
  if (!folderPath.empty()) p.faults.push_back("folder not closed: " + folderPath.back());
  // Tables and graph windows count towards the declared number; folders and the log do not.
  if (p.declaredWindows != static_cast<long>(p.tables.size() + p.graphs.size())) {
    p.faults.push_back("header counts " + std::to_string(p.declaredWindows) + " windows");
  }
  // Every curve's table and columns, as the client looks them up: the
  // table by the name before the first "_", the column by the whole name.
  for (const ClientGraph& g : p.graphs) {
    for (const ClientCurve& c : g.curves) {
      for (const std::string& column : {c.x, c.y}) {
        // "Tabelle1_eV" looks up "Tabelle1" and then compares "Tabelle1" + "_" + "eV" with the
        // whole. A table whose own name holds an underscore is not found this way: for "A_b_x" the
        // lookup asks for "A".
        const ClientTable* t = p.table(column.substr(0, column.find('_')));
        bool found = false;
        if (t) {
          for (const std::string& name : t->columns) found = found || t->name + "_" + name == column;
        }
        if (!found) p.faults.push_back("curve of " + g.name + " names no column: " + column);
      }
    }
  }
  return p;
}

}  // namespace kanwand::testing
