/*
 * Supplies the front page's pick lists: activity codes and intermediaries read from table files,
 * roles and commitment types from fixed texts. Both file readers check that the table exists, open
 * it on a channel of their own, read record by record through the shared channel state, and close
 * it before returning. A missing optional means the table could not be read, while an empty list
 * means it was read and held nothing to show.
 */
#include "frontpage/front_tables.h"

#include "frontpage/frontpage_store.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"

using namespace recordfiles;

namespace frontpage {

namespace {

constexpr int kAtecoChannel = 4;
constexpr int kIntermediaryChannel = 5;
constexpr int kLastIntermediary = 99;

// Sets the shared channel and record number that ReadRecord works from, then copies the text out
// of the channel's buffer, which a later read on that channel may overwrite.
bool ReadOn(int channel, long n, std::string& out) {
  Channels().currentChannel = channel;
  Channels().currentRecord = n;
  if (!ReadRecord()) return false;
  out = Channels().readBuffer[channel];
  return true;
}

void ReportMissingTable(std::string_view what, const std::string& path) {
  platform::MsgBox(std::string(what) + " non trovata: " + path);
}

}  // namespace

std::string AtecoPath() { return Context().dataDrive + "\\tevo\\brask\\2018\\ateco.dat"; }

// The code at positions 3 to 8 and the description at 9 to 58 make a line of 59 characters with
// the " - " between them.
std::string AtecoLine(std::string_view record) {
  return FitField(CutField(record, 3, 6), 6) + " - " + FitField(CutField(record, 9, 50), 50);
}

std::optional<std::vector<std::string>> ReadAtecoLines() {
  const std::string path = AtecoPath();
  if (!platform::FileExists(path)) {
    ReportMissingTable("Tabella dei codici attivita'", path);
    return std::nullopt;
  }
  SetChannel(kAtecoChannel, path, kAtecoRecordLength);
  std::vector<std::string> lines;
  bool ok = OpenChannelForRead();
  // The number of lines is capped by kAtecoLineLimit, so a table with no closing record still ends
  // the loop.
  for (long n = 1; ok && static_cast<int>(lines.size()) < kAtecoLineLimit; ++n) {
    std::string record;
    ok = ReadOn(kAtecoChannel, n, record);
    // The first record that is not live ends the table. It leaves ok true, so the lines gathered
    // so far are returned.
    if (!ok || !IsLiveRecord(record)) break;
    lines.push_back(AtecoLine(record));
  }
  CloseChannel(kAtecoChannel);
  // The current record number is shared state, so it is set to 1 rather than left where the loop
  // stopped.
  Channels().currentRecord = 1;
  // A failed read discards the lines already gathered; a partial table is not returned.
  if (!ok) return std::nullopt;
  return lines;
}

std::string IntermediaryTablePath() { return Context().dataDrive + "\\tevo\\tabcom\\SOGGETO"; }

IntermediaryData ParseIntermediary(std::string_view record) {
  IntermediaryData d;
  d.supplierType = FitField(CutField(record, 2, 2), 2);
  d.fiscalCode = FitField(CutField(record, 4, 16), 16);
  d.email = FitField(CutField(record, 434, 45), 45);
  d.mobilePhone = FitField(CutField(record, 489, 11), 11);
  const std::string_view mark = CutField(record, 421, 1);
  // The mark is the byte value 1, not the digit. It selects one 44-character name at 197;
  // otherwise the name is joined from 24 characters at 20 and 20 at 44, which gives the same total
  // width.
  if (!mark.empty() && mark[0] == '\x01') {
    d.displayName = FitField(CutField(record, 197, 44), 44);
  } else {
    d.displayName = FitField(CutField(record, 20, 24), 24) + FitField(CutField(record, 44, 20), 20);
  }
  // A record the file does not reach has no name at all.
  if (record.empty()) d.displayName.clear();
  return d;
}

// Two digits are enough because the numbers stop at 99: 7 gives "07", a blank and the name.
std::string IntermediaryLine(int n, std::string_view record) {
  std::string number = std::to_string(n);
  if (n < 10) number = "0" + number;
  return number + " " + ParseIntermediary(record).displayName;
}

std::optional<std::vector<std::string>> ListIntermediaryLines() {
  const std::string path = IntermediaryTablePath();
  if (!platform::FileExists(path)) {
    ReportMissingTable("Tabella degli intermediari", path);
    return std::nullopt;
  }
  SetChannel(kIntermediaryChannel, path, kIntermediaryRecordLength);
  std::vector<std::string> lines;
  bool ok = OpenChannelForRead();
  for (int n = 1; ok && n <= kLastIntermediary; ++n) {
    std::string record;
    ok = ReadOn(kIntermediaryChannel, n, record);
    // Records that are not live are skipped and the scan goes on, unlike the activity codes, so
    // gaps in the numbering are allowed and n stays the record's own number.
    if (ok && IsLiveRecord(record)) lines.push_back(IntermediaryLine(n, record));
  }
  CloseChannel(kIntermediaryChannel);
  if (!ok) return std::nullopt;
  return lines;
}

// Returns the record as stored, without testing whether it is live. reportMissing governs only the
// missing-table message; a number outside 1 to 99 gives nullopt without one from here.
std::optional<std::string> ReadIntermediaryRecord(int n, bool reportMissing) {
  const std::string path = IntermediaryTablePath();
  if (n < 1 || n > kLastIntermediary) return std::nullopt;
  if (!platform::FileExists(path)) {
    if (reportMissing) ReportMissingTable("Tabella degli intermediari", path);
    return std::nullopt;
  }
  SetChannel(kIntermediaryChannel, path, kIntermediaryRecordLength);
  std::string record;
  const bool ok = OpenChannelForRead() && ReadOn(kIntermediaryChannel, n, record);
  CloseChannel(kIntermediaryChannel);
  if (!ok) return std::nullopt;
  return record;
}

// Built once, at the first call, and returned by reference. The lines are in code order, so code n
// stands at index n - 1.
const std::array<std::string, 15>& RoleCodeLines() {
  static const std::array<std::string, 15> lines{
      "01 - Rappresentante legale o di fatto",
      "02 - Curatore di eredit\xE0 giacente",
      "03 - Curatore fallimentare",
      "04 - Commissario liquidatore",
      "05 - Commissario giudiziale",
      "06 - Rappresentante di soggetto non residente",
      "07 - Erede del contribuente",
      "08 - Liquidatore",
      "09 - Soggetto per c/o soggetto estinto",
      "10 - Rappresentante di soggetto non residente",
      "11 - Tutore di minore o interdetto",
      "12 - Liquidatore di ditta individuale",
      "13 - Amministratore di condominio",
      "14 - Soggetto per c/o pubblica amministrazione",
      "15 - Liquidatore di pubblica amministrazione",
  };
  return lines;
}

// Pads a lone digit from 1 to 9, ignoring blanks around it: " 7 " gives "07". Other input, such as
// "12" or "0", comes back exactly as typed, blanks included.
std::string PaddedRoleCode(std::string_view typed) {
  const std::string_view code = TrimBoth(typed);
  if (code.size() == 1 && code[0] >= '1' && code[0] <= '9') return std::string("0") + code[0];
  return std::string(typed);
}

// Each line starts with a four-character prefix, "1 = " or "2 = ", which CommitmentDescription
// cuts off by length; a longer prefix would show up in the description.
const std::array<std::string, 2>& CommitmentLines() {
  static const std::array<std::string, 2> lines{
      "1 = Dichiarazione predisposta dal Contribuente",
      "2 = Dichiarazione predisposta dal Soggetto che invia",
  };
  return lines;
}

// The match is exact, so "1" with a blank after it gives the empty text.
std::string CommitmentDescription(std::string_view type) {
  if (type == "1") return CommitmentLines()[0].substr(4);
  if (type == "2") return CommitmentLines()[1].substr(4);
  return "";
}

}  // namespace frontpage
