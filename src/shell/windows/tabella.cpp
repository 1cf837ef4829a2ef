#include "shell/windows/tabella.h"

#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/sharedareas.h"
#include "shell/archives.h"
#include "shell/windows/frmMain.h"
#include "shell/pick.h"
#include "shell/startup.h"
#include "shell/windows/windowstyle.h"

using namespace recordfiles;

namespace shell {

namespace {

const char* HelpText(int index) {
  switch (index) {
    case 1: return " Selezionare la tipologia (1,2,3)";
    case 2: return " Numero Max Lavoratori Dipendenti";
    case 3: return " Numero Max Lavoratori Autonomi";
    case 4: return " Numero Max versamenti ritenute in F24";
    default: return nullptr;
  }
}

std::string Utf8(const std::string& cp1252) { return platform::Cp1252ToUtf8(cp1252); }

}  // namespace

tabella::tabella() {
  using namespace style;
  SetSizableFrame(*this, "Tabella archivi", platform::StartPosition::CenterOwner, 9480, 4560);
  SetFont(kTahoma12);

  PlaceLabel(Label1.Load(1), "Seleziona Certificazione", 240, 240, 2760);
  PlacePictureButton(Command1, platform::StandardPicture::Forward, "Pagina avanti", 3000, 165);
  Tx.Load(0).Move(3660, 240, 900, kBoxHeight);
  PlaceLabel(Label1.Load(2), "Tipologia", 4800, 240, 1100);
  Tx.Load(1).Move(5940, 240, 500, kBoxHeight);
  Text1.Move(6540, 240, 2700, kBoxHeight);  // room for "Lavoro Dip+Autonomo"
  Text2.Move(240, 840, 9000, kBoxHeight);

  PlaceArchiveRows(Label1, 3, Tx, 2, 1485);

  PlacePictureButton(indietro, platform::StandardPicture::Back, "Indietro", 6600, 3600);
  PlacePictureButton(conferma, platform::StandardPicture::Save, "Memorizza il record modificato", 7440, 3600);
  PlacePictureButton(esci, platform::StandardPicture::Exit, "Torna al Menu' principale", 8280, 3600);

  // The code box only shows the current set; the others hold at most their field's width.
  using recordfiles::ArchiveTableField;
  const int widths[] = {3, recordfiles::ArchiveTableFieldPlace(ArchiveTableField::kCertificationType).width,
                        recordfiles::ArchiveTableFieldPlace(ArchiveTableField::kMaxEmployees).width,
                        recordfiles::ArchiveTableFieldPlace(ArchiveTableField::kMaxSelfEmployed).width,
                        recordfiles::ArchiveTableFieldPlace(ArchiveTableField::kMaxWithholdingPayments).width};
  for (int i = 0; i <= 4; ++i) {
    Tx(i).SetFont(kBox);
    Tx(i).SetMaxLength(widths[i]);
  }
  Tx(0).SetLocked(true);
  Text1.SetFont(kBox);
  Text1.SetLocked(true);
  Text2.SetFont(kBox);
  Text2.SetLocked(true);

  Command1.Click = [this] {
    const std::string previous = Context().currentCuCode;
    if (!PickCuIntoCurrent()) return;
    const std::string picked = Context().currentCuCode;
    // The set shown picked again keeps the typing not saved; shown afresh otherwise.
    if (picked == shownCode_ && Edited()) return;
    // A set whose records were not read is not taken: the window keeps the set it shows.
    const CuSetView view = ReadCuSet(picked);
    Context().currentCuCode = previous;
    if (!view.found) return;
    // Another set is a way of leaving the one shown: typing not saved is asked about first.
    if (picked != shownCode_ && !MayLeave()) return;
    Context().currentCuCode = picked;
    ShowSet(view);
  };
  Tx.Change = [this](int index) {
    if (index != 1) return;
    const std::string name = CertificationTypeName(recordfiles::TextToNumber(Tx(1).Text()));
    if (!name.empty()) Text1.SetText(name);
  };
  Tx.GotFocus = [this](int index) {
    // A value shows its stored blanks ("50  "), which would fill the box to its maximum
    // length and refuse every key typed into it: the blanks go once the user enters it.
    if (index >= 1) TrimAndSelect(Tx(index));
    ShowHelp(StatusBar1, HelpText(index));
  };
  conferma.Click = [this] {
    // A second Enter does not ask again: once asked, the focus goes back to the type box.
    if (Save(false).has_value()) Tx(1).SetFocus();
  };
  indietro.Click = [this] {
    if (MayLeave()) ReturnToMainMenu(*this);
  };
  esci.Click = [this] {
    if (MayLeave()) Unload();
  };
}

std::optional<bool> tabella::Save(bool asked) {
  // Nothing is asked while there is no set to save into.
  if (!ArchiveTableCanBeSaved(Context().currentCuCode)) return std::nullopt;
  // A set the window has not shown (its read was refused) is read now and shown; the
  // save comes with the next press, from what the boxes then show.
  if (shownCode_ != Context().currentCuCode) {
    ShowSet(ReadCuSet(Context().currentCuCode));
    if (shownCode_ == Context().currentCuCode) {
      messaggi("Tabella archivi della certificazione " + std::string(TrimBoth(shownCode_)) +
               " letta ora: controllare i valori e memorizzare di nuovo.");
    }
    return std::nullopt;
  }
  auto box = [this](int i) { return platform::Utf8ToCp1252(Tx(i).Text()); };
  const ArchiveTable table{box(1), box(2), box(3), box(4)};
  if (RefusedArchiveType(table, "Tipologia")) {
    Tx(1).SetFocus();
    return std::nullopt;
  }
  // A size is refused before anything is asked: not a number, or, of the sizes changed,
  // below the records held.
  std::optional<int> refused = RefusedArchiveSize(table);
  if (!refused) {
    refused = RefusedArchiveSizeBelowRecords(ParseCuCode(Context().currentCuCode).value_or(0), table, shown_);
  }
  if (refused) {
    Tx(2 + *refused).SetFocus();
    return std::nullopt;
  }
  const int number = ParseCuCode(Context().currentCuCode).value_or(0);
  const std::string& code = Context().currentCuCode;
  std::optional<AgreedSave> agreed = Confirmed(number, table, asked);
  if (!agreed) return false;
  // Only the boxes changed since the show go in; the boxes then show the record as
  // saved, those the user left as another writer saved them too.
  ArchiveTableKept kept;
  if (!SaveArchiveTable(code, agreed->table, agreed->basis, code == shownCode_ ? shownFile_ : nullptr, &kept)) {
    return false;
  }
  ShowValues();
  agreed->left.insert(agreed->left.end(), kept.names.begin(), kept.names.end());
  platform::MsgBox(Utf8(ArchiveTableSavedMessage(number, agreed->left, kept.nothingSaved)));
  return true;
}

bool tabella::Edited() {
  if (!shown_) return false;
  for (int i = 0; i < 4; ++i) {
    if (!style::SameTrimmed(platform::Utf8ToCp1252(Tx(1 + i).Text()), (*shown_).*kTableValues[i])) return true;
  }
  return false;
}

bool tabella::MayLeave() {
  return style::MayLeaveEdits(Edited(), "Il record della tabella archivi della certificazione " + std::string(TrimBoth(shownCode_)),
                              [this] { return Save(true).value_or(false); });
}

void tabella::OnQueryUnload(bool& cancel, platform::UnloadMode mode) {
  if (mode == platform::UnloadMode::CloseBox && !MayLeave()) cancel = true;
}

void tabella::OnLoad() {
  ReadDataDrive();
  if (recordfiles::CurrentCuCode()) ShowSet(ReadCuSet(Context().currentCuCode));
}

bool tabella::ShowSet(const CuSetView& view) {
  if (!view.found) return false;
  shownCode_ = Context().currentCuCode;
  shownFile_ = view.file;
  Text2.SetText(Utf8(view.surname + view.forename));
  RecordAreas& r = Record();
  r.fieldValues[1] = view.table.certificationType;
  r.fieldValues[2] = view.table.maxEmployees;
  r.fieldValues[3] = view.table.maxSelfEmployed;
  r.fieldValues[4] = view.table.maxWithholdingPayments;
  Tx(0).SetText(Context().currentCuCode);
  ShowValues();
  return true;
}

void tabella::ShowValues() {
  const RecordAreas& r = Record();
  for (int i = 1; i <= 4; ++i) Tx(i).SetText(Utf8(r.fieldValues[static_cast<std::size_t>(i)]));
  shown_ = ArchiveTable{r.fieldValues[1], r.fieldValues[2], r.fieldValues[3], r.fieldValues[4]};
  const std::string name = CertificationTypeName(recordfiles::TextToNumber(r.fieldValues[1]));
  if (!name.empty()) Text1.SetText(name);
}

std::optional<tabella::AgreedSave> tabella::Confirmed(int number, const ArchiveTable& table, bool asked) {
  AgreedSave agreed{table, shown_, {}};
  // What the save would meet in the file now: the question names the values as they would
  // be written, and a value another writer changed too since the show in the same box,
  // both as the file holds it and as the window does.
  std::optional<ArchiveTableAtSave> atSave;
  if (shown_ && Context().currentCuCode == shownCode_) atSave = ReadArchiveTableAtSave(number, table, *shown_, shownFile_);
  if (atSave && atSave->cancelled) return std::nullopt;  // Annulla: nothing saved, typing kept, nothing more said
  if (!atSave || atSave->conflicts.empty()) {
    if (asked) return agreed;  // the user said Yes to saving already
    ConfirmChange(ArchiveTableQuestion(number, atSave ? atSave->written : table));
    if (Answers().confirmAnswer != platform::kAnswerYes) return std::nullopt;
    return agreed;
  }
  const int buttons = atSave->othersChanged ? platform::kYesNoCancel : platform::kYesNo;
  const int answer = platform::MsgBox(Utf8(ArchiveTableChangedQuestion(number, *atSave)),
                                      buttons | platform::kIconQuestion | platform::kDefaultButton2, "Modifica dei dati");
  if (answer != platform::kAnswerYes && answer != platform::kAnswerNo) return std::nullopt;  // nothing saved, typing kept
  for (const ArchiveTableConflict& c : atSave->conflicts) {
    std::string ArchiveTable::*const value = kTableValues[c.value];
    if (answer == platform::kAnswerYes) {
      (*agreed.basis).*value = c.box.file;  // replaced while the file still holds the value asked about
    } else {
      agreed.table.*value = (*shown_).*value;  // not written: the file keeps the other writer's value
      agreed.left.push_back(c.box.name);
    }
  }
  if (answer == platform::kAnswerYes || atSave->othersChanged) return agreed;
  // No, and nothing else to write: every box shows the value the file holds, those asked
  // about too, and counts as shown with it.
  RecordAreas& r = Record();
  for (int i = 0; i < 4; ++i) r.fieldValues[static_cast<std::size_t>(1 + i)] = atSave->now.*kTableValues[i];
  ShowValues();
  platform::MsgBox(Utf8(ArchiveTableSavedMessage(number, agreed.left, true)));
  return std::nullopt;
}

void tabella::messaggi(const std::string& text) { StatusBar1.SetSimpleText(text); }

}  // namespace shell
