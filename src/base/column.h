// Storage of one table column.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace kanwand {

// Sets `column` to `rows` zeros. A column of millions of rows is first
// touched here, and its page faults cost more than filling it: on systems
// that offer them, huge pages are asked for first.
void makeColumn(std::vector<float>& column, std::size_t rows);

// makeColumn for each of the columns. Columns of a large table are made on
// several threads at once: their time goes to the kernel clearing the new
// pages, which runs on as many cores as touch them.
void makeColumns(std::initializer_list<std::vector<float>*> columns, std::size_t rows);

}  // namespace kanwand
