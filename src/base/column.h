// Storage of one table column.
#pragma once

#include <cstddef>
#include <vector>

namespace kanwand {

// Sets `column` to `rows` zeros. A column of millions of rows is first
// touched here, and its page faults cost more than filling it: on systems
// that offer them, huge pages are asked for first.
void makeColumn(std::vector<float>& column, std::size_t rows);

}  // namespace kanwand
