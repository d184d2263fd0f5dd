#include "kanwand/report.h"

#include "project/number_text.h"

namespace kanwand {

// Latin-1 bytes are written as escapes; a string break follows each one so
// that a following letter a-f cannot join the escape.

std::string formatReport(const std::string& sourceName, const Measurement& m) {
  const std::string rule(60, '-');
  const std::string indent(15, ' ');
  std::string r;
  r += rule + "\n";
  r += "In der Datei " + sourceName + " sind folgende Messdaten enthalten:\n";
  r += indent + m.description1() + "\n";
  r += indent + m.description2() + "\n";
  r += "Es wurden " + intText(m.channels) + " Kan\xE4" "le gemessen zwischen " +
       floatText(m.startEnergy()) + " eV und " + floatText(m.endEnergy()) + " eV.\n";
  r += "Messung erfolgte am " + m.date() + "\n";
  r += rule + "\n";
  return r;
}

std::string channelCountError(const std::string& sourceName, std::int32_t channels) {
  if (channels < kMinChannels) {
    return "Die Datei " + sourceName + " enth\xE4" "lt zu wenige Kan\xE4" "le (" + intText(channels) +
           ", mindestens " + intText(kMinChannels) + ").";
  }
  if (channels > kMaxChannels) {
    return "Die Datei " + sourceName + " enth\xE4" "lt zu viele Kan\xE4" "le (" + intText(channels) +
           ", h\xF6" "chstens " + intText(kMaxChannels) + ").";
  }
  return {};
}

std::string openError(const std::string& sourceName) {
  return "Die Datei " + sourceName + " kann nicht ge\xF6" "ffnet werden.";
}

std::string readError(const std::string& sourceName) {
  return "Die Datei " + sourceName + " kann nicht gelesen werden.";
}

std::string writeError(const std::string& projectName) {
  return "Die Datei " + projectName + " kann nicht geschrieben werden.";
}

std::string overwriteError(const std::string& projectName) {
  return "Die Projektdatei " + projectName + " w\xFC" "rde die Quelldatei \xFC" "berschreiben.";
}

}  // namespace kanwand
