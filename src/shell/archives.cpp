#include "shell/archives.h"

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"
#include "shell/textvalue.h"

namespace {

void Show(const std::string& cp1252Text) { platform::MsgBox(platform::Cp1252ToUtf8(cp1252Text)); }

std::string AlreadyExists(const std::string& path) { return "Archivio " + path + " Gia' esistente"; }

// Opens channel 1 on set `code`'s front-page file, which must exist.
bool OpenFrontPageFile(std::string_view code) {
  const std::string path = CuArchivePathFor("FCU", code);
  SetChannel(1, path, kFrontPageFileRecordLength);
  return platform::FileExists(path) && OpenChannelForRead();
}

}  // namespace

std::string CuArchivePathFor(std::string_view prefix, std::string_view code) {
  std::string& current = Context().currentCuCode;
  const std::string saved = current;
  current = std::string(code);
  std::string path = CuArchivePath(prefix);
  current = saved;
  return path;
}

ArchiveTable DefaultArchiveTable() { return {"3", "50", "50", "100"}; }

std::string JoinArchiveTableRecord(const ArchiveTable& table) {
  return "$" + FitField(TrimBoth(table.certificationType), kArchiveTableWidths[0]) +
         FitField(TrimBoth(table.maxEmployees), kArchiveTableWidths[1]) +
         FitField(TrimBoth(table.maxSelfEmployed), kArchiveTableWidths[2]) +
         FitField(TrimBoth(table.maxWithholdingPayments), kArchiveTableWidths[3]);
}

ArchiveTable SplitArchiveTableRecord(std::string_view record) {
  return {std::string(CutField(record, 2, 1)), std::string(CutField(record, 3, 4)),
          std::string(CutField(record, 7, 4)), std::string(CutField(record, 11, 4))};
}

std::string CertificationTypeName(double type) {
  if (type == 1) return "Lavoro Dipendente";
  if (type == 2) return "Lavoro Autonomo";
  if (type == 3) return "Lavoro Dip+Autonomo";
  return {};
}

std::string NewFrontPageRecord() { return "$" + std::string(kFrontPageFileRecordLength - 1, ' '); }

int ProposeNewCuCode() {
  for (int n = kFirstCuCode; n <= kLastCuCode; ++n) {
    if (!platform::FileExists(CuArchivePathFor("FCU", std::to_string(n)))) return n;
  }
  return 0;
}

bool CreateCuArchives(std::string_view codeText, const ArchiveTable& table) {
  const std::string code = CuCodeText(TextValue(codeText));
  if (code.empty()) {
    platform::MsgBox("Il codice della certificazione deve essere un numero intero da 1 a 499",
                     platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  Context().currentCuCode = code;
  const std::string record2 = JoinArchiveTableRecord(table);
  Record().fieldValues[1] = record2.substr(1, 1);
  Record().fieldValues[2] = record2.substr(2, 4);
  Record().fieldValues[3] = record2.substr(6, 4);
  Record().fieldValues[4] = record2.substr(10, 4);

  bool frontPageCreated = false;
  std::string closing = "Archivi correttamente creati";
  for (const CuArchiveFile& file : kCuArchiveFiles) {
    const std::string path = CuArchivePath(file.prefix);
    SetChannel(1, path, file.recordLength);
    const bool isPayments = file.prefix == "RCU";
    if (platform::FileExists(path) && !(isPayments && frontPageCreated)) {
      if (isPayments) {
        closing = AlreadyExists(path);
      } else {
        Show(AlreadyExists(path));
      }
      continue;
    }
    // A new file, or the payments file that a deleted set of this code left behind.
    if (!CreateChannelFile()) return false;
    if (file.prefix == "FCU") {
      bool written = OpenChannel();
      if (written) {
        Channels().currentRecord = 1;
        Channels().writeBuffer[1] = NewFrontPageRecord();
        written = WriteRecord();
      }
      if (written) {
        Channels().currentRecord = 2;
        Channels().writeBuffer[1] = record2;
        written = WriteRecord();
      }
      CloseChannel(1);
      if (!written) return false;
      frontPageCreated = true;
    }
  }
  Show(closing);
  return true;
}

CuSetView ReadCuSet(std::string_view code) {
  CuSetView view;
  if (code.empty() || !OpenFrontPageFile(code)) {
    CloseChannel(1);
    return view;
  }
  Channels().currentRecord = 1;
  if (ReadRecord()) {
    const std::string& record1 = Channels().readBuffer[1];
    view.surname = std::string(CutField(record1, 21, 24));
    view.forename = std::string(CutField(record1, 45, 24));
    Channels().currentRecord = 2;
    if (ReadRecord()) {
      view.table = SplitArchiveTableRecord(Channels().readBuffer[1]);
      view.found = true;
    }
  }
  CloseChannel(1);
  return view;
}

bool SaveArchiveTable(std::string_view code, const ArchiveTable& table) {
  if (CuCodeText(TextValue(code)).empty() || !platform::FileExists(CuArchivePathFor("FCU", code))) {
    platform::MsgBox("Selezionare prima la certificazione", platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  if (!OpenFrontPageFile(code)) return false;
  const std::string record2 = JoinArchiveTableRecord(table);
  Record().fieldValues[1] = record2.substr(1, 1);
  Record().fieldValues[2] = record2.substr(2, 4);
  Record().fieldValues[3] = record2.substr(6, 4);
  Record().fieldValues[4] = record2.substr(10, 4);
  Channels().currentRecord = 2;
  Channels().writeBuffer[1] = record2;
  const bool written = WriteRecord();
  CloseChannel(1);
  return written;
}

bool DeleteCuSet(std::string_view code) {
  if (CuCodeText(TextValue(code)).empty()) {
    platform::MsgBox("Selezionare prima la certificazione da eliminare",
                     platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  CloseAllChannels();
  // Front page first: once it is gone the set is no longer listed anywhere. The payments
  // file goes too, so that a set created later with this code starts without them.
  for (std::string_view prefix : {"FCU", "ACU", "DCU", "RCU"}) {
    const std::string path = CuArchivePathFor(prefix, code);
    if (!platform::DeleteFile(path)) {
      Show("Impossibile eliminare l'archivio " + path +
           ": la certificazione non e' stata eliminata del tutto");
      return false;
    }
  }
  Show("Certificazione eliminata");
  return true;
}
