#include "project/interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kanwand {

namespace {

// Held in static storage, so that a handler touches no memory that another
// thread could free or move. Every path the file systems take is shorter.
constexpr std::size_t kNameCapacity = 4096;
char armedName[kNameCapacity];
// Set once the name is complete; a handler takes the name by clearing it, so
// that only one of handler and disarm() can have it.
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler needs a lock-free flag");

#ifndef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)];

extern "C" void onSignal(int signal) {
  int savedErrno = errno;
  removeArmedFile();
  // The signal stays blocked until this handler returns; then it is
  // delivered again with its default action and ends the process.
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  errno = savedErrno;
}
#endif

}  // namespace

bool removeArmedFile() {
  if (!armed.exchange(false)) return false;
#ifdef _WIN32
  DeleteFileA(armedName);
#else
  unlink(armedName);
#endif
  return true;
}

#ifdef _WIN32

int __stdcall onConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The file may be open on the writing thread: it is opened shared for
      // deletion, and goes when the process ends and closes it.
      removeArmedFile();
      break;
    default:
      break;
  }
  return FALSE;
}

// Shared for deletion: a console event is handled on a thread of its own
// while the file may be open here.
int createRemovableFile(const char* name) {
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    return -1;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

InterruptCleanup::InterruptCleanup() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

InterruptCleanup::~InterruptCleanup() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

[[noreturn]] void awaitInterruption() {
  for (;;) Sleep(INFINITE);
}

#else

int createRemovableFile(const char* name) { return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

InterruptCleanup::InterruptCleanup() {
  struct sigaction action{};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    installed[i] = false;
    if (sigaction(kSignals[i], nullptr, &previous[i]) != 0) continue;
    // Ignored by whoever started us (nohup, a background job), or handled
    // by someone else: stays so.
    if ((previous[i].sa_flags & SA_SIGINFO) != 0 || previous[i].sa_handler != SIG_DFL) continue;
    installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

InterruptCleanup::~InterruptCleanup() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed[i]) sigaction(kSignals[i], &previous[i], nullptr);
  }
}

[[noreturn]] void awaitInterruption() {
  for (;;) pause();
}

#endif

bool InterruptCleanup::arm(const std::string& name) {
  if (name.size() >= kNameCapacity) return false;
  std::memcpy(armedName, name.c_str(), name.size() + 1);
  armed.store(true);
  return true;
}

bool InterruptCleanup::disarm() { return armed.exchange(false); }

bool InterruptCleanup::stillArmed() const { return armed.load(); }

}  // namespace kanwand
