/*
 * Compares the German report and error texts with expected strings in which umlauts are single
 * Latin-1 bytes. One test checks the area sentence alone and then inside a report, where fits[i]
 * belongs to spectra[i]; the other checks the messages for unreadable, unsupported or wrongly
 * sized files. The errors come back as text, and an empty string means there is nothing to object
 * to.
 */
#include "kanwand/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kanwand {
namespace {

TEST(AreaLine, SettledOrNot) {
  // Literals are split because a hex escape swallows every hex digit after it: unsplit, \xE4che
  // would take in the c.
  const std::string text = "Die Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund betr\xE4" "gt ";
  // Six significant digits: 614506.25 gives 614506, and the dot is the sentence's full stop.
  EXPECT_EQ(areaLine({true, 614506.25}), text + "614506.\n");
  EXPECT_EQ(areaLine({true, -79.12214}), text + "-79.1221.\n");
  EXPECT_EQ(areaLine({false, 1.5e9}), text + "1.5e+09 (Untergrund nicht eingeschwungen).\n");
  EXPECT_EQ(areaLine({true, NAN}), text + "nan.\n");

  // In each spectrum's block, right after the line of the channels.
  SpectrumFile file;
  file.spectra.resize(2);
  file.spectra[0].name = "C 1s";
  file.spectra[1].name = "O 1s";
  const ShirleyFit fits[] = {{true, 2.0}, {false, 3.0}};
  std::string report = formatReport("a.vms", file, fits);
  EXPECT_NE(report.find("Kan\xE4" "le gemessen zwischen 0 eV und 0 eV.\n" + text + "2.\nMessung erfolgte am unbekannt\n"),
            std::string::npos);
  EXPECT_NE(report.find(text + "3 (Untergrund nicht eingeschwungen).\nMessung"), std::string::npos);
  EXPECT_EQ(formatReport("a.vms", file).find(text), std::string::npos);
}

TEST(VamasMessages, Texts) {
  EXPECT_EQ(formatError("a.vms", "VAMAS", {ReadError::Kind::format, 17, {}}),
            "Die Datei a.vms ist keine lesbare VAMAS-Datei (Zeile 17).");
  // The tab and carriage return in the detail are dropped, keeping the message on one line.
  EXPECT_EQ(formatError("a.vms", "VAMAS", {ReadError::Kind::unsupported, 9, "Technik AES\tdiff\r"}),
            "Die Datei a.vms enth\xE4" "lt VAMAS-Daten, die nicht umgerechnet werden k\xF6" "nnen (Technik AESdiff).");
  // A format not read by lines names none.
  EXPECT_EQ(formatError("a.spe", "PHI-MultiPak", {ReadError::Kind::format, 0, {}}),
            "Die Datei a.spe ist keine lesbare PHI-MultiPak-Datei.");

  // The first block of too few points, else the points of all blocks.
  SpectrumFile file;
  file.spectra.resize(3);
  file.spectra[0].points = 60000000;
  file.spectra[1].points = 40000001;
  file.spectra[2].points = 4;
  file.totalPoints = 100000005;
  // The total is over the limit too, but the short block is reported first.
  EXPECT_EQ(channelCountError("a.vms", file), "Die Datei a.vms enth\xE4" "lt zu wenige Kan\xE4" "le (4, mindestens 5).");
  file.spectra[2].points = 5;
  file.totalPoints = 100000006;
  EXPECT_EQ(channelCountError("a.vms", file),
            "Die Datei a.vms enth\xE4" "lt zu viele Kan\xE4" "le (100000006, h\xF6" "chstens 100000000).");
  file.spectra[1].points = 40000000;
  // Exactly 100000000 still passes. totalPoints decides, not the sum of the blocks, which is
  // 100000005 here.
  file.totalPoints = 100000000;
  EXPECT_EQ(channelCountError("a.vms", file), "");
}

}  // namespace
}  // namespace kanwand
