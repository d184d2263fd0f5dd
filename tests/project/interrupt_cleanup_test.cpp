#include "project/interrupt_cleanup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "../temp_dir.h"

#ifdef _WIN32
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kanwand {
namespace {

using testing::TempDir;

int writeAndClose(int fd, const char* text, unsigned size) {
#ifdef _WIN32
  int written = _write(fd, text, size);
  return _close(fd) == 0 ? written : -1;
#else
  int written = static_cast<int>(write(fd, text, size));
  return close(fd) == 0 ? written : -1;
#endif
}

// A temporary file armed for removal and open for writing, as a save has it.
class InterruptCleanupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cleanup.arm(name));
    fd = createRemovableFile(name.c_str());
    ASSERT_GE(fd, 0);
  }

  TempDir dir;
  const std::string name = dir.file("probe.qti.1-0.tmp");
  InterruptCleanup cleanup;
  int fd = -1;
};

// The removal an interruption makes, on a file still open for writing.
TEST_F(InterruptCleanupTest, RemovesTheArmedFileOnce) {
#ifdef _WIN32
  // Called as the console calls it, on this thread: the file goes, and the
  // system's own handler is left to end the process.
  EXPECT_EQ(onConsoleEvent(CTRL_C_EVENT), FALSE);
#else
  EXPECT_TRUE(removeArmedFile());
#endif
  EXPECT_FALSE(removeArmedFile());
  EXPECT_FALSE(cleanup.disarm()) << "the interruption took the name";
  EXPECT_EQ(writeAndClose(fd, "x", 1), 1);
  EXPECT_EQ(dir.listing(), "");
}

TEST_F(InterruptCleanupTest, DisarmedFileStays) {
  EXPECT_EQ(createRemovableFile(name.c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(cleanup.disarm());
  EXPECT_FALSE(removeArmedFile());
#ifdef _WIN32
  EXPECT_EQ(onConsoleEvent(CTRL_BREAK_EVENT), FALSE);
#endif
  EXPECT_EQ(writeAndClose(fd, "x", 1), 1);
  EXPECT_EQ(dir.listing(), "probe.qti.1-0.tmp\n");

  // A name no file system takes is not armed.
  EXPECT_FALSE(cleanup.arm(std::string(5000, 'x')));
  EXPECT_FALSE(removeArmedFile());
}

}  // namespace
}  // namespace kanwand
