#include "kanwand/source_name.h"

namespace kanwand {

namespace {

// An XY export of SpecsLab, whose ending is neither ".VIR" nor three letters.
bool endsInXy(const std::string& name) {
  std::size_t len = name.size();
  return len >= 3 && name[len - 3] == '.' && (name[len - 2] == 'x' || name[len - 2] == 'X') &&
         (name[len - 1] == 'y' || name[len - 1] == 'Y');
}

}  // namespace

std::string completeSourceName(std::string name) {
  if (endsInXy(name)) return name;
  std::size_t len = name.size();
  bool dotBeforeExtension = len >= 4 && name[len - 4] == '.';
  bool endsInR = len >= 1 && name[len - 1] == 'R';
  if (!dotBeforeExtension && !endsInR) name += ".VIR";
  return name;
}

}  // namespace kanwand
