#include "telematic/build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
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

// Hands each framed record to the record layer on the telematic channel, one write each.
class ChannelSink : public RecordSink {
 public:
  bool Put(long number, std::string_view record) override {
    ChannelAreas& c = Channels();
    c.currentChannel = kTelematicChannel;
    c.currentRecord = number;
    c.writeBuffer[kTelematicChannel].assign(record);
    return WriteRecord();
  }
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

// Reads record `number` of the employee file on its channel: true when it is live and
// has a birth date, with the fields cut into the shared areas.
bool ReadExportableEmployee(long number) {
  ChannelAreas& c = Channels();
  c.currentChannel = kEmployeeChannel;
  c.currentRecord = number;
  c.readBuffer[kEmployeeChannel].clear();
  if (number < 1 || !ReadRecord()) return false;
  if (!IsLiveRecord(c.readBuffer[kEmployeeChannel])) return false;
  SplitEmployeeRecord();
  return TextToNumber(Record().fieldValues[5]) != 0;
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
  if (TextToNumber(front[21]) == 0) front[21] = FitField(in.box[8], 1);
  if (TextToNumber(front[22]) == 0) front[22] = FitField(in.box[9], 8);
  if (TextToNumber(front[22]) == 0) return Stop("Manca la data dell'impegno alla trasmissione "), result;
  if (TextToNumber(front[21]) == 0) return Stop("Manca la tipologia dell'impegno alla trasmissione "), result;

  // Checks that would otherwise stop the run half-way are made before anything is written.
  if (TrimBoth(front[14]).empty()) return Stop("Grave !! Numero dipendenti pari a zero "), result;
  // Record B carries the count as digits: a damaged count would put other characters there.
  if (TrimBoth(front[14]).find_first_not_of("0123456789") != std::string_view::npos) {
    return Stop("Numero dipendenti non valido nel frontespizio: " + front[14]), result;
  }
  if (!platform::FileExists(employeePath)) return Stop("Archivio Dipendenti inesistente "), result;
  SetChannel(kEmployeeChannel, employeePath, kEmployeeLength);
  if (!OpenChannelForRead()) return result;
  const long chosenRecord = RecordNumber(TextToNumber(in.box[4]));
  if (oneEmployee && !ReadExportableEmployee(chosenRecord)) {
    CloseAllChannels();
    return Stop("Il record " + std::to_string(chosenRecord) +
                " dell'archivio dipendenti e' vuoto o privo della data di nascita "),
           result;
  }

  // The output: an existing folder, a name, never one of the set's archives, and an
  // earlier file replaced only when the user says so.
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
  if (platform::FileExists(outPath)) {
    int answer = platform::MsgBox(platform::Cp1252ToUtf8("Il file " + outPath + " esiste gia'. Sostituirlo ?"),
                                  platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2,
                                  "Creazione Telematico");
    if (answer != platform::kAnswerYes) return CloseAllChannels(), result;
  }

  // The file is written under a temporary name and replaces an earlier one only when
  // the run completes.
  SetChannel(kTelematicChannel, outPath, kRecordLength);
  if (!CreateChannelOutput()) return Abandon(true), result;

  ChannelSink sink;
  TelematicWriter writer(sink);
  writer.WritePositional(RecordA(front));
  writer.WritePositional(RecordB(front, kind, in.producerTaxCode.empty() ? ProducerTaxCode() : in.producerTaxCode));
  if (front[16] == "X") {
    writer.BeginElementRecord(CHeader(front));
    AppendElementsC(writer, front);
    writer.CloseRecord();
  }

  // The employees, one at a time.
  const std::string protocol = in.box[2].substr(0, 17);
  const std::string number = in.box[3].substr(0, 6);
  std::string familyKindLetter;
  ElementSources sources{Record().fieldValues, Record().moreFieldValues, front};
  long progressive = 0;
  // Records past the end of the employee file are not live: the loop stops there, so a
  // damaged table count (a huge number, an exponent) neither overflows nor runs on.
  const long last = oneEmployee ? 1 : std::min(RecordNumber(maxEmployees), RecordsIn(employeePath, kEmployeeLength));
  for (long k = 1; k <= last && writer.Ok(); ++k) {
    const bool exportable = oneEmployee ? true : ReadExportableEmployee(k);
    if (!exportable) continue;
    ++progressive;
    front[42] = FitField(protocol, 17);
    front[43] = FitField(number, 6);
    const std::string employeeCode = Record().fieldValues[1];

    EmployeeExport employee{writer, sources, result.totals, kind, progressive, familyKindLetter, {}};
    employee.confirmAnnulReplace = [] {
      const auto& f = Record().fieldValues;
      int answer = platform::MsgBox(
          platform::Cp1252ToUtf8("Confermi la funzione di Annul/Sostit. del dipendente " + f[2] + f[3] + " ?"),
          platform::kYesNo | platform::kIconQuestion);
      return answer == platform::kAnswerYes;
    };
    writer.BeginElementRecord(DHeader(front, employeeCode, progressive, protocol, number, kind));
    if (!AppendElementsD(employee)) return Abandon(false), result;
    writer.CloseRecord();
    if (kind == 'A') break;

    writer.BeginElementRecord(GHeader(front, employeeCode, progressive));
    result.totals[1] += 1;
    AppendElementsG(employee);
    writer.CloseRecord();
  }

  result.counts = {writer.Count('B'), writer.Count('C'), writer.Count('D'), writer.Count('G')};
  writer.WritePositional(RecordZ(result.counts));
  if (!writer.Ok()) return Abandon(true), result;
  Channels().currentChannel = kTelematicChannel;
  if (!CommitChannelOutput()) return Abandon(true), result;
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
