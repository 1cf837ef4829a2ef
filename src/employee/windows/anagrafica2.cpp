/*
 * Lays out and runs the page for the residence abroad of one employee record. The constructor
 * places and wires the controls, and the load takes the record number from the shared context,
 * opens the employee file and fills the boxes through boxes_. That same object saves the boxes and
 * decides whether the page may be left. The choice of a foreign state passes its list and its
 * answer through areas shared with the shell.
 */
#include "employee/windows/anagrafica2.h"

#include "employee/windows/anagrafica1.h"
#include "employee/employee_pages.h"
#include "employee/foreign_states.h"
#include "employee/windows/page_style.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"

using namespace recordfiles;

namespace employee {

using platform::StandardPicture;

namespace {

// The first number of a row is the index in Tx that HelpText and PickForeignState use too, so a
// box renumbered here must be renumbered there. The labels are code page 1252 bytes.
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

anagrafica2::anagrafica2() : boxes_(Tx, employee::kPage2Boxes, true) {
  employee::StylePage(*this, employee::kPage2Caption, 12330, 3165);
  // The frame and its buttons stay above the status bar and inside the window.
  employee::StyleButtonFrame(Shape1, 10440, 1920, 1860, 735);

  employee::PlaceBoxes(Labels, Tx, kPlaces);
  boxes_.LimitToFields();
  employee::StyleLabel(Labels.Load(23), 10800, 360, "Record");
  employee::StyleRecordBox(record, 11760, 360);

  employee::StyleButton(Command2, 10320, 360, 375, 375, StandardPicture::Search, "Cerca");
  employee::StyleButton(indietro, 10560, 2040, 495, 495, StandardPicture::Back, "Pagina 1");
  employee::StyleButton(conferma, 11160, 2040, 480, 495, StandardPicture::Save, "Memorizza il record modificato");
  employee::StyleButton(esci, 11760, 2040, 495, 495, StandardPicture::Exit, "Esci");

  // As on page 1: F9 saves at once.
  boxes_.WireFocusAndKeys(*this, [this](int index) { messaggi(index); }, [this] { boxes_.Save(); });

  Command2.Click = [this] { PickForeignState(); };
  conferma.Click = [this] {
    ConfirmChange(boxes_.SaveQuestion());
    if (Answers().confirmAnswer != platform::kAnswerYes) return;
    boxes_.Save();
  };
  indietro.Click = [this] {
    // Leaving is settled before anything closes, so a refusal keeps the page and its typing. The
    // unload comes before the modal Show, which would otherwise keep this page open beneath page 1
    // until that one closes.
    if (!boxes_.MayLeave()) return;
    Unload();
    platform::FormInstance<anagrafica1>().Show(platform::ShowMode::Modal);
  };
  esci.Click = [this] {
    if (boxes_.MayLeave()) Unload();
  };
}

void anagrafica2::OnQueryUnload(bool& cancel, platform::UnloadMode mode) {
  // The exit and back buttons have already asked before they unload, so asking for other modes too
  // would put the question twice.
  if (mode == platform::UnloadMode::CloseBox && !boxes_.MayLeave()) cancel = true;
}

void anagrafica2::OnLoad() {
  const ContextAreas& c = Context();
  record.SetText(" " + std::to_string(c.shownRecord));
  SetCaption(employee::PageCaption(employee::kPage2Caption));
  // Without a chosen set or a valid record number the file is not opened and the boxes, the search
  // and the save button are disabled, while back and exit stay usable.
  if (!employee::HasChosenCuSet() || c.shownRecord < 1) {
    for (int i : Tx.Indices()) Tx(i).SetEnabled(false);
    for (platform::CommandButton* b : {&Command2, &conferma}) b->SetEnabled(false);
    return;
  }
  employee::OpenEmployeeFile();
  // boxes_.Show takes no record number, so the current record has to be set first.
  Channels().currentRecord = c.shownRecord;
  boxes_.Show();
}

void anagrafica2::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

void anagrafica2::messaggi(int index) { ShowHelp(StatusBar1, HelpText(index)); }

void anagrafica2::PickForeignState() {
  PickAreas& pick = Pick();
  const auto states = employee::ForeignStateList();
  // Entries count from 1, so three states need four elements, with element 0 left alone. The list
  // only grows and may hold older entries past the end, so pickCount gives the valid length.
  if (pick.pickList.size() < states.size() + 1) pick.pickList.resize(states.size() + 1);
  for (std::size_t i = 0; i < states.size(); ++i) pick.pickList[i + 1] = std::string(states[i]);
  pick.pickCount = static_cast<std::int16_t>(states.size());
  shell::PickFromList();
  if (Answers().outcome != 0) return;
  const std::string_view item = pick.pickedItem;
  // The first three characters are the code, the fourth is skipped and up to 24 more are the name:
  // "123 Abcde" gives "123" and "Abcde". The length test gives an empty name for a short item,
  // where substr could throw. Cutting before the conversion to UTF-8 keeps one byte per character.
  Tx(21).SetText(platform::Cp1252ToUtf8(item.substr(0, 3)));
  Tx(18).SetText(platform::Cp1252ToUtf8(item.size() > 4 ? item.substr(4, 24) : std::string_view{}));
}

}  // namespace employee
