// The built tool on a pseudo-terminal, as `script` (util-linux, Debian's
// bsdutils) gives it one: the bytes a terminal gets under a UTF-8 locale and
// under others, and those that files get meanwhile.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../temp_dir.h"

namespace kanwand {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct Session {
  int status = -1;       // the tool's exit status, as script passes it on
  std::string terminal;  // what the terminal got, its line ends as CR LF
};

// Runs the shell command `command` on a terminal of its own in `dir`, with
// `locale` (such as "LANG=C.UTF-8") as its only locale variables and `input`
// typed in.
Session onTerminal(const TempDir& dir, const std::string& locale, const std::string& command,
                   const std::string& input = "") {
  writeFile(dir.file("terminal.in"), input);
  const std::string toolDir = fs::path(KANWAND_TOOL).parent_path().string();
  std::string keep;
  for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(variable)) keep += std::string(" ") + variable + "='" + value + "'";
  }
  const std::string line = "cd '" + dir.path().string() + "' && env -i PATH='" + toolDir + ":/usr/bin:/bin'" + keep +
                           " " + locale + " script -q -e -c \"" + command +
                           "\" /dev/null <terminal.in >terminal.out 2>terminal.err";
  Session session;
  const int result = std::system(line.c_str());
  session.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  session.terminal = readFile(dir.file("terminal.out"));
  EXPECT_EQ(readFile(dir.file("terminal.err")), "") << line;
  for (const char* name : {"terminal.in", "terminal.out", "terminal.err"}) fs::remove(dir.file(name));
  return session;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::string source(const std::string& name) { return readFile(std::string(KANWAND_SOURCE_DIR) + "/" + name); }

// The sample's report: its Latin-1 bytes, and as a UTF-8 terminal shows it.
const std::string kReport = source("tests/golden/probe.report");
const std::string kMissing = "Die Datei fehlt.VIR kann nicht ge\xF6" "ffnet werden.\n";
const std::string kMissingUtf8 = "Die Datei fehlt.VIR kann nicht ge\xC3\xB6" "ffnet werden.\n";

std::string utf8Report() {
  std::string report = kReport;
  report.replace(report.find("Kan\xE4le"), 6, "Kan\xC3\xA4le");
  return report;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Which locales make a terminal UTF-8: the character type category as the
// C library picks it (LC_ALL before LC_CTYPE before LANG), a UTF-8 locale
// whether installed here or not; the number category has no say.
TEST(Terminal, ReportAndMessageUnderLocales) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  const Case cases[] = {
      // locale variables                          utf8
      {"LANG=C.UTF-8", true},
      {"LANG=C", false},
      {"", false},
      {"LANG=de_DE.UTF-8", true},
      {"LANG=de_DE.ISO-8859-1", false},
      {"LANG=de_DE@euro", false},
      {"LC_ALL=C LANG=C.UTF-8", false},
      {"LC_CTYPE=C.UTF-8 LANG=C", true},
      {"LC_ALL=C.UTF-8 LC_CTYPE=C", true},
      {"LC_NUMERIC=de_DE.UTF-8 LANG=C", false},
  };
  TempDir dir;
  writeFile(dir.file("probe.VIR"), source("examples/probe.VIR"));
  std::string project;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    Session report = onTerminal(dir, c.locale, "kanwand probe");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.terminal, crlf(c.utf8 ? utf8Report() : kReport));
    // The project is the same under every locale.
    if (project.empty()) project = readFile(dir.file("probe.qti"));
    EXPECT_EQ(readFile(dir.file("probe.qti")), project);

    Session missing = onTerminal(dir, c.locale, "kanwand fehlt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.terminal, crlf(c.utf8 ? kMissingUtf8 : kMissing));
  }
  EXPECT_EQ(project.substr(0, 16), "QtiPlot 0.8.6 pr");
}

// Files and pipes keep the Latin-1 bytes while the terminal beside them
// gets UTF-8, stream by stream.
TEST(Terminal, FilesKeepTheirBytes) {
  TempDir dir;
  writeFile(dir.file("probe.VIR"), source("examples/probe.VIR"));
  Session toFile = onTerminal(dir, "LANG=C.UTF-8", "kanwand probe >report.txt");
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.terminal, "");
  EXPECT_EQ(readFile(dir.file("report.txt")), kReport);

  Session toPipe = onTerminal(dir, "LANG=C.UTF-8", "kanwand probe | cat >piped.txt");
  EXPECT_EQ(toPipe.terminal, "");
  EXPECT_EQ(readFile(dir.file("piped.txt")), kReport);

  Session errorToFile = onTerminal(dir, "LANG=C.UTF-8", "kanwand fehlt 2>error.txt");
  EXPECT_EQ(errorToFile.status, 2);
  EXPECT_EQ(errorToFile.terminal, "");
  EXPECT_EQ(readFile(dir.file("error.txt")), kMissing);

  // The report on the terminal, the message into a file, and the reverse.
  writeFile(dir.file("kurz.VIR"), "3\r\n1\r\n2\r\n3\r\n");
  Session split = onTerminal(dir, "LANG=C.UTF-8", "kanwand kurz 2>error.txt");
  EXPECT_EQ(split.status, 2);
  EXPECT_TRUE(contains(split.terminal, "Es wurden 3 Kan\xC3\xA4le gemessen")) << split.terminal;
  EXPECT_EQ(readFile(dir.file("error.txt")), "Die Datei kurz.VIR enth\xE4lt zu wenige Kan\xE4le (3, mindestens 5).\n");
  split = onTerminal(dir, "LANG=C.UTF-8", "kanwand kurz >report.txt");
  EXPECT_EQ(split.terminal, crlf("Die Datei kurz.VIR enth\xC3\xA4lt zu wenige Kan\xC3\xA4le (3, mindestens 5).\n"));
  EXPECT_TRUE(contains(readFile(dir.file("report.txt")), "Es wurden 3 Kan\xE4le gemessen"));
}

// A file's own texts ("45°", a Latin-1 byte in a SpecsLab2 region), a file
// name in UTF-8 as the terminal gave it, and the answer to the prompt.
TEST(Terminal, FileTextsNamesAndPrompt) {
  TempDir dir;
  writeFile(dir.file("kinetic.xy"), source("tests/formats/specs_xy/specslab2_kinetic.xy"));
  Session utf8 = onTerminal(dir, "LANG=C.UTF-8", "kanwand kinetic.xy");
  EXPECT_EQ(utf8.status, 0);
  EXPECT_TRUE(contains(utf8.terminal, "O1s_XAS_45\xC2\xB0\r\n")) << utf8.terminal;
  Session latin1 = onTerminal(dir, "LANG=C", "kanwand kinetic.xy");
  EXPECT_TRUE(contains(latin1.terminal, "O1s_XAS_45\xB0\r\n")) << latin1.terminal;

  Session name = onTerminal(dir, "LANG=C.UTF-8", "kanwand M\xC3\xBCller");
  EXPECT_EQ(name.terminal, crlf("Die Datei M\xC3\xBCller.VIR kann nicht ge\xC3\xB6" "ffnet werden.\n"));

  // The terminal echoes the typed name whenever it arrives.
  Session prompted = onTerminal(dir, "LANG=C.UTF-8", "kanwand", "fehlt\n");
  EXPECT_EQ(prompted.status, 2);
  EXPECT_TRUE(contains(prompted.terminal, "Bitte geben Sie den Namen der Quelldatei an: ")) << prompted.terminal;
  EXPECT_TRUE(contains(prompted.terminal, crlf(kMissingUtf8))) << prompted.terminal;
}

}  // namespace
}  // namespace kanwand
