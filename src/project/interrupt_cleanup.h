// Removing a temporary file when the process is interrupted while it exists.
//
// An interruption is what ends a console program from outside: on Linux the
// signals INT, TERM, HUP, QUIT and PIPE; on Windows the console's Ctrl-C,
// Ctrl-Break, close, logoff and shutdown events. While a file is armed, the
// interruption removes it and the process then ends exactly as it would have
// without us (by the same signal, so a shell sees 128+n). A signal that is
// ignored (nohup, a background job) or has a handler of its own is left so.
//
// The handlers may run on any thread, also while the armed name is in use,
// so they only unlink a name prepared beforehand. One file is armed at a
// time in a process.
#pragma once

#include <string>

namespace kanwand {

class InterruptCleanup {
 public:
  // Installs the handlers; the destructor puts back what was there.
  InterruptCleanup();
  ~InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

  // From now on an interruption removes the file `name`, whether it exists
  // yet or not. False, and nothing armed, for a name too long to be held
  // (longer than any the file system takes).
  bool arm(const std::string& name);

  // Ends the removal. False when an interruption has already taken the name:
  // the process is then ending, and the caller must neither go on nor report
  // anything (awaitInterruption).
  bool disarm();

  // Whether the name is still armed: false once an interruption has taken it.
  bool stillArmed() const;
};

// Creates the new file `name` for writing, in binary mode, such that an
// interruption can remove it while it is open. Returns its descriptor, or -1
// with errno set (EEXIST when the file exists).
int createRemovableFile(const char* name);

// Waits for the interruption that took the armed name to end the process.
[[noreturn]] void awaitInterruption();

// What an interruption does first: removes the armed file and disarms.
// Returns whether a file was armed.
bool removeArmedFile();

#ifdef _WIN32
// The console control handler (a HandlerRoutine): removes the armed file and
// returns FALSE, so that the next handler, in the end the system's own, ends
// the process as usual.
int __stdcall onConsoleEvent(unsigned long event);
#endif

}  // namespace kanwand
