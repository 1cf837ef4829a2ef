#include "telematic/build.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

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
#include "recordfiles/readlocks.h"
#include "recordfiles/sharedareas.h"
#include "telematic/control.h"
#include "telematic/employee_records.h"
#include "telematic/output_name.h"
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

// What the commitment type may be, as the window's help for the box says.
constexpr std::string_view kCommitmentTypes =
    "\nIndicare in Tipo Impegno 1 (dichiarazione predisposta dal sostituto) o 2 (predisposta da chi effettua "
    "l'invio).";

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

// How many records of `length` bytes the file holds (a short last record counts).
long RecordsIn(const std::string& path, long length) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::HostPath(path), ec);
  if (ec) return 0;
  return static_cast<long>((size + static_cast<std::uintmax_t>(length) - 1) / static_cast<std::uintmax_t>(length));
}

// A live employee with a birth date (field 5 reads as a number other than 0) is exported.
bool IsExportable(std::string_view record) { return IsLiveRecord(record) && TextToNumber(EmployeeFieldAt(record, 5)) != 0; }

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

// Lines of a list as a message shows them, one a line, up to a screenful.
std::string ListedLines(const std::vector<std::string>& lines) {
  constexpr size_t kShown = 30;
  std::string text;
  for (size_t i = 0; i < lines.size() && i < kShown; ++i) text += "\n" + lines[i];
  if (lines.size() > kShown) text += "\n... e altri " + std::to_string(lines.size() - kShown);
  return text;
}

// The message of a set that failed the checks: every problem, up to a screenful, and where
// the check report that holds them all is, once it is written, or that it could not be.
std::string ProblemsMessage(const std::vector<std::string>& problems, const std::string& reportPath,
                            bool reportWritten) {
  std::string text = "Il file telematico non e' stato creato: " + std::to_string(problems.size()) +
                     (problems.size() == 1 ? " dato non accettato" : " dati non accettati") +
                     " dal controllo dell'Agenzia.\n";
  text += ListedLines(problems);
  if (reportWritten) {
    text += "\n\nL'elenco completo e' nel report " + reportPath;
  } else if (!reportPath.empty()) {
    text += "\n\nNon e' stato possibile scrivere il report " + reportPath;
  }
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

std::string ProducerCodeOfText(std::string_view text) {
  // A text editor may begin the file with the byte-order mark of UTF-8: it is no part of
  // the line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // A line longer than a code is kept whole, so that the control refuses it rather than
  // sending its first 16 characters.
  const std::string_view line = TrimRight(text.substr(0, text.find_first_of("\r\n")));
  return line.size() > 16 ? std::string(line) : FitField(line, 16);
}

std::string ProducerTaxCode() {
  // Only a regular file is read: a FIFO or a link at the name reads as a missing file.
  std::string text;
  if (!platform::ReadWholeFile(kProducerTaxCodePath, text, nullptr, 4096)) return std::string(16, ' ');
  return ProducerCodeOfText(text);
}

namespace {

// One run of the builder, step by step: each step returns false when the run ends there
// (it has said why, or the user declined).
class BuildRun {
 public:
  explicit BuildRun(const BuildInputs& in)
      : in_(in), kindBox_(in.box[1]), kind_(SupplyKindLetter(kindBox_)),
        oneEmployee_(kind_ == 'A' || kind_ == 'S' || in.singleMode) {}

  // The questions that decide whether the file is built come first; then the build reads
  // the archives under their shared locks and composes the file under its temporary name;
  // the locks are let go, and the file takes its name.
  BuildResult Run() {
    CloseAllChannels();
    if (CheckTransmissionData() && NameArchives() && CheckOutputFile() && AskBeforeBuilding() && Build() &&
        Install()) {
      Finish();
    }
    ReleaseArchives();
    return result_;
  }

 private:
  // Every box of the run comes once the archives are let go, so that no other writer
  // waits on the user.
  void Stop(const std::string& text) {
    ReleaseArchives();
    telematic::Stop(text);
  }

  // The file as the archives hold it at one moment: the front page (records 1 and 2) and
  // the whole employee file are locked shared, in that order, before the first read and
  // until the last record is composed. A writer of either (a page's save, which holds its
  // record's exclusive lock while it writes) waits meanwhile, and a save already under way
  // is waited for, so no record is read halfway written and no change lands between two
  // reads of the build.
  bool Build() {
    const bool built = LockArchives() && ReadFrontPage() && CheckCommitment() && CheckEmployeeCount() &&
                       OpenEmployeeFile() && CheckBeforeWriting() && WriteHeadRecords() && ExportEmployees() &&
                       WriteClosingRecords();
    ReleaseArchives();
    return built;
  }
  // Kinds A and S name the supply to annul or replace and the one employee.
  bool CheckTransmissionData() {
    if (kind_ == 'A' || kind_ == 'S') {
      if (in_.box[2].empty()) return Stop("Manca il numero Identificativo Entratel "), false;
      if (in_.box[3].empty()) return Stop("Manca il numero di Protocollo Sostituz/Annullamento "), false;
      if (in_.box[4].empty()) {
        return Stop("Manca il numero di Record del dipendente da Annullare o Sostituire "), false;
      }
    }
    result_.totals.fill(0);
    return true;
  }

  // The set's archives, which must exist before anything is asked.
  bool NameArchives() {
    const std::optional<int> setCode = recordfiles::CurrentCuCode();
    if (!setCode) return Stop("Archivio inesistente "), false;
    code_ = std::to_string(*setCode);
    frontPath_ = recordfiles::CuArchivePath(recordfiles::kFrontPageFile, *setCode);
    // The same file as CuArchivePath names, spelled with the lower-case folder that the
    // builder's messages show.
    employeePath_ = YearFolder() + "\\dati\\" + std::string(recordfiles::kEmployeeFile.prefix) + code_ +
                    Context().archiveExtension;
    if (!platform::FileExists(frontPath_)) return Stop("Archivio inesistente "), false;
    return true;
  }

  // The questions that decide whether to build, asked before the archives are read for
  // the file: an earlier file's replacement, and in kinds A and S the employee's.
  bool AskBeforeBuilding() {
    if (!ReplaceAllowed()) return false;
    return kind_ == 'A' || kind_ == 'S' ? ConfirmEmployee() : true;
  }

  // Kinds A and S: the user confirms the annulment or replacement of the employee in the
  // record named in box 4. Only that record is read for the question, under its shared
  // lock; the build reads it again with the rest and goes on only while it holds the
  // employee confirmed. A record that is not exported is not asked about: the build says
  // why.
  bool ConfirmEmployee() {
    const long number = recordfiles::RecordNumberOf(TextToNumber(in_.box[4]));
    std::string record;
    const platform::File file = platform::OpenForRead(employeePath_);
    if (file && number >= 1) {
      const int err = ReadShared(file.Descriptor(), static_cast<off_t>(number - 1) * kEmployeeLength,
                                 kEmployeeLength, record, [this] { return BusyPrompt(employeePath_); });
      if (err == ECANCELED) return false;  // the user gave up waiting: nothing is built
      if (err != 0) record.clear();
    }
    if (!IsExportable(record)) return true;
    confirmed_ = Identity(record);
    const std::string name = FitField(EmployeeFieldAt(record, 2), employee::EmployeeFieldWidth(2)) +
                             FitField(EmployeeFieldAt(record, 3), employee::EmployeeFieldWidth(3));
    const int answer =
        platform::MsgBox(platform::Cp1252ToUtf8("Confermi la funzione di Annul/Sostit. del dipendente " + name + " ?"),
                         platform::kYesNo | platform::kIconQuestion);
    if (answer == platform::kAnswerYes) return true;
    platform::MsgBox(std::string(kind_ == 'A' ? "Annullamento non confermato" : "Sostituzione non confermata") +
                         ": il file telematico non e' stato scritto" +
                         (platform::FileExists(outPath_) ? " e il file precedente resta com'era" : ""),
                     platform::kOkOnly | platform::kIconInformation, "Creazione Telematico");
    return false;
  }

  // Whose record it is: fiscal code, surname and first name, blanks around aside.
  static std::string Identity(std::string_view record) {
    std::string identity;
    for (int field : {1, 2, 3}) identity += std::string(TrimBoth(EmployeeFieldAt(record, field))) + '\n';
    return identity;
  }

  // The question of a wait for an archive that another program keeps past the wait.
  static std::string BusyPrompt(const std::string& path) {
    return platform::Cp1252ToUtf8("Il file binario " + path +
                                  " e' in uso da un altro programma: il file telematico non puo' essere creato ora. "
                                  "Riprova per tentare di nuovo, Annulla per non crearlo.");
  }

  // Opens the front page and the employee file (when there is one) and takes their shared
  // locks, front page first, as the employee saves take the archive table's lock before
  // their record's. A wait the user gave up ends the run without a further box.
  bool LockArchives() {
    SetChannel(kFrontChannel, frontPath_, kFrontLength);
    if (!OpenChannelForRead()) return false;
    frontFile_ = HoldChannelFile(kFrontChannel);
    if (platform::FileExists(employeePath_)) {
      SetChannel(kEmployeeChannel, employeePath_, kEmployeeLength);
      if (!OpenChannelForRead()) return CloseAllChannels(), false;
      employeeFile_ = HoldChannelFile(kEmployeeChannel);
    }
    std::vector<ReadRange> ranges;
    if (frontFile_) {
      ranges.push_back({frontFile_->Descriptor(), 0, 2 * static_cast<off_t>(kFrontLength),
                        [this] { return BusyPrompt(frontPath_); }});
    }
    if (employeeFile_) {
      ranges.push_back({employeeFile_->Descriptor(), 0, RangeLock::kToEnd, [this] { return BusyPrompt(employeePath_); }});
    }
    const int err = archiveLocks_.Take(ranges);
    if (err == 0) return true;
    CloseAllChannels();
    if (err == ECANCELED) return ReleaseArchives(), false;
    return Stop("Impossibile leggere gli archivi della CU " + code_ + " (" + std::strerror(err) +
                "): il file telematico non e' stato creato "),
           false;
  }

  // Lets the archives go: their locks, then the files held for them.
  void ReleaseArchives() {
    archiveLocks_.Release();
    frontFile_.reset();
    employeeFile_.reset();
  }

  // The front page and the archive table, from the front-page file locked for the build.
  bool ReadFrontPage() {
    Channels().currentChannel = kFrontChannel;
    Channels().currentRecord = 1;
    if (!ReadRecord()) return CloseAllChannels(), false;
    frontRecord_ = Channels().readBuffer[kFrontChannel];
    front_ = CutFrontFields(frontRecord_);
    Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
    if (!ReadRecord()) return CloseAllChannels(), false;
    const std::string table = Channels().readBuffer[kFrontChannel];
    CloseChannel(kFrontChannel);
    using recordfiles::ArchiveTableField;
    maxEmployees_ = recordfiles::ArchiveTableNumber(table, ArchiveTableField::kMaxEmployees);
    if (recordfiles::ArchiveTableNumber(table, ArchiveTableField::kCertificationType) == 2) {
      return Stop("La CU deve essere per LD, quella selezionata e' per LA "), false;
    }
    return true;
  }

  // The commitment to transmit belongs to the intermediary: without one it is neither
  // asked for nor written.
  bool CheckCommitment() {
    intermediary_ = HasIntermediary(front_);
    if (intermediary_) {
      // A type the page gives and that is not allowed ("A", "0") is listed with the other
      // refused values, unless the window's box gives one.
      if (TextToNumber(front_[21]) == 0 && (TrimBoth(front_[21]).empty() || !TrimBoth(in_.box[8]).empty())) {
        front_[21] = FitField(in_.box[8], FrontPageFieldWidth(21));
      }
      if (TextToNumber(front_[22]) == 0) front_[22] = FitField(in_.box[9], FrontPageFieldWidth(22));
      if (TextToNumber(front_[22]) == 0) return Stop("Manca la data dell'impegno alla trasmissione "), false;
      if (TrimBoth(front_[21]).empty()) {
        return Stop("Manca la tipologia dell'impegno alla trasmissione " + std::string(kCommitmentTypes)), false;
      }
    } else {
      front_[21] = FitField("", FrontPageFieldWidth(21));
      front_[22] = FitField("", FrontPageFieldWidth(22));
    }
    return true;
  }

  // The count of record B, checked before anything is written rather than half-way.
  bool CheckEmployeeCount() {
    if (TrimBoth(front_[14]).empty()) {
      return Stop("Grave !! Numero dipendenti pari a zero \n"
                  "Il numero si aggiorna contando i dipendenti inseriti: aprire Certificazione Unica > Frontespizio, "
                  "scegliere la CU e uscire dalla pagina 1 con il pulsante Indietro."),
             false;
    }
    if (TrimBoth(front_[14]).find_first_not_of("0123456789") != std::string_view::npos) {
      return Stop("Numero dipendenti non valido nel frontespizio: " + front_[14]), false;
    }
    return true;
  }

  // The employee file, the record a single-employee run exports, and how far a run over
  // the whole file reads.
  bool OpenEmployeeFile() {
    if (!IsChannelOpen(kEmployeeChannel)) return CloseAllChannels(), Stop("Archivio Dipendenti inesistente "), false;
    chosenRecord_ = recordfiles::RecordNumberOf(TextToNumber(in_.box[4]));
    if (oneEmployee_ && !ReadLiveEmployee(chosenRecord_)) {
      CloseAllChannels();
      return Stop("Il record " + std::to_string(chosenRecord_) +
                  " dell'archivio dipendenti e' vuoto o privo della data di nascita "),
             false;
    }
    // Records past the end of the employee file are not live: the run never reads past it,
    // so a damaged table count (a huge number, an exponent) neither overflows nor runs on.
    const long recordsInFile = RecordsIn(employeePath_, kEmployeeLength);
    const long tableCount = recordfiles::RecordNumberOf(maxEmployees_);
    last_ = oneEmployee_ ? 0 : std::min(tableCount, recordsInFile);
    if (!oneEmployee_) {
      // A live employee past the table's count would be left out without a word.
      std::string_view record;
      for (long k = last_ + 1; k <= recordsInFile; ++k) {
        if (!reader_.Read(k, record)) return CloseAllChannels(), false;
        if (IsLiveRecord(record)) {
          CloseAllChannels();
          return Stop("L'archivio dipendenti contiene dipendenti oltre il numero massimo della tabella archivi (" +
                      std::to_string(tableCount) + "): il primo e' il record " + std::to_string(k) +
                      ". Aggiornare la tabella archivi: il file telematico non e' stato creato "),
                 false;
        }
      }
    }
    return true;
  }

  // The output: an existing folder, a name, never one of the set's archives.
  bool CheckOutputFile() {
    // The folder box names a folder: one typed without its closing separator still is one.
    std::string folder = in_.box[5];
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    outPath_ = folder + in_.box[6];
    result_.filePath = outPath_;
    if (TrimBoth(in_.box[6]).empty()) return CloseAllChannels(), Stop("Manca il nome del file telematico "), false;
    if (!platform::FolderExists(FolderOf(outPath_).empty() ? std::string("\\") : FolderOf(outPath_))) {
      CloseAllChannels();
      return Stop("La cartella del file telematico non esiste: " + in_.box[5]), false;
    }
    // Nor a folder, the set's archives, or a file the program or its sibling programs keep.
    const SetArchive archives[] = {{frontPath_, "l'archivio del frontespizio della CU " + code_},
                                   {employeePath_, "l'archivio dei dipendenti della CU " + code_}};
    if (const std::string fault = OutputNameFault(outPath_, "TCU" + code_ + ".019", archives); !fault.empty()) {
      return CloseAllChannels(), Stop(fault), false;
    }
    // A link, a FIFO or anything but a regular file at the name is never replaced: the
    // output refuses it at once, before its replacement is asked for.
    if (platform::EntryExists(outPath_) && !platform::RegularFileExists(outPath_)) {
      SetChannel(kTelematicChannel, outPath_, kRecordLength);
      if (!CreateChannelOutput()) return Abandon(true), false;
      CloseAllChannels();
    }
    return true;
  }

  // What the receiver refuses, for the front page and a single employee, is checked before
  // the file takes its name. Several employees are checked while they are composed, in one
  // pass over the employee file, for as long as no problem has turned up.
  bool CheckBeforeWriting() {
    protocol_ = in_.box[2].substr(0, FrontPageFieldWidth(42));
    number_ = in_.box[3].substr(0, FrontPageFieldWidth(43));
    producer_ = in_.producerTaxCode.empty() ? ProducerTaxCode() : in_.producerTaxCode;
    checked_ = front_;
    checked_[42] = FitField(protocol_, FrontPageFieldWidth(42));
    checked_[43] = FitField(number_, FrontPageFieldWidth(43));
    checks_.SetSupplyKind(kind_);
    checks_.Front(checked_, intermediary_, producer_, frontRecord_);
    if (oneEmployee_) {
      chosen_ = Channels().readBuffer[kEmployeeChannel];
      if ((kind_ == 'A' || kind_ == 'S') && Identity(chosen_) != confirmed_) {
        // Another program put another employee in the record (or filled a record that
        // was not asked about) after the question: the user confirmed nothing of it.
        CloseAllChannels();
        return Stop("Il record " + std::to_string(chosenRecord_) +
                    " dell'archivio dipendenti e' stato cambiato da un altro programma " +
                    (confirmed_.empty() ? "durante l'elaborazione" : "dopo la conferma") + ": ora contiene " +
                    std::string(TrimBoth(EmployeeFieldAt(chosen_, 2))) + " " +
                    std::string(TrimBoth(EmployeeFieldAt(chosen_, 3))) +
                    ". Il file telematico non e' stato creato: ripetere l'elaborazione "),
               false;
      }
      checks_.Employee(chosenRecord_, chosen_);
      if (!checks_.Problems().empty()) return Refuse();
    }
    return true;
  }

  // Records A, B and C. The file is written under a temporary name and replaces an
  // earlier one only when the run completes. With a front page that fails its checks
  // nothing is composed: the pass over the employees only lists their problems.
  bool WriteHeadRecords() {
    composing_ = checks_.Problems().empty();
    if (!composing_) return true;
    SetChannel(kTelematicChannel, outPath_, kRecordLength);
    if (!CreateChannelOutput()) return Abandon(true), false;
    sink_.emplace();
    writer_.emplace(*sink_);
    writer_->WritePositional(RecordA(front_));
    // Record B carries the number of D records, known once every employee is composed: it
    // is written again then.
    writer_->WritePositional(RecordB(front_, kind_, producer_, 0));
    if (front_[16] == "X") {
      writer_->BeginElementRecord(CHeader(front_));
      AppendElementsC(*writer_, front_);
      writer_->CloseRecord();
    }
    front_[42] = checked_[42];
    front_[43] = checked_[43];
    return true;
  }

  // The D record and, except in annulment, the G records of one employee.
  void ExportEmployee(std::string_view employeeRecord) {
    sources_.SetRecord(employeeRecord);
    ++progressive_;
    const std::string_view employeeCode = sources_.Get(Source::Field, 1);
    // The annulment or replacement was confirmed before the build (AskBeforeBuilding).
    EmployeeExport employee{*writer_, sources_, result_.totals, kind_, progressive_, familyKindLetter_};
    writer_->BeginElementRecord(DHeader(front_, employeeCode, progressive_, protocol_, number_, kind_));
    AppendElementsD(employee);
    writer_->CloseRecord();
    if (kind_ == 'A') return;
    writer_->BeginElementRecord(GHeader(front_, employeeCode, progressive_));
    result_.totals[1] += 1;
    AppendElementsG(employee);
    writer_->CloseRecord();
  }

  // The employee loop: the one chosen employee, or every exportable record of the file,
  // read straight from the employee file's blocks.
  bool ExportEmployees() {
    if (oneEmployee_) {
      result_.exported.push_back(chosenRecord_);
      ExportEmployee(chosen_);
      return true;
    }
    std::string_view record;
    for (long k = 1; k <= last_; ++k) {
      if (!reader_.Read(k, record)) return StopComposed(false);
      if (!IsExportable(record)) {
        if (IsLiveRecord(record)) NoteLeftOut(k, record);
        continue;
      }
      result_.exported.push_back(k);
      checks_.Employee(k, record);
      if (!composing_ || !checks_.Problems().empty()) continue;
      ExportEmployee(record);
      if (!writer_->Ok()) return StopComposed(true);
    }
    if (result_.exported.empty()) {
      CloseAllChannels();
      return Stop("Nessun dipendente da trasmettere: la fornitura sarebbe vuota e il file telematico non e' stato "
                  "creato "),
             false;
    }
    if (!checks_.Problems().empty()) return Refuse();
    return true;
  }

  // Record Z, and record B again with the count of D records: the last reads are done.
  bool WriteClosingRecords() {
    result_.counts = {writer_->Count('B'), writer_->Count('C'), writer_->Count('D'), writer_->Count('G')};
    writer_->WritePositional(RecordZ(result_.counts));
    const long certifications = static_cast<long>(result_.exported.size());
    if (!writer_->Ok() || result_.counts.d != certifications || !sink_->Flush()) return StopComposed(true);
    Channels().currentChannel = kTelematicChannel;
    Channels().currentRecord = 2;
    if (!WriteRecords(FramePositional(RecordB(front_, kind_, producer_, certifications)))) return StopComposed(true);
    CloseChannel(kEmployeeChannel);
    return true;
  }

  // The composed file takes its name. It replaces an earlier file only when the user said
  // so before the build; a file another program put at the name during the build stays as
  // it is.
  bool Install() {
    Channels().currentChannel = kTelematicChannel;
    if (!replaceAnswered_) {
      bool existed = false;
      if (CommitChannelNewFile(&existed)) return CloseAllChannels(), true;
      if (!existed) return StopComposed(true);
      StopComposed(false);
      platform::MsgBox(platform::Cp1252ToUtf8("Il file " + outPath_ +
                                              " e' stato creato da un altro programma durante l'elaborazione e resta "
                                              "com'era: il file telematico non e' stato scritto. Ripetere "
                                              "l'elaborazione per sostituirlo."),
                       platform::kOkOnly | platform::kIconCritical, "Creazione Telematico");
      return false;
    }
    bool replaced = false;
    if (!CommitChannelOutput(&replaced)) return StopComposed(!replaced);
    CloseAllChannels();
    return true;
  }

  // A live employee the file leaves out: it has no birth date (the field is blank, or
  // reads as 0: zeros, or letters another program wrote). A birth date that reads as a
  // number but is no real date is never left out: the checks stop the run for it.
  // Nothing of the employee is written; the report names it.
  void NoteLeftOut(long number, std::string_view record) {
    auto text = [&](int index) { return TrimBoth(EmployeeFieldAt(record, index)); };
    const std::string_view birth = text(5);
    const std::string why = birth.empty() ? "data di nascita mancante"
                                          : "data di nascita mancante (\"" + ShownBare(birth) + "\" non e' una data)";
    const std::string_view fiscalCode = text(1);
    const std::string_view surname = text(2);
    result_.leftOut.push_back("Record " + std::to_string(number) + " - codice fiscale " +
                              (fiscalCode.empty() ? std::string("(mancante)") : ShownBare(fiscalCode)) + " - " +
                              (surname.empty() ? std::string("(cognome mancante)") : ShownBare(surname)) + ": " +
                              why + ", dipendente non trasmesso");
  }

  // The check report, then the success message, which names the report only once it is
  // complete on disk; without it the employees left out are listed in the message itself.
  void Finish() {
    result_.done = true;
    result_.front = front_;
    const std::string reportPath = ReportPathFor(outPath_);
    bool reportWritten = false;
    if (in_.reportSwitch) {
      // The report names the set the file was built from, whatever box 0 was typed to.
      ReportInputs report{code_, kindBox_, outPath_, &result_.front, &result_.totals, &result_.leftOut};
      reportWritten = SaveTelematicReport(report, reportPath);
      if (reportWritten) result_.reportPath = reportPath;
    }
    std::string closing = "Memorizzazione regolarmente effettuata...";
    if (!result_.leftOut.empty()) {
      const size_t n = result_.leftOut.size();
      closing += "\n\n" + std::to_string(n) + (n == 1 ? " dipendente escluso" : " dipendenti esclusi") +
                 " dal file per la data di nascita mancante (vuota, a zeri o in lettere).";
      if (reportWritten) {
        closing += "\nL'elenco e' nel report " + reportPath;
      } else if (in_.reportSwitch) {
        closing += "\nNon e' stato possibile salvare l'elenco nel report " + reportPath + ":";
        closing += ListedLines(result_.leftOut);
      } else {
        closing += "\nControllare la data di nascita nei Dati anagrafici.";
      }
    }
    platform::MsgBox(platform::Cp1252ToUtf8(closing), platform::kOkOnly, "Creazione Telematico");
    if (in_.reportSwitch) TellTelematicReport(reportWritten, reportPath);
  }

  // A run that stops keeps none of the figures of the employees it composed: the totals,
  // the counts and the records exported belong to a finished file.
  void Forget() {
    result_.totals.fill(0);
    result_.counts = {};
    result_.exported.clear();
    result_.leftOut.clear();
  }

  // Stops the run once the file has been opened: no partial file, no figures.
  bool StopComposed(bool tell) {
    ReleaseArchives();
    Abandon(tell);
    Forget();
    return false;
  }

  // A set that fails the checks: nothing is written, and the message and the check report
  // list every problem.
  bool Refuse() {
    ReleaseArchives();
    CloseAllChannels();
    std::vector<std::string> leftOut = std::move(result_.leftOut);
    Forget();
    result_.problems = checks_.Problems();
    result_.leftOut = std::move(leftOut);
    std::string reportPath;
    bool reportWritten = false;
    if (in_.reportSwitch) {
      ReportInputs report{code_, kindBox_, outPath_, &checked_, &result_.totals, &result_.leftOut};
      reportPath = ReportPathFor(outPath_);
      reportWritten = WriteCheckReport(report, result_.problems, reportPath);
    }
    platform::MsgBox(platform::Cp1252ToUtf8(ProblemsMessage(result_.problems, reportPath, reportWritten)),
                     platform::kOkOnly | platform::kIconCritical, "Creazione Telematico");
    return false;
  }

  // An earlier file is replaced only when the user says so.
  bool ReplaceAllowed() {
    if (!platform::FileExists(outPath_)) return true;
    const int answer = platform::MsgBox(platform::Cp1252ToUtf8("Il file " + outPath_ + " esiste gia'. Sostituirlo ?"),
                                        platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2,
                                        "Creazione Telematico");
    replaceAnswered_ = answer == platform::kAnswerYes;
    return replaceAnswered_;
  }

  const BuildInputs& in_;
  const std::string& kindBox_;
  const char kind_;
  const bool oneEmployee_;
  BuildResult result_;

  std::string code_, frontPath_, employeePath_, outPath_;
  std::string frontRecord_;  // record 1 as read
  FrontFields front_;
  FrontFields checked_;  // the front page as checked: fields 42 and 43 from the boxes
  double maxEmployees_ = 0;
  bool intermediary_ = false;
  long chosenRecord_ = 0;
  std::string chosen_;     // the single employee's record
  std::string confirmed_;  // kinds A and S: whose record the user confirmed (Identity)
  bool replaceAnswered_ = false;  // the user said to replace an earlier file
  // The archives as the build holds them: open, and locked shared while it reads. The
  // locks go before the files.
  recordfiles::ShownFile frontFile_, employeeFile_;
  ReadLocks archiveLocks_;
  long last_ = 0;       // the last record a run over the file reads
  EmployeeReader reader_;

  std::string protocol_, number_, producer_;
  PreWriteChecks checks_;
  bool composing_ = false;
  std::optional<BlockSink> sink_;
  std::optional<TelematicWriter> writer_;
  std::string familyKindLetter_;
  ElementSources sources_{front_};
  long progressive_ = 0;
};

}  // namespace

BuildResult BuildTelematicFile(const BuildInputs& in) { return BuildRun(in).Run(); }

}  // namespace telematic
