#include "telematic/build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "employee/employee_record.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/checks.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "telematic/employee_records.h"
#include "telematic/report.h"
#include "telematic/split.h"

using namespace recordfiles;

namespace telematic {
namespace {

constexpr int kFrontChannel = 1;
constexpr int kEmployeeChannel = 2;
constexpr int kTelematicChannel = 8;
constexpr int kFrontLength = recordfiles::kFrontPageFile.recordLength;
constexpr int kEmployeeLength = recordfiles::kEmployeeFile.recordLength;

void Stop(const std::string& text) {
  platform::MsgBox(platform::Cp1252ToUtf8(text), platform::kOkOnly | platform::kIconCritical, "Accesso");
}

// Gathers the framed records into blocks of whole records, about 1 MiB each, and hands
// each block to the record layer in one write.
constexpr size_t kBlockRecords = 552;
constexpr size_t kBlockBytes = kBlockRecords * kRecordLength;

class BlockSink : public RecordSink {
 public:
  BlockSink() : block_(kBlockBytes, ' ') {}
  bool Put(long number, std::string_view record) override {
    if (failed_) return false;
    if (used_ == 0) first_ = number;
    // A record composed in the room this sink gave is in place already.
    if (record.data() != block_.data() + used_) {
      if (used_ + record.size() > block_.size() && !Flush()) return false;
      if (used_ == 0) first_ = number;
      std::copy(record.begin(), record.end(), block_.data() + used_);
    }
    used_ += record.size();
    return used_ < block_.size() || Flush();
  }
  char* Claim() override {
    if (failed_ || (used_ + kRecordLength > block_.size() && !Flush())) return nullptr;
    return block_.data() + used_;
  }
  // Writes what the block holds (the last block of a file is shorter). After a failed
  // write every later call fails too.
  bool Flush() {
    if (failed_) return false;
    if (used_ == 0) return true;
    ChannelAreas& c = Channels();
    c.currentChannel = kTelematicChannel;
    c.currentRecord = first_;
    failed_ = !WriteRecords(std::string_view(block_.data(), used_));
    used_ = 0;
    return !failed_;
  }

 private:
  bool failed_ = false;
  std::string block_;
  size_t used_ = 0;
  long first_ = 1;
};

std::string FolderOf(const std::string& path) {
  size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

bool SameHostFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(platform::HostPath(a), platform::HostPath(b), ec)) return true;
  return platform::HostPath(a).lexically_normal() == platform::HostPath(b).lexically_normal();
}

// A record number read from text: the number rounded down, 0 when below 1, and never
// past a billion (no archive holds so many records), so it always fits.
long RecordNumber(double number) {
  return static_cast<long>(std::floor(std::clamp(number, 0.0, 1e9)));
}

// How many records of `length` bytes the file holds (a short last record counts).
long RecordsIn(const std::string& path, long length) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::HostPath(path), ec);
  if (ec) return 0;
  return static_cast<long>((size + static_cast<std::uintmax_t>(length) - 1) / static_cast<std::uintmax_t>(length));
}

// A live employee with a birth date (field 5 reads as a number other than 0) is exported.
bool IsExportable(std::string_view record) {
  return IsLiveRecord(record) && TextToNumber(CutField(record, employee::FindEmployeeField(5)->position, employee::EmployeeFieldWidth(5))) != 0;
}

// Reads record `number` of the employee file on its channel into its read buffer: true
// when it is exportable.
bool ReadLiveEmployee(long number) {
  ChannelAreas& c = Channels();
  c.currentChannel = kEmployeeChannel;
  c.currentRecord = number;
  c.readBuffer[kEmployeeChannel].clear();
  if (number < 1 || !ReadRecord()) return false;
  return IsExportable(c.readBuffer[kEmployeeChannel]);
}

// Goes through the employee file in blocks of whole records, one read each, so that a run
// over thousands of employees reads the file at the disk's pace.
class EmployeeReader {
 public:
  // Record `number` as the file holds it (short or empty past its end); false when the
  // record layer could not read it (it said so).
  bool Read(long number, std::string_view& record) {
    if (number < first_ || number >= first_ + Held()) {
      Channels().currentChannel = kEmployeeChannel;
      Channels().currentRecord = number;
      first_ = number;
      if (!ReadRecords(kRecordsPerRead, block_)) return block_.clear(), false;
    }
    const size_t at = static_cast<size_t>(number - first_) * kEmployeeLength;
    record = at < block_.size() ? std::string_view(block_).substr(at, kEmployeeLength) : std::string_view();
    return true;
  }

 private:
  static constexpr long kRecordsPerRead = 175;
  long Held() const { return static_cast<long>((block_.size() + kEmployeeLength - 1) / kEmployeeLength); }

  std::string block_;
  long first_ = 0;
};

// With no intermediary's fiscal code on the front page the agent sends the file itself:
// there is no commitment to transmit.
bool HasIntermediary(const FrontFields& front) {
  const std::string_view code = TrimBoth(front[20]);
  return !code.empty() && code != "0";
}

// A value as a problem line shows it: a byte the file cannot carry below 32 (or 127) as
// <hex>, the others as they are.
std::string ShownBare(std::string_view value) {
  std::string shown;
  for (char c : TrimRight(value)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += '<';
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
      shown += '>';
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string Shown(std::string_view value) { return "\"" + ShownBare(value) + "\""; }

std::string ByteReason(std::string_view value) {
  for (char c : value) {
    if (!IsTransmittableByte(c)) {
      const auto byte = static_cast<unsigned char>(c);
      return std::string(byte < 32 || byte == 127 ? "carattere di controllo" : "lettera accentata o simbolo") +
             " (codice " + std::to_string(byte) + ") non ammesso nel file telematico";
    }
  }
  return {};
}

// A fiscal code as the record layer checks it: 16 characters with their check character,
// or an 11-digit number with its check digit. Empty when valid, else why not.
std::string TaxCodeFault(std::string_view stored) {
  const std::string_view code = TrimBoth(stored);
  if (code.empty() || code == "0") return "codice fiscale mancante";
  std::string fault;
  if (code.size() == 16) {
    fault = recordfiles::FiscalCodeFault(code);
  } else if (code.size() == 11) {
    fault = recordfiles::VatNumberFault(code);
  } else {
    fault = "deve avere 16 caratteri (o 11 cifre)";
  }
  if (fault.empty()) return fault;
  // The record layer's text, with its alignment blanks taken out.
  std::string why = "codice fiscale non valido: ";
  for (char c : TrimBoth(fault)) {
    if (c != ' ' || why.back() != ' ') why += c;
  }
  return why;
}

// The checks of what the receiver refuses, made before anything is written.
class PreWriteChecks {
 public:
  void Front(const FrontFields& front, bool intermediary, std::string_view producerTaxCode) {
    const std::string where = "Frontespizio";
    if (std::string why = TaxCodeFault(front[3]); !why.empty()) Add(where, "campo 3 codice fiscale sostituto", front[3], why);
    // The front-page fields the file carries, and the producer's code of record B.
    static constexpr int kCarried[] = {3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 19, 20, 21, 22, 26,
                                       27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38, 39, 41, 42, 43};
    for (int n : kCarried) {
      if (std::string why = ByteReason(front[static_cast<size_t>(n)]); !why.empty()) {
        Add(where, "campo " + std::to_string(n), front[static_cast<size_t>(n)], why);
      }
    }
    if (std::string why = ByteReason(producerTaxCode); !why.empty()) {
      Add("Installazione", "codice fiscale del produttore (codprod.ute)", producerTaxCode, why);
    }
    if (intermediary && !IsRealDate(front[22])) Add(where, "campo 22 data dell'impegno", front[22], kNoDate);
    if (!TrimBoth(front[26]).empty() && !IsRealDate(front[26])) {
      Add(where, "campo 26 data di consegna (DA003001)", front[26], kNoDate);
    }
  }

  // One exported employee: record `number` as read.
  void Employee(long number, std::string_view record) {
    using employee::EmployeeField;
    auto text = [&](int index) { return CutField(record, employee::FindEmployeeField(index)->position, EmployeeFieldWidth(index)); };
    // Where a problem is, made only when there is one.
    auto where = [&] {
      return "Dipendente record " + std::to_string(number) + " (" + ShownBare(text(1)) + " " + ShownBare(text(2)) + ")";
    };
    if (std::string why = TaxCodeFault(text(1)); !why.empty()) Add(where(), "campo 1 codice fiscale (DA002001)", text(1), why);

    // The date elements, where the file carries them.
    struct DateElement {
      int field;
      const char* code;
      bool gated;  // within DB001001-DB001478, passed over when the income gate closes
    };
    static constexpr DateElement kDates[] = {{5, "DA002005", false},   {29, "DB001008", true},  {30, "DB001009", true},
                                             {180, "DB001415", true},  {461, "DF001814", false}, {462, "DF001815", false}};
    const bool gateCloses = TextToNumber(text(22)) == 0 && TextToNumber(text(23)) == 0 && TrimRight(text(10)) == "2";
    for (const DateElement& d : kDates) {
      const std::string_view value = text(d.field);
      if (d.field != 5 && (!(TextToNumber(value) > 0) || (d.gated && gateCloses))) continue;
      if (!IsRealDate(value)) Add(where(), "campo " + std::to_string(d.field) + " " + d.code, value, kNoDate);
    }

    // Every field of the builder's cut: a quick look at the whole stretch first.
    const std::string_view stretch = record.substr(0, std::min<size_t>(record.size(), kCutEnd));
    unsigned char outside = 0;
    for (size_t i = 1; i < stretch.size(); ++i) {
      // Below 32 or above 126: outside 0..94 once 32 is taken off.
      outside |= static_cast<unsigned char>(static_cast<unsigned char>(stretch[i]) - 32u) > 94u;
    }
    if (outside == 0) return;
    const std::string place = where();
    for (const EmployeeField& f : employee::EmployeeFieldTable()) {
      if (f.extra && f.index > kLastExportedExtraField) continue;
      const std::string_view value = CutField(record, f.position, f.width);
      if (std::string why = ByteReason(value); !why.empty()) {
        std::string field = std::string("campo ") + (f.extra ? "x" : "") + std::to_string(f.index);
        if (!f.element.empty() && f.element.size() == 8) field += " " + std::string(f.element);
        Add(place, field, value, why);
      }
    }
  }

  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  static constexpr const char* kNoDate = "data non valida (formato ggmmaaaa)";
  static constexpr size_t kCutEnd = 5259;  // positions 1-5259: the mark, fields 1-500 and x1-x103

  static int EmployeeFieldWidth(int index) { return employee::FindEmployeeField(index)->width; }

  void Add(const std::string& where, const std::string& field, std::string_view value, const std::string& why) {
    problems_.push_back(where + ", " + field + " = " + Shown(value) + ": " + why);
  }

  std::vector<std::string> problems_;
};

// The message of a set that failed the checks: every problem, up to a screenful; the
// check report holds them all.
std::string ProblemsMessage(const std::vector<std::string>& problems, const std::string& reportPath) {
  constexpr size_t kShown = 30;
  std::string text = "Il file telematico non e' stato creato: " + std::to_string(problems.size()) +
                     (problems.size() == 1 ? " dato non accettato" : " dati non accettati") +
                     " dal controllo dell'Agenzia.\n";
  for (size_t i = 0; i < problems.size() && i < kShown; ++i) text += "\n" + problems[i];
  if (problems.size() > kShown) text += "\n... e altri " + std::to_string(problems.size() - kShown);
  if (!reportPath.empty()) text += "\n\nL'elenco completo e' nel report " + reportPath;
  return text;
}

// Closes every channel, which removes the unfinished output, and says that nothing was made.
void Abandon(bool tell) {
  CloseAllChannels();
  if (tell) {
    platform::MsgBox("Elaborazione interrotta: il file telematico non e' stato creato",
                     platform::kOkOnly | platform::kIconCritical, "Creazione Telematico");
  }
}

}  // namespace

std::string YearFolder() {
  return Context().dataDrive + "\\tevo\\brask\\" + Context().taxYear;
}

std::string ProducerTaxCode() {
  // Only a regular file is read: a FIFO or a link at the name reads as a missing file.
  std::string text;
  std::string code(16, ' ');
  if (platform::ReadWholeFile("C:\\tevo\\codprod.ute", text, nullptr, 4096)) {
    code = FitField(text.substr(0, text.find_first_of("\r\n")), 16);
  }
  return code;
}

bool IsRealDate(std::string_view text) {
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  auto number = [&](size_t at, size_t width) {
    int n = 0;
    for (size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  const int day = number(0, 2), month = number(2, 2), year = number(4, 4);
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::vector<std::string> EmployeeRecordProblems(long number, std::string_view record) {
  PreWriteChecks checks;
  checks.Employee(number, record);
  return checks.Problems();
}

BuildResult BuildTelematicFile(const BuildInputs& in) {
  BuildResult result;
  CloseAllChannels();
  const std::string& kindBox = in.box[1];
  const char kind = SupplyKindLetter(kindBox);
  const bool oneEmployee = kind == 'A' || kind == 'S' || in.singleMode;

  if (kind == 'A' || kind == 'S') {
    if (in.box[2].empty()) return Stop("Manca il numero Identificativo Entratel "), result;
    if (in.box[3].empty()) return Stop("Manca il numero di Protocollo Sostituz/Annullamento "), result;
    if (in.box[4].empty()) {
      return Stop("Manca il numero di Record del dipendente da Annullare o Sostituire "), result;
    }
  }
  result.totals.fill(0);

  const std::optional<int> setCode = recordfiles::CurrentCuCode();
  if (!setCode) return Stop("Archivio inesistente "), result;
  const std::string code = std::to_string(*setCode);
  const std::string frontPath = recordfiles::CuArchivePath(recordfiles::kFrontPageFile, *setCode);
  // The same file as CuArchivePath names, spelled with the lower-case folder that the
  // builder's messages show.
  const std::string employeePath = YearFolder() + "\\dati\\" + std::string(recordfiles::kEmployeeFile.prefix) + code +
                                   Context().archiveExtension;
  if (!platform::FileExists(frontPath)) return Stop("Archivio inesistente "), result;

  // The front page and the archive table.
  SetChannel(kFrontChannel, frontPath, kFrontLength);
  if (!OpenChannelForRead()) return result;
  Channels().currentRecord = 1;
  if (!ReadRecord()) return CloseAllChannels(), result;
  FrontFields front = CutFrontFields(Channels().readBuffer[kFrontChannel]);
  Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
  if (!ReadRecord()) return CloseAllChannels(), result;
  const std::string table = Channels().readBuffer[kFrontChannel];
  CloseChannel(kFrontChannel);
  using recordfiles::ArchiveTableField;
  const double maxEmployees = recordfiles::ArchiveTableNumber(table, ArchiveTableField::kMaxEmployees);
  if (recordfiles::ArchiveTableNumber(table, ArchiveTableField::kCertificationType) == 2) {
    return Stop("La CU deve essere per LD, quella selezionata e' per LA "), result;
  }
  // The commitment to transmit belongs to the intermediary: without one it is neither
  // asked for nor written.
  const bool intermediary = HasIntermediary(front);
  if (intermediary) {
    if (TextToNumber(front[21]) == 0) front[21] = FitField(in.box[8], FrontPageFieldWidth(21));
    if (TextToNumber(front[22]) == 0) front[22] = FitField(in.box[9], FrontPageFieldWidth(22));
    if (TextToNumber(front[22]) == 0) return Stop("Manca la data dell'impegno alla trasmissione "), result;
    if (TextToNumber(front[21]) == 0) return Stop("Manca la tipologia dell'impegno alla trasmissione "), result;
  } else {
    front[21] = FitField("", FrontPageFieldWidth(21));
    front[22] = FitField("", FrontPageFieldWidth(22));
  }

  // Checks that would otherwise stop the run half-way are made before anything is written.
  if (TrimBoth(front[14]).empty()) return Stop("Grave !! Numero dipendenti pari a zero "), result;
  if (TrimBoth(front[14]).find_first_not_of("0123456789") != std::string_view::npos) {
    return Stop("Numero dipendenti non valido nel frontespizio: " + front[14]), result;
  }
  if (!platform::FileExists(employeePath)) return Stop("Archivio Dipendenti inesistente "), result;
  SetChannel(kEmployeeChannel, employeePath, kEmployeeLength);
  if (!OpenChannelForRead()) return result;
  const long chosenRecord = RecordNumber(TextToNumber(in.box[4]));
  if (oneEmployee && !ReadLiveEmployee(chosenRecord)) {
    CloseAllChannels();
    return Stop("Il record " + std::to_string(chosenRecord) +
                " dell'archivio dipendenti e' vuoto o privo della data di nascita "),
           result;
  }
  // Records past the end of the employee file are not live: the run never reads past it,
  // so a damaged table count (a huge number, an exponent) neither overflows nor runs on.
  const long recordsInFile = RecordsIn(employeePath, kEmployeeLength);
  const long tableCount = RecordNumber(maxEmployees);
  const long last = oneEmployee ? 0 : std::min(tableCount, recordsInFile);
  EmployeeReader reader;
  std::string_view record;
  if (!oneEmployee) {
    // A live employee past the table's count would be left out without a word.
    for (long k = last + 1; k <= recordsInFile; ++k) {
      if (!reader.Read(k, record)) return CloseAllChannels(), result;
      if (IsLiveRecord(record)) {
        CloseAllChannels();
        return Stop("L'archivio dipendenti contiene dipendenti oltre il numero massimo della tabella archivi (" +
                    std::to_string(tableCount) + "): il primo e' il record " + std::to_string(k) +
                    ". Aggiornare la tabella archivi: il file telematico non e' stato creato "),
               result;
      }
    }
  }

  // The output: an existing folder, a name, never one of the set's archives.
  // The folder box names a folder: one typed without its closing separator still is one.
  std::string folder = in.box[5];
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  const std::string outPath = folder + in.box[6];
  result.filePath = outPath;
  if (TrimBoth(in.box[6]).empty()) return CloseAllChannels(), Stop("Manca il nome del file telematico "), result;
  if (!platform::FolderExists(FolderOf(outPath).empty() ? std::string("\\") : FolderOf(outPath))) {
    CloseAllChannels();
    return Stop("La cartella del file telematico non esiste: " + in.box[5]), result;
  }
  if (platform::FolderExists(outPath) || SameHostFile(outPath, frontPath) || SameHostFile(outPath, employeePath)) {
    CloseAllChannels();
    return Stop("Il nome del file telematico non e' utilizzabile: " + outPath), result;
  }

  // What the receiver refuses, for the front page and every employee to export, is
  // checked before the file takes its name. Several employees are checked and composed
  // in one pass over the employee file, under the file's temporary name, for as long as no
  // problem has turned up; a single employee is checked before anything is composed.
  const std::string protocol = in.box[2].substr(0, FrontPageFieldWidth(42));
  const std::string number = in.box[3].substr(0, FrontPageFieldWidth(43));
  const std::string producer = in.producerTaxCode.empty() ? ProducerTaxCode() : in.producerTaxCode;
  FrontFields checked = front;
  checked[42] = FitField(protocol, FrontPageFieldWidth(42));
  checked[43] = FitField(number, FrontPageFieldWidth(43));
  PreWriteChecks checks;
  checks.Front(checked, intermediary, producer);
  const std::string chosen = oneEmployee ? Channels().readBuffer[kEmployeeChannel] : std::string();
  if (oneEmployee) checks.Employee(chosenRecord, chosen);

  // A run that stops keeps none of the figures of the employees it composed: the totals,
  // the counts and the records exported belong to a finished file.
  auto forget = [&] {
    result.totals.fill(0);
    result.counts = {};
    result.exported.clear();
  };
  // Stops the run once the file has been opened: no partial file, no figures.
  auto stop = [&](bool tell) {
    Abandon(tell);
    forget();
    return result;
  };
  // A set that fails the checks: nothing is written, and the message and the check report
  // list every problem.
  auto refuse = [&] {
    CloseAllChannels();
    forget();
    result.problems = checks.Problems();
    std::string reportPath;
    if (in.reportSwitch) {
      ReportInputs report{code, kindBox, outPath, &checked, &result.totals};
      reportPath = ReportPathFor(outPath);
      if (!WriteCheckReport(report, result.problems, reportPath)) reportPath.clear();
    }
    platform::MsgBox(platform::Cp1252ToUtf8(ProblemsMessage(result.problems, reportPath)),
                     platform::kOkOnly | platform::kIconCritical, "Creazione Telematico");
    return result;
  };
  // An earlier file is replaced only when the user says so.
  auto replaceAllowed = [&] {
    if (!platform::FileExists(outPath)) return true;
    const int answer = platform::MsgBox(platform::Cp1252ToUtf8("Il file " + outPath + " esiste gia'. Sostituirlo ?"),
                                        platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2,
                                        "Creazione Telematico");
    return answer == platform::kAnswerYes;
  };
  if (oneEmployee) {
    if (!checks.Problems().empty()) return refuse();
    if (!replaceAllowed()) return CloseAllChannels(), result;
  }

  // The file is written under a temporary name and replaces an earlier one only when
  // the run completes. With a front page that fails its checks nothing is composed: the
  // pass only lists the employees' problems.
  const bool composing = checks.Problems().empty();
  std::optional<BlockSink> sink;
  std::optional<TelematicWriter> writer;
  if (composing) {
    SetChannel(kTelematicChannel, outPath, kRecordLength);
    if (!CreateChannelOutput()) return Abandon(true), result;
    sink.emplace();
    writer.emplace(*sink);
    writer->WritePositional(RecordA(front));
    // Record B carries the number of D records, known once every employee is composed: it
    // is written again then.
    writer->WritePositional(RecordB(front, kind, producer, 0));
    if (front[16] == "X") {
      writer->BeginElementRecord(CHeader(front));
      AppendElementsC(*writer, front);
      writer->CloseRecord();
    }
    front[42] = checked[42];
    front[43] = checked[43];
  }

  // The employees, one at a time, read straight from the employee file's blocks.
  std::string familyKindLetter;
  ElementSources sources(front);
  long progressive = 0;
  // False when the user declined the annulment or replacement.
  auto compose = [&](std::string_view employeeRecord) {
    sources.SetRecord(employeeRecord);
    ++progressive;
    const std::string_view employeeCode = sources.Get(Source::Field, 1);
    EmployeeExport employee{*writer, sources, result.totals, kind, progressive, familyKindLetter, {}};
    employee.confirmAnnulReplace = [&sources] {
      const std::string name = std::string(sources.Get(Source::Field, 2)) + std::string(sources.Get(Source::Field, 3));
      int answer = platform::MsgBox(
          platform::Cp1252ToUtf8("Confermi la funzione di Annul/Sostit. del dipendente " + name + " ?"),
          platform::kYesNo | platform::kIconQuestion);
      return answer == platform::kAnswerYes;
    };
    writer->BeginElementRecord(DHeader(front, employeeCode, progressive, protocol, number, kind));
    if (!AppendElementsD(employee)) return false;
    writer->CloseRecord();
    if (kind == 'A') return true;
    writer->BeginElementRecord(GHeader(front, employeeCode, progressive));
    result.totals[1] += 1;
    AppendElementsG(employee);
    writer->CloseRecord();
    return true;
  };

  if (oneEmployee) {
    result.exported.push_back(chosenRecord);
    if (!compose(chosen)) return stop(false);
  } else {
    for (long k = 1; k <= last; ++k) {
      if (!reader.Read(k, record)) return stop(false);
      if (!IsExportable(record)) continue;
      result.exported.push_back(k);
      checks.Employee(k, record);
      if (!composing || !checks.Problems().empty()) continue;
      compose(record);
      if (!writer->Ok()) return stop(true);
    }
    if (result.exported.empty()) {
      CloseAllChannels();
      return Stop("Nessun dipendente da trasmettere: la fornitura sarebbe vuota e il file telematico non e' stato "
                  "creato "),
             result;
    }
    if (!checks.Problems().empty()) return refuse();
  }

  result.counts = {writer->Count('B'), writer->Count('C'), writer->Count('D'), writer->Count('G')};
  writer->WritePositional(RecordZ(result.counts));
  const long certifications = static_cast<long>(result.exported.size());
  if (!writer->Ok() || result.counts.d != certifications || !sink->Flush()) return stop(true);
  Channels().currentChannel = kTelematicChannel;
  Channels().currentRecord = 2;
  if (!WriteRecords(FramePositional(RecordB(front, kind, producer, certifications)))) return stop(true);
  if (!oneEmployee && !replaceAllowed()) return stop(false);
  Channels().currentChannel = kTelematicChannel;
  bool replaced = false;
  if (!CommitChannelOutput(&replaced)) return stop(!replaced);
  CloseAllChannels();

  result.done = true;
  result.front = front;
  platform::MsgBox("Memorizazione regolarmente effettuata...", platform::kOkOnly, "Creazione Telematico");
  if (in.reportSwitch) {
    // The report names the set the file was built from, whatever box 0 was typed to.
    ReportInputs report{code, kindBox, outPath, &result.front, &result.totals};
    const std::string reportPath = ReportPathFor(outPath);
    if (WriteTelematicReport(report, reportPath)) result.reportPath = reportPath;
  }
  return result;
}

}  // namespace telematic
