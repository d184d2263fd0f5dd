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

// A report without its blocks on the composition, as it was before them.
inline std::string withoutComposition(std::string report) {
  const std::string rule(60, '-');
  const std::string start = rule + "\nZusammensetzung in Atom-%";
  for (std::size_t at = report.find(start); at != std::string::npos; at = report.find(start, at)) {
    const std::size_t end = report.find("\n" + rule + "\n", at + start.size());
    report.erase(at, end == std::string::npos ? std::string::npos : end + rule.size() + 2 - at);
  }
  return report;
}

// A project without the folder "Zusammensetzung", as it was before it: its
// windows not counted, the folder after it shown on opening.
inline std::string withoutCompositionFolder(std::string project) {
  const std::size_t at = project.find("<folder>\tZusammensetzung\t");
  if (at == std::string::npos) return project;
  const std::size_t end = project.find("</folder>\r\n", at) + 11;
  const std::string folder = project.substr(at, end - at);
  project.erase(at, end - at);
  std::size_t windows = 0;
  for (const char* tag : {"<table>\r\n", "<multiLayer>"}) {
    for (std::size_t p = folder.find(tag); p != std::string::npos; p = folder.find(tag, p + 1)) ++windows;
  }
  const std::size_t count = project.find("<windows>\t") + 10;
  const std::size_t countEnd = project.find("\r\n", count);
  project.replace(count, countEnd - count, std::to_string(std::stoul(project.substr(count, countEnd - count)) - windows));
  const std::size_t next = project.find("<folder>\t");
  if (next != std::string::npos) project.insert(project.find("\r\n", next), "\tcurrent");
  return project;
}

}  // namespace kanwand::testing
