#include "project/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kanwand {

// Placeholder until the fast formatter lands: the reference formatting.
char* formatFloat(char* out, float v) {
  if (std::isnan(v)) {
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  int len = std::snprintf(out, kMaxNumberText, "%g", static_cast<double>(v));
  return out + len;
}

char* formatInt(char* out, std::int64_t v) {
  int len = std::snprintf(out, kMaxNumberText, "%lld", static_cast<long long>(v));
  return out + len;
}

std::string floatText(float v) {
  char buf[kMaxNumberText];
  return std::string(buf, formatFloat(buf, v));
}

std::string intText(std::int64_t v) {
  char buf[kMaxNumberText];
  return std::string(buf, formatInt(buf, v));
}

}  // namespace kanwand
