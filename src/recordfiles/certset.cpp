// A certification set's code, archive paths and archive table.
#include "recordfiles/certset.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/paths/safefile.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

// Turns typed or stored set codes into numbers and archive paths, and judges whether a front-page
// file holds a set. The chosen code lives in the shared Context() as plain digits, next to the
// drive, year and extension that CuArchivePath joins, so those must be filled in before a path is
// built. InspectFrontPage opens that path, reads its first bytes and lets IsWholeFrontPage decide.
// The message functions only build texts; showing them is left to the caller.
std::optional<int> ParseCuCode(std::string_view text) {
  const std::string_view digits = TrimBoth(text);
  // The three-digit limit keeps value at 999 or less, so the sum below cannot overflow; it also
  // refuses "0007", although its number is 7.
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kFirstCuCode || value > kLastCuCode) return std::nullopt;
  return value;
}

std::optional<int> CurrentCuCode() {
  const std::string& text = Context().currentCuCode;
  const std::optional<int> code = ParseCuCode(text);
  // Writing the number back and comparing rejects other spellings: "07" parses to 7, which prints
  // as "7" and differs from the stored text.
  if (!code || std::to_string(*code) != text) return std::nullopt;
  return code;
}

void SetCurrentCuCode(int code) { Context().currentCuCode = std::to_string(code); }

std::string CuArchivePath(const CuArchiveFile& file, int code) {
  if (code < kFirstCuCode || code > kLastCuCode) return {};
  const ContextAreas& c = Context();
  std::string path = c.dataDrive;
  path += "\\tevo\\brask\\";
  path += c.taxYear;
  path += "\\DATI\\";
  path += file.prefix;
  path += std::to_string(code);
  path += c.archiveExtension;
  return path;
}

std::string_view ArchiveTableValue(std::string_view record, ArchiveTableField field) {
  const ArchiveTablePlace place = ArchiveTableFieldPlace(field);
  return CutField(record, place.position, place.width);
}

double ArchiveTableNumber(std::string_view record, ArchiveTableField field) {
  return TextToNumber(ArchiveTableValue(record, field));
}

bool IsWholeFrontPage(std::string_view record1, std::string_view record2) {
  // Record 1 must have its exact length, but record 2 needs only its "$", so an archive table cut
  // short still passes.
  return record1.size() == static_cast<std::size_t>(kFrontPageFile.recordLength) && IsLiveRecord(record1) &&
         IsLiveRecord(record2);
}

FrontPageState InspectFrontPage(int code, std::string* archiveTable) {
  // Emptied before the first return, so no outcome leaves an earlier table in the caller's string.
  if (archiveTable != nullptr) archiveTable->clear();
  const std::string path = CuArchivePath(kFrontPageFile, code);
  // A code out of range gives an empty path and so counts as missing, before the file system is
  // asked.
  if (path.empty() || !platform::EntryExists(path)) return FrontPageState::kMissing;
  const platform::File file = platform::OpenForRead(path);
  if (!file) {
    const int err = file.Error();
    // The file can disappear between the existence test and the open.
    if (err == ENOENT) return FrontPageState::kMissing;
    return err == ELOOP || err == EISDIR || err == ENODEV ? FrontPageState::kDamaged : FrontPageState::kUnreadable;
  }
  // Records 1 and 2 up to the archive table's last character.
  std::string bytes(static_cast<std::size_t>(kFrontPageFile.recordLength + kArchiveTableLength), '\0');
  std::size_t got = 0;
  // One read may return fewer bytes than asked, so reading resumes at offset got until the buffer
  // is full or the file ends.
  while (got < bytes.size()) {
    const ssize_t n = ::pread(file.Descriptor(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FrontPageState::kUnreadable;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Drops the zeros left by a short read; otherwise a front page cut at 700 bytes would seem 1200
  // long and pass the length test.
  bytes.resize(got);
  const std::string_view all(bytes);
  // With 700 bytes read, split is 700 and record 2 is empty; a fixed 1200 would make substr throw.
  const std::size_t split = std::min(all.size(), static_cast<std::size_t>(kFrontPageFile.recordLength));
  if (!IsWholeFrontPage(all.substr(0, split), all.substr(split))) return FrontPageState::kDamaged;
  if (archiveTable != nullptr) *archiveTable = std::string(all.substr(split));
  return FrontPageState::kWhole;
}

std::string DamagedFrontPageMessage(int code) {
  return "Archivio " + CuArchivePath(kFrontPageFile, code) + " non e' un archivio valido: la certificazione " +
         std::to_string(code) + " e' danneggiata e non puo' essere usata. Eliminarla con Elimina Certificazione";
}

std::string MissingSetMessage(int code) {
  return "La certificazione " + std::to_string(code) + " non esiste: dati non memorizzati";
}

std::string RecreatedSetMessage(int code) {
  return "La certificazione " + std::to_string(code) +
         " non e' piu' quella mostrata dalla pagina: dopo la visualizzazione un altro programma ha eliminato e creato "
         "di nuovo (o sostituito) il suo archivio. Dati non memorizzati: chiudere la pagina e riaprirla per vedere la "
         "certificazione come e' ora, poi ripetere le modifiche se servono";
}

}  // namespace recordfiles
