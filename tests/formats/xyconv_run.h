// Runs xyconv, the independent reader the conversions are checked against.
#pragma once

#include <cstdio>
#include <string>

namespace kanwand::testing {

// What `xyconv -t <type> <file> -` prints, standard error included; sets
// `error` where xyconv cannot be started or fails.
inline std::string runXyconv(const std::string& type, const std::string& file, std::string& error) {
  std::string command = std::string(KANWAND_XYCONV) + " -t " + type + " '" + file + "' - 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    error = "cannot start " + command;
    return {};
  }
  std::string output;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
  if (pclose(pipe) != 0) error = command + " failed: " + output;
  return output;
}

}  // namespace kanwand::testing
