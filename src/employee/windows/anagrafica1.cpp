/*
 * Runs the window that shows, steps through, changes and deletes employee records one at a time.
 * The constructor lays out the controls and wires the buttons; OnLoad then reads the capacity,
 * opens the employee file and shows record 1, or disables the page when no set is chosen. The
 * boxes' content, checks and saving go through boxes_, while the handlers decide when to ask the
 * user. Context().shownRecord and Channels().currentRecord have to name the same record before
 * boxes_.Show() is called, which OnLoad and GoToRecord both see to.
 */
#include "employee/windows/anagrafica1.h"

#include "employee/windows/anagrafica2.h"
#include "employee/windows/fiscal_windows.h"
#include "employee/windows/supplementary_page.h"
#include "employee/employee_pages.h"
#include "employee/windows/page_style.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"
#include "shell/registry.h"
#include "shell/startup.h"

using namespace recordfiles;

namespace employee {

using platform::StandardPicture;

namespace {

// The rows need not follow the box numbers, as box 16 before box 14 shows, because PlaceLabel
// searches by number. The captions also serve as names in messages, through BoxName.
constexpr employee::BoxPlace kPlaces[] = {
    {1, "Codice Fiscale", 240, 240, 1920, 360, 2160},
    {2, "Cognome", 4440, 360, 6120, 360, 2160},
    {3, "Nome", 8400, 360, 9720, 360, 2160},
    {4, "Sesso", 240, 1080, 1920, 1080, 2160},
    {5, "Data di nascita", 4440, 960, 6120, 1080, 2160},
    {6, "Comune di nascita", 8400, 960, 9720, 1080, 2160},
    {7, "Prov.", 12720, 1080, 14280, 1080, 480},
    {8, "Archivio paghe", 240, 1680, 1920, 1800, 2160},
    {9, "Record dipendente", 4440, 1680, 6120, 1800, 2160},
    {10, "Domicilio fiscale", 8400, 1680, 9720, 1800, 2160},
    {11, "Prov.", 12720, 1800, 14280, 1800, 480},
    {12, "Previdenza complementare", 240, 2520, 1920, 2640, 2160},
    {13, "Data iscrizione al fondo", 4440, 2520, 6120, 2640, 2160},
    {16, "Esclusione", 8400, 2640, 9720, 2640, 360},
    {14, "Categorie Particolari", 10800, 2520, 12120, 2640, 360},
    {15, "Eventi Eccezionali", 12720, 2520, 14280, 2640, 480},
    {17, "Comune domicilio fiscale al 01 Gennaio 2018", 240, 3720, 6000, 3720, 4080},
    {19, "Prov.", 11160, 3720, 11880, 3720, 600},
    {20, "Codice comune", 12720, 3600, 13920, 3720, 840},
    {18, "Comune domicilio fiscale al 01 Gennaio 2019", 240, 4440, 6000, 4440, 4080},
    {21, "Prov.", 11160, 4440, 11880, 4440, 600},
    {22, "Codice comune", 12720, 4320, 13920, 4440, 840},
};

// The boxes whose label another box shows too, each with the box whose caption heads its row.
constexpr struct {
  int box;
  int row;
} kSharedLabelRows[] = {{7, 6}, {19, 17}, {20, 17}, {21, 18}, {22, 18}};

// Gives an empty text and not null for an unknown box, because BoxName builds strings from the
// result.
const char* PlaceLabel(int box) {
  for (const employee::BoxPlace& p : kPlaces) {
    if (p.box == box) return p.caption;
  }
  return "";
}

// The boxes that take a date.
constexpr employee::DateBox kDateBoxes[] = {{5, "Data di nascita"}, {13, "Data iscrizione al fondo"}};

// Boxes 10 and 11 show fields 11 and 12 again; the 2018 row edits them.
constexpr employee::PageBox kEchoBoxes[] = {{10, 11}, {11, 12}};

// Several boxes share one text, and null stands for a number without help.
const char* HelpText(int index) {
  switch (index) {
    case 1: return " Digitare 0 se mancante o errato";
    case 2: return " Cognome del dipendente (24 caratteri)";
    case 3: return " Nome del dipendente (24 caratteri)";
    case 4: return " M = Maschile     F = Femminile";
    case 5: return " Data di nascita nel formato ggmmaaaa o digitare otto zeri se mancante";
    case 6: return " Comune o Stato Estero di nascita";
    case 7: return " Provincia di nascita";
    case 8: return " Codice ditta paghe ";
    case 9: return " Record archivio del dipendente";
    case 10: case 17: case 18: return " Inserire il Comune";
    case 11: case 19: case 21: return " Inserire la Provincia";
    case 12: return " Codice Previdenza complementare ";
    case 13: return " Data iscrizione Fondo di Previdenza complementare   ggmmaaaa";
    case 14: return " Codice Categorie particolari ";
    case 15: return " Codice Eventi eccezionali ";
    case 16: return " Causa di esclusione dalla precompilata";
    case 20: case 22: return " Codice Comune ";
    default: return nullptr;
  }
}

constexpr const char* kPreviousHelp = " Seleziona l'azione tramite i pulsanti, oppure F9 (modifica)  Esc (Abbandona)";
constexpr const char* kNextHelp = " Seleziona l'azione tramite i pulsanti   oppure F9 (Modifica)  Esc (Abbandona)";

std::string RecordNumberText(long n) { return " " + std::to_string(n); }

}  // namespace

// Box 7 becomes "Prov. (Comune di nascita)" and box 19 "Prov. (Comune domicilio fiscale al 01
// Gennaio 2018)". A box without an entry in kSharedLabelRows gets an empty name.
std::string anagrafica1::BoxName(int box) const {
  for (const auto& shared : kSharedLabelRows) {
    if (shared.box == box) return std::string(PlaceLabel(box)) + " (" + PlaceLabel(shared.row) + ")";
  }
  return {};
}

// The handlers set below capture this, so they are bound to this one object; a copy of the window
// would still act on the first.
anagrafica1::anagrafica1() : boxes_(Tx, employee::kPage1Boxes, false, kEchoBoxes) {
  employee::StylePage(*this, employee::kPage1Caption, 15000, 6555);
  // The button frame ends above the status bar.
  employee::StyleButtonFrame(Shape1, 11760, 5340, 3135, 720);

  employee::PlaceBoxes(Labels, Tx, kPlaces);
  boxes_.LimitToFields();
  boxes_.TakeDates(kDateBoxes);

  employee::StyleLabel(Labels.Load(23), 13320, 480, "Rk");
  employee::StyleRecordBox(record, 13800, 360);
  employee::StyleRecordBox(ureco, 14280, 360);

  employee::StyleButton(recop, 12120, 360, 495, 375, StandardPicture::Previous, "Record precedente");
  employee::StyleButton(recos, 12720, 360, 495, 375, StandardPicture::Next, "Record successivo");
  employee::StyleButton(indietro, 11880, 5460, 495, 495, StandardPicture::Back, "Pagina 1");
  employee::StyleButton(conferma, 12480, 5460, 480, 495, StandardPicture::Save, "Memorizza il record modificato");
  employee::StyleButton(esci, 13080, 5460, 495, 495, StandardPicture::Exit, "Esci");
  employee::StyleButton(Command1, 13680, 5460, 490, 500, StandardPicture::Delete, "");
  employee::StyleButton(avanti, 14280, 5460, 495, 495, StandardPicture::Forward, "Pagina 2");

  boxes_.WireFocusAndKeys(*this, [this](int index) { messaggi(index); }, [this] { boxes_.Save(); });
  // Reads the capacity again, so that the number in ureco and the limit used by recos follow the
  // set as it now is.
  boxes_.OnPastCapacity([this] { TakeCapacity(); });
  boxes_.NameBoxes([this](int box) { return BoxName(box); });

  // MayLeave comes first because GoToRecord shows another record in the same boxes; when it says
  // no, the page stays on the present record.
  recop.Click = [this] {
    if (!boxes_.MayLeave()) return;
    GoToRecord(employee::PreviousEmployeeRecord(Context().shownRecord), kPreviousHelp);
  };
  recos.Click = [this] {
    if (!boxes_.MayLeave()) return;
    GoToRecord(employee::NextEmployeeRecord(Context().shownRecord, employeeCapacity_), kNextHelp);
  };
  conferma.Click = [this] {
    // A date that cannot be stored is said before anything is asked.
    if (!boxes_.DatesAreValid()) return;
    // The answer does not come back as a result but lies in the shared Answers(), so it must be
    // read right after the question. Anything but yes leaves the record as it is.
    ConfirmChange(boxes_.SaveQuestion());
    if (Answers().confirmAnswer != platform::kAnswerYes) return;
    boxes_.Save();
    // The focus moves on whatever the outcome of the save.
    recos.SetFocus();
  };
  Command1.Click = [this] {
    ConfirmDelete(boxes_.DeleteQuestion());
    if (Answers().confirmAnswer != platform::kAnswerYes) return;
    DeleteEmployeeRecord();
    // A second Enter does not ask to delete again.
    recos.SetFocus();
  };
  avanti.Click = [this] {
    if (!boxes_.MayLeave()) return;
    // Page 1 is unloaded before page 2 is shown, so the two are not open together. After Unload
    // the handler uses no member of this window.
    Unload();
    platform::FormInstance<anagrafica2>().Show(platform::ShowMode::Modal);
  };
  indietro.Click = [this] {
    if (boxes_.MayLeave()) Unload();
  };
  esci.Click = [this] {
    if (boxes_.MayLeave()) Unload();
  };
}

// The buttons ask MayLeave themselves before they call Unload, so only the window's close box asks
// here; otherwise the user would be asked twice.
void anagrafica1::OnQueryUnload(bool& cancel, platform::UnloadMode mode) {
  if (mode == platform::UnloadMode::CloseBox && !boxes_.MayLeave()) cancel = true;
}

void anagrafica1::OnLoad() {
  ContextAreas& c = Context();
  c.shownRecord = 1;
  record.SetText(RecordNumberText(1));
  SetCaption(employee::PageCaption(employee::kPage1Caption));
  if (!employee::HasChosenCuSet()) {
    // No set chosen: no path is made of the code, and the page shows blank boxes only.
    for (int i : Tx.Indices()) Tx(i).SetEnabled(false);
    // indietro and esci are left out of the list, so the window can still be closed.
    for (platform::CommandButton* b : {&recop, &recos, &conferma, &Command1, &avanti}) b->SetEnabled(false);
    ureco.SetText("0");
    return;
  }
  shell::ReadDataDrive();  // channel 10 is closed again
  // The work path lies on the data drive, so the drive has to be read first, and the path has to
  // be set before the file is opened.
  c.workPath = employee::EmployeeWorkPath();
  TakeCapacity();
  employee::OpenEmployeeFile();
  // Set by hand here because the first record is not reached through GoToRecord, and needed before
  // Show.
  Channels().currentRecord = 1;
  boxes_.Show();
}

// Keeps employeeCapacity_ and the number on the page equal; change them only together.
void anagrafica1::TakeCapacity() {
  employeeCapacity_ = employee::ReadEmployeeCapacity();
  ureco.SetText(std::to_string(employeeCapacity_));
}

void anagrafica1::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

// Takes a box number and looks its help up, whereas Messaggio takes the finished text.
void anagrafica1::messaggi(int index) { ShowHelp(StatusBar1, HelpText(index)); }

void anagrafica1::DeleteEmployeeRecord() { boxes_.Delete(); }

// The number is not checked here, so callers must pass one that lies within the set. Both record
// numbers are set before Show, and the help is written last so that it is the text left in the
// status bar.
void anagrafica1::GoToRecord(long number, const char* help) {
  Context().shownRecord = number;
  Channels().currentRecord = number;
  record.SetText(RecordNumberText(number));
  boxes_.Show();
  Messaggio(help);
}

void OpenAnagrafica1() { OpenWithSet<anagrafica1>(); }

// The name given to the registry is the key the window is opened by, so it must match the one
// callers use. Page 2 needs no entry here, since avanti shows it directly.
void RegisterEmployeeWindows() {
  shell::RegisterWindowOpener("anagrafica1", OpenAnagrafica1);
  RegisterFiscalWindows();
  RegisterSupplementaryWindows();
}

}  // namespace employee
