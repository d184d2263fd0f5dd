// The built tool run as a child process: failures of the file system and of
// the input that only show in a real process (file size limits, signals, peak
// memory, several processes at once), and the console bytes as they leave it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "../formats/vamas_text.h"
#include "../temp_dir.h"

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define KANWAND_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KANWAND_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define KANWAND_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KANWAND_TSAN 1
#endif
#endif

namespace kanwand {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space
// and keep a shadow of the heap, so under them there is no address space
// limit and no bound on the peak memory; the behaviour is checked all the
// same.
#if defined(KANWAND_ASAN) || defined(KANWAND_TSAN)
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif

// The signals that interrupt a console program.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Every conversion of a few lines stays far below this.
constexpr long kSmallPeakKiB = 64 * 1024;
// The address space a memory-limited run gets: ample for the tool and its
// 1 MiB read buffer, far too little for a table of two billion channels.
constexpr std::uint64_t kMemoryLimit = std::uint64_t{256} << 20;

// An unlinked file outside the test directory, for one standard stream.
class StreamFile {
 public:
  StreamFile() {
    std::string name = (fs::temp_directory_path() / "kanwand-stream-XXXXXX").string();
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) ::unlink(name.c_str());
  }
  ~StreamFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  int fd() const { return fd_; }

  bool write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::string read() const {
    std::string bytes;
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t n; (n = ::pread(fd_, buffer, sizeof buffer, offset)) > 0; offset += n) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int fd_ = -1;
};

struct Invocation {
  explicit Invocation(std::vector<std::string> arguments, std::string standardInput = "")
      : args(std::move(arguments)), input(std::move(standardInput)) {}

  std::vector<std::string> args;  // after the program name
  std::string input;              // standard input
  std::uint64_t fileSizeLimit = 0;  // RLIMIT_FSIZE in bytes, 0 for none
  bool limitMemory = false;         // kMemoryLimit of address space
  bool ignoreSigxfsz = true;        // SIGXFSZ set to SIG_IGN before exec
  int ignoredSignal = 0;            // one of kInterruptions ignored, as by nohup
};

struct Outcome {
  int waitStatus = 0;
  std::string out;
  std::string err;
  long peakKiB = 0;  // ru_maxrss of the child

  bool exited() const { return WIFEXITED(waitStatus); }
  int status() const { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }
  std::string how() const {
    if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
    return "wait status " + std::to_string(waitStatus);
  }
};

// A started tool process; finish() waits for it.
class Child {
 public:
  Child(const fs::path& dir, const Invocation& call) {
    if (!in_.write(call.input) || in_.fd() < 0 || out_.fd() < 0 || err_.fd() < 0) return;

    // Everything the child needs is prepared here, so that between fork and
    // exec it only makes system calls.
    std::string tool = KANWAND_TOOL;
    std::string cwd = dir.string();
    std::vector<std::string> args{"kanwand"};
    args.insert(args.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    std::string asanOptions;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
        asanOptions = *e + 13;
      } else {
        env.emplace_back(*e);
      }
    }
#ifdef KANWAND_ASAN
    // In place of the address space limit: an allocation beyond the limit
    // is an error of the sanitizer (status 1), not a silent success.
    if (call.limitMemory) {
      asanOptions += (asanOptions.empty() ? "" : ":") +
                     std::string("max_allocation_size_mb=") + std::to_string(kMemoryLimit >> 20);
    }
#endif
    if (!asanOptions.empty()) env.push_back("ASAN_OPTIONS=" + asanOptions);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    rlim_t asLimit = RLIM_INFINITY;
    if (kMeasuresMemory && call.limitMemory) asLimit = static_cast<rlim_t>(kMemoryLimit);

    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      if (::dup2(in_.fd(), 0) < 0 || ::dup2(out_.fd(), 1) < 0 || ::dup2(err_.fd(), 2) < 0) ::_exit(126);
      if (call.fileSizeLimit != 0) {
        struct rlimit limit{call.fileSizeLimit, call.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }
      if (asLimit != RLIM_INFINITY) {
        struct rlimit limit{asLimit, asLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
      }
      std::signal(SIGXFSZ, call.ignoreSigxfsz ? SIG_IGN : SIG_DFL);
      // Whatever the test runner was started with (a background job ignores
      // SIGINT), the tool starts as from a terminal; and leaves no core.
      for (int signal : kInterruptions) std::signal(signal, signal == call.ignoredSignal ? SIG_IGN : SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      struct rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::execve(tool.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    pid_ = pid;
  }

  ~Child() {
    if (pid_ > 0) finish();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // What the child has written on standard output so far.
  std::string outputSoFar() const { return out_.read(); }

  // Stops the child as soon as `reached()` holds. False when the child ended
  // before (its status is kept for finish()) or a minute passed.
  template <class Condition>
  bool stopWhen(Condition reached) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!reached()) {
      if (ended(WNOHANG)) return false;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the child neither reached the point nor ended";
        return false;
      }
      ::sched_yield();
    }
    ::kill(pid_, SIGSTOP);
    return !ended(WUNTRACED);
  }

  // Sends `signal` to the stopped child and lets it go on, so that it meets
  // the signal exactly where it stopped.
  void interrupt(int signal) {
    ::kill(pid_, signal);
    resume();
  }

  // Lets the stopped child go on.
  void resume() { ::kill(pid_, SIGCONT); }

  Outcome finish() {
    Outcome o;
    if (pid_ <= 0) {
      o.waitStatus = -1;
      return o;
    }
    struct rusage usage{};
    pid_t r = pid_;
    if (ended_) {
      o.waitStatus = endStatus_;
    } else {
      do {
        r = ::wait4(pid_, &o.waitStatus, 0, &usage);
      } while (r < 0 && errno == EINTR);
    }
    pid_ = -1;
    o.out = out_.read();
    o.err = err_.read();
    o.peakKiB = usage.ru_maxrss;
    return o;
  }

 private:
  // Whether the child has ended, waiting with `options`; a stopped child has
  // not. An ended child's status is kept for finish().
  bool ended(int options) {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &status, options);
    } while (r < 0 && errno == EINTR);
    if (r != pid_ || WIFSTOPPED(status)) return false;
    ended_ = true;
    endStatus_ = status;
    return true;
  }

  StreamFile in_, out_, err_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int endStatus_ = 0;
};

Outcome runTool(const fs::path& dir, const Invocation& call) {
  Child child(dir, call);
  EXPECT_TRUE(child.started()) << "fork failed";
  return child.finish();
}

// A measurement of `channels` channels of 100 counts from 280 to 299 eV.
std::string measurement(int channels) {
  std::string text = std::to_string(channels) + "\r\n";
  for (int i = 0; i < channels; ++i) text += "100\r\n";
  for (const char* number : {"1", "2", "3", "4", "280", "299", "7", "8", "9", "10"}) text += std::string(number) + "\r\n";
  for (const char* line : {"15.12.2026", "t2", "t3", "t4", "t5", "C 1s Region", "Probe"}) text += std::string(line) + "\r\n";
  return text;
}

// The temporary files a conversion leaves behind, if any.
std::vector<std::string> temporaries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
  }
  return names;
}

const std::string kNoWrite = "Die Datei probe.qti kann nicht geschrieben werden.\n";

// The file size limit stands for a full disk: the write fails part way,
// whether the tool or its caller ignores SIGXFSZ, in the first block of rows
// or while the worker threads are formatting the blocks after the one that
// fails.
TEST(Process, FileSizeLimitKeepsOlderProject) {
  struct Case {
    int channels;
    std::uint64_t limit;
    bool ignoredByCaller;
  };
  const Case cases[] = {
      {20000, 64 * 1024, true},
      {20000, 64 * 1024, false},
      {300000, 8 << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, limit " + std::to_string(c.limit) +
                 (c.ignoredByCaller ? ", SIGXFSZ ignored by the caller" : ", SIGXFSZ at its default"));
    TempDir dir;
    writeFile(dir.file("probe.VIR"), measurement(c.channels));
    const std::string older = "QtiPlot 0.8.6 project file \r\n(an older project)\r\n";
    writeFile(dir.file("probe.qti"), older);

    Invocation call({"probe.VIR"});
    call.fileSizeLimit = c.limit;
    call.ignoreSigxfsz = c.ignoredByCaller;
    Outcome r = runTool(dir.path(), call);
    ASSERT_TRUE(r.exited()) << r.how();
    EXPECT_EQ(r.status(), 2);
    EXPECT_EQ(r.err, kNoWrite);
    EXPECT_EQ(readFile(dir.file("probe.qti")), older);
    EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");

    // The same file without the limit converts, so the limit was the cause.
    Outcome free = runTool(dir.path(), Invocation({"probe.VIR"}));
    EXPECT_EQ(free.status(), 0) << free.how();
    EXPECT_GT(fs::file_size(dir.file("probe.qti")), call.fileSizeLimit);
  }
}

TEST(Process, DirectoryAtProjectName) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), measurement(20));
  fs::create_directory(dir.file("probe.qti"));
  writeFile(dir.file("probe.qti/inside"), "x");

  Outcome r = runTool(dir.path(), Invocation({"probe"}));
  ASSERT_TRUE(r.exited()) << r.how();
  EXPECT_EQ(r.status(), 2);
  EXPECT_EQ(r.err, kNoWrite);
  EXPECT_TRUE(fs::is_directory(dir.file("probe.qti")));
  EXPECT_EQ(readFile(dir.file("probe.qti/inside")), "x");
  EXPECT_TRUE(temporaries(dir).empty());
}

// Sources that cannot be converted: the tool ends normally with its message
// and writes nothing.
TEST(Process, UnusableSources) {
  struct Case {
    const char* what;
    const char* arg;
    void (*prepare)(const TempDir&);
    const char* reportLine;  // a line the report holds, or nullptr for no report
    std::string err;
  };
  const Case cases[] = {
      {"missing directory", "missing/probe.VIR", [](const TempDir&) {}, nullptr,
       "Die Datei missing/probe.VIR kann nicht ge\xF6" "ffnet werden.\n"},
      {"missing file", "probe", [](const TempDir&) {}, nullptr,
       "Die Datei probe.VIR kann nicht ge\xF6" "ffnet werden.\n"},
      {"directory", "probe", [](const TempDir& d) { fs::create_directory(d.file("probe.VIR")); }, nullptr,
       "Die Datei probe.VIR kann nicht ge\xF6" "ffnet werden.\n"},
      {"empty file", "probe", [](const TempDir& d) { writeFile(d.file("probe.VIR"), ""); },
       "Es wurden 0 Kan\xE4" "le gemessen zwischen 0 eV und 0 eV.\n",
       "Die Datei probe.VIR enth\xE4" "lt zu wenige Kan\xE4" "le (0, mindestens 5).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.prepare(dir);
    const std::string before = dir.listing();
    Outcome r = runTool(dir.path(), Invocation({c.arg}));
    ASSERT_TRUE(r.exited()) << r.how();
    EXPECT_EQ(r.status(), 2);
    EXPECT_EQ(r.err, c.err);
    if (c.reportLine == nullptr) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(c.reportLine), std::string::npos) << r.out;
    }
    EXPECT_EQ(dir.listing(), before);
  }
}

// A file that opens but fails to read: the start of /proc/self/mem (EIO).
// Nothing from it is taken for a measurement of zeros.
TEST(Process, ReadErrorOfTheSource) {
  TempDir dir;
  fs::create_symlink("/proc/self/mem", dir.file("e.VIR"));
  const std::string older = "QtiPlot 0.8.6 project file \r\n(an older project)\r\n";
  writeFile(dir.file("e.qti"), older);
  Outcome r = runTool(dir.path(), Invocation({"e"}));
  ASSERT_TRUE(r.exited()) << r.how();
  EXPECT_EQ(r.status(), 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Die Datei e.VIR kann nicht gelesen werden.\n");
  EXPECT_EQ(readFile(dir.file("e.qti")), older);
  EXPECT_EQ(dir.listing(), "e.VIR\ne.qti\n");
}

// Random bytes, once as they come (an end-of-file byte 0x1A soon ends the
// reading) and once after a valid channel count in lines without that byte,
// so that the conversion runs through with counts and texts of noise.
TEST(Process, BinaryNoise) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 6; ++round) {
    bool counted = round % 2 == 1;
    std::string bytes = counted ? "40\r\n" : "";
    for (int i = 0; i < 64 * 1024; ++i) {
      char c = static_cast<char>(byte(random));
      if (counted && c == 0x1A) c = '\n';
      if (counted && i % 23 == 22) c = '\n';
      bytes += c;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    writeFile(dir.file("probe.VIR"), bytes);
    Outcome r = runTool(dir.path(), Invocation({"probe.VIR"}));
    ASSERT_TRUE(r.exited()) << r.how();
    ASSERT_TRUE(r.status() == 0 || r.status() == 2) << r.how() << "\n" << r.err;
    if (r.status() == 0) {
      EXPECT_EQ(r.err, "");
      std::string project = readFile(dir.file("probe.qti"));
      ASSERT_GE(project.size(), 8u);
      EXPECT_EQ(project.substr(project.size() - 8), "</log>\r\n");
    } else {
      EXPECT_FALSE(fs::exists(dir.file("probe.qti")));
    }
    if (counted) {
      EXPECT_EQ(r.status(), 0) << r.err;
    }
    EXPECT_TRUE(temporaries(dir).empty());
  }
}

TEST(Process, DeclaredCountTooLargeAllocatesNothing) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), "2000000000\r\n1\r\n2\r\n3\r\n");
  Invocation call({"probe.VIR"});
  call.limitMemory = true;
  Outcome r = runTool(dir.path(), call);
  ASSERT_TRUE(r.exited()) << r.how() << "\n" << r.err;
  EXPECT_EQ(r.status(), 2);
  EXPECT_NE(r.out.find("Es wurden 2000000000 Kan\xE4" "le"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "Die Datei probe.VIR enth\xE4" "lt zu viele Kan\xE4" "le (2000000000, h\xF6" "chstens 100000000).\n");
  if (kMeasuresMemory) {
    EXPECT_GT(r.peakKiB, 0);
    EXPECT_LT(r.peakKiB, kSmallPeakKiB);
  }
  EXPECT_EQ(dir.listing(), "probe.VIR\n");
}

// A VAMAS block that declares 10^12 values and holds six: the values are
// kept as they come, nothing is set aside for the declared ones.
TEST(Process, VamasDeclaredValuesAllocateNothing) {
  TempDir dir;
  std::vector<std::string> lines = kanwand::testing::lines(kanwand::testing::File());
  const std::size_t count = lines.size() - 10;  // before min, max, 6 values, end
  ASSERT_EQ(lines[count], "6");
  lines[count] = "1000000000000";
  lines.pop_back();
  writeFile(dir.file("daten.vms"), kanwand::testing::text(lines));
  Invocation call({"daten.vms"});
  call.limitMemory = true;
  Outcome r = runTool(dir.path(), call);
  ASSERT_TRUE(r.exited()) << r.how() << "\n" << r.err;
  EXPECT_EQ(r.status(), 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Die Datei daten.vms ist keine lesbare VAMAS-Datei (Zeile " +
                       std::to_string(lines.size() + 1) + ").\n");
  if (kMeasuresMemory) {
    EXPECT_GT(r.peakKiB, 0);
    EXPECT_LT(r.peakKiB, kSmallPeakKiB);
  }
  EXPECT_EQ(dir.listing(), "daten.vms\n");
}

// A VAMAS comment line of a gigabyte (a hole of zero bytes) breaks the file
// at that line, and is not held in memory.
TEST(Process, VamasGigabyteLineBreaksTheFile) {
  TempDir dir;
  const std::string head = std::string(kanwand::kVamasFormatLine) + "\r\nI\r\nG\r\nB\r\nV\r\n1\r\n";
  {
    int fd = ::open(dir.file("daten.vms").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
  }
  Invocation call({"daten.vms"});
  call.limitMemory = true;
  Outcome r = runTool(dir.path(), call);
  ASSERT_TRUE(r.exited()) << r.how() << "\n" << r.err;
  EXPECT_EQ(r.status(), 2);
  EXPECT_EQ(r.err, "Die Datei daten.vms ist keine lesbare VAMAS-Datei (Zeile 7).\n");
  if (kMeasuresMemory) {
    EXPECT_GT(r.peakKiB, 0);
    EXPECT_LT(r.peakKiB, kSmallPeakKiB);
  }
  EXPECT_EQ(dir.listing(), "daten.vms\n");
}

// A gigabyte without a line end: 4096 digits, the rest a hole of zero bytes.
TEST(Process, GigabyteLineEndsTheReading) {
  TempDir dir;
  {
    int fd = ::open(dir.file("probe.VIR").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string digits(4096, '7');
    ASSERT_EQ(::write(fd, digits.data(), digits.size()), static_cast<ssize_t>(digits.size()));
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
  }
  Invocation call({"probe.VIR"});
  call.limitMemory = true;
  Outcome r = runTool(dir.path(), call);
  ASSERT_TRUE(r.exited()) << r.how() << "\n" << r.err;
  EXPECT_EQ(r.status(), 2);
  EXPECT_EQ(r.err.rfind("Die Datei probe.VIR enth\xE4" "lt zu ", 0), 0u) << r.err;
  if (kMeasuresMemory) {
    EXPECT_GT(r.peakKiB, 0);
    EXPECT_LT(r.peakKiB, kSmallPeakKiB);
  }
  EXPECT_EQ(dir.listing(), "probe.VIR\n");
}

TEST(Process, SimultaneousConversionsOfOneFile) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), measurement(5000));
  Outcome single = runTool(dir.path(), Invocation({"probe"}));
  ASSERT_EQ(single.status(), 0) << single.how() << "\n" << single.err;
  const std::string project = readFile(dir.file("probe.qti"));
  ASSERT_FALSE(project.empty());

  constexpr int kRuns = 16;
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < kRuns; ++i) children.push_back(std::make_unique<Child>(dir.path(), Invocation({"probe"})));
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    ASSERT_TRUE(children[i]->started());
    Outcome r = children[i]->finish();
    EXPECT_EQ(r.status(), 0) << r.how() << "\n" << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, single.out);
  }
  EXPECT_TRUE(readFile(dir.file("probe.qti")) == project) << "the project differs from a single run's";
  EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");
}

// A conversion interrupted by each signal at points before, during and after
// the write of its project. The child is stopped at the point, then meets the
// signal there: it ends by that signal, leaves no temporary file, and the
// older project stays as it was unless the new one has already replaced it
// whole.
TEST(Process, InterruptionLeavesNoTemporaryFile) {
  constexpr int kChannels = 200000;
  TempDir reference;
  writeFile(reference.file("probe.VIR"), measurement(kChannels));
  Outcome whole = runTool(reference.path(), Invocation({"probe.VIR"}));
  ASSERT_EQ(whole.status(), 0) << whole.how() << "\n" << whole.err;
  const std::string project = readFile(reference.file("probe.qti"));
  const std::string older = "QtiPlot 0.8.6 project file \r\n(an older project)\r\n";

  enum class Point { reported, created, halfWritten, renamed };
  struct Place {
    Point point;
    const char* what;
  };
  const Place places[] = {
      {Point::reported, "report printed, no temporary file yet"},
      {Point::created, "temporary file created"},
      {Point::halfWritten, "half the project written"},
      {Point::renamed, "project renamed into place"},
  };
  for (int signal : kInterruptions) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", " + place.what);
      TempDir dir;
      writeFile(dir.file("probe.VIR"), measurement(kChannels));
      writeFile(dir.file("probe.qti"), older);
      struct stat olderFile{};
      ASSERT_EQ(::stat(dir.file("probe.qti").c_str(), &olderFile), 0);

      // A conversion that ends before it reaches the point, or that the
      // machine let run on past it before it stopped (a loaded machine may
      // stall the test for the whole write), is tried again.
      Outcome r;
      bool stopped = false;
      for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
        Child child(dir.path(), Invocation({"probe.VIR"}));
        ASSERT_TRUE(child.started());
        const std::string temporary = dir.file("probe.qti." + std::to_string(child.pid()) + "-0.tmp");
        auto renamed = [&] {
          struct stat file{};
          return ::stat(dir.file("probe.qti").c_str(), &file) == 0 && file.st_ino != olderFile.st_ino;
        };
        auto reached = [&] {
          struct stat file{};
          switch (place.point) {
            case Point::reported:
              return child.outputSoFar().size() >= whole.out.size();
            case Point::created:
              return ::stat(temporary.c_str(), &file) == 0;
            case Point::halfWritten:
              return ::stat(temporary.c_str(), &file) == 0 &&
                     static_cast<std::size_t>(file.st_size) >= project.size() / 2;
            case Point::renamed:
              return renamed();
          }
          return false;
        };
        stopped = child.stopWhen(reached);
        // Stopped, the child is where it is: still at the point, or past it.
        if (stopped && place.point != Point::renamed && (!reached() || renamed())) {
          stopped = false;
          child.resume();
        }
        if (stopped) child.interrupt(signal);
        r = child.finish();
        if (!stopped) {
          // Only a conversion stopped after its rename may have ended first.
          ASSERT_EQ(r.status(), 0) << r.how() << "\n" << r.err;
          if (place.point == Point::renamed) break;
          writeFile(dir.file("probe.qti"), older);
          ASSERT_EQ(::stat(dir.file("probe.qti").c_str(), &olderFile), 0);
        }
      }
      if (place.point != Point::renamed) {
        ASSERT_TRUE(stopped) << "every conversion ended before the point";
      }
      if (stopped) {
        EXPECT_TRUE(WIFSIGNALED(r.waitStatus) && WTERMSIG(r.waitStatus) == signal) << r.how();
      }
      EXPECT_TRUE(temporaries(dir).empty());
      EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");
      if (place.point == Point::renamed) {
        EXPECT_TRUE(readFile(dir.file("probe.qti")) == project) << "the new project is not whole";
      } else {
        EXPECT_EQ(readFile(dir.file("probe.qti")), older);
      }
    }
  }
}

// A signal ignored by the caller (nohup) stays ignored: the conversion goes
// on to the end.
TEST(Process, IgnoredSignalLetsTheConversionFinish) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), measurement(200000));
  Invocation call({"probe.VIR"});
  call.ignoredSignal = SIGHUP;
  bool stopped = false;
  for (int attempt = 0; attempt < 3 && !stopped; ++attempt) {
    Child child(dir.path(), call);
    ASSERT_TRUE(child.started());
    const std::string temporary = dir.file("probe.qti." + std::to_string(child.pid()) + "-0.tmp");
    stopped = child.stopWhen([&] { return ::access(temporary.c_str(), F_OK) == 0; });
    if (stopped) child.interrupt(SIGHUP);
    Outcome r = child.finish();
    EXPECT_EQ(r.status(), 0) << r.how();
  }
  EXPECT_TRUE(stopped) << "every conversion ended before its write";
  std::string project = readFile(dir.file("probe.qti"));
  ASSERT_GE(project.size(), 8u);
  EXPECT_EQ(project.substr(project.size() - 8), "</log>\r\n");
  EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");
}

TEST(Process, ConsoleBytes) {
  TempDir dir;
  Outcome usage = runTool(dir.path(), Invocation({"a", "b"}));
  EXPECT_EQ(usage.status(), 2) << usage.how();
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err, "Aufruf: kanwand [quelldatei]\n");

  Outcome none = runTool(dir.path(), Invocation({}, ""));
  EXPECT_EQ(none.status(), 1) << none.how();
  EXPECT_EQ(none.out, "Bitte geben Sie den Namen der Quelldatei an: ");
  EXPECT_EQ(none.err, "Keine Quelldatei angegeben!\n");
  EXPECT_EQ(dir.listing(), "");
}

}  // namespace
}  // namespace kanwand
