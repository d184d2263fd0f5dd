// A table window of any number of float columns, as the project shows the
// spectra of a series and their areas.
#pragma once

#include <string>
#include <vector>

namespace kanwand {

struct DataColumn {
  // The column's name, ASCII, one of its own within the table.
  std::string name;
  // The abscissa [X]; the others are [Y].
  bool x = false;
  std::string comment;
  std::vector<float> values;
  // A column of texts instead (the client's text type), written as
  // oneField; `values` is then unused.
  std::vector<std::string> texts = {};
  bool text = false;
  // A NaN value written as an empty cell rather than as its number text.
  bool blankNaN = false;

  std::size_t size() const { return text ? texts.size() : values.size(); }
};

struct DataTable {
  // The window's name ("Tabelle12") and label.
  std::string name;
  std::string label;
  std::vector<DataColumn> columns;
  // The date of creation, "dd.mm.yyyy hh:mm:ss"; the project's fixed date
  // (kProjectDate) where empty.
  std::string date = {};

  std::size_t rows() const;
};

// The whole window from <table> to </table>, CR LF line ends, written as a
// spectrum's table is: one row per value, the comments and the label as
// oneField. A column shorter than the others leaves its last cells empty.
std::string tableWindow(const DataTable& table);

}  // namespace kanwand
