/*
 * Saves projects into a fresh temporary directory and checks what is on disk afterwards. The
 * expected bytes come from running the same table through writeProject into a string, so these
 * tests cover the replacing of the file rather than its format. A failed save must return false
 * and leave the old content and the directory listing as they were. The last part runs on systems
 * other than Windows, where a process limit on file size makes the write fail midway.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../temp_dir.h"
#include "project/project_writer.h"
#include "spectrum/processing.h"

namespace kanwand {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

SpectrumTable sampleTable() { return computeSpectrum(std::vector<float>(30, 50.0f), 280, 300); }

std::string expectedText(const SpectrumTable& table) {
  StringSink sink;
  writeProject(sink, table, "kanwand");
  return sink.text;
}

TEST(SaveProject, ReplacesAnExistingFileWhole) {
  TempDir dir;
  std::string path = dir.file("probe.qti");
  writeFile(path, "old project");
  SpectrumTable table = sampleTable();
  ASSERT_TRUE(saveProject(path, table, "kanwand"));
  EXPECT_EQ(readFile(path), expectedText(table));
  // The listing names the whole directory, so a temporary file left behind by the save would fail
  // here.
  EXPECT_EQ(dir.listing(), "probe.qti\n");
}

TEST(SaveProject, FailuresLeaveEverythingAsItWas) {
  TempDir dir;
  SpectrumTable table = sampleTable();

  // A directory standing at the project name.
  std::filesystem::create_directory(dir.file("dir.qti"));
  EXPECT_FALSE(saveProject(dir.file("dir.qti"), table, "kanwand"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("dir.qti")));

  // A directory that does not exist.
  EXPECT_FALSE(saveProject(dir.file("missing/probe.qti"), table, "kanwand"));
  EXPECT_EQ(dir.listing(), "dir.qti\n");
}

TEST(SameFile, NamesAndLinks) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), "x");
  EXPECT_TRUE(sameFile("probe.qti", "probe.qti"));
  EXPECT_TRUE(sameFile(dir.file("probe.VIR"), (dir.path() / "." / "probe.VIR").string()));
  // The second name has no file behind it, which has to give false rather than an error.
  EXPECT_FALSE(sameFile(dir.file("probe.VIR"), dir.file("probe.qti")));
  std::error_code ec;
  // The overload with an error code does not throw, so a file system without hard links just skips
  // the check.
  std::filesystem::create_hard_link(dir.file("probe.VIR"), dir.file("link.qti"), ec);
  if (!ec) {
    EXPECT_TRUE(sameFile(dir.file("probe.VIR"), dir.file("link.qti")));
  }
}

}  // namespace
}  // namespace kanwand

#ifndef _WIN32
#include <sys/resource.h>

namespace kanwand {
namespace {

// Sets a file size limit for this process while it lives, like a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Lowers the soft limit alone. The hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(SaveProject, FullDiskKeepsTheOldProject) {
  TempDir dir;
  std::string path = dir.file("probe.qti");
  writeFile(path, "old project");
  // A row takes at least 15 bytes (index, six tabs, six values, CR LF), so 5000 rows far exceed
  // the 4096 bytes allowed below.
  SpectrumTable table = computeSpectrum(std::vector<float>(5000, 50.0f), 280, 300);
  bool saved;
  {
    FileSizeLimit limit(4096);
    saved = saveProject(path, table, "kanwand");
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(path), "old project");
  EXPECT_EQ(dir.listing(), "probe.qti\n");
}

}  // namespace
}  // namespace kanwand
#endif
