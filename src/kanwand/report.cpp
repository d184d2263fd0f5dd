/*
 * Builds the German texts of a run as Latin-1 strings: help, version, report blocks and error
 * messages. Nothing is printed here; the caller chooses the stream. The formatReport overloads all
 * end in the one that takes ReportFields, which lays out a single block, so a file of spectra
 * gives one block per spectrum, joined in file order. channelCountError answers with an empty
 * string when there is nothing to object to, and the caller takes that as leave to convert.
 */
#include "kanwand/report.h"

#include <vector>

#include "base/file_text.h"
#include "base/numeric.h"
#include "project/number_text.h"
#include "project/spectrum_names.h"

namespace kanwand {

// Latin-1 bytes are written as escapes; a string break follows each one so
// that a following letter a-f cannot join the escape.

// KANWAND_VERSION comes from the build: the project's version.
const std::string_view helpText =
    "Aufruf: kanwand [quelldatei]\n"
    "\n"
    "Liest eine Messdatei eines Energiespektrums (.VIR, VAMAS, SPECS XY,\n"
    "Scienta SES, Igor, PHI MultiPak), gibt einen kurzen Bericht dar\xFC" "ber aus\n"
    "und schreibt daneben ein QtiPlot-0.8.6-Projekt: probe.VIR ergibt probe.qti.\n"
    "Ein Name ohne Endung erh\xE4" "lt .VIR; ohne Namen fragt kanwand nach ihm.\n"
    "Eine Datei, deren Name mit - beginnt, wird mit ihrem Pfad genannt: ./-x.VIR\n"
    "\n"
    "  -h, --help   diese Hilfe\n"
    "  --version    die Version\n"
    "\n"
    "Status: 0 nach der Umwandlung, 1 ohne Namen, 2 bei einem Fehler.\n";

// KANWAND_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
const std::string_view versionText = "kanwand " KANWAND_VERSION "\n";

// Lays out one block between two rules of 60 dashes, with both descriptions indented by 15 spaces.
std::string formatReport(const std::string& sourceName, const ReportFields& fields) {
  const std::string rule(60, '-');
  const std::string indent(15, ' ');
  std::string r;
  r += rule + "\n";
  r += "In der Datei " + sourceName + " sind folgende Messdaten enthalten:\n";
  r += indent;
  r += fields.description1;
  r += "\n" + indent;
  r += fields.description2;
  r += "\nEs wurden " + intText(fields.channels) + " Kan\xE4" "le gemessen zwischen " +
       floatText(fields.startEnergy) + " eV und " + floatText(fields.endEnergy) + " eV.\n";
  // Inserted as it is, so it must bring its own line end, as areaLine does; an empty text leaves
  // no gap.
  r += fields.afterChannels;
  r += "Messung erfolgte am ";
  r += fields.date;
  r += "\n" + rule + "\n";
  return r;
}

// Gives no afterChannels text, so the block of a single measurement has no line on the area.
std::string formatReport(const std::string& sourceName, const Measurement& m) {
  return formatReport(sourceName, {m.description1(), m.description2(), m.channels, m.startEnergy(),
                                   m.endEnergy(), m.date()});
}

// For callers without background fits: the empty list doesn't match the number of spectra, so the
// area lines are left out.
std::string formatReport(const std::string& sourceName, const SpectrumFile& file) {
  return formatReport(sourceName, file, {});
}

std::string formatReport(const std::string& sourceName, const SpectrumFile& file, std::span<const ShirleyFit> fits) {
  std::vector<std::string> names = spectrumNames(file);
  // Areas are printed for all spectra or for none. fits[i] must belong to spectrum i, the order in
  // which makeSpectrumTables fills the list.
  const bool areas = fits.size() == file.spectra.size();
  std::string r;
  for (std::size_t i = 0; i < file.spectra.size(); ++i) {
    const Spectrum& s = file.spectra[i];
    std::string date = dateText(s.year, s.month, s.day);
    std::string area = areas ? areaLine(fits[i]) : std::string();
    // The file's texts as the project shows them, in Latin-1.
    const std::string name = reportText(names[i]);
    const std::string description = reportText(s.description);
    // Takes only the point count and end energies stored in the spectrum: in a run, its energies
    // and counts have already moved into the tables by now.
    r += formatReport(sourceName, {name, description, s.points, s.firstEnergy, s.lastEnergy, date, area});
  }
  return r;
}

// The area is given even when the fit has not settled; the note in parentheses then qualifies it.
std::string areaLine(const ShirleyFit& fit) {
  return "Die Fl\xE4" "che \xFC" "ber dem Shirley-Untergrund betr\xE4" "gt " + floatText(narrow(fit.area)) +
         (fit.settled ? ".\n" : " (Untergrund nicht eingeschwungen).\n");
}

// The lower limit applies to each spectrum, and the first one too short is reported with its own
// count. The upper limit applies to the sum, so spectra that would each fit can be refused
// together. A file without spectra counts as 0 channels.
std::string channelCountError(const std::string& sourceName, const SpectrumFile& file) {
  if (file.spectra.empty()) return channelCountError(sourceName, 0);
  for (const Spectrum& b : file.spectra) {
    if (b.points < kMinChannels) return channelCountError(sourceName, b.points);
  }
  return channelCountError(sourceName, file.totalPoints);
}

// A line number of 0 or less means that no line is known, and the message then leaves it out. Kind
// none gives an empty text.
std::string formatError(const std::string& sourceName, std::string_view format, const ReadError& error) {
  const std::string kind(format);
  switch (error.kind) {
    case ReadError::Kind::none:
      break;
    case ReadError::Kind::format:
      if (error.line <= 0) return "Die Datei " + sourceName + " ist keine lesbare " + kind + "-Datei.";
      return "Die Datei " + sourceName + " ist keine lesbare " + kind + "-Datei (Zeile " + intText(error.line) +
             ").";
    case ReadError::Kind::unsupported: {
      // The text comes from the file; the message stays one line.
      std::string what;
      for (char c : error.what) {
        if (c != '\r' && c != '\t') what += c;
      }
      return "Die Datei " + sourceName + " enth\xE4" "lt " + kind + "-Daten, die nicht umgerechnet werden k\xF6" "nnen (" +
             what + ").";
    }
  }
  return {};
}

// Both limits are themselves allowed: a count equal to kMinChannels or kMaxChannels gives the
// empty string.
std::string channelCountError(const std::string& sourceName, std::int64_t channels) {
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

// Differs from openError in that the file did open but reading it failed; the run then gives no
// report on the part it got.
std::string readError(const std::string& sourceName) {
  return "Die Datei " + sourceName + " kann nicht gelesen werden.";
}

// Takes the name of the project, not that of the source file as the messages above do.
std::string writeError(const std::string& projectName) {
  return "Die Datei " + projectName + " kann nicht geschrieben werden.";
}

// Used when source and project turn out to be the same file; the run stops with it before anything
// is computed for a single measurement or saved for either kind of file.
std::string overwriteError(const std::string& projectName) {
  return "Die Projektdatei " + projectName + " w\xFC" "rde die Quelldatei \xFC" "berschreiben.";
}

}  // namespace kanwand
