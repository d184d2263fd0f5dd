// One run of the tool: from the command line to the exit status.
#pragma once

#include <istream>
#include <ostream>

namespace kanwand {

struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// Takes the measurement file's name from the only argument or, without one,
// from a prompt; prints the report and writes the project file beside the
// measurement file. Returns the exit status: 0 after a conversion, 1 when
// no name was entered, 2 for every other failure, each reported by one line
// on the error stream.
int runKanwand(int argc, const char* const* argv, Console console);

}  // namespace kanwand
