#include "shell/archives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/numbers.h"
#include "recordfiles/readlocks.h"
#include "recordfiles/recordlock.h"
#include "recordfiles/record_save.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace shell {

namespace {

using recordfiles::ArchiveTableField;

void Show(const std::string& cp1252Text) { platform::MsgBox(platform::Cp1252ToUtf8(cp1252Text)); }

std::string AlreadyExists(const std::string& path) { return "Archivio " + path + " Gia' esistente"; }

std::string FrontPagePath(int code) { return recordfiles::CuArchivePath(recordfiles::kFrontPageFile, code); }

// Opens channel 1 on set `code`'s front-page file, which must exist: a missing one is not
// created, and gives false without a box (*missing set).
bool OpenFrontPageFile(int code, bool* missing = nullptr) {
  SetChannel(1, FrontPagePath(code), recordfiles::kFrontPageFile.recordLength);
  bool absent = false;
  const bool open = OpenExistingChannel(&absent);
  if (missing) *missing = absent;
  return open;
}

std::function<void()>& AfterCreationCheck() {
  static std::function<void()> step;
  return step;
}

// The archive table's value fields, in record order, with the text each takes.
constexpr ArchiveTableField kValueFields[] = {ArchiveTableField::kCertificationType, ArchiveTableField::kMaxEmployees,
                                              ArchiveTableField::kMaxSelfEmployed,
                                              ArchiveTableField::kMaxWithholdingPayments};

// The words of the type's box in the window.
constexpr const char* kTypeBoxName = "Tipologia";

// Whether the save puts `value` of `table` into record 2: every value when nothing was
// shown, else only one whose box the user changed; one left as shown keeps the file's.
bool SavesValue(const std::string ArchiveTable::*value, const ArchiveTable& table,
                const std::optional<ArchiveTable>& shown) {
  return !shown || BoxChanged((*shown).*value, table.*value);
}

// fieldValues(1..4) := the four values of a joined record 2.
void PutArchiveTableFieldValues(std::string_view record2) {
  for (int i = 1; i <= recordfiles::kArchiveTableFieldCount; ++i) {
    Record().fieldValues[static_cast<std::size_t>(i)] = std::string(recordfiles::ArchiveTableValue(record2, kValueFields[i - 1]));
  }
}

}  // namespace

bool RefusedArchiveType(const ArchiveTable& table, const char* boxName) {
  const std::string_view type = TrimBoth(table.certificationType);
  if (type.size() == 1 && type[0] >= '1' && type[0] <= '3') return false;
  platform::MsgBox(std::string("Tipologia non valida in \"") + boxName +
                       "\": indicare 1, 2 o 3. Nulla e' stato memorizzato.",
                   platform::kOkOnly | platform::kIconExclamation);
  return true;
}

namespace {

// The three sizes in box order: the value, the box's label, and the file whose records it
// bounds, with the words that name that file and its records in a message.
struct ArchiveSize {
  std::string ArchiveTable::*value;
  const char* boxName;
  const recordfiles::CuArchiveFile* file;
  const char* archiveName;
  const char* recordsName;
};
constexpr ArchiveSize kArchiveSizes[] = {
    {&ArchiveTable::maxEmployees, "Lavoratori Dipendenti", &recordfiles::kEmployeeFile, "dipendenti", "dipendenti"},
    {&ArchiveTable::maxSelfEmployed, "Lavoratori Autonomi", &recordfiles::kSelfEmployedFile, "lavoratori autonomi",
     "lavoratori autonomi"},
    {&ArchiveTable::maxWithholdingPayments, "Ritenute ST\\SV", &recordfiles::kWithholdingPaymentFile, "versamenti",
     "versamenti"},
};
constexpr const char* kTableBoxNames[] = {kTypeBoxName, kArchiveSizes[0].boxName, kArchiveSizes[1].boxName,
                                          kArchiveSizes[2].boxName};

}  // namespace

const char* ArchiveTableBoxName(int value) { return value >= 0 && value < 4 ? kTableBoxNames[value] : ""; }

namespace {

// What a scan of a file past a size found: the number of its last live record ("$" first)
// past record `size`, 0 when there is none or no file; nothing when the file cannot be
// read. `busy`: another program kept a lock on those records past the wait.
struct LastLive {
  std::optional<long> last;
  bool busy = false;
};

// The question of a file whose records another program keeps locked past the wait.
std::string TableBusyPrompt(const std::string& path, int code = 0) {
  const std::string table =
      code > 0 ? "la tabella archivi della certificazione " + std::to_string(code) : std::string("la tabella archivi");
  return recordfiles::WriteBusyPrompt(path, table, true);
}

// The question of a read of a set's file at `path` that another program's save keeps
// waiting: `what` (feminine) cannot be read now; Annulla is "per non <refusal>".
std::string SetReadBusyPrompt(const std::string& path, const std::string& what, const std::string& refusal) {
  return platform::Cp1252ToUtf8("Il file binario " + path + " e' in uso da un altro programma: " + what +
                                " non puo' essere letta ora. Riprova per tentare di nuovo, Annulla per non " + refusal +
                                ".");
}

// The last live record of the file at `path` that lies past record `size`. The readers of
// every archive take records 1 to the table's size, so such a record would be left out
// (or, for the employees, stop the telematic run). With `locked`, the records past the
// size are scanned under a shared lock on them, which a writer of any of them (an
// employee save's lock on its record) excludes: what the scan finds stays so while the
// caller holds its own lock, since every employee save takes the archive table's lock
// before its record's. The lock is then taken without a question (the caller holds the
// table's): it stays busy past the wait, and the caller asks once it has let go.
LastLive LastLiveRecordPast(const std::string& path, int recordLength, long size, bool locked) {
  LastLive found;
  platform::File file = platform::OpenForRead(path);
  if (!file) {
    if (file.Error() == ENOENT || file.Error() == ENOTDIR) found.last = 0;
    return found;
  }
  const long length = recordLength;
  RangeLock lock;
  if (locked && size <= std::numeric_limits<off_t>::max() / length) {
    lock = WaitForRangeLock(file.Descriptor(), static_cast<off_t>(size) * length, RangeLock::kToEnd,
                            [&path] { return TableBusyPrompt(path); }, LockKind::kShared);
    // The caller holds the table's lock, so the wait asks nothing: a busy range ends it.
    if (!lock && (lock.Error() == EAGAIN || lock.Error() == ECANCELED)) {
      found.busy = true;
      return found;
    }
    if (!lock && lock.Error() != ENOLCK) return found;
  }
  struct stat st {};
  if (::fstat(file.Descriptor(), &st) != 0) return found;
  const long records = static_cast<long>((st.st_size + length - 1) / length);
  // From the end backwards, in blocks of whole records: the first live one is the last.
  const long perBlock = std::max(1L, (1L << 20) / length);
  std::string block;
  for (long last = records; last > size;) {
    const long first = std::max(size + 1, last - perBlock + 1);
    block.assign(static_cast<std::size_t>((last - first + 1) * length), '\0');
    const ssize_t got = ::pread(file.Descriptor(), block.data(), block.size(), static_cast<off_t>(first - 1) * length);
    if (got < 0) return found;
    for (long k = last; k >= first; --k) {
      const std::size_t at = static_cast<std::size_t>((k - first) * length);
      if (at < static_cast<std::size_t>(got) && recordfiles::IsLiveRecord(std::string_view(block).substr(at))) {
        found.last = k;
        return found;
      }
    }
    last = first - 1;
  }
  found.last = 0;
  return found;
}

// Which size of `record2` (a record 2 as it is to be written) is below the records its
// file holds, and the message that says so (code page 1252); `busy` names the file that
// another program kept locked instead. Only the sizes `judged` marks are looked at.
// Nothing when they all have room.
struct SizeBelowRecords {
  int size = 0;
  std::string message;
  bool unreadable = false;
  std::string busyPath;
};
std::optional<SizeBelowRecords> ArchiveSizeBelowRecords(int code, std::string_view record2, bool locked,
                                                        const std::array<bool, 3>& judged = {true, true, true}) {
  // Each size as the readers will take it: from record 2 as the save writes it (a value
  // longer than its box is cut), read as a number and taken whole, none below 0.
  for (int i = 0; i < 3; ++i) {
    if (!judged[static_cast<std::size_t>(i)]) continue;
    const ArchiveSize& size = kArchiveSizes[i];
    const std::string path = recordfiles::CuArchivePath(*size.file, code);
    const long typed = recordfiles::RecordNumberOf(recordfiles::ArchiveTableNumber(record2, kValueFields[i + 1]));
    const LastLive found = LastLiveRecordPast(path, size.file->recordLength, typed, locked);
    if (found.busy) return SizeBelowRecords{i, {}, false, path};
    if (!found.last) {
      return SizeBelowRecords{i, "Impossibile leggere l'archivio " + path + ": nulla e' stato memorizzato", true, {}};
    }
    if (*found.last == 0) continue;
    const std::string count = std::to_string(*found.last);
    return SizeBelowRecords{i,
                            std::string("L'archivio ") + size.archiveName + " contiene " + size.recordsName +
                                " fino al record " + count + ": in \"" + size.boxName + "\" indicare almeno " +
                                count + ". Nulla e' stato memorizzato.",
                            false,
                            {}};
  }
  return std::nullopt;
}

void ShowSizeRefusal(const SizeBelowRecords& below) {
  if (below.unreadable) {
    Show(below.message);
  } else {
    platform::MsgBox(platform::Cp1252ToUtf8(below.message), platform::kOkOnly | platform::kIconExclamation);
  }
}

}  // namespace

std::optional<int> RefusedArchiveSize(const ArchiveTable& table) {
  for (int i = 0; i < 3; ++i) {
    const std::string_view value = TrimBoth(table.*kArchiveSizes[i].value);
    if (!value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string_view::npos) continue;
    platform::MsgBox(std::string("Numero di records non valido in \"") + kArchiveSizes[i].boxName +
                         "\": indicare un numero da 1 a 4 cifre. Nulla e' stato memorizzato.",
                     platform::kOkOnly | platform::kIconExclamation);
    return i;
  }
  return std::nullopt;
}

std::optional<int> RefusedArchiveSizeBelowRecords(int code, const ArchiveTable& table,
                                                  const std::optional<ArchiveTable>& shown) {
  std::array<bool, 3> judged{};
  for (std::size_t i = 0; i < judged.size(); ++i) judged[i] = SavesValue(kArchiveSizes[i].value, table, shown);
  const std::optional<SizeBelowRecords> below =
      ArchiveSizeBelowRecords(code, JoinArchiveTableRecord(table), false, judged);
  if (!below) return std::nullopt;
  ShowSizeRefusal(*below);
  return below->size;
}

ArchiveTable DefaultArchiveTable() { return {"3", "50", "50", "100"}; }

std::string JoinArchiveTableRecord(const ArchiveTable& table) {
  const std::string* values[] = {&table.certificationType, &table.maxEmployees, &table.maxSelfEmployed,
                                 &table.maxWithholdingPayments};
  std::string record = "$";
  for (int i = 0; i < recordfiles::kArchiveTableFieldCount; ++i) {
    const recordfiles::ArchiveTablePlace place = recordfiles::ArchiveTableFieldPlace(kValueFields[i]);
    PutField(record, place.position, place.width, TrimBoth(*values[i]));
  }
  return record;
}

ArchiveTable SplitArchiveTableRecord(std::string_view record) {
  auto value = [record](ArchiveTableField field) { return std::string(recordfiles::ArchiveTableValue(record, field)); };
  return {value(ArchiveTableField::kCertificationType), value(ArchiveTableField::kMaxEmployees),
          value(ArchiveTableField::kMaxSelfEmployed), value(ArchiveTableField::kMaxWithholdingPayments)};
}

std::string CertificationTypeName(double type) {
  if (type == 1) return "Lavoro Dipendente";
  if (type == 2) return "Lavoro Autonomo";
  if (type == 3) return "Lavoro Dip+Autonomo";
  return {};
}

std::string NewFrontPageRecord() {
  return "$" + std::string(static_cast<std::size_t>(recordfiles::kFrontPageFile.recordLength - 1), ' ');
}

int ProposeNewCuCode() {
  // Any entry at the name takes the code (a link or a folder too): a creation could not
  // put a set there.
  for (int n = recordfiles::kFirstCuCode; n <= recordfiles::kLastCuCode; ++n) {
    if (!platform::EntryExists(FrontPagePath(n))) return n;
  }
  return 0;
}

namespace {

// A file this creation made, held open so that undoing the creation removes it only while
// its name still leads to it.
struct CreatedFile {
  std::string path;
  platform::File file;
};

// Removes what a creation that failed part-way had made, and says that nothing was created.
void UndoCreation(std::vector<CreatedFile>& created) {
  for (CreatedFile& made : created) {
    if (platform::IsFileAtPath(made.file.Descriptor(), made.path)) platform::RemoveFile(made.path);
  }
  created.clear();
  Show("Creazione degli archivi non riuscita: nulla e' stato creato");
}

// A value of the archive table as a box shows it: without the blanks around it.
std::string TableValueText(const std::string& value) {
  const std::string_view text = TrimBoth(value);
  return text.empty() ? std::string("vuoto") : std::string(text);
}

// The closing box of a creation of set `code` whose front-page file this creation did not
// write: the set was already there when the creation looked (`before`), or another writer
// created it meanwhile. The type and sizes typed went nowhere, so the box names those
// that stand, as the file holds them now.
std::string StandingSetMessage(int code, bool before) {
  std::string record2;
  const recordfiles::FrontPageState state = recordfiles::InspectFrontPage(code, &record2);
  const std::string set = "La certificazione " + std::to_string(code);
  const std::string found = before ? " esiste gia'" : " e' stata creata da un altro programma durante questa creazione";
  const std::string notStored = "la tipologia e le dimensioni indicate non sono state memorizzate";
  switch (state) {
    case recordfiles::FrontPageState::kWhole: {
      const ArchiveTable table = SplitArchiveTableRecord(record2);
      return set + found + ": restano la sua tipologia " + TableValueText(table.certificationType) +
             " e le sue dimensioni (Lavoratori Dipendenti " + TableValueText(table.maxEmployees) +
             ", Lavoratori Autonomi " + TableValueText(table.maxSelfEmployed) + ", Ritenute ST\\SV " +
             TableValueText(table.maxWithholdingPayments) + "); " + notStored +
             ". Per cambiarle usare la Tabella archivi";
    }
    case recordfiles::FrontPageState::kDamaged: return recordfiles::DamagedFrontPageMessage(code);
    case recordfiles::FrontPageState::kUnreadable:
      return set + found + ", ma il suo archivio " + FrontPagePath(code) + " non si puo' leggere: " + notStored;
    case recordfiles::FrontPageState::kMissing: break;
  }
  return set + " e' stata eliminata da un altro programma durante questa creazione: " + notStored;
}

}  // namespace

bool CreateCuArchives(std::string_view codeText, const ArchiveTable& table) {
  const std::optional<int> code = recordfiles::ParseCuCode(codeText);
  if (!code) {
    platform::MsgBox("Il codice della certificazione deve essere un numero intero da 1 a 499",
                     platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  recordfiles::SetCurrentCuCode(*code);
  const std::string record2 = JoinArchiveTableRecord(table);

  // A front-page file that holds no set is not taken as one: the user deletes it first.
  const std::string frontPath = FrontPagePath(*code);
  const recordfiles::FrontPageState front = recordfiles::InspectFrontPage(*code);
  if (front == recordfiles::FrontPageState::kDamaged) {
    Show(recordfiles::DamagedFrontPageMessage(*code));
    return false;
  }
  const bool frontExisted = front != recordfiles::FrontPageState::kMissing;
  if (frontExisted) Show(AlreadyExists(frontPath));
  if (AfterCreationCheck()) AfterCreationCheck()();

  // Every file is created exclusively: one that another writer created first is reported
  // and left as it is. The front-page file comes last and appears whole, so a reader that
  // finds it finds the set's other files too.
  std::string paymentsExisted;  // the payments file's path, when it was there
  std::vector<CreatedFile> created;
  for (const recordfiles::CuArchiveFile& file :
       {recordfiles::kEmployeeFile, recordfiles::kSelfEmployedFile, recordfiles::kWithholdingPaymentFile}) {
    const std::string path = recordfiles::CuArchivePath(file, *code);
    SetChannel(1, path, file.recordLength);
    bool existed = false;
    platform::File made;
    if (CreateNewChannelFile(&existed, &made)) {
      created.push_back({path, std::move(made)});
    } else if (!existed) {
      UndoCreation(created);
      return false;
    } else if (file.prefix == recordfiles::kWithholdingPaymentFile.prefix) {
      // A payments file left by a deleted set of this code is kept as it is: its records
      // belong to the new set. The closing message names it.
      paymentsExisted = path;
    } else {
      Show(AlreadyExists(path));
    }
  }
  bool frontWritten = false;
  if (!frontExisted) {
    SetChannel(1, frontPath, recordfiles::kFrontPageFile.recordLength);
    bool written = CreateChannelOutput();
    if (written) {
      Channels().currentRecord = 1;
      Channels().writeBuffer[1] = NewFrontPageRecord();
      written = WriteRecord();
    }
    if (written) {
      Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
      Channels().writeBuffer[1] = record2;
      written = WriteRecord();
    }
    bool existed = false;
    if (written) written = CommitChannelNewFile(&existed);
    CloseChannel(1);
    if (existed) {
      Show(AlreadyExists(frontPath));  // another writer created the set meanwhile
    } else if (!written) {
      UndoCreation(created);
      return false;
    } else {
      frontWritten = true;
    }
  }
  // A set this creation did not write keeps the other writer's archive table, which the
  // closing box names: it never says the typed sizes were created. The files this run
  // added to it (empty ones the other writer had not made yet) are the set's now.
  if (!frontWritten) {
    Show(StandingSetMessage(*code, frontExisted));
    return false;
  }
  PutArchiveTableFieldValues(record2);
  Show(paymentsExisted.empty() ? std::string("Archivi correttamente creati") : AlreadyExists(paymentsExisted));
  return true;
}

CuSetView ReadCuSet(std::string_view code) {
  CuSetView view;
  const std::optional<int> number = recordfiles::ParseCuCode(code);
  if (!number || !OpenFrontPageFile(*number)) {
    CloseChannel(1);
    return view;
  }
  view.file = HoldChannelFile(1);
  CloseChannel(1);
  const std::string path = FrontPagePath(*number);
  // Records 1 and 2 under a shared lock, as every reader of the archives takes it: a save
  // under way is waited for, a few seconds, then the user may retry or give up the read,
  // and no record is shown halfway through another writer's save.
  const std::size_t length = static_cast<std::size_t>(recordfiles::kFrontPageFile.recordLength);
  std::string bytes;
  const int err = view.file ? recordfiles::ReadShared(view.file->Descriptor(), 0, 2 * length, bytes, [&path, &number] {
    return SetReadBusyPrompt(path, "la certificazione " + std::to_string(*number), "leggerla");
  })
                            : EMFILE;
  if (err == ECANCELED) return {};  // the user gave up the wait: nothing shown, nothing more to say
  if (err != 0) {
    const std::string why = err == EAGAIN ? std::string(" e' in uso da un altro programma")
                                          : " non puo' essere letto (" + std::string(std::strerror(err)) + ")";
    Show("Il file binario " + path + why + ": la certificazione " + std::to_string(*number) + " non e' stata letta");
    return {};
  }
  const std::string record1 = bytes.substr(0, std::min(bytes.size(), length));
  const std::string record2 = bytes.size() > length ? bytes.substr(length) : std::string();
  if (recordfiles::IsWholeFrontPage(record1, record2)) {
    view.surname = std::string(FrontPageField(record1, 5));
    view.forename = std::string(FrontPageField(record1, 6));
    view.table = SplitArchiveTableRecord(record2);
    view.found = true;
  } else {
    view.damaged = true;
    Show(recordfiles::DamagedFrontPageMessage(*number));
  }
  return view;
}

namespace {

// The box for a set whose front-page file went away before the save reached it.
void SetNotFound(int code) { platform::MsgBox(recordfiles::MissingSetMessage(code)); }

// The set an archive table is saved into: `code`'s number when its front page exists;
// nothing, with the message, otherwise. A code names a set once picked or created, so a
// code without its front page is a set deleted since.
std::optional<int> SetToSaveInto(std::string_view code) {
  const std::optional<int> number = recordfiles::ParseCuCode(code);
  const recordfiles::FrontPageState state =
      number ? recordfiles::InspectFrontPage(*number) : recordfiles::FrontPageState::kMissing;
  if (state == recordfiles::FrontPageState::kDamaged) {
    Show(recordfiles::DamagedFrontPageMessage(*number));
    return std::nullopt;
  }
  if (state == recordfiles::FrontPageState::kMissing) {
    if (number) {
      SetNotFound(*number);
    } else {
      platform::MsgBox("Selezionare prima la certificazione", platform::kOkOnly | platform::kIconExclamation);
    }
    return std::nullopt;
  }
  return number;
}

// The set to delete: `code`'s number; nothing, with the message, when it names no set.
std::optional<int> SetToDelete(std::string_view code) {
  const std::optional<int> number = recordfiles::ParseCuCode(code);
  if (!number) {
    platform::MsgBox("Selezionare prima la certificazione da eliminare",
                     platform::kOkOnly | platform::kIconExclamation);
  }
  return number;
}

}  // namespace

bool ArchiveTableCanBeSaved(std::string_view code) { return SetToSaveInto(code).has_value(); }

std::string ArchiveTableQuestion(int code, const ArchiveTable& table) {
  const auto value = [](std::string_view text) {
    const std::string_view t = TrimBoth(text);
    return t.empty() ? std::string("0") : std::string(t);
  };
  // Each value under the words of its box in the window.
  std::string question = "Conferma dimensioni della certificazione " + std::to_string(code) + ":";
  const char* separator = " ";
  for (const ArchiveSize& size : kArchiveSizes) {
    question += separator + std::string(size.boxName) + " " + value(table.*size.value);
    separator = ", ";
  }
  return question + ", " + kTypeBoxName + " " + value(table.certificationType);
}

std::optional<ArchiveTableAtSave> ReadArchiveTableAtSave(int code, const ArchiveTable& table, const ArchiveTable& shown,
                                                         const recordfiles::ShownFile& shownFile) {
  bool missing = false;
  if (!OpenFrontPageFile(code, &missing)) {
    CloseChannel(1);
    return std::nullopt;  // the save says why
  }
  // A set deleted and created again since the show: its values are not the ones to ask about.
  if (recordfiles::OtherFileThanShown(shownFile, 1)) {
    CloseChannel(1);
    return std::nullopt;
  }
  // Record 2 under its shared lock, as the window's show reads it: a save under way in
  // another program is waited for, and the question never names a value half written. The
  // wait is the save's, so its box says what the save's own lock wait says: the table
  // cannot be written now.
  const recordfiles::ShownFile held = HoldChannelFile(1);
  CloseChannel(1);
  if (!held) return std::nullopt;
  const std::size_t length = static_cast<std::size_t>(recordfiles::kFrontPageFile.recordLength);
  const std::string path = FrontPagePath(code);
  std::string record;
  const int err = recordfiles::ReadShared(
      held->Descriptor(), static_cast<off_t>((recordfiles::kArchiveTableRecordNumber - 1) * length), length, record,
      [&path, code] { return TableBusyPrompt(path, code); });
  ArchiveTableAtSave atSave;
  if (err == ECANCELED) {
    atSave.cancelled = true;
    return atSave;
  }
  if (err != 0) return std::nullopt;  // the save reads again, and says why it cannot
  const ArchiveTable now = SplitArchiveTableRecord(record);
  atSave.now = now;
  atSave.written = now;
  for (int i = 0; i < recordfiles::kArchiveTableFieldCount; ++i) {
    std::string ArchiveTable::*const value = kTableValues[i];
    if (!SavesValue(value, table, shown)) continue;
    atSave.written.*value = table.*value;
    const std::string_view file = TrimBoth(now.*value);
    if (file == TrimBoth(shown.*value) || file == TrimBoth(table.*value)) {
      atSave.othersChanged = true;
      continue;
    }
    atSave.conflicts.push_back({i, {kTableBoxNames[i], std::string(file), std::string(TrimBoth(table.*value))}});
  }
  return atSave;
}

std::string ArchiveTableChangedQuestion(int code, const ArchiveTableAtSave& atSave) {
  std::vector<recordfiles::ChangedBox> boxes;
  for (const ArchiveTableConflict& c : atSave.conflicts) boxes.push_back(c.box);
  std::string question = ArchiveTableQuestion(code, atSave.written) + "\n" +
                         recordfiles::ChangedBoxesQuestion("della tabella archivi", boxes);
  if (atSave.othersChanged) {
    question += std::string("\nSi: memorizza i valori indicati; No: lascia ") +
                (boxes.size() == 1 ? "il valore" : "i valori") +
                " dell'altro programma e memorizza il resto; Annulla: non memorizza nulla";
  }
  return question;
}

std::string ArchiveTableSavedMessage(int code, std::span<const std::string> keptNames, bool nothingSaved) {
  const std::string set = "della certificazione " + std::to_string(code);
  const std::string note = recordfiles::KeptBoxesNote(keptNames);
  if (nothingSaved) return "Nella tabella archivi " + set + " non e' stato memorizzato nulla" + (note.empty() ? "" : ": " + note);
  const std::string saved = "Tabella archivi " + set + " memorizzata";
  return note.empty() ? saved : saved + ", ma " + note;
}

bool SaveArchiveTable(std::string_view code, const ArchiveTable& table, const std::optional<ArchiveTable>& shown,
                      const recordfiles::ShownFile& shownFile, ArchiveTableKept* kept) {
  const std::optional<int> number = SetToSaveInto(code);
  if (!number || RefusedArchiveSizeBelowRecords(*number, table, shown)) return false;
  // The live mark, and each value the user changed (every value when nothing was shown).
  std::vector<FieldChange> changes{{1, 1, "$"}};
  std::vector<recordfiles::ShownValue> shownValues;
  for (int i = 0; i < recordfiles::kArchiveTableFieldCount; ++i) {
    if (!SavesValue(kTableValues[i], table, shown)) continue;
    const recordfiles::ArchiveTablePlace place = recordfiles::ArchiveTableFieldPlace(kValueFields[i]);
    changes.push_back({place.position, place.width, std::string(TrimBoth(table.*kTableValues[i]))});
    if (shown) shownValues.push_back({{place.position, place.width}, (*shown).*kTableValues[i], kTableBoxNames[i]});
  }
  for (;;) {
    // Opened without creating it: a set deleted since the check stays deleted.
    bool missing = false;
    if (!OpenFrontPageFile(*number, &missing)) {
      if (missing) SetNotFound(*number);
      return false;
    }
    Channels().currentChannel = 1;
    Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
    RecordSaveRules rules;
    rules.shown.set = *number;
    rules.shown.file = shownFile;
    rules.shown.subject = "della tabella archivi della certificazione " + std::to_string(*number);
    rules.shownValues = shownValues;
    const std::string frontPath = FrontPagePath(*number);
    rules.busyPrompt = [&frontPath, &number] { return TableBusyPrompt(frontPath, *number); };
    // Under the table's lock, on the sizes as they are to be written: the records each
    // file holds now, which another writer may have added since the check above (an
    // employee save takes this lock before its record's, so none is added meanwhile).
    std::optional<SizeBelowRecords> below;
    rules.check = [&](const std::string& record) -> std::optional<std::string> {
      below = ArchiveSizeBelowRecords(*number, record, true);
      if (!below) return std::nullopt;
      return below->message;  // empty while a file is busy: the question comes once the lock is let go
    };
    const RecordSaveOutcome outcome = SaveRecordChanges(changes, rules);
    CloseChannel(1);
    if (below && !below->busyPath.empty()) {
      if (platform::MsgBox(TableBusyPrompt(below->busyPath, *number), platform::kRetryCancel | platform::kIconExclamation,
                           "movara") == platform::kAnswerRetry) {
        continue;  // everything again, from the record as the file holds it then
      }
      return false;
    }
    if (below) {
      ShowSizeRefusal(*below);
      return false;
    }
    if (!outcome.refusal.empty()) platform::MsgBox(outcome.refusal);
    if (outcome.result != RecordSaveOutcome::Result::kSaved) return false;
    PutArchiveTableFieldValues(outcome.written);
    if (kept != nullptr) {
      *kept = {};
      for (const recordfiles::RecordPlace& place : outcome.kept) {
        for (int i = 0; i < recordfiles::kArchiveTableFieldCount; ++i) {
          if (recordfiles::ArchiveTableFieldPlace(kValueFields[i]).position == place.position) kept->values.push_back(i);
        }
      }
      kept->names = outcome.keptNames;
      // The live mark aside, every change was left as the file holds it.
      kept->nothingSaved = changes.size() > 1 && outcome.kept.size() == changes.size() - 1;
    }
    return true;
  }
}

std::string DeletionQuestion(std::string_view code) {
  const std::optional<int> number = recordfiles::ParseCuCode(code);
  if (!number) return "Conferma ";
  std::string name;
  switch (recordfiles::InspectFrontPage(*number)) {
    case recordfiles::FrontPageState::kMissing: name = "archivio frontespizio inesistente"; break;
    case recordfiles::FrontPageState::kDamaged:
      name = "archivio frontespizio danneggiato, nome del sostituto non disponibile";
      break;
    case recordfiles::FrontPageState::kUnreadable:
      name = "archivio frontespizio non leggibile, nome del sostituto non disponibile";
      break;
    case recordfiles::FrontPageState::kWhole: {
      const CuSetView view = ReadCuSet(code);
      const std::string surname(TrimBoth(view.surname));
      const std::string forename(TrimBoth(view.forename));
      if (!view.found) {
        name = "nome del sostituto non disponibile";
      } else if (surname.empty() && forename.empty()) {
        name = "nome del sostituto non ancora indicato";
      } else {
        name = surname.empty() || forename.empty() ? surname + forename : surname + " " + forename;
      }
      break;
    }
  }
  return "Eliminazione della certificazione " + std::to_string(*number) + " - " + name + "\nConferma ";
}

bool CuSetCanBeDeleted(std::string_view code) { return SetToDelete(code).has_value(); }

bool DeleteCuSet(std::string_view code) {
  const std::optional<int> number = SetToDelete(code);
  if (!number) return false;
  CloseAllChannels();
  // Front page first: once it is gone the set is no longer listed anywhere. The payments
  // file stays: its records outlive the set and go to a set created later with this code.
  bool anyDeleted = false;
  for (const recordfiles::CuArchiveFile& file :
       {recordfiles::kFrontPageFile, recordfiles::kSelfEmployedFile, recordfiles::kEmployeeFile}) {
    const std::string path = recordfiles::CuArchivePath(file, *number);
    const bool existed = platform::EntryExists(path);
    if (!platform::DeleteFile(path)) {
      Show("Impossibile eliminare l'archivio " + path +
           ": la certificazione non e' stata eliminata del tutto");
      return false;
    }
    anyDeleted = anyDeleted || existed;
  }
  if (!anyDeleted) {
    Show("Nessun archivio della certificazione " + std::to_string(*number) + " trovato: nulla e' stato eliminato");
    return false;
  }
  Show("Certificazione eliminata");
  return true;
}

namespace testing_seam {
void SetAfterCreationCheck(std::function<void()> step) { AfterCreationCheck() = std::move(step); }
}  // namespace testing_seam

}  // namespace shell
