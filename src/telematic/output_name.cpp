/*
 * Decides whether the telematic file may be written under a requested path, and words the Italian
 * message when it may not. OutputNameFault runs a chain of checks and returns at the first that
 * matches, so their order decides which message comes out. Some checks look at the text of the
 * name alone; others ask the disk through SameSystemFile or InFolder, which see through links and
 * different spellings. The list of the program's files is built anew whenever that check is
 * reached, so it follows the data drive and year folder in force at that moment.
 */
#include "telematic/output_name.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "einvoice/accounts.h"
#include "frontpage/front_tables.h"
#include "platform/codepage/codepage.h"
#include "platform/paths/paths.h"
#include "print770/print_run.h"
#include "recordfiles/certset.h"
#include "recordfiles/sharedareas.h"
#include "shell/handover.h"
#include "shell/startup.h"
#include "telematic/build.h"

namespace fs = std::filesystem;
using recordfiles::Context;

namespace telematic {
namespace {

// The last component of a system path.
std::string_view NameOf(std::string_view path) {
  // Either separator counts, and a path without one is all name; a path that ends in a separator
  // gives an empty name.
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past a shorter `b`. The casts keep accented bytes from reaching tolower as negative values,
// which is undefined.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Empty text is refused, so a prefix followed directly by the suffix never passes as a numbered
// name.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A name made of `prefix`, digits (`digits` of them, any number when 0) and `suffix`, in
// any case.
bool NumberedName(std::string_view name, std::string_view prefix, size_t digits, std::string_view suffix) {
  // At least one character must remain between prefix and suffix, which also keeps the
  // subtractions below from wrapping. "sib01.exe" has 9 characters against 3 + 4 and leaves "01";
  // "qsx.pdf" has 7 against 3 + 4 and is turned down.
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (!SameLetters(name.substr(0, prefix.size()), prefix)) return false;
  if (!SameLetters(name.substr(name.size() - suffix.size()), suffix)) return false;
  const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return AllDigits(number) && (digits == 0 || number.size() == digits);
}

// A name that an archive of some set has: an archive prefix, a set code and the archive
// extension, in any case ("FCU7.018", "dcu12.018"), whatever the code.
bool IsArchiveName(std::string_view name) {
  return std::any_of(std::begin(recordfiles::kCuArchiveFiles), std::end(recordfiles::kCuArchiveFiles),
                     [&](const recordfiles::CuArchiveFile& archive) {
                       // The extension comes from the current context, so a name is matched only
                       // against the archive extension in force there.
                       return NumberedName(name, archive.prefix, 0, Context().archiveExtension);
                     });
}

// Used only as a comparison key: the name is brought to the one-byte code page before folding,
// since Cp1252ToUpper works on that page's bytes and not on UTF-8.
std::string FoldedName(const fs::path& host) {
  return platform::Cp1252ToUpper(platform::Utf8ToCp1252(host.filename().string()));
}

bool InFolder(std::string_view path, std::string_view folder) {
  std::error_code ec;
  // Only the two folders need to exist, not the file. If either is missing, the error goes into
  // `ec` and the answer is false, without an exception.
  return fs::equivalent(platform::HostPath(path).parent_path(), platform::HostPath(folder), ec);
}

// `what` must begin with its Italian preposition ("di un ...", "del file ..."), because it
// continues the words "e' quello".
std::string Refusal(std::string_view name, const std::string& what, std::string_view example) {
  return "Il nome " + std::string(name) + " e' quello " + what +
         ": il file telematico non puo' sostituirlo. Indicare un altro nome (per esempio " + std::string(example) +
         ") ";
}

// A file of the program's own, as the refusal names it.
struct ProgramFile {
  std::string path;  // system path
  std::string what;  // what the file is, as a message says it
};

// The program's own files at fixed places, under the current data drive.
std::vector<ProgramFile> ProgramFiles() {
  const std::string& drive = Context().dataDrive;
  const std::string year = shell::SiblingFolder() + "\\";
  std::vector<ProgramFile> files = {
      {std::string(shell::kDriveFilePath), "del file che indica l'unita' dei dati"},
      {shell::HandOverPath(), "del file che passa la CU scelta alle altre procedure"},
      {std::string(kProducerTaxCodePath), "del file del codice fiscale del produttore"},
      {year + "TEMPCU", "del file di lavoro del programma"},
      {frontpage::AtecoPath(), "della tabella dei codici attivita'"},
      {frontpage::IntermediaryTablePath(), "della tabella degli intermediari"},
      {drive + "\\tevo\\tabcom\\comici.dat", "della tabella dei comuni"},
      {einvoice::AccountingYearPath(drive), "del file dell'anno della contabilita'"},
  };
  for (const char* name : print770::kFrontPageTemplates) {
    files.push_back({print770::YearFolderFile(name), "di un modello di stampa del 770"});
  }
  for (const char* name : {print770::kSt01Template, print770::kSt02Template, print770::kSv01Template,
                           print770::kSxTemplate, print770::kCommitmentTemplate}) {
    files.push_back({print770::YearFolderFile(name), "di un modello di stampa del 770"});
  }
  for (const char* name : {print770::kPrintOutput, print770::kCommitmentOutput}) {
    files.push_back({print770::YearFolderFile(name), "di una stampa del programma"});
  }
  return files;
}

}  // namespace

bool SameSystemFile(std::string_view a, std::string_view b) {
  const fs::path hostA = platform::HostPath(a);
  const fs::path hostB = platform::HostPath(b);
  std::error_code ec;
  // Settles the case of two existing entries, links included. When a file is not there yet this
  // gives false and the comparison of folder and name below decides.
  if (fs::equivalent(hostA, hostB, ec)) return true;
  // "Out.txt" and "OUT.TXT" in one folder both fold to "OUT.TXT" and count as one file, even on a
  // disk that could hold them apart.
  return fs::equivalent(hostA.parent_path(), hostB.parent_path(), ec) && FoldedName(hostA) == FoldedName(hostB);
}

std::string OutputNameFault(const std::string& path, std::string_view example,
                            std::span<const SetArchive> setArchives) {
  // A view into `path`, so it is valid only as long as the caller's string is.
  const std::string_view name = NameOf(path);
  const std::string unusable = "Il nome del file telematico non e' utilizzabile: " + path;
  if (platform::FolderExists(path)) {
    return unusable + " e' una cartella. Indicare il nome di un file (per esempio " + std::string(example) + ") ";
  }
  // Compared before the general archive pattern, so that the message can name the very archive of
  // the chosen set.
  for (const SetArchive& archive : setArchives) {
    if (SameSystemFile(path, archive.path)) {
      return unusable + " e' " + archive.what + ": il file telematico non puo' sostituirlo. Indicare un altro nome " +
             "(per esempio " + std::string(example) + ") ";
    }
  }
  // Must come before the checks on the name's text: "FCU7.018." does not end in the archive
  // extension and would slip past IsArchiveName, though the system would open "FCU7.018".
  if (name.ends_with('.') || name.ends_with(' ')) {
    return "Il nome del file telematico non puo' terminare con un punto o uno spazio (\"" + std::string(name) +
           "\"): quel nome sarebbe quello di un altro file. Indicare un altro nome (per esempio " +
           std::string(example) + ") ";
  }
  // An archive of another set, whose replacement would lose that set's data.
  if (IsArchiveName(name)) return Refusal(name, "di un archivio delle certificazioni", example);
  for (const ProgramFile& file : ProgramFiles()) {
    if (SameSystemFile(path, file.path)) return Refusal(name, file.what + " (" + file.path + ")", example);
  }
  // The sibling programs (sib01, sib02.exe ...) and the stand-alone quadro SX prints
  // (qsx7.pdf ...) of the year folder.
  const std::string year = shell::SiblingFolder();
  // These patterns count only in the year folder; the same name in another folder is accepted.
  if (InFolder(path, year)) {
    const std::string place = " (" + year + "\\" + std::string(name) + ")";
    // Exactly two digits are asked for, so "sib01" and "SIB02.EXE" are refused while "sib1" and
    // "sib001" pass.
    if (NumberedName(name, "sib", 2, "") || NumberedName(name, "sib", 2, ".exe")) {
      return Refusal(name, "di un programma della procedura" + place, example);
    }
    if (NumberedName(name, "qsx", 0, ".pdf")) return Refusal(name, "di una stampa del programma" + place, example);
  }
  return {};
}

}  // namespace telematic
