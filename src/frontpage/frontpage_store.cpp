#include "frontpage/frontpage_store.h"

#include <cctype>
#include <chrono>
#include <ctime>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/record_save.h"
#include "recordfiles/recordlock.h"

using namespace recordfiles;

namespace frontpage {

namespace {

constexpr int kFrontPageChannel = 1;
constexpr int kEmployeeChannel = 2;

std::string FrontPagePath(int code) { return recordfiles::CuArchivePath(recordfiles::kFrontPageFile, code); }

// A number of the archive table as a whole number: the numeric value cut toward zero,
// kept within what a code or a count can be (a damaged field may read as anything).
long ArchiveTableWholeNumber(std::string_view record, recordfiles::ArchiveTableField field) {
  const double value = recordfiles::ArchiveTableNumber(record, field);
  if (!(value > -1e9)) return value < 0 ? -1000000000L : 0;
  return value < 1e9 ? static_cast<long>(value) : 1000000000L;
}

// Opens `path` on `channel` for reading only and reads record `n` into `out`, and into
// `file` (when given) which file that was. A missing file gives false without a message; a
// failed open or read gives false after the record layer's message. The channel is closed
// afterwards.
bool ReadExistingRecord(int channel, const std::string& path, int length, long n, std::string& out,
                        recordfiles::ShownFile* file = nullptr) {
  if (!platform::FileExists(path)) return false;
  SetChannel(channel, path, length);
  bool ok = OpenChannelForRead();
  if (ok) {
    if (file != nullptr) *file = HoldChannelFile(channel);
    Channels().currentChannel = channel;
    Channels().currentRecord = n;
    ok = ReadRecord();
    if (ok) out = Channels().readBuffer[channel];
  }
  CloseChannel(channel);
  return ok;
}

// Record 1 as a save writes it: cut or blank-extended to 1200, the live mark at position 1.
void FitFrontPageRecord(std::string& record) {
  record.resize(kFrontPageRecordLength, ' ');
  record[0] = '$';
}

// Each edited field, trimmed and fitted, into its place.
std::vector<FieldChange> FrontPageChanges(const std::vector<FrontPageEdit>& edits) {
  std::vector<FieldChange> changes;
  for (const auto& [field, text] : edits) {
    if (field < 1 || field > kFrontPageFieldCount) continue;
    changes.push_back({FrontPageFieldPosition(field), FrontPageFieldWidth(field), FrontPageTrimPad(text, field)});
  }
  return changes;
}

}  // namespace

std::string OverlayFrontPageFields(std::string_view stored, const std::vector<FrontPageEdit>& edits) {
  std::string record(stored);
  FitFrontPageRecord(record);
  return PatchFields(std::move(record), FrontPageChanges(edits));
}

std::optional<std::string> ReadFrontPageFileRecord(int code, long recordNumber,
                                                   recordfiles::ShownFile* file) {
  if (code <= 0) return std::nullopt;
  std::string record;
  if (!ReadExistingRecord(kFrontPageChannel, FrontPagePath(code), recordfiles::kFrontPageFile.recordLength,
                          recordNumber, record, file)) {
    return std::nullopt;
  }
  return record;
}

std::string FrontPageFieldName(int field) {
  static constexpr const char* kNames[kFrontPageFieldCount + 1] = {
      nullptr,
      "Tipo comunicazione",
      "Tipo ditta",
      "Codice fiscale",
      "Tipo certificazione",
      "Cognome\\Nome Denominazione (Cognome)",
      "Cognome\\Nome Denominazione (Nome)",
      "N\xB0 Telefono",
      "Indirizzo email",
      "Codice fiscale (Dati del rappresentante)",
      "Codice carica",
      "Codice fiscale societ\xE0 \\ ente",
      "Cognome",
      "Nome",
      "N\xB0 certificazioni lavoro dip.",
      "N\xB0 certificazioni lavoro aut.",
      "Quadro CT",
      "Firma comunicazione",
      "Codice Intermediario",
      "Tipo Fornitore",
      "Codice fiscale intermediario",
      "Predisposta da",
      "Data impegno",
      "Firma",
      "Procedura",
      "Codice ditta paghe",
      "Data Consegna CU",
      "Codice attivit\xE0",
      "Comune domicilio fiscale",
      "Provincia",
      "CAP",
      "Indirizzo",
      nullptr,
      "Tipo Scelta A/B",
      "Cellulare D.L.",
      "Utente Fisconline",
      "Utente Entratel",
      "Codice Sede  Entratel (Sezione A - Direttamente dal Sostituto)",
      "Codice Sede Entratel (Sezione B - Tramite Intermediario)",
      "Cellulare Intermediario",
      nullptr,
      "Email Intermediario",
      "Protocollo della CU annullata o sostituita",
      "Progressivo del protocollo",
      "Codice ditta contabilit\xE0",
      "Cod.fiscale Operazioni Straordinarie",
      "Eventi eccezionali",
  };
  if (field >= 1 && field <= kFrontPageFieldCount && kNames[field] != nullptr) return kNames[field];
  return std::to_string(field);
}

namespace {

// SaveFrontPageFields; without `tellGone`, a set gone meanwhile (deleted, or another file
// at its name than `shownFile`) is not saved into and gets no box.
bool SaveFields(int code, const std::vector<FrontPageEdit>& edits, const recordfiles::ShownFile& shownFile,
                const std::vector<FrontPageEdit>& shown, FrontPageSaved* saved, bool tellGone) {
  if (code <= 0) return false;
  // Opened without creating it: a set deleted since the page was shown stays deleted.
  const std::string path = FrontPagePath(code);
  SetChannel(kFrontPageChannel, path, recordfiles::kFrontPageFile.recordLength);
  bool missing = false;
  if (!OpenExistingChannel(&missing)) {
    CloseChannel(kFrontPageChannel);
    if (missing && tellGone) platform::MsgBox(recordfiles::MissingSetMessage(code));
    return false;
  }
  // Another set under the same name: not the one the page counted for.
  if (!tellGone && recordfiles::OtherFileThanShown(shownFile, kFrontPageChannel)) {
    CloseChannel(kFrontPageChannel);
    return false;
  }
  Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
  if (!ReadRecord()) {
    CloseChannel(kFrontPageChannel);
    return false;
  }
  const std::string table = Channels().readBuffer[kFrontPageChannel];
  Channels().currentRecord = 1;
  RecordSaveRules rules;
  rules.shown.set = code;
  rules.shown.file = shownFile;
  rules.shown.subject = "del frontespizio della certificazione " + std::to_string(code);
  rules.busyPrompt = [path, code] {
    return recordfiles::WriteBusyPrompt(path, "il frontespizio della certificazione " + std::to_string(code));
  };
  for (const int field : {5, 6}) rules.shown.names.push_back({FrontPageFieldPosition(field), FrontPageFieldWidth(field)});
  for (const auto& [field, text] : shown) {
    if (field < 1 || field > kFrontPageFieldCount) continue;
    rules.shownValues.push_back({{FrontPageFieldPosition(field), FrontPageFieldWidth(field)}, text, FrontPageFieldName(field)});
  }
  rules.prepare = [code, &table](std::string& record) -> std::optional<std::string> {
    // A file without a live record 1 and its archive table holds no set: nothing is saved
    // into it, and the user is told it is damaged.
    if (!recordfiles::IsWholeFrontPage(record, table)) return platform::Cp1252ToUtf8(recordfiles::DamagedFrontPageMessage(code));
    FitFrontPageRecord(record);
    return std::nullopt;
  };
  const RecordSaveOutcome outcome = SaveRecordChanges(FrontPageChanges(edits), rules);
  CloseChannel(kFrontPageChannel);
  if (!outcome.refusal.empty()) platform::MsgBox(outcome.refusal);
  if (outcome.result != RecordSaveOutcome::Result::kSaved) return false;
  if (saved != nullptr) {
    *saved = {};
    saved->written = outcome.written;
    saved->unchanged = outcome.unchanged;
    for (const RecordPlace& place : outcome.kept) {
      for (int field = 1; field <= kFrontPageFieldCount; ++field) {
        if (FrontPageFieldPosition(field) == place.position) saved->kept.push_back(field);
      }
    }
  }
  return true;
}

}  // namespace

bool SaveFrontPageFields(int code, const std::vector<FrontPageEdit>& edits, const recordfiles::ShownFile& shownFile,
                         const std::vector<FrontPageEdit>& shown, FrontPageSaved* saved) {
  return SaveFields(code, edits, shownFile, shown, saved, true);
}

ArchiveTableValues ReadArchiveTableValues(int code) {
  ArchiveTableValues values;
  const std::optional<std::string> record = ReadFrontPageFileRecord(code, recordfiles::kArchiveTableRecordNumber);
  if (!record) return values;
  values.certificationType =
      static_cast<int>(ArchiveTableWholeNumber(*record, recordfiles::ArchiveTableField::kCertificationType));
  values.maxEmployees = ArchiveTableWholeNumber(*record, recordfiles::ArchiveTableField::kMaxEmployees);
  return values;
}

long CountLiveEmployees(int code, long maxEmployees) {
  const std::string path = recordfiles::CuArchivePath(recordfiles::kEmployeeFile, code);
  if (code <= 0 || maxEmployees <= 0 || !platform::FileExists(path)) return 0;
  SetChannel(kEmployeeChannel, path, recordfiles::kEmployeeFile.recordLength);
  long live = 0;
  if (OpenChannelForRead()) {
    for (long n = 1; n <= maxEmployees; ++n) {
      Channels().currentChannel = kEmployeeChannel;
      Channels().currentRecord = n;
      if (!ReadRecord()) break;
      const std::string& record = Channels().readBuffer[kEmployeeChannel];
      if (record.empty()) break;  // past the end of the file: no further record exists
      if (IsLiveRecord(record)) ++live;
    }
  }
  CloseChannel(kEmployeeChannel);
  return live;
}

bool RecountEmployeeCertifications(int code, const recordfiles::ShownFile& shownFile, bool tellGone) {
  if (code <= 0) return false;
  const ArchiveTableValues table = ReadArchiveTableValues(code);
  long count = 0;
  if (table.certificationType == 1 || table.certificationType == 3) {
    count = CountLiveEmployees(code, table.maxEmployees);
  }
  return SaveFields(code, {{14, std::to_string(count)}}, shownFile, {}, nullptr, tellGone);
}

std::string AgentDisplayName(const FrontPageFields& fields) {
  if (TrimBoth(fields[5]).empty()) return "Nuova Certificazione";
  return fields[5] + " " + fields[6];
}

std::string TodayDdMmYyyy() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10); };
  const int year = local.tm_year + 1900;
  return two(local.tm_mday) + two(local.tm_mon + 1) + two(year / 100) + two(year % 100);
}

std::optional<std::string> ReadLiveFrontPage(int code, recordfiles::ShownFile* file) {
  if (code <= 0) return std::nullopt;
  const std::optional<std::string> record = ReadFrontPageFileRecord(code, 1, file);
  if (!record) {
    // A failed read has had its box; a missing file gets this one.
    if (!platform::FileExists(FrontPagePath(code))) {
      platform::MsgBox("La certificazione " + std::to_string(code) + " non esiste");
    }
    return std::nullopt;
  }
  // A file without a live record 1 and its archive table is a damaged file, not a set.
  const std::optional<std::string> table = ReadFrontPageFileRecord(code, recordfiles::kArchiveTableRecordNumber);
  if (!table) return std::nullopt;
  if (recordfiles::IsWholeFrontPage(*record, *table)) return record;
  platform::MsgBox(platform::Cp1252ToUtf8(recordfiles::DamagedFrontPageMessage(code)));
  return std::nullopt;
}

}  // namespace frontpage
