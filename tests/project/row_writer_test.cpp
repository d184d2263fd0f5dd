#include "project/row_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../temp_dir.h"
#include "measurement/line_reader.h"
#include "project/number_text.h"
#include "measurement/measurement.h"
#include "spectrum/processing.h"

namespace kanwand {
namespace {

std::string projectText(const SpectrumTable& table, unsigned workers) {
  StringSink sink;
  EXPECT_TRUE(writeProject(sink, table, "kanwand", workers));
  return sink.text;
}

std::string rowsText(const SpectrumTable& table, unsigned workers) {
  StringSink sink;
  EXPECT_TRUE(writeRows(sink, table, workers));
  return sink.text;
}

std::vector<std::vector<float>*> allColumns(SpectrumTable& table) {
  return {&table.eV, &table.counts, &table.Normiert, &table.Shirley, &table.oU, &table.smooth};
}

SpectrumTable sampleTable() {
  std::string bytes = testing::readFile(KANWAND_SOURCE_DIR "/examples/probe.VIR");
  LineReader f(bytes);
  Measurement m = readMeasurement(f);
  return computeSpectrum(std::move(m.counts), m.startEnergy(), m.endEnergy());
}

// A processed spectrum of noisy counts over a slope.
SpectrumTable spectrumTable(std::size_t rows) {
  std::mt19937 random(11);
  std::poisson_distribution<int> noise(40);
  std::vector<float> counts(rows);
  for (std::size_t i = 0; i < rows; ++i) counts[i] = static_cast<float>(noise(random) + static_cast<int>(i % 5000));
  return computeSpectrum(std::move(counts), 280.0f, 1486.6f);
}

// Every column of random bit patterns: texts of every form and length.
SpectrumTable randomTable(std::size_t rows) {
  std::mt19937 random(12);
  SpectrumTable table = makeSpectrumTable(std::vector<float>(rows));
  for (std::vector<float>* column : allColumns(table)) {
    for (float& v : *column) {
      std::uint32_t bits = static_cast<std::uint32_t>(random());
      std::memcpy(&v, &bits, sizeof v);
    }
  }
  return table;
}

// NaN of both signs, infinities, zeros of both signs and the extremes.
SpectrumTable specialTable(std::size_t rows) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          INFINITY, -INFINITY, 0.0f, -0.0f,
                          std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max(),
                          1.23456789e-5f, 999999.5f};
  std::mt19937 random(13);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
  SpectrumTable table = makeSpectrumTable(std::vector<float>(rows));
  for (std::vector<float>* column : allColumns(table)) {
    for (float& v : *column) v = values[pick(random)];
  }
  return table;
}

TEST(WriteRows, BytesDoNotDependOnTheWorkers) {
  struct Case {
    const char* what;
    SpectrumTable table;
  };
  Case cases[] = {
      {"sample", sampleTable()},
      {"spectrum", spectrumTable(10 * kBlockRows + 1234)},
      {"random bits", randomTable(6 * kBlockRows + 17)},
      {"nan and infinities", specialTable(4 * kBlockRows + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string alone = projectText(c.table, 0);
    for (unsigned workers : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(std::to_string(workers) + " workers");
      EXPECT_TRUE(projectText(c.table, workers) == alone) << "the project differs from one formatted without threads";
    }
  }
}

// A project of several tables, as a VAMAS file gives: each table's rows sit
// between its own "<data>" and "</data>", whatever the number of workers.
TEST(WriteRows, SeveralTablesInOneProject) {
  const SpectrumTable tables[] = {spectrumTable(3 * kBlockRows + 5), sampleTable(), specialTable(5 * kBlockRows)};
  const ProjectTable windows[] = {{&tables[0], "WindowLabel\tone\t2"},
                                  {&tables[1], "WindowLabel\ttwo\t2"},
                                  {&tables[2], "WindowLabel\tthree\t2"}};
  StringSink alone;
  ASSERT_TRUE(writeProject(alone, windows, 0));
  std::size_t from = 0;
  for (const SpectrumTable& table : tables) {
    std::size_t data = alone.text.find("<data>\r\n", from);
    ASSERT_NE(data, std::string::npos);
    data += 8;
    std::string rows = rowsText(table, 0);
    EXPECT_EQ(alone.text.compare(data, rows.size(), rows), 0);
    EXPECT_EQ(alone.text.compare(data + rows.size(), 9, "</data>\r\n"), 0);
    from = data + rows.size();
  }
  for (unsigned workers : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    StringSink threaded;
    ASSERT_TRUE(writeProject(threaded, windows, workers));
    EXPECT_TRUE(threaded.text == alone.text) << "the project differs from one formatted without threads";
  }
}

// Every cell is the text of its value, whichever column it stands in and
// however often the value or another of the same look-up came before.
TEST(WriteRows, EveryCellTheTextOfItsValue) {
  SpectrumTable spectrum = spectrumTable(3 * kBlockRows + 7);
  SpectrumTable random = randomTable(3 * kBlockRows + 5);
  SpectrumTable special = specialTable(3 * kBlockRows);
  // The energy column of the random table with each value repeated, and
  // values that share their place in a look-up of a few thousand texts.
  for (std::size_t i = 0; i < random.rows(); ++i) {
    if (i % 3 != 0) random.eV[i] = random.eV[i - 1];
    random.Normiert[i] = static_cast<float>(i % 5000) * 1.0e-7f;
  }
  for (const SpectrumTable* table : {&spectrum, &random, &special}) {
    std::string expected;
    for (std::size_t i = 0; i < table->rows(); ++i) {
      expected += intText(static_cast<std::int64_t>(i));
      for (const std::vector<float>* column : table->columns()) {
        expected += '\t';
        expected += floatText((*column)[i]);
      }
      expected += "\r\n";
    }
    EXPECT_TRUE(rowsText(*table, 0) == expected);
    EXPECT_TRUE(rowsText(*table, 2) == expected);
  }
}

// Tables at the edges of a block and of the size that starts threads: every
// row once, in order, whole.
TEST(WriteRows, EveryRowOnceAtBlockEdges) {
  for (std::size_t rows : {std::size_t{0}, std::size_t{1}, 2 * kBlockRows, 2 * kBlockRows + 1, 3 * kBlockRows,
                           3 * kBlockRows + 1}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    SpectrumTable table = makeSpectrumTable(std::vector<float>(rows, 2.5f));
    const std::string text = rowsText(table, 3);
    EXPECT_TRUE(text == rowsText(table, 0));
    std::string expected;
    for (std::size_t i = 0; i < rows; ++i) expected += std::to_string(i) + "\t0\t2.5\t0\t0\t0\t0\r\n";
    EXPECT_TRUE(text == expected);
  }
}

// A sink that takes `room` bytes and fails the write that would go beyond.
class FullSink : public ByteSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  bool write(const char* data, std::size_t size) override {
    if (full) {
      ++writesAfterFailure;
      return false;
    }
    if (size > room_) {
      full = true;
      return false;
    }
    room_ -= size;
    text.append(data, size);
    return true;
  }

  std::string text;
  bool full = false;
  int writesAfterFailure = 0;

 private:
  std::size_t room_;
};

// A failed write ends the rows: nothing more is written, every thread has
// ended, and what was written is the start of the rows.
TEST(WriteRows, StopsAtTheFirstFailedWrite) {
  SpectrumTable table = spectrumTable(12 * kBlockRows);
  const std::string all = rowsText(table, 0);
  for (unsigned workers : {0u, 1u, 2u, 8u}) {
    for (std::size_t room : {std::size_t{0}, all.size() / 3, all.size() - 1}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, room " + std::to_string(room));
      FullSink sink(room);
      EXPECT_FALSE(writeRows(sink, table, workers));
      EXPECT_TRUE(sink.full);
      EXPECT_EQ(sink.writesAfterFailure, 0);
      EXPECT_TRUE(all.compare(0, sink.text.size(), sink.text) == 0) << "written text is not the start of the rows";
    }
  }
  FullSink exact(all.size());
  EXPECT_TRUE(writeRows(exact, table, 2));
  EXPECT_TRUE(exact.text == all);
}

}  // namespace
}  // namespace kanwand
