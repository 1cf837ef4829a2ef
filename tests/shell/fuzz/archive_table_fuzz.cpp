// Fuzz target of the archive table's readers of a set's files: any bytes as the employee,
// self-employed and payments files (or a folder, a link or a FIFO at their names) and as the
// front-page file, with any typed sizes. The size scan must refuse exactly the first size
// below the last live record of its file (or name the file it cannot read), with no other
// box, each size taken as the readers take it from the table as stored, so that a save it
// lets through leaves every record inside its size; with the table the window showed, only
// the sizes changed since are judged. The deletion's question must name the
// set as its front page says, ask nothing and create nothing; the read before a save's
// question writes nothing and finds each value another writer changed too; the save writes
// only record 2's table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/sharedareas.h"
#include "shell/archives.h"
#include "support/fuzz_parts.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using shell::ArchiveTable;

namespace {

// A failed check names itself before it stops the run.
#define Check(ok)                                                          \
  do {                                                                     \
    if (!(ok)) {                                                           \
      std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #ok); \
      __builtin_trap();                                                    \
    }                                                                      \
  } while (false)

constexpr int kCode = 7;

// What stands at a file's name.
enum class Entry { kMissing, kFile, kFolder, kLink, kFifo };

struct Home {
  test_support::TempFolder folder{"archive_table_fuzz"};
  Home() {
    ::setenv("MOVARA_HOME", (folder / "home").c_str(), 1);
    platform::EnsureFirstRunTree();
    std::ofstream(folder / "target") << "$ a file outside the archives, reached by a link";
  }
};

std::string SystemPath(const recordfiles::CuArchiveFile& file) { return recordfiles::CuArchivePath(file, kCode); }

void Remove(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

void PutEntry(const fs::path& path, Entry entry, const std::string& bytes, const Home& home) {
  Remove(path);
  switch (entry) {
    case Entry::kMissing: break;
    case Entry::kFile: std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; break;
    case Entry::kFolder: fs::create_directories(path); break;
    case Entry::kLink: fs::create_symlink(home.folder / "target", path); break;
    case Entry::kFifo: Check(::mkfifo(path.c_str(), 0600) == 0); break;
  }
}

std::string Get(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// An archive file from its description: a fill byte, a length (two bytes, times 16 when the
// fourth byte is odd), then pokes of four bytes each, a record number (two bytes), an offset
// from that record's start (-128 to 127) and the byte put there.
std::string ArchiveBytes(std::string_view d, int recordLength) {
  auto byte = [d](std::size_t i) { return i < d.size() ? static_cast<unsigned char>(d[i]) : 0u; };
  static constexpr char kFills[] = {'\0', ' ', '$', 'x'};
  std::size_t length = byte(1) | (byte(2) << 8);
  if (byte(3) & 1) length *= 16;
  std::string bytes(length, kFills[byte(0) % 4]);
  for (std::size_t at = 4; at + 4 <= d.size(); at += 4) {
    const long record = static_cast<long>(byte(at) | (byte(at + 1) << 8));
    const long place = record * recordLength + static_cast<signed char>(byte(at + 2));
    if (place >= 0 && static_cast<std::size_t>(place) < bytes.size()) bytes[static_cast<std::size_t>(place)] = d[at + 3];
  }
  return bytes;
}

// The number of the last record of `bytes` that begins with "$", counted from 1; 0 for none.
long LastLiveRecord(const std::string& bytes, int recordLength) {
  for (long k = static_cast<long>((bytes.size() + recordLength - 1) / recordLength); k >= 1; --k) {
    if (bytes[static_cast<std::size_t>((k - 1) * recordLength)] == '$') return k;
  }
  return 0;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static Home home;
  using namespace recordfiles;
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  // The modes, the three typed sizes, the front-page file's bytes and the three archive
  // files' descriptions.
  const auto p = test_support::FuzzParts(data, 8);
  auto mode = [&p](std::size_t i) { return i < p[0].size() ? static_cast<unsigned char>(p[0][i]) : 0u; };

  // The shared areas stay from one input to the next: these steps read only the context.
  Context().taxYear = "2018";
  Context().archiveExtension = ".018";
  Context().dataDrive = "C:";
  platform::ScopedScriptedMessageBoxes boxes;

  // The three archives in box order, and the front page.
  const CuArchiveFile* files[] = {&kEmployeeFile, &kSelfEmployedFile, &kWithholdingPaymentFile};
  const ArchiveTableField fields[] = {ArchiveTableField::kMaxEmployees, ArchiveTableField::kMaxSelfEmployed,
                                      ArchiveTableField::kMaxWithholdingPayments};
  Entry entries[4];
  std::string contents[4];
  for (int i = 0; i < 4; ++i) {
    // Mostly a file; now and then nothing, a folder, a link or a FIFO.
    static constexpr Entry kRare[] = {Entry::kMissing, Entry::kFolder, Entry::kLink, Entry::kFifo, Entry::kMissing};
    const unsigned m = mode(static_cast<std::size_t>(i)) % 16;
    entries[i] = m < 11 ? Entry::kFile : kRare[m - 11];
    contents[i] = i < 3 ? ArchiveBytes(p[static_cast<std::size_t>(5 + i)], files[i]->recordLength) : std::string(p[4]);
    const CuArchiveFile& file = i < 3 ? *files[i] : kFrontPageFile;
    PutEntry(platform::HostPath(SystemPath(file)), entries[i], contents[i], home);
  }
  const ArchiveTable table{std::string(p[1].substr(0, std::min<std::size_t>(p[1].size(), 3))), std::string(p[1]),
                           std::string(p[2]), std::string(p[3])};

  // The scan: the first size without room for its file's records, or the first file that
  // cannot be read, is refused with one box; nothing else.
  // Each size as the readers take it from the stored table: cut to its box, a number,
  // its whole part, none below 0.
  const std::string record2 = shell::JoinArchiveTableRecord(table);
  // The scan of the sizes `judged` marks.
  const auto expectedRefusal = [&](const bool (&judged)[3]) {
    std::optional<int> expected;
    for (int i = 0; i < 3 && !expected; ++i) {
      if (!judged[i] || entries[i] == Entry::kMissing) continue;
      if (entries[i] != Entry::kFile) {
        expected = i;
        continue;
      }
      const double stored = std::floor(std::max(0.0, ArchiveTableNumber(record2, fields[i])));
      if (static_cast<double>(LastLiveRecord(contents[i], files[i]->recordLength)) > stored) expected = i;
    }
    return expected;
  };
  // With a shown table, a size whose box is as shown (a bit of mode 5 each) is not judged.
  std::string ArchiveTable::* const sizes[] = {&ArchiveTable::maxEmployees, &ArchiveTable::maxSelfEmployed,
                                               &ArchiveTable::maxWithholdingPayments};
  const bool withShown = (mode(5) & 8) != 0;
  ArchiveTable shownTable = table;
  bool judged[3];
  for (int i = 0; i < 3; ++i) {
    judged[i] = !withShown || ((mode(5) >> i) & 1) == 0;
    if (judged[i]) shownTable.*sizes[i] += "#";
  }
  const std::optional<int> refused = shell::RefusedArchiveSizeBelowRecords(
      kCode, table, withShown ? std::optional<ArchiveTable>(shownTable) : std::nullopt);
  Check(refused == expectedRefusal(judged));
  Check(boxes->log.size() == (refused ? 1u : 0u));
  if (refused) {
    const std::string& prompt = boxes->log[0].prompt;
    if (entries[*refused] == Entry::kFile) {
      const std::string last = std::to_string(LastLiveRecord(contents[*refused], files[*refused]->recordLength));
      Check(prompt.find(" fino al record " + last + ":") != std::string::npos);
      Check(prompt.find("indicare almeno " + last + ".") != std::string::npos);
    } else {
      Check(prompt == "Impossibile leggere l'archivio " + SystemPath(*files[*refused]) + ": nulla e' stato memorizzato");
    }
  }
  // The deletion's question, from the front page as it is; no box, no file made.
  boxes->log.clear();
  static const char* const kCodeTexts[] = {"7", " 7 ", "007", "0", ""};
  const std::string codeText = kCodeTexts[mode(4) % 5];
  const std::string question = shell::DeletionQuestion(codeText);
  const fs::path front = platform::HostPath(SystemPath(kFrontPageFile));
  const std::string& page = contents[3];
  const bool whole = entries[3] == Entry::kFile && page.size() > 1200 && page[0] == '$' && page[1200] == '$';
  std::string name;
  if (entries[3] == Entry::kMissing) {
    name = "archivio frontespizio inesistente";
  } else if (!whole) {
    name = "archivio frontespizio danneggiato, nome del sostituto non disponibile";
  } else {
    const std::string surname(Trim(std::string_view(page).substr(20, 24)));
    const std::string forename(Trim(std::string_view(page).substr(44, 24)));
    name = surname.empty() && forename.empty() ? "nome del sostituto non ancora indicato"
           : surname.empty() || forename.empty() ? surname + forename
                                                 : surname + " " + forename;
  }
  const bool named = codeText == "7" || codeText == " 7 " || codeText == "007";
  Check(question == (named ? "Eliminazione della certificazione 7 - " + name + "\nConferma " : "Conferma "));
  Check(boxes->log.empty());
  Check(entries[3] != Entry::kMissing || !fs::exists(fs::symlink_status(front)));

  // What a save would meet in record 2 now: read only, at most the record layer's one box;
  // the values as the file holds them, the window's changed ones for the table it would
  // write, and a conflict for each changed value the file holds neither as shown nor as typed.
  boxes->log.clear();
  const std::optional<shell::ArchiveTableAtSave> atSave = shell::ReadArchiveTableAtSave(kCode, table, shownTable, nullptr);
  Check(boxes->log.size() <= 1u);
  Check(entries[3] != Entry::kMissing || (!atSave && boxes->log.empty() && !fs::exists(fs::symlink_status(front))));
  if (entries[3] == Entry::kFile) Check(Get(front) == page);
  if (atSave) {
    Check(entries[3] == Entry::kFile);
    const ArchiveTable stored =
        shell::SplitArchiveTableRecord(page.size() > 1200 ? std::string_view(page).substr(1200, 1200) : "");
    std::string ArchiveTable::* const values[] = {&ArchiveTable::certificationType, &ArchiveTable::maxEmployees,
                                                  &ArchiveTable::maxSelfEmployed, &ArchiveTable::maxWithholdingPayments};
    std::size_t conflicts = 0;
    for (int i = 0; i < 4; ++i) {
      const auto v = values[i];
      Check(Trim(atSave->now.*v) == Trim(stored.*v));
      const bool changed = Trim(table.*v) != Trim(shownTable.*v);
      Check(atSave->written.*v == (changed ? table.*v : atSave->now.*v));
      const bool conflict = changed && Trim(stored.*v) != Trim(shownTable.*v) && Trim(stored.*v) != Trim(table.*v);
      if (conflict) {
        Check(conflicts < atSave->conflicts.size() && atSave->conflicts[conflicts].value == i);
        Check(atSave->conflicts[conflicts].box.file == Trim(stored.*v));
        ++conflicts;
      }
    }
    Check(conflicts == atSave->conflicts.size());
    if (conflicts > 0) {
      const std::string asked = shell::ArchiveTableChangedQuestion(kCode, *atSave);
      Check(asked.rfind("Conferma dimensioni della certificazione 7: ", 0) == 0);
      Check(asked.find(atSave->conflicts.front().box.name) != std::string::npos);
    }
  }

  // The save: refused for a set that is not whole or a size without room; otherwise record
  // 2 takes the table and every other byte stays.
  boxes->log.clear();
  const bool saved = shell::SaveArchiveTable("7", table);
  constexpr bool kAll[3] = {true, true, true};
  Check(saved == (whole && !expectedRefusal(kAll)));
  if (whole) {
    const std::string after = Get(front);
    if (saved) {
      std::string record = page.substr(1200, 1200);
      if (record.size() < record2.size()) record.resize(record2.size(), ' ');
      record.replace(0, record2.size(), record2);
      Check(after == page.substr(0, 1200) + record + page.substr(std::min<std::size_t>(page.size(), 2400)));
      Check(boxes->log.empty());
    } else {
      Check(after == page);
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (entries[i] == Entry::kFile) Check(Get(platform::HostPath(SystemPath(*files[i]))) == contents[i]);
  }
  CloseAllChannels();
  return 0;
}
