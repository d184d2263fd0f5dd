// The tool run in the test's process, its console taken as strings.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "kanwand/driver.h"

namespace kanwand::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// runKanwand with `args` as its command line (the tool's name first) and
// `input` as what the user types.
inline Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  int status = runKanwand(static_cast<int>(argv.size()), argv.data(), {in, out, err});
  return {status, out.str(), err.str()};
}

// The tool converting one file, as `kanwand FILE`.
inline Outcome run(const std::string& source) { return run({"kanwand", source}); }

}  // namespace kanwand::testing
