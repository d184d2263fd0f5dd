#include "project/project_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

#include "project/project_writer.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kanwand {

namespace {

#ifdef _WIN32
int openNew(const char* name) {
  return ::_open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int closeFile(int fd) { return ::_close(fd); }
int processId() { return ::_getpid(); }
#else
int openNew(const char* name) { return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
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
// id and a counter, and the file is created exclusively anyway.
int createTemporary(const std::string& path, std::string& tempName) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = path + "." + std::to_string(processId()) + "-" + std::to_string(counter++) + ".tmp";
    int fd = openNew(tempName.c_str());
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool saveProject(const std::string& path, const SpectrumTable& table, std::string_view windowLabel) {
  const ProjectTable tables[] = {{&table, windowLabelLine(windowLabel)}};
  return saveProject(path, tables);
}

bool saveProject(const std::string& path, std::span<const ProjectTable> tables) {
#ifdef SIGXFSZ
  // Past a file size limit a write should fail and be reported, not kill
  // the process and leave the temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::string tempName;
  int fd = createTemporary(path, tempName);
  if (fd < 0) return false;

  FileSink sink(fd);
  bool written = writeProject(sink, tables);
  bool closed = closeFile(fd) == 0;
  std::error_code ec;
  if (written && closed) {
    std::filesystem::rename(tempName, path, ec);
    if (!ec) return true;
  }
  std::filesystem::remove(tempName, ec);
  return false;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace kanwand
