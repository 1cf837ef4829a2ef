#include "print770/print_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "pdf/document/quire.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "platform/process/process.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/numbers.h"
#include "recordfiles/readlocks.h"
#include "recordfiles/recordlock.h"
#include "recordfiles/sharedareas.h"
#include "shell/handover.h"
#include "shell/startup.h"

namespace print770 {
namespace {

using recordfiles::Context;
using recordfiles::CutField;
using recordfiles::FitField;
using recordfiles::ReadAmount;
using recordfiles::TrimBoth;
using recordfiles::TrimRight;

constexpr long kIntermediaryRecordLength = 500;
constexpr long kLongestScan = 9999;  // the archive table's four digits

// The reads of the withholding-payment file (pread, or the tests' stand-in).
recordfiles::PositionalRead& PaymentRead() {
  static recordfiles::PositionalRead read;
  return read;
}

// Record `number` of the withholding-payment file into `record`, short or empty at the
// file's end. 0, or the read's error.
int ReadRecordAt(int fd, long number, long length, std::string& record) {
  record.assign(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  const int err = recordfiles::ReadFullyAt(fd, record.data(), record.size(), static_cast<off_t>(number - 1) * length,
                                           got, PaymentRead());
  record.resize(err == 0 ? got : 0);
  return err;
}

std::string Utf8(std::string_view cp1252) { return platform::Cp1252ToUtf8(cp1252); }

// The records a print reads are read under shared locks on their bytes, so that none is
// read halfway through another writer's save: a save under way is waited for, a few
// seconds, then the user may retry or give up the print.
std::function<std::string()> PrintBusyPrompt(const std::string& path) {
  return [path] {
    return Utf8("Il file binario " + path +
                " e' in uso da un altro programma: la stampa non puo' leggerlo ora. Riprova per tentare di nuovo, "
                "Annulla per non stampare.");
  };
}

// Why a print could not read `path` under its lock (`error` as ReadShared gives it), with
// `rest` on a line of its own when given. Nothing after Annulla (ECANCELED): the user's
// answer to the wait's box ends the print, and no second box tells it again.
std::string NotReadMessage(const std::string& path, int error, std::string_view rest = {}) {
  if (error == ECANCELED) return {};
  std::string message = error == EAGAIN ? "Il file " + Utf8(path) + " e' in uso da un altro programma."
                                        : "Il file " + Utf8(path) + " non puo' essere letto (" + std::strerror(error) + ").";
  if (!rest.empty()) message += "\n" + std::string(rest);
  return message;
}

// `count` records of `length` bytes from record `first` on, read under one shared lock;
// each short or empty at the file's end. 0, or the error as ReadShared gives it.
int ReadRecordsShared(int fd, const std::string& path, long first, long count, long length,
                      std::vector<std::string>& records) {
  std::string bytes;
  const int err = recordfiles::ReadShared(fd, static_cast<off_t>(first - 1) * length,
                                          static_cast<std::size_t>(count * length), bytes, PrintBusyPrompt(path));
  records.clear();
  for (long i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i * length);
    records.push_back(at < bytes.size() ? bytes.substr(at, static_cast<std::size_t>(length)) : std::string());
  }
  return err;
}

// Record `number` of `length` bytes, read under its shared lock; short or empty at the
// file's end. 0, or the error as ReadShared gives it.
int ReadRecordShared(int fd, const std::string& path, long number, long length, std::string& record) {
  return recordfiles::ReadShared(fd, static_cast<off_t>(number - 1) * length, static_cast<std::size_t>(length), record,
                                 PrintBusyPrompt(path));
}

DocumentOpener& Opener() {
  static DocumentOpener opener;
  return opener;
}

std::function<void()>& BeforeMarks() {
  static std::function<void()> step;
  return step;
}

std::function<void()>& BeforePaymentPages() {
  static std::function<void()> step;
  return step;
}

constexpr const char* kNoHandOverSet = "Nessuna CU indicata nel file di passaggio: scegliere prima la CU dal menu.";
constexpr const char* kNothingWritten = "Stampa annullata: nessun file e' stato modificato.";

bool CheckTemplates(pdf::Quire& q, const std::vector<std::string>& names, std::string* message);

// One document of a print: every step that can fail is checked, and the first failure
// ends the document (the unfinished file is removed when the writer goes).
class Document {
 public:
  explicit Document(std::string error) : failure_(std::move(error)) {}

  bool Templates(const std::vector<std::string>& names) {
    std::string message;
    if (CheckTemplates(q_, names, &message)) return checked_.insert(names.begin(), names.end()), true;
    message_ = message;
    ok_ = false;
    return false;
  }

  bool Begin(const std::string& systemPath, bool fullSetUp, float firstFontSize) {
    path_ = systemPath;
    q_.SetPageView(0);
    const std::string host = platform::HostPath(systemPath).string();
    if (q_.BeginDoc(host).empty() || q_.ErrNumber() != 0) {
      return Fail("Impossibile scrivere il file " + Utf8(systemPath) + ": " + Utf8(q_.ErrDescription()));
    }
    q_.SetFont("CourierNew", firstFontSize, 1, 0);
    q_.SetScale(3, 1);
    if (fullSetUp) {
      q_.SetPaperSize(0, 0, 0);
      q_.SetMargins(0, 0, 0, 0, true);
      q_.SetPageView(0);
      q_.SetViewerPreferences(0);
    }
    hostPath_ = host;
    struct stat st {};
    if (::lstat(host.c_str(), &st) == 0) before_ = st;
    return Check("la preparazione del documento");
  }

  // A new page over page 1 of the template, font set to `size`, text black.
  bool Page(const std::string& templateName, float size) {
    if (!ok_) return false;
    const std::string templatePath = YearFolderFile(templateName);
    // Only a template read by the check: the writer then imports from its bytes.
    if (checked_.count(templateName) == 0) {
      return Fail("Il modello di stampa " + Utf8(templatePath) + " non e' stato controllato prima della stampa.");
    }
    q_.BeginPage(0);
    q_.ImportPage(platform::HostPath(templatePath).string(), 1, 0, 0, 0, 0);
    // A write of the document that fails while the template's page goes in (a full disk)
    // is the document's failure, not the template's.
    if (q_.ErrNumber() != 0 && q_.ErrSource() == "Quire.WriteLine") {
      return Check("la pagina " + std::to_string(pages_ + 1));
    }
    if (q_.ErrNumber() != 0) {
      return Fail("Il modello di stampa " + Utf8(templatePath) + " non puo' essere usato: " +
                  Utf8(q_.ErrDescription()));
    }
    Font(size);
    q_.SetColorText("Black");
    ++pages_;
    return Check("la pagina " + std::to_string(pages_));
  }
  void Font(float size) { q_.SetFont("CourierNew", size, 1, 0); }
  void Text(float x, float y, const std::string& text) { q_.DrawText(x, y, text, 1); }
  bool EndPage() {
    q_.EndPage();
    return Check("la pagina " + std::to_string(pages_));
  }
  bool Finish() {
    if (!ok_) return false;
    q_.EndDoc();
    if (q_.ErrNumber() != 0) {
      const std::string message = "Impossibile completare il file " + Utf8(path_) + ": " + Utf8(q_.ErrDescription());
      // A failure after the new document took the file's name (the folder did not confirm
      // it) has changed that file: the run does not claim that nothing was written.
      if (TargetReplaced()) {
        message_ = message + "\nIl file " + Utf8(path_) + " e' gia' stato sostituito dal nuovo documento.";
        ok_ = false;
        return false;
      }
      return Fail(message);
    }
    return true;
  }

  // Ends the document with `message` (UTF-8), as a failed step would; an empty one (the
  // user answered Annulla) ends it without a message.
  bool Stop(std::string message) {
    if (message.empty()) return ok_ = false;
    return Fail(std::move(message));
  }

  bool ok() const { return ok_; }
  const std::string& message() const { return message_; }
  int pages() const { return pages_; }
  const std::string& hostPath() const { return hostPath_; }

 private:
  bool Check(const std::string& step) {
    if (ok_ && q_.ErrNumber() != 0) {
      return Fail("Errore del generatore PDF durante " + step + " di " + Utf8(path_) + ": " +
                  Utf8(q_.ErrDescription()));
    }
    return ok_;
  }
  bool Fail(std::string message) {
    if (ok_) message_ = std::move(message) + "\n" + failure_;
    ok_ = false;
    return false;
  }
  // Whether the file at the document's path is another one than before the run began.
  bool TargetReplaced() const {
    struct stat now {};
    if (::lstat(hostPath_.c_str(), &now) != 0) return false;
    return !before_ || now.st_dev != before_->st_dev || now.st_ino != before_->st_ino;
  }

  pdf::Quire q_;
  std::set<std::string> checked_;  // the templates CheckTemplates read
  std::string path_;
  std::string hostPath_;
  std::optional<struct stat> before_;  // the file the document replaces, as it was
  std::string failure_;
  std::string message_;
  bool ok_ = true;
  int pages_ = 0;
};

// Why a template cannot be opened, in the user's terms: missing, something else than a
// regular file at its name, a link (never followed below the data root), or no permission.
std::string TemplateOpenMessage(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "Manca il modello di stampa " + Utf8(path) +
             "\nI modelli non sono forniti con il programma: copiarli nella cartella dell'anno.";
    case ELOOP:
      return "Il modello di stampa " + Utf8(path) +
             " e' un collegamento simbolico (o si trova in una cartella raggiunta da un collegamento): non viene "
             "letto. Copiare il modello stesso nella cartella dell'anno.";
    case EISDIR:
      return "Il modello di stampa " + Utf8(path) + " non e' un file regolare: al suo nome c'e' una cartella.";
    case ENODEV:
      return "Il modello di stampa " + Utf8(path) +
             " non e' un file regolare: al suo nome c'e' una FIFO, un dispositivo o un socket.";
    case EACCES:
    case EPERM:
      return "Il modello di stampa " + Utf8(path) + " non puo' essere letto: manca il permesso di lettura.";
    default:
      return "Il modello di stampa " + Utf8(path) + " non puo' essere aperto (" + std::strerror(error) + ").";
  }
}

// Every template the run needs is a regular file that may be read, opened and read through
// the safe file functions, and the reader takes it (one page or more, not encrypted), so
// that a run never stops halfway over a template. The document's own writer keeps the
// bytes, so each is read once per run and its pages are imported from those bytes.
constexpr std::size_t kLargestTemplate = std::size_t(64) << 20;

bool CheckTemplates(pdf::Quire& q, const std::vector<std::string>& names, std::string* message) {
  for (const std::string& name : names) {
    const std::string path = YearFolderFile(name);
    const platform::File file = platform::OpenForRead(path);
    std::string bytes;
    int error = file.Error();
    if (!file || !platform::ReadWholeFile(file, bytes, &error, kLargestTemplate)) {
      *message = TemplateOpenMessage(path, error) + "\n" + kNothingWritten;
      return false;
    }
    // The writer reads the bytes read here, never the path: what is printed is what was checked.
    bool encrypted = false;
    const std::int32_t count =
        q.LoadSource(platform::HostPath(path).string(), std::move(bytes), nullptr, nullptr, nullptr, &encrypted);
    if (count < 1 || q.ErrNumber() != 0) {
      *message = "Il modello di stampa " + Utf8(path) + " non puo' essere letto" +
                 (encrypted ? " (documento cifrato)" : "") + ": " + Utf8(q.ErrDescription()) + "\n" +
                 kNothingWritten;
      return false;
    }
  }
  return true;
}

PrintOutcome Failed(std::string message) {
  PrintOutcome outcome;
  outcome.message = std::move(message);
  return outcome;
}

// The outcome of a one-page print whose document is complete.
PrintOutcome Printed(const Document& doc) {
  PrintOutcome outcome;
  outcome.done = true;
  outcome.document = doc.hostPath();
  outcome.pages = doc.pages();
  return outcome;
}

// --- the 770 sections

struct Drawn {
  float y;
  float x;
  int field;     // slot of frontPageFields, 0 for the literal
  int part;      // 0 whole, 1 day, 2 month, 3 year
  char kind;     // 'a' always, 'd' date above zero, 'C'/'I'/'M'/'F' the letter tests, 'n' above zero
};

const Drawn kFr02[] = {
    {1.3f, 3.8f, 3, 0, 'a'},    {2.4f, 5.5f, 50, 0, 'C'},   {2.4f, 7.9f, 50, 0, 'I'},   {2.4f, 19.3f, 87, 0, 'n'},
    {3.7f, 4.1f, 5, 0, 'a'},    {3.7f, 12.5f, 6, 0, 'a'},   {5.0f, 4.1f, 51, 0, 'a'},   {5.0f, 12.7f, 52, 0, 'a'},
    {5.0f, 14.2f, 53, 1, 'd'},  {5.0f, 15.3f, 53, 2, 'd'},  {5.0f, 16.4f, 53, 3, 'd'},  {5.0f, 18.3f, 54, 0, 'M'},
    {5.0f, 19.5f, 54, 0, 'F'},  {6.2f, 4.1f, 3, 0, 'a'},    {6.2f, 12.5f, 27, 0, 'a'},  {6.2f, 14.8f, 7, 0, 'a'},
    {7.5f, 4.1f, 8, 0, 'a'},    {9.2f, 4.9f, 55, 0, 'a'},   {9.2f, 6.7f, 56, 0, 'a'},   {9.2f, 8.7f, 57, 0, 'a'},
    {10.4f, 4.1f, 9, 0, 'a'},   {10.4f, 10.95f, 10, 0, 'a'}, {10.5f, 12.4f, 58, 1, 'd'}, {10.5f, 13.5f, 58, 2, 'd'},
    {10.5f, 14.5f, 58, 3, 'd'}, {10.5f, 16.5f, 59, 1, 'd'}, {10.5f, 17.5f, 59, 2, 'd'}, {10.5f, 18.6f, 59, 3, 'd'},
    {11.8f, 4.1f, 12, 0, 'a'},  {11.8f, 12.5f, 13, 0, 'a'}, {11.8f, 18.3f, 60, 0, 'M'}, {11.8f, 19.5f, 60, 0, 'F'},
    {13.0f, 4.3f, 61, 1, 'd'},  {13.0f, 5.3f, 61, 2, 'd'},  {13.0f, 6.4f, 61, 3, 'd'},  {13.0f, 7.9f, 62, 0, 'a'},
    {13.0f, 18.35f, 63, 0, 'a'}, {14.3f, 4.1f, 64, 0, 'a'}, {14.3f, 6.7f, 65, 0, 'a'},  {14.3f, 13.5f, 66, 0, 'a'},
    {15.5f, 4.1f, 67, 0, 'a'},  {15.5f, 10.3f, 88, 0, 'a'}, {15.5f, 14.3f, 11, 0, 'a'}, {16.9f, 15.6f, 68, 0, 'a'},
    {16.9f, 16.5f, 69, 0, 'a'}, {16.9f, 17.5f, 70, 0, 'a'}, {17.7f, 2.1f, 98, 0, 'a'},  {17.7f, 4.4f, 72, 0, 'a'},
    {17.7f, 6.2f, 73, 0, 'a'},  {18.9f, 4.1f, 74, 0, 'a'},  {18.9f, 12.2f, 99, 0, 'a'}, {18.9f, 13.8f, 100, 0, 'a'},
    {19.3f, 2.1f, 101, 0, 'a'}, {20.4f, 19.45f, 75, 0, 'a'}, {21.45f, 7.1f, 77, 0, 'a'}, {21.9f, 2.1f, 76, 0, 'a'},
    {22.3f, 4.4f, 78, 0, 'a'},  {22.35f, 5.6f, 79, 0, 'a'}, {23.2f, 4.4f, 80, 0, 'a'},  {23.2f, 5.6f, 81, 0, 'a'},
    {24.0f, 4.4f, 82, 0, 'a'},  {24.0f, 5.6f, 83, 0, 'a'},
};

const Drawn kFr03[] = {
    {1.3f, 3.8f, 3, 0, 'a'},   {2.4f, 13.8f, 20, 0, 'a'}, {3.3f, 19.25f, 84, 0, 'a'}, {4.1f, 19.18f, 85, 0, 'a'},
    {5.0f, 6.4f, 86, 1, 'a'},  {5.0f, 7.1f, 86, 2, 'a'},  {5.0f, 8.0f, 86, 3, 'a'},
};

std::string DatePart(const std::string& date, int part) {
  const std::string d = FitField(date, 8);
  return part == 1 ? d.substr(0, 2) : part == 2 ? d.substr(2, 2) : d.substr(4, 4);
}

void DrawTable(Document& doc, const FrontPageFieldArray& f, const Drawn* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Drawn& r = rows[i];
    const std::string& value = f[static_cast<std::size_t>(r.field)];
    const std::string letter = recordfiles::AsciiCapitals(value);
    bool draw = true;
    std::string text = r.part == 0 ? value : DatePart(value, r.part);
    switch (r.kind) {
      case 'd': draw = ReadAmount(value) > 0; break;
      case 'n': draw = ReadAmount(value) > 0; text = "X"; break;
      case 'C': case 'I': case 'M': case 'F':
        draw = letter == std::string(1, r.kind);
        text = "X";
        break;
      default: break;
    }
    if (draw) doc.Text(r.x, r.y, text);
  }
}

bool FrontPageSection(Document& doc, const FrontPageFieldArray& f) {
  if (!doc.Page(kFrontPageTemplates[0], 10)) return false;
  doc.Text(1.1f, 4.2f, "Originale");
  if (!doc.EndPage() || !doc.Page(kFrontPageTemplates[1], 10)) return false;
  DrawTable(doc, f, kFr02, std::size(kFr02));
  if (!doc.EndPage() || !doc.Page(kFrontPageTemplates[2], 10)) return false;
  DrawTable(doc, f, kFr03, std::size(kFr03));
  return doc.EndPage();
}

// The withholding payments the run reads: for records 1 to the scan bound, their live mark
// and section code, and each live record's bytes as the run last read them (as
// drawn, for a printed one), so that a mark goes only on a record that is still the one
// the run printed or read. The records are read again one at a time when drawn.
struct PaymentIndex {
  std::vector<char> code;  // section code of a live record, 0 for one that is not live or ends before its mark
  std::vector<std::string> seen;  // a live record's bytes as last read, empty for the others
  std::array<long, 4> count{};
};

struct PaymentFile {
  platform::File file;
  std::string path;
  PaymentIndex index;
};

// The section code of a live record as the run selects by it: a zero byte counts as a blank.
char SectionCode(std::string_view record) {
  const std::size_t at = kSectionCodePosition - 1;
  const char code = at < record.size() ? record[at] : ' ';
  return code == 0 ? ' ' : code;
}

bool OpenPayments(const PrintSet& set, PaymentFile& payments, std::string* message) {
  payments.path = recordfiles::CuArchivePath(recordfiles::kWithholdingPaymentFile, set.code);
  const long bound = std::clamp<long>(set.maxWithholdingPayments, 0, kLongestScan);
  if (bound == 0 || !platform::FileExists(payments.path)) return true;  // nothing to read or mark
  payments.file = platform::OpenForUpdate(payments.path, false);
  if (!payments.file) {
    *message = "Il file dei versamenti " + Utf8(payments.path) +
               " non puo' essere aggiornato con i segni di stampa (" + std::string(std::strerror(payments.file.Error())) +
               ").\n" + kNothingWritten;
    return false;
  }
  const int fd = payments.file.Descriptor();
  // The records scanned, locked shared for the scan.
  const recordfiles::ReadRange scanned{fd, 0, static_cast<off_t>(bound) * kWithholdingRecordLength,
                                       PrintBusyPrompt(payments.path)};
  recordfiles::ReadLocks lock;
  if (const int err = lock.Take({&scanned, 1}); err != 0) {
    *message = NotReadMessage(payments.path, err, kNothingWritten);
    return false;
  }
  constexpr long kBlock = 64;
  std::string block;
  for (long first = 1; first <= bound; first += kBlock) {
    const long n = std::min(kBlock, bound - first + 1);
    block.assign(static_cast<std::size_t>(n * kWithholdingRecordLength), '\0');
    std::size_t have = 0;
    if (const int err = recordfiles::ReadFullyAt(fd, block.data(), block.size(),
                                                 static_cast<off_t>(first - 1) * kWithholdingRecordLength, have,
                                                 PaymentRead());
        err != 0) {
      *message = NotReadMessage(payments.path, err, kNothingWritten);
      return false;
    }
    for (long i = 0; i < n; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * kWithholdingRecordLength);
      const bool live = at < have && block[at] == '$';
      const std::size_t markAt = at + kPrintMarkPosition - 1;
      char code = live ? SectionCode(std::string_view(block).substr(at, have - at)) : 0;
      // A record that ends before its mark is not taken: marking it would lengthen the file.
      if (markAt >= have) code = 0;
      payments.index.code.push_back(code);
      const std::size_t length = std::min<std::size_t>(kWithholdingRecordLength, have - at);
      payments.index.seen.push_back(code != 0 ? block.substr(at, length) : std::string());
      if (code >= '1' && code <= '3') ++payments.index.count[static_cast<std::size_t>(code - '0')];
    }
    if (have < block.size()) {
      // The file ends here: the later records read as blanks.
      const long rest = bound - (first + n - 1);
      payments.index.code.insert(payments.index.code.end(), static_cast<std::size_t>(std::max(0L, rest)), 0);
      payments.index.seen.resize(payments.index.code.size());
      break;
    }
  }
  return true;
}

struct SectionLayout {
  char code;
  const char* templateName;
  bool st02;
};

void DrawHeader(Document& doc, const SectionLayout& s, const FrontPageFieldArray& f, const std::string& spaced,
                int module, bool continuation) {
  if (s.st02) {
    doc.Text(3.9f, 1.2f, f[3]);
    doc.Text(11.9f, 1.2f, std::to_string(module));
    return;
  }
  doc.Font(12);
  doc.Text(9.0f, 2.5f, spaced);
  doc.Text(16.7f, 4.1f, std::to_string(module));
  doc.Font(10);
  doc.Text(10.8f, 5.4f, f[90]);
  doc.Text(continuation ? 19.19f : 19.1f, 5.4f, f[91]);
}

void DrawRow(Document& doc, const SectionLayout& s, int row, const WithholdingPaymentRecord& r) {
  float y1, y2;
  if (s.st02) {
    y1 = row == 1 ? 2.9f : static_cast<float>(1.7 * row + 1.4);
    y2 = row == 1 ? 4.15f : static_cast<float>(1.7 * row + 2.3);
  } else {
    y1 = row == 1 ? 6.7f : static_cast<float>(1.7 * row + 5.4);
    y2 = row == 1 ? 7.9f : static_cast<float>(1.7 * row + 6.2);
  }
  const auto& f = r.field;
  doc.Text(4.7f, y1, f[1]);
  doc.Text(s.st02 ? 6.0f : 5.9f, y1, f[2]);
  doc.Text(8.2f, y1, f[3]);
  doc.Text(11.2f, y1, f[7]);
  doc.Text(14.3f, y1, f[8]);
  doc.Text(5.5f, y2, f[9]);
  doc.Text(7.5f, y2, f[10]);
  doc.Text(8.6f, y2, f[13]);
  doc.Text(11.9f, y2, f[14]);
  doc.Text(s.st02 ? 15.1f : 13.6f, y2, f[16].substr(0, 2));
  doc.Text(s.st02 ? 16.1f : 14.4f, y2, f[16].substr(2, 2));
  doc.Text(s.st02 ? 16.8f : 15.3f, y2, f[16].substr(4, 4));
}

constexpr int kRowsPerPage = 12;

bool PaymentSection(Document& doc, const SectionLayout& s, const PrintSet& set, const std::string& spaced,
                    PaymentFile& payments) {
  const long total = payments.index.count[static_cast<std::size_t>(s.code - '0')];
  long printed = 0;
  std::size_t next = 0;  // index into the scan
  int module = 1;
  do {
    if (!doc.Page(s.templateName, 10)) return false;
    DrawHeader(doc, s, set.front, spaced, module, module > 1);
    doc.Font(10);
    for (int row = 1; row <= kRowsPerPage && printed < total; ++row) {
      while (next < payments.index.code.size() && payments.index.code[next] != s.code) ++next;
      if (next >= payments.index.code.size()) break;
      const long number = static_cast<long>(next) + 1;
      if (const int err = ReadRecordShared(payments.file.Descriptor(), payments.path, number, kWithholdingRecordLength,
                                           payments.index.seen[next]);
          err != 0) {
        return doc.Stop(NotReadMessage(payments.path, err));
      }
      DrawRow(doc, s, row, SplitWithholdingPaymentRecord(payments.index.seen[next]));
      ++printed;
      ++next;
    }
    if (!doc.EndPage()) return false;
    ++module;
  } while (printed < total && next < payments.index.code.size());
  return true;
}

bool SxSection(Document& doc, const PrintSet& set, const std::string& spaced) {
  const SxFields f = PrepareSxFields(set.sxRecord, SxForm::Print770);
  if (!doc.Page(kSxTemplate, 11)) return false;
  doc.Text(9.6f, 2.3f, spaced);
  doc.Text(16.8f, 3.9f, "1");
  doc.Font(7.5f);
  for (const SxValue& v : kSxDrawingTable) doc.Text(v.x, v.y, f[static_cast<std::size_t>(v.field)]);
  return doc.EndPage();
}

// The closing sentence on `count` withholding payments whose print mark the run left as
// it was: `changed` (a participle stem, "" for none) says what became of them, `why` ends
// the sentence. Empty for none.
std::string MarksNotUpdated(int count, const std::string& changed, const std::string& why) {
  if (count <= 0) return {};
  const bool one = count == 1;
  std::string text = one ? "Il segno di stampa non e' stato aggiornato su 1 versamento"
                         : "I segni di stampa non sono stati aggiornati su " + std::to_string(count) + " versamenti";
  if (!changed.empty()) text += " " + changed + (one ? "o" : "i") + " o eliminat" + (one ? "o" : "i");
  return text + why;
}

// Whether `now` is still the live record the run read as `seen`, in the section `code` that
// chose its page: the same bytes, the print mark aside (another print may have set it
// meanwhile). A record drawn from bytes read after the section was chosen may name another.
bool StillTheRecordRead(const std::string& now, const std::string& seen, char code) {
  if (now.size() != seen.size() || now.size() < static_cast<std::size_t>(kPrintMarkPosition) ||
      !recordfiles::IsLiveRecord(now) || SectionCode(now) != code) {
    return false;
  }
  const std::size_t mark = kPrintMarkPosition - 1;
  return now.compare(0, mark, seen, 0, mark) == 0 && now.compare(mark + 1, std::string::npos, seen, mark + 1) == 0;
}

// The mark the run gives a live record of section `code`: "X" on one its pages list.
char WantedMark(char code) { return code >= '1' && code <= '3' ? 'X' : ' '; }

// How many live records of the run from index `from` on do not carry the mark the run
// gives them, as the file holds them now: the ones a cancelled wait leaves unmarked. Read
// without their locks, for the closing words only. 0, or the error of a read.
int MarksLeft(int fd, const PaymentIndex& index, std::size_t from, int& left) {
  left = 0;
  std::string now;
  for (std::size_t i = from; i < index.code.size(); ++i) {
    if (index.code[i] == 0) continue;
    if (const int err = ReadRecordAt(fd, static_cast<long>(i) + 1, kWithholdingRecordLength, now); err != 0) {
      return err;
    }
    if (now.size() < static_cast<std::size_t>(kPrintMarkPosition) ||
        now[kPrintMarkPosition - 1] != WantedMark(index.code[i])) {
      ++left;
    }
  }
  return 0;
}

// After the document is complete: "X" on the printed records, " " on the other live ones.
// Each record is read again under its lock, and its mark byte written only where it
// changes and only while the record is still live and the one the run printed (or read):
// a record another writer changed or deleted meanwhile keeps its mark, and is counted.
// A lock held longer than the wait, cancelled by the user, leaves the rest unmarked.
// Then the file is synced.
bool WriteMarks(PaymentFile& payments, PrintOutcome& outcome) {
  if (!payments.file) return true;
  const int fd = payments.file.Descriptor();
  const std::string notRecorded = "Il documento e' stato scritto, ma i segni di stampa non sono stati registrati";
  const std::string replaced = notRecorded + ": il file " + Utf8(payments.path) +
                               " e' stato sostituito o rimosso da un altro programma durante la stampa.";
  const auto failed = [&](int error) {
    outcome.message = notRecorded + " nel file " + Utf8(payments.path) + " (" + std::strerror(error) + ").";
    return false;
  };
  // Marks go only into the file that is at the path now: one that another program replaced
  // (or removed) while the document was made keeps its own records as they are.
  if (!platform::IsFileAtPath(fd, payments.path)) {
    outcome.message = replaced;
    return false;
  }
  const PaymentIndex& index = payments.index;
  for (std::size_t i = 0; i < index.code.size(); ++i) {
    const char code = index.code[i];
    if (code == 0) continue;
    const char want = WantedMark(code);
    const long number = static_cast<long>(i) + 1;
    const off_t at = static_cast<off_t>(i) * kWithholdingRecordLength;
    const recordfiles::RangeLock lock = recordfiles::WaitForRangeLock(fd, at, kWithholdingRecordLength, [&] {
      return Utf8("Il file binario " + payments.path +
                  " e' in uso da un altro programma: il segno di stampa del record " + std::to_string(number) +
                  " non puo' essere scritto ora. Riprova per tentare di nuovo, Annulla per non scrivere i segni "
                  "di stampa che mancano.");
    });
    if (lock.Error() == ECANCELED) {
      if (const int err = MarksLeft(fd, index, i, outcome.marksInUse); err != 0) return failed(err);
      break;
    }
    if (!lock && lock.Error() != ENOLCK) return failed(lock.Error());
    std::string now;
    if (const int err = ReadRecordAt(fd, number, kWithholdingRecordLength, now); err != 0) return failed(err);
    if (!StillTheRecordRead(now, index.seen[i], code)) {
      ++outcome.marksChanged;
      continue;
    }
    if (now[kPrintMarkPosition - 1] == want) continue;
    if (!platform::IsFileAtPath(fd, payments.path)) {
      outcome.message = replaced;
      return false;
    }
    if (::pwrite(fd, &want, 1, at + kPrintMarkPosition - 1) != 1) return failed(errno);
    ++outcome.marksWritten;
  }
  outcome.note = MarksNotUpdated(outcome.marksChanged, "modificat", " da un altro programma durante la stampa.");
  if (outcome.marksInUse > 0) {
    if (!outcome.note.empty()) outcome.note += "\n";
    outcome.note += MarksNotUpdated(outcome.marksInUse, "",
                                    ": il file " + Utf8(payments.path) + " e' in uso da un altro programma.");
  }
  if (outcome.marksWritten > 0 && ::fsync(fd) != 0) {
    outcome.message = "Il documento e' stato scritto, ma il file " + Utf8(payments.path) +
                      " non ha confermato i segni di stampa (" + std::strerror(errno) + ").";
    return false;
  }
  return true;
}

std::optional<std::string> ReadSetRecords(int code, std::array<std::string, 5>& records, std::string* message) {
  const std::string path = recordfiles::CuArchivePath(recordfiles::kFrontPageFile, code);
  if (path.empty()) {
    *message = "Nessuna CU selezionata: scegliere prima la CU dal menu.";
    return std::nullopt;
  }
  platform::File file = platform::OpenForRead(path);
  if (!file) {
    *message = "La CU " + std::to_string(code) + " non esiste: manca il file " + Utf8(path) + ".";
    return std::nullopt;
  }
  std::vector<std::string> read;
  if (const int err = ReadRecordsShared(file.Descriptor(), path, 1, 4, recordfiles::kFrontPageRecordLength, read);
      err != 0) {
    *message = NotReadMessage(path, err, kNothingWritten);
    return std::nullopt;
  }
  for (std::size_t n = 1; n <= 4; ++n) records[n] = std::move(read[n - 1]);
  if (!recordfiles::IsLiveRecord(records[1])) {
    *message = "La CU " + std::to_string(code) + " non e' attiva: il frontespizio del file " + Utf8(path) +
               " non e' valido.";
    return std::nullopt;
  }
  return path;
}

}  // namespace

std::string YearFolderFile(const std::string& name) { return Context().dataDrive + "\\tevo\\brask\\2018\\" + name; }

std::string StandaloneSxOutputName(int code) { return "qsx" + std::to_string(code) + ".pdf"; }

void PrepareContext(bool keepDriveChannelOpen) {
  recordfiles::ContextAreas& c = Context();
  c.taxYear = "2018";
  c.archiveExtension = "." + c.taxYear.substr(1, 3);
  shell::ReadDataDrive(keepDriveChannelOpen);
}

std::optional<PrintSet> LoadPrintSet(int code, std::string* message) {
  std::array<std::string, 5> records;
  if (!ReadSetRecords(code, records, message)) return std::nullopt;
  PrintSet set;
  set.code = code;
  set.front = ReadFrontPageFields(records[1], records[3]);
  Context().agentName = AgentName(set.front);
  const double bound = recordfiles::ArchiveTableNumber(records[2], recordfiles::ArchiveTableField::kMaxWithholdingPayments);
  set.maxWithholdingPayments = std::isfinite(bound) ? static_cast<long>(std::clamp(bound, 0.0, double(kLongestScan))) : 0;
  set.sxRecord = records[4];
  return set;
}

std::string InDriveForm(std::string_view text) {
  // ".770out.pdf.k3x9q2.tmp" stands for 770out.pdf.
  static const std::regex kTemporary(R"(([/\\])\.([^/\\\s]+)\.[A-Za-z0-9]+\.tmp)");
  std::string out = std::regex_replace(std::string(text), kTemporary, "$1$2");
  const std::string root = (platform::MovaraRoot() / "drive_c").string();
  for (std::size_t at = out.find(root); at != std::string::npos; at = out.find(root, at)) {
    out.replace(at, root.size(), "C:");
    // The rest of the path, up to a blank or the ": " before a reason, takes backslashes.
    for (std::size_t i = at + 2; i < out.size() && out[i] != ' ' && out[i] != '\n' && out[i] != '"'; ++i) {
      if (out[i] == ':' ) break;
      if (out[i] == '/') out[i] = '\\';
    }
  }
  return out;
}

void ShowPrintStopped(const PrintOutcome& outcome, const char* title) {
  if (!outcome.message.empty()) {
    platform::MsgBox(InDriveForm(outcome.message), platform::kOkOnly | platform::kIconCritical, title);
  }
}

std::string DocumentNotOpenedMessage(const std::filesystem::path& document, const std::string& error) {
  return InDriveForm("Il file " + document.string() + " e' stato scritto ma non puo' essere aperto: " + error);
}

PrintOutcome Print770(const PrintSet& set, const PrintChoice& choice) {
  std::vector<std::string> templates;
  if (choice.frontPage) templates.insert(templates.end(), std::begin(kFrontPageTemplates), std::end(kFrontPageTemplates));
  if (choice.quadriStSv) templates.insert(templates.end(), {kSt01Template, kSt02Template, kSv01Template});
  if (choice.quadroSx) templates.emplace_back(kSxTemplate);
  Document doc(kNothingWritten);
  if (!doc.Templates(templates)) return Failed(doc.message());
  std::string message;
  PaymentFile payments;
  if (choice.quadriStSv && !OpenPayments(set, payments, &message)) return Failed(message);
  if (!doc.Begin(YearFolderFile(kPrintOutput), true, 8)) return Failed(doc.message());
  const std::string spaced = SpacedTaxCode(set.front[3], 1);
  if (choice.frontPage && !FrontPageSection(doc, set.front)) return Failed(doc.message());
  if (choice.quadriStSv) {
    if (BeforePaymentPages()) BeforePaymentPages()();
    for (const SectionLayout& s : {SectionLayout{'1', kSt01Template, false}, SectionLayout{'2', kSt02Template, true},
                                   SectionLayout{'3', kSv01Template, false}}) {
      if (!PaymentSection(doc, s, set, spaced, payments)) return Failed(doc.message());
    }
  }
  if (choice.quadroSx && !SxSection(doc, set, spaced)) return Failed(doc.message());
  if (!doc.Finish()) return Failed(doc.message());

  PrintOutcome outcome;
  outcome.document = doc.hostPath();
  outcome.pages = doc.pages();
  if (BeforeMarks()) BeforeMarks()();
  if (!WriteMarks(payments, outcome)) return outcome;
  outcome.done = true;
  return outcome;
}

std::optional<int> HandOverCuCode(std::string* message) {
  const std::optional<int> code = recordfiles::ParseCuCode(shell::ReadHandOverCode());
  if (!code) {
    *message = kNoHandOverSet;
    return std::nullopt;
  }
  recordfiles::SetCurrentCuCode(*code);
  return code;
}

std::optional<StandaloneSxSet> LoadStandaloneSxSet(std::string_view handOverRecord, std::string* message) {
  const double value = ReadAmount(CutField(handOverRecord, 2, 3));
  const std::optional<int> code =
      value >= 1 && value <= 499 && value == std::floor(value) ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
  if (!code) {
    *message = kNoHandOverSet;
    return std::nullopt;
  }
  std::array<std::string, 5> records;
  if (!ReadSetRecords(*code, records, message)) return std::nullopt;
  StandaloneSxSet set;
  set.code = *code;
  set.taxCode = FitField(CutField(records[1], 4, 16), 16);
  set.sxRecord = records[4];
  return set;
}

PrintOutcome PrintStandaloneSx(const StandaloneSxSet& set) {
  const SxFields f = PrepareSxFields(set.sxRecord, SxForm::StandAlone);
  Document doc(kNothingWritten);
  if (!doc.Templates({kSxTemplate})) return Failed(doc.message());
  if (!doc.Begin(YearFolderFile(StandaloneSxOutputName(set.code)), false, 10)) return Failed(doc.message());
  if (!doc.Page(kSxTemplate, 7.5f)) return Failed(doc.message());
  doc.Text(9.5f, 2.3f, SpacedTaxCode(set.taxCode, 2));
  doc.Text(16.8f, 3.9f, "1");
  for (const SxValue& v : kSxDrawingTable) doc.Text(v.x, v.y, f[static_cast<std::size_t>(v.field)]);
  if (!doc.EndPage() || !doc.Finish()) return Failed(doc.message());
  return Printed(doc);
}

CommitmentSheet MakeCommitmentSheet(std::string_view record1, std::string_view record3, std::string_view intermediary) {
  CommitmentSheet s;
  const recordfiles::FrontPageFields f = recordfiles::SplitFrontPageFields(record1);
  if (recordfiles::IsLiveRecord(intermediary)) {
    s.box[1] = std::string(TrimBoth(CutField(intermediary, 20, 24))) + " " + FitField(CutField(intermediary, 44, 20), 20);
  }
  s.box[2] = f[20];
  s.box[4] = f[3];
  // The name as the 770 print shows it: field 5 and field 6, each trimmed, one blank between.
  s.box[3] = std::string(TrimBoth(f[5])) + " " + std::string(TrimBoth(f[6]));
  const bool supplement = recordfiles::IsLiveRecord(record3);
  s.box[5] = supplement ? FitField(CutField(record3, 246, 1), 1) : " ";
  s.box[6] = s.box[5] == "1" ? kPreparedBySender : kPreparedByTaxpayer;
  const std::string date = supplement ? FitField(CutField(record3, 248, 8), 8) : std::string(8, ' ');
  s.box[7] = TrimBoth(date).empty() ? "" : date.substr(0, 2) + "/" + date.substr(2, 2) + "/" + date.substr(4, 4);
  return s;
}

std::optional<CommitmentSheet> LoadCommitmentSheet(int code, std::string* message) {
  std::array<std::string, 5> records;
  if (!ReadSetRecords(code, records, message)) return std::nullopt;
  std::string intermediary;
  const long n = recordfiles::ReadWholeNumber(recordfiles::FrontPageField(records[1], 18));
  if (n > 0) {
    const std::string table = Context().dataDrive + "\\tevo\\tabcom\\SOGGETO";
    platform::File file = platform::OpenForRead(table);
    if (!file) {
      *message = "La tabella degli intermediari " + Utf8(table) + " non e' disponibile: il nome dell'intermediario resta vuoto.";
    } else {
      if (const int err = ReadRecordShared(file.Descriptor(), table, n, kIntermediaryRecordLength, intermediary);
          err == ECANCELED) {
        return std::nullopt;  // Annulla: no sheet, nothing printed
      } else if (err != 0) {
        *message = NotReadMessage(table, err) + " Il nome dell'intermediario resta vuoto.";
      }
    }
  }
  return MakeCommitmentSheet(records[1], records[3], intermediary);
}

PrintOutcome PrintCommitmentSheet(const CommitmentSheet& sheet) {
  Document doc(kNothingWritten);
  if (!doc.Templates({kCommitmentTemplate})) return Failed(doc.message());
  if (!doc.Begin(YearFolderFile(kCommitmentOutput), false, 8)) return Failed(doc.message());
  if (!doc.Page(kCommitmentTemplate, 10)) return Failed(doc.message());
  doc.Text(1.1f, 4.2f, sheet.box[1]);
  doc.Text(1.1f, 5.0f, sheet.box[2]);
  doc.Text(1.1f, 5.9f, kCertificationLine);
  doc.Text(1.1f, 6.7f, sheet.box[6]);
  doc.Text(1.1f, 9.2f, sheet.box[3]);
  doc.Text(1.1f, 10.0f, sheet.box[4]);
  doc.Text(1.1f, 14.7f, sheet.box[7]);
  if (!doc.EndPage() || !doc.Finish()) return Failed(doc.message());
  return Printed(doc);
}

void SetDocumentOpenerForTests(DocumentOpener opener) { Opener() = std::move(opener); }

void SetBeforeMarksForTests(std::function<void()> step) { BeforeMarks() = std::move(step); }

void SetBeforePaymentPagesForTests(std::function<void()> step) { BeforePaymentPages() = std::move(step); }

void SetPaymentReadForTests(std::function<ssize_t(int, void*, std::size_t, off_t)> read) {
  PaymentRead() = std::move(read);
}

bool OpenDocument(const std::filesystem::path& document, std::string* error) {
  if (Opener()) return Opener()(document, error);
  return platform::OpenWithDesktopHandler(document, error);
}

}  // namespace print770
