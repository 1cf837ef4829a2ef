#include "employee/windows/anagrafica2.h"

#include "employee/windows/anagrafica1.h"
#include "employee/employee_pages.h"
#include "employee/employee_record.h"
#include "employee/foreign_states.h"
#include "employee/windows/page_style.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"

namespace employee {

using platform::StandardPicture;

namespace {

constexpr int kFirstBox = 17;
constexpr int kLastBox = 21;

constexpr employee::BoxPlace kPlaces[] = {
    {17, "Codice Fiscale estero", 360, 240, 2160, 360, 2160},
    {18, "Localit\xe0 di residenza estera", 5040, 240, 7560, 360, 2640},
    {19, "Via e n\xb0 civico", 360, 1080, 2160, 1080, 2160},
    {21, "Codice Stato estero", 5040, 1080, 7560, 1080, 840},
    {20, "Non residenti Kestrelan", 10200, 960, 11760, 1080, 480},
};

const char* HelpText(int index) {
  switch (index) {
    case 17: return " Digitare il codice di identificazione fiscale estero";
    case 18: return " Paese estero - clicca la lente per selezionare";
    case 19: return " Indirizzo";
    case 20: return " Barrare con X nei casi previsti";
    case 21: return " Indicare il codice corrispondente dello stato estero";
    default: return nullptr;
  }
}

}  // namespace

anagrafica2::anagrafica2() {
  employee::StylePage(*this, employee::kPage2Caption, 12330, 3165);

  Shape1.SetShape(platform::ShapeKind::RoundedRectangle);
  Shape1.SetFillColor(platform::kSystemButtonFace);
  Shape1.Move(10440, 2040, 2055, 855);

  employee::PlaceBoxes(Labels, Tx, kPlaces);
  for (const employee::BoxPlace& p : kPlaces) Tx(p.box).SetMaxLength(employee::EmployeeFieldWidth(p.box));
  employee::StyleLabel(Labels.Load(23), 10800, 360, "Record");
  employee::StyleBox(record, 11760, 360, 480);
  record.SetLocked(true);
  record.SetTabStop(false);

  employee::StyleButton(Command2, 10320, 360, 375, 375, StandardPicture::Search, "Cerca");
  employee::StyleButton(indietro, 10560, 2160, 495, 495, StandardPicture::Back, "Pagina 1");
  employee::StyleButton(conferma, 11160, 2160, 480, 495, StandardPicture::Save, "Memorizza il record modificato");
  employee::StyleButton(esci, 11760, 2160, 495, 495, StandardPicture::Exit, "Esci");

  Tx.GotFocus = [this](int index) {
    employee::TrimAndSelectAll(Tx(index));
    messaggi(index);
  };
  Tx.KeyDown = [this](int index, int& keyCode, int) { OnKeyDown(index, keyCode); };

  Command2.Click = [this] { PickForeignState(); };
  conferma.Click = [this] {
    ConfirmChange();
    if (Answers().confirmAnswer != platform::kAnswerYes) return;
    SaveEmployeeRecord();
  };
  indietro.Click = [this] {
    Unload();
    platform::FormInstance<anagrafica1>().Show(platform::ShowMode::Modal);
  };
  esci.Click = [this] { Unload(); };
}

void anagrafica2::OnLoad() {
  const ContextAreas& c = Context();
  record.SetText(" " + std::to_string(c.shownRecord));
  SetCaption(std::string(employee::kPage2Caption) + " Ditta " + platform::Cp1252ToUtf8(c.agentName));
  if (!employee::HasChosenCuSet() || c.shownRecord < 1) {
    for (int i : Tx.Indices()) Tx(i).SetEnabled(false);
    for (platform::CommandButton* b : {&Command2, &conferma}) b->SetEnabled(false);
    return;
  }
  employee::OpenEmployeeFile();
  Channels().currentRecord = c.shownRecord;
  ShowEmployeeRecord();
}

void anagrafica2::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

void anagrafica2::messaggi(int index) {
  if (const char* help = HelpText(index)) Answers().statusText = help;
  Messaggio(platform::Cp1252ToUtf8(Answers().statusText));
}

void anagrafica2::ShowEmployeeRecord() {
  employee::ShowEmployeeRecordAreas(Channels().currentRecord);
  shownTexts_.clear();
  for (const employee::PageBox& b : employee::kPage2Boxes) {
    shownTexts_[b.box] = Record().fieldValues[static_cast<std::size_t>(b.field)];
    employee::ShowInBox(Tx(b.box), shownTexts_[b.box]);
  }
}

bool anagrafica2::SaveEmployeeRecord() {
  std::vector<employee::BoxEdit> edits;
  for (const employee::PageBox& b : employee::kPage2Boxes)
    edits.push_back({b.field, shownTexts_[b.box], platform::Utf8ToCp1252(Tx(b.box).Text())});
  employee::TakeEditedBoxes(edits, true, Record().fieldValues);
  if (!employee::SaveEmployeeRecordAreas(Context().shownRecord)) return false;
  for (const employee::PageBox& b : employee::kPage2Boxes)
    shownTexts_[b.box] = Record().fieldValues[static_cast<std::size_t>(b.field)];
  return true;
}

void anagrafica2::PickForeignState() {
  PickAreas& pick = Pick();
  const auto states = employee::ForeignStateList();
  if (pick.pickList.size() < states.size() + 1) pick.pickList.resize(states.size() + 1);
  for (std::size_t i = 0; i < states.size(); ++i) pick.pickList[i + 1] = std::string(states[i]);
  pick.pickCount = static_cast<std::int16_t>(states.size());
  PickFromList();
  if (Answers().outcome != 0) return;
  const std::string_view item = pick.pickedItem;
  Tx(21).SetText(platform::Cp1252ToUtf8(item.substr(0, 3)));
  Tx(18).SetText(platform::Cp1252ToUtf8(item.size() > 4 ? item.substr(4, 24) : std::string_view{}));
}

void anagrafica2::OnKeyDown(int index, int& keyCode) {
  switch (keyCode) {
    case platform::kKeyEscape:
      keyCode = 0;
      CloseAllChannels();
      Unload();
      return;
    case platform::kKeyF9:
      // As on page 1: F9 saves at once.
      keyCode = 0;
      SaveEmployeeRecord();
      return;
    case platform::kKeyReturn:
      keyCode = 0;
      Tx(index >= kLastBox ? kFirstBox : index + 1).SetFocus();
      return;
    case platform::kKeyUp:
      keyCode = 0;
      Tx(index > kFirstBox ? index - 1 : kFirstBox).SetFocus();
      return;
    default:
      return;
  }
}

}  // namespace employee
