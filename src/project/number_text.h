// Number text shared by the console report and the project file: integers in
// decimal, floats as the C library's printf("%g") writes the float widened to
// double (six significant digits, "C" locale), with two exponent digits on
// every platform and "nan" for every NaN whatever its sign bit.
#pragma once

#include <cstdint>
#include <string>

namespace kanwand {

// The room formatFloat and formatInt need at out: the text and the scratch
// bytes their fixed-size copies may write past its end.
inline constexpr int kMaxNumberText = 24;

// Writes the text of v at out and returns the end of it; out needs
// kMaxNumberText bytes. No terminating zero is written.
char* formatFloat(char* out, float v);
char* formatInt(char* out, std::int64_t v);

std::string floatText(float v);
std::string intText(std::int64_t v);

}  // namespace kanwand
