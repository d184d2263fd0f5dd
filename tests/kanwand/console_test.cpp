#include "kanwand/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kanwand/driver.h"

namespace kanwand {
namespace {

TEST(Console, WritesUtf8OnlyToAUtf8Terminal) {
  struct Case {
    bool terminal;
    const char* codeset;
    bool utf8;
  };
  const Case cases[] = {
      // terminal  codeset            utf8
      {true, "UTF-8", true},
      {true, "utf8", true},
      {true, "UTF8", true},
      {false, "UTF-8", false},
      {true, "ANSI_X3.4-1968", false},
      {true, "ISO-8859-1", false},
      {true, "ISO-8859-15", false},
      {true, "", false},
      {true, "UTF-16", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writesUtf8(c.terminal, c.codeset), c.utf8) << c.terminal << " " << c.codeset;
  }
}

TEST(Console, CodesetOfLocaleName) {
  const std::pair<std::string, std::string> cases[] = {
      {"C.UTF-8", "UTF-8"},         {"de_DE.UTF-8", "UTF-8"}, {"de_DE.utf8@euro", "utf8"},
      {"de_DE.ISO-8859-1", "ISO-8859-1"}, {"de_DE@euro", ""},     {"C", ""},
      {"POSIX", ""},                {"", ""},
  };
  for (const auto& [name, codeset] : cases) EXPECT_EQ(codesetOfLocaleName(name), codeset) << name;
}

// A target that counts its flushes.
class Target : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return 0;
  }
};

// Texts come in pieces; a UTF-8 sequence split between two of them stays
// whole, and a flush passes on what is held and flushes the target, as a
// prompt needs.
TEST(Console, BufferConvertsWholeLinesAndFlushes) {
  Target target;
  const std::string line = "Die Datei M\xC3\xBCller.VIR kann nicht ge\xC3\xB6" "ffnet werden.\n";
  const std::string prompt = "Bitte geben Sie den Namen der Quelldatei an (\xC3\xA4): ";
  {
    Utf8ConsoleBuffer buffer(&target);
    std::ostream out(&buffer);
    out << "Die Datei M\xC3";
    out << "\xBCller.VIR kann nicht ge\xF6" "ffnet werden." << '\n';
    EXPECT_EQ(target.str(), line);
    out << "Bitte geben Sie den Namen der Quelldatei an (\xE4): " << std::flush;
    EXPECT_EQ(target.flushes, 1);
    EXPECT_EQ(target.str(), line + prompt);
    out << "Kan\xE4le";
  }
  // What is held when the buffer ends is passed on.
  EXPECT_EQ(target.str(), line + prompt + "Kan\xC3\xA4le");
}

// The run as a UTF-8 terminal sees it, and the same run into files, whose
// bytes stay Latin-1.
TEST(Console, RunOnUtf8StreamsAndOnOthers) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    std::istringstream in("fehlt\n");
    std::ostringstream outBytes, errBytes;
    int status = 0;
    {
      ConsoleStream out(outBytes, utf8), err(errBytes, utf8);
      const char* argv[] = {"kanwand"};
      status = runKanwand(1, argv, {in, out, err});
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(outBytes.str(), "Bitte geben Sie den Namen der Quelldatei an: ");
    EXPECT_EQ(errBytes.str(), utf8 ? "Die Datei fehlt.VIR kann nicht ge\xC3\xB6" "ffnet werden.\n"
                                   : "Die Datei fehlt.VIR kann nicht ge\xF6" "ffnet werden.\n");
  }
}

}  // namespace
}  // namespace kanwand
