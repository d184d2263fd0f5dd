// The built tool as a child process on Windows, interrupted by Ctrl-C from
// its console. Sending a console event needs a console: under wine that is
// there only when wine runs in a terminal (.ci/windows.sh runs this program
// under `script` for that, with KANWAND_CONSOLE_REQUIRED set); without one
// the test is skipped.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../temp_dir.h"

namespace kanwand {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The exit code of a process ended by Ctrl-C: Windows' own; wine ends it
// with 0.
DWORD interruptedExitCode() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  return wine ? 0 : static_cast<DWORD>(STATUS_CONTROL_C_EXIT);
}

// This process stays: the events it sends reach it too.
BOOL WINAPI stay(DWORD) { return TRUE; }

// kanwand.exe stands in the build folder, one above this test program.
std::string toolPath() {
  char self[MAX_PATH];
  DWORD size = GetModuleFileNameA(nullptr, self, MAX_PATH);
  return (fs::path(std::string(self, size)).parent_path().parent_path() / "kanwand.exe").string();
}

std::string measurement(int channels) {
  std::string text = std::to_string(channels) + "\r\n";
  for (int i = 0; i < channels; ++i) text += "100\r\n";
  for (const char* line : {"1", "2", "3", "4", "280", "299", "7", "8", "9", "10", "15.12.2026", "t2", "t3", "t4",
                           "t5", "C 1s Region", "Probe"}) {
    text += std::string(line) + "\r\n";
  }
  return text;
}

TEST(ConsoleEvent, CtrlCWhileWritingRemovesTheTemporaryFile) {
  ASSERT_TRUE(SetConsoleCtrlHandler(stay, TRUE));
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    DWORD error = GetLastError();
    if (std::getenv("KANWAND_CONSOLE_REQUIRED") != nullptr) FAIL() << "no console to send Ctrl-C in (error " << error << ")";
    GTEST_SKIP() << "no console to send Ctrl-C in (error " << error << ")";
  }
  TempDir dir;
  writeFile(dir.file("probe.VIR"), measurement(200000));
  const std::string older = "QtiPlot 0.8.6 project file \r\n(an older project)\r\n";

  // A conversion that ends before the event reaches it is tried again.
  bool interrupted = false;
  for (int attempt = 0; attempt < 3 && !interrupted; ++attempt) {
    writeFile(dir.file("probe.qti"), older);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = start.hStdOutput = start.hStdError = nul;
    PROCESS_INFORMATION child{};
    std::string tool = toolPath();
    std::string commandLine = "kanwand probe.VIR";
    ASSERT_TRUE(CreateProcessA(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               dir.path().string().c_str(), &start, &child))
        << tool;
    CloseHandle(nul);
    const std::string temporary = dir.file("probe.qti." + std::to_string(child.dwProcessId) + "-0.tmp");
    while (WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT &&
           GetFileAttributesA(temporary.c_str()) == INVALID_FILE_ATTRIBUTES) {
      SwitchToThread();
    }
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    // No temporary file; the older project as it was, or a new one whole.
    EXPECT_EQ(dir.listing(), "probe.VIR\nprobe.qti\n");
    const std::string project = readFile(dir.file("probe.qti"));
    interrupted = project == older;
    if (interrupted) {
      EXPECT_EQ(exitCode, interruptedExitCode());
    } else {
      EXPECT_EQ(exitCode, 0u);
      ASSERT_GE(project.size(), 8u);
      EXPECT_EQ(project.substr(project.size() - 8), "</log>\r\n");
    }
  }
  EXPECT_TRUE(interrupted) << "every conversion ended before the event reached it";
}

}  // namespace
}  // namespace kanwand
