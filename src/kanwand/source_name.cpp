#include "kanwand/source_name.h"

namespace kanwand {

std::string completeSourceName(std::string name) {
  std::size_t len = name.size();
  bool dotBeforeExtension = len >= 4 && name[len - 4] == '.';
  bool endsInR = len >= 1 && name[len - 1] == 'R';
  if (!dotBeforeExtension && !endsInR) name += ".VIR";
  return name;
}

}  // namespace kanwand
