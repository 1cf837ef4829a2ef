/*
 * Composes the text reports that go with a telematic file, saves them and tells the user where
 * they are. Both reports open with the same ten lines from ReportHead and end with the employees
 * left out; between them stand either the totals or the problems that stopped the run. The text is
 * composed in code page 1252 and converted to UTF-8 as a whole just before writing, so strings
 * passed in must not be UTF-8 already. WriteTelematicReport saves first and then shows the
 * message, which depends on the outcome.
 */
#include "telematic/report.h"

#include <charconv>
#include <cmath>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"

namespace telematic {
namespace {

// Indexed by the number of the total, so entry 0 is a filler. The labels are padded to one width,
// which makes the figures start in the same column.
constexpr const char* kLabels[23] = {
    "",
    "Numero Dipendenti              ",
    "Totale Redditi                 ",
    "Ritenute Irpef Lav.dip.        ",
    "Addizionale Regionale          ",
    "Addizionale Regionale A.P.     ",
    "Addizionale Comunale A.P.      ",
    "Addizionale Comunale           ",
    "Addiz.Comunale Acc.Anno Success",
    "Importi trattenuti Ass.fiscale ",
    "Importi rimborsati Ass.fiscale ",
    "Totale detrazioni Irpef        ",
    "Bonus erogato                  ",
    "Redditi a Tassazione separata  ",
    "Redditi erogati da terzi       ",
    "Imponibile Previdenziale INPS  ",
    "TFR dell'anno erogato          ",
    "TFR di anni precedenti         ",
    "Ritenute Irpef TFR dell'anno   ",
    "Ritenute Irpef TFR anni preced.",
    "Rivalutazioni del TFR          ",
    "Compensi Collaboratori         ",
    "                 di cui Acconto",
};

// The order of printing, holding each number from 1 to 22 once. Total 22, the "di cui Acconto"
// line, has to come straight after total 7, the municipal surtax it is part of.
constexpr int kTotalOrder[22] = {1, 2, 3, 4, 7, 22, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 21, 16, 17, 18, 19, 20};

// Splits a system path at its last separator.
size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

}  // namespace

// The sign is set by hand in front of the digits of the absolute value: 1234.5 gives " 1234,5 ",
// -0.25 gives "-0,25 " and 1e15 gives " 1E+15 ". A NaN prints as " 0 " and minus infinity as "-0
// ".
std::string ReportNumber(double value) {
  if (value == 0) return " 0 ";  // also -0
  if (!std::isfinite(value)) return std::string(value < 0 ? "-" : " ") + "0 ";
  // At most 15 significant digits without trailing zeros, an exponent only for very large
  // or small values, "," as decimal separator whatever the machine's locale.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::general, 15);
  std::string digits(buffer, ec == std::errc() ? end : buffer);
  for (char& c : digits) {
    if (c == '.') c = ',';
    if (c == 'e') c = 'E';
  }
  return std::string(value < 0 ? "-" : " ") + digits + " ";
}

// Works in whole numbers throughout, so no rounding can creep in. For -5 the magnitude is 5, the
// euros 0 and the fraction 5, which gives "-0,05 ".
std::string ReportCents(std::int64_t cents) {
  const bool negative = cents < 0;
  // The magnitude as unsigned, so that the lowest value has one too.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  const std::uint64_t fraction = magnitude % 100;
  std::string text(negative ? "-" : " ");
  text += std::to_string(magnitude / 100);
  text += ',';
  // Tens and units are written separately so that a fraction below 10 keeps its leading zero.
  text += static_cast<char>('0' + fraction / 10);
  text += static_cast<char>('0' + fraction % 10);
  return text + " ";
}

namespace {

// Lines 1 to 10: the supply and its file.
std::string ReportHead(const ReportInputs& in) {
  // Stands in for a missing front page: its fields are empty strings, so the labels are still
  // printed and the head keeps its ten lines.
  static const FrontFields kNoFront{};
  const FrontFields& front = in.front ? *in.front : kNoFront;
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  line("   CERTIFICAZIONE UNICA/2019 LAVORO DIPENDENTE ANNO 2018");
  line(std::string(55, '-'));
  line("Certificazione      :" + in.cuCode);
  line("Sostituto           :" + front[5]);
  line("                    :" + front[6]);
  line("Codice fiscale      :" + front[3]);
  line("Tipologia fornitura :" + in.supplyKind);
  line("Protocollo n.1 Sost :" + front[42]);
  line("Protocollo n.2 Sost :" + front[43]);
  line("Percorso e nome file:" + in.filePath);
  return out;
}

// The live employees left out, under their own heading; nothing when there are none.
void AppendLeftOut(const ReportInputs& in, std::string& out) {
  // A null list and an empty one mean the same: no heading and no closing rule.
  if (!in.leftOut || in.leftOut->empty()) return;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  line("Dipendenti esclusi dal file telematico: " + std::to_string(in.leftOut->size()));
  line(std::string(56, '-'));
  for (const std::string& employee : *in.leftOut) line(employee);
  line(std::string(58, '-'));
}

}  // namespace

// The fixed part is 10 lines of head, 3 of heading, 22 totals and 1 rule, 36 in all. Without
// totals the figures print as zeros.
std::string TelematicReportText(const ReportInputs& in) {
  static const ReportTotals kNoTotals{};
  const ReportTotals& totals = in.totals ? *in.totals : kNoTotals;
  std::string out = ReportHead(in);
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  line(std::string(56, '-'));
  line("Dati utili alla quadratura della C.U. Telematica");
  line(std::string(56, '-'));
  for (int index : kTotalOrder) {
    const std::int64_t total = totals[static_cast<size_t>(index)];
    // Total 1 is a count and the others are cents, so the same stored 1250 would print as " 1250 "
    // for the employees but as " 12,50 " for an amount.
    line(std::string(kLabels[index]) + (index == 1 ? " " + std::to_string(total) + " " : ReportCents(total)));
  }
  line(std::string(58, '-'));
  AppendLeftOut(in, out);
  return out;
}

// Uses the head and the list of employees left out, but not `in.totals`, which may therefore be
// null here.
std::string CheckReportText(const ReportInputs& in, const std::vector<std::string>& problems) {
  std::string out = ReportHead(in);
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  line(std::string(56, '-'));
  line("Controllo prima della trasmissione: il file telematico NON e' stato creato");
  line("Dati non accettati: " + std::to_string(problems.size()));
  line(std::string(56, '-'));
  for (const std::string& problem : problems) line(problem);
  line(std::string(58, '-'));
  AppendLeftOut(in, out);
  return out;
}

bool WriteCheckReport(const ReportInputs& inputs, const std::vector<std::string>& problems,
                      const std::string& reportPath) {
  // A report is read in the desktop's text viewers: UTF-8, unlike the archives and the
  // telematic file, which stay in code page 1252.
  platform::OutputFile file(reportPath);
  // The chain stops at the first failure, so Commit is reached only after a complete write.
  return file && file.Write(platform::Cp1252ToUtf8(CheckReportText(inputs, problems))) && file.Commit();
}

// "C:\cu\dati\TCU5.019" becomes "C:\cu\dati\reptel_TCU5.txt". Without a separator the folder is
// empty and the result is a bare file name.
std::string ReportPathFor(std::string_view telematicPath) {
  size_t sep = LastSeparator(telematicPath);
  std::string_view folder = sep == std::string_view::npos ? std::string_view() : telematicPath.substr(0, sep + 1);
  std::string_view name = sep == std::string_view::npos ? telematicPath : telematicPath.substr(sep + 1);
  size_t dot = name.rfind('.');
  // The dot is looked for in the name alone, so one in a folder name does no harm. A leading dot
  // is not taken as the start of an extension: ".019" gives "reptel_.019.txt".
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(folder) + "reptel_" + std::string(name) + ".txt";
}

bool SaveTelematicReport(const ReportInputs& inputs, const std::string& reportPath) {
  // Written whole under a temporary name; an earlier report is replaced only by a
  // complete one.
  platform::OutputFile file(reportPath);
  return file && file.Write(platform::Cp1252ToUtf8(TelematicReportText(inputs))) && file.Commit();
}

void TellTelematicReport(bool written, const std::string& reportPath) {
  if (!written) {
    platform::MsgBox(platform::Cp1252ToUtf8("Non e' stato possibile scrivere il report " + reportPath),
                     platform::kOkOnly | platform::kIconExclamation, "Creazione Telematico");
    return;
  }
  size_t sep = LastSeparator(reportPath);
  // The folder is shown without its final separator, unlike in ReportPathFor, which keeps it for
  // joining.
  std::string folder = sep == std::string::npos ? std::string() : reportPath.substr(0, sep);
  std::string name = sep == std::string::npos ? reportPath : reportPath.substr(sep + 1);
  platform::MsgBox(platform::Cp1252ToUtf8("E'stato creato un report di questa comunicazione all'indirizzo " +
                                          folder + " col nome " + name));
}

bool WriteTelematicReport(const ReportInputs& inputs, const std::string& reportPath) {
  // The output file is local to SaveTelematicReport, so it is already closed when the message box
  // opens.
  const bool written = SaveTelematicReport(inputs, reportPath);
  TellTelematicReport(written, reportPath);
  return written;
}

}  // namespace telematic
