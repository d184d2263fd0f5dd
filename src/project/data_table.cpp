/*
 * Turns a DataTable into its text block in the project: name and size, window geometry, one
 * tab-separated line per column property, then the data rows. The property lines are collected in
 * a single pass over the columns, so their fields stay in the same order as the cells below.
 */
#include "project/data_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/file_text.h"
#include "project/number_text.h"
#include "project/project_writer.h"

namespace kanwand {

std::size_t DataTable::rows() const {
  // The longest column sets the number of rows; without columns it is 0.
  std::size_t rows = 0;
  for (const DataColumn& column : columns) rows = std::max(rows, column.size());
  return rows;
}

std::string tableWindow(const DataTable& table) {
  const std::size_t rows = table.rows();
  std::string header = "header";
  std::string widths = "ColWidth";
  std::string types = "ColType";
  std::string comments = "Comments";
  // The comments share one line: each column its part of what the client
  // reads as one line, so that many members with long names still fit.
  const std::size_t columns = std::max<std::size_t>(table.columns.size(), 1);
  // One byte per column is set aside for its tab: with a limit of 100 and 4 columns, each gets
  // (100 - 4) / 4 = 24. The comparison keeps the unsigned subtraction from wrapping, and no share
  // falls below 3.
  const std::size_t commentBytes = std::max<std::size_t>(kMaxFieldBytes > columns ? (kMaxFieldBytes - columns) / columns : 0, 3);
  for (const DataColumn& column : table.columns) {
    header += '\t' + column.name + (column.x ? "[X]" : "[Y]");
    widths += "\t100";
    types += column.text ? "\t1;0/6" : "\t0;0/6";
    comments += '\t' + oneField(column.comment, commentBytes);
  }
  std::string text = "<table>\r\n" + table.name + '\t' + intText(static_cast<std::int64_t>(rows)) + '\t' +
                     intText(static_cast<std::int64_t>(table.columns.size())) + '\t' +
                     (table.date.empty() ? std::string(kProjectDate) : table.date) + "\r\n";
  text += "geometry\t5\t38\t700\t500\tactive\r\n";
  text += header + "\t\r\n" + widths + "\t\r\n<com>\r\n</com>\r\n" + types + "\t\r\n" + comments + "\t\r\n";
  text += spectrumLabelLine(table.label) + "\r\n<data>\r\n";
  char number[kMaxNumberText];
  for (std::size_t i = 0; i < rows; ++i) {
    // Row numbers start at 0.
    text.append(number, formatInt(number, static_cast<std::int64_t>(i)));
    for (const DataColumn& column : table.columns) {
      // The tab is written even where the cell stays empty, past a shorter column's end or for a
      // blanked NaN, so later cells keep their column.
      text += '\t';
      if (column.text) {
        if (i < column.texts.size()) text += oneField(column.texts[i]);
      } else if (i < column.values.size() && !(column.blankNaN && std::isnan(column.values[i]))) {
        text.append(number, formatFloat(number, column.values[i]));
      }
    }
    text += "\r\n";
  }
  text += "</data>\r\n</table>\r\n";
  return text;
}

}  // namespace kanwand
