// The data rows of a table in the project text, formatted by several threads
// and written in row order.
#pragma once

#include <cstddef>

#include "project/project_writer.h"
#include "spectrum/spectrum_table.h"

namespace kanwand {

// Rows per block: the unit a formatting thread takes and the writer writes.
inline constexpr std::size_t kBlockRows = 8192;

// The number of formatting threads a project gets on this machine: one per
// hardware thread.
unsigned defaultWorkers();

// Writes one line per row of `table`: the row number, then a TAB and the
// value of each column in file order, then CR LF. A table of more than two
// blocks is formatted by `workers` threads, block by block, while the
// calling thread writes the finished blocks in row order; every thread has
// ended when this returns. With 0 workers, or for a smaller table, no thread
// is started. The bytes are the same either way. Returns false when the sink
// failed; nothing is written after a failed write.
bool writeRows(ByteSink& out, const SpectrumTable& table, unsigned workers);

}  // namespace kanwand
