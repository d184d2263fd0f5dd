#include "project/project_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

#include "project/interrupt_cleanup.h"
#include "project/project_writer.h"
#include "project/row_writer.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace kanwand {

namespace {

#ifdef _WIN32
int closeFile(int fd) { return ::_close(fd); }
int processId() { return ::_getpid(); }
#else
int closeFile(int fd) { return ::close(fd); }
int processId() { return static_cast<int>(::getpid()); }
#endif

class FileSink : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  bool write(const char* data, std::size_t size) override {
    while (size > 0) {
      // Whole chunks well below every platform's limit for a single write.
      unsigned chunk = static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30));
#ifdef _WIN32
      int done = ::_write(fd_, data, chunk);
#else
      ssize_t done = ::write(fd_, data, chunk);
      if (done < 0 && errno == EINTR) continue;
#endif
      if (done <= 0) return false;
      data += done;
      size -= static_cast<std::size_t>(done);
    }
    return true;
  }

 private:
  int fd_;
};

// A name beside `path` that no other run uses at the same time: the process
// id and a counter, and the file is created exclusively anyway. The name is
// armed for removal before the file exists, so that it never exists
// unguarded; an interruption before the open finds nothing to remove, or at
// most a file of a dead process that had this process's id.
int createTemporary(const std::string& path, std::string& tempName, InterruptCleanup& cleanup) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = path + "." + std::to_string(processId()) + "-" + std::to_string(counter++) + ".tmp";
    if (!cleanup.arm(tempName)) return -1;
    int fd = createRemovableFile(tempName.c_str());
    if (fd >= 0) {
      // An interruption handled on another thread between the arming and
      // the open found nothing to remove; the file is this thread's to
      // remove then.
      if (!cleanup.stillArmed()) {
        closeFile(fd);
        std::error_code ec;
        std::filesystem::remove(tempName, ec);
        awaitInterruption();
      }
      return fd;
    }
    int error = errno;
    if (!cleanup.disarm()) awaitInterruption();
    if (error != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

bool saveProject(const std::string& path, const SpectrumTable& table, std::string_view windowLabel) {
  const ProjectTable tables[] = {{&table, windowLabelLine(windowLabel)}};
  return saveProject(path, tables);
}

bool saveProject(const std::string& path, std::span<const ProjectTable> tables) {
  return saveProject(path, tables, ProjectFolder{});
}

bool saveProject(const std::string& path, std::span<const ProjectTable> tables, const ProjectFolder& first) {
  return saveProject(path, tables, std::span<const ProjectFolder>(&first, 1));
}

bool saveProject(const std::string& path, std::span<const ProjectTable> tables, std::span<const ProjectFolder> front) {
#ifdef SIGXFSZ
  // Past a file size limit a write should fail and be reported, not kill
  // the process and leave the temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  InterruptCleanup cleanup;
  std::string tempName;
  int fd = createTemporary(path, tempName, cleanup);
  if (fd < 0) return false;

  FileSink sink(fd);
  bool written = writeProject(sink, tables, front, defaultWorkers());
  bool closed = closeFile(fd) == 0;
  std::error_code ec;
  bool saved = false;
  if (written && closed) {
    std::filesystem::rename(tempName, path, ec);
    saved = !ec;
  }
  if (!saved) std::filesystem::remove(tempName, ec);
  // Still armed during the rename, with no window in which an interruption
  // could leave the file behind: once renamed, the temporary name is gone
  // (and no one else makes names with this process's id), so a removal
  // from then on finds nothing and the new project stays whole.
  if (!cleanup.disarm()) awaitInterruption();
  return saved;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace kanwand
