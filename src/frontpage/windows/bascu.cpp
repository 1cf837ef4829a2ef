/*
 * Runs the page where the user picks a set, edits the sender's and representative's data, and
 * moves on to the next page or back to the menu. BuildLayout places the controls and ties their
 * events to the methods, and OnLoad then fills the combos and shows the current set, if there is
 * one. ShowSet is the one path from file to page: it fills working_ and the boxes and hands the
 * stored fields and the file's identity to editing_. Picks and imports change only the page, and
 * Save writes through editing_ and then shows the set again from the file. Next, Back and Escape
 * all go through editing_'s MayLeave.
 */
#include "frontpage/windows/bascu.h"

#include <array>

#include "frontpage/company_import.h"
#include "frontpage/front_tables.h"
#include "frontpage/windows/front_window_util.h"
#include "frontpage/frontpage_store.h"
#include "frontpage/windows/inter.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/checks.h"
#include "recordfiles/numbers.h"
#include "shell/windows/frmMain.h"
#include "shell/pick.h"
#include "shell/startup.h"
#include "shell/windows/windowstyle.h"

using namespace recordfiles;

namespace frontpage {

using ui::BoxText;
using ui::SetBoxText;
using platform::StandardPicture;

namespace {

// The fields page 1 edits; the others (18..23, 32..43) belong to pages 2 and 3 or to no
// window, and a save of page 1 leaves their bytes as stored.
constexpr std::array<int, 28> kOwnFields{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                         15, 16, 17, 24, 25, 26, 27, 28, 29, 30, 31, 44, 45, 46};

// Index is the box number in Tx, so 1 to 46 are also record fields. Fields 18 to 23 and 32 to 43
// have no box shown on this page and give nullptr, as does any other number outside the cases.
const char* HelpText(int index) {
  switch (index) {
    case 0: return " Codice ditta prelievo dati";
    case 1: return " Tipo comunicazione";
    case 2: return " Tipo ditta D = individuale S = societa'";
    case 3: return " Codice fiscale";
    case 4: return " Tipo certificazione  1=Lavoro Dipendente 2=Lavoro Autonomo 3=Lavoro Dipendente + Autonomo";
    case 5:
    case 6: return " Cognome/Nome o Denominazione";
    case 7: return " Telefono";
    case 8: return " Indirizzo Email";
    case 9: return " Rappresentante : Codice fiscale";
    case 10: return " Rappresentante : Codice carica";
    case 11: return " Rappresentante : Codice fiscale Societa'/Ente";
    case 12: return " Rappresentante : Cognome";
    case 13: return " Rappresentante : Nome";
    case 14: return " Numero Certificazioni Lavoro Dipendente";
    case 15: return " Numero Certificazioni Lavoro Autonomo";
    case 16: return " Quadro CT Barrare con X se presente";
    case 17: return " X = firma presente";
    case 24: return " Codice procedura prelievo dati";
    case 25: return " Codice ditta procedura Paghe";
    case 26: return " Data consegna CU gg+mm+aaaa - Premi il pulsante per inserire la data odierna";
    case 27: return " Codice attivita'";
    case 28: return " Comune di domicilio fiscale";
    case 29: return " Sigla provincia";
    case 30: return " CAP";
    case 31: return " Indirizzo dell'Azienda";
    case 44: return " Codice ditta procedura Contabilita'";
    case 45: return " Codice Fiscale Soggetto Operazioni Straordinarie";
    case 46: return " Presenza di Eventi Eccezionali";
    case 47: return " Selezionare la CU";
    default: return nullptr;
  }
}

// The visible field boxes.
using ui::BoxPlace;
// Each row is box number, left, top, width. The table holds exactly the fields of kOwnFields plus
// box 0 (the company code) and box 47 (the set code), so a field added to one list belongs in the
// other too.
constexpr BoxPlace kBoxes[] = {
    {47, 2760, 600, 495},    {24, 12360, 1080, 495}, {0, 15000, 1080, 495},  {1, 2160, 1560, 375},
    {2, 7560, 1560, 360},    {3, 12360, 1560, 3135}, {4, 2160, 2160, 375},   {5, 7560, 2160, 3015},
    {6, 10560, 2160, 4935},  {7, 2160, 2880, 3135},  {8, 7560, 2880, 3135},  {31, 12360, 2880, 3135},
    {28, 2160, 3600, 3135},  {29, 7560, 3600, 495},  {30, 9240, 3600, 1455}, {27, 12360, 3480, 840},
    {12, 2160, 5040, 3135},  {13, 6480, 5040, 3015}, {9, 12360, 5040, 3015}, {10, 2160, 5640, 375},
    {11, 12360, 5640, 3015}, {14, 2160, 6360, 735},  {15, 5040, 6360, 855},  {25, 7920, 6480, 495},
    {44, 10320, 6480, 495},  {17, 13560, 6480, 495}, {16, 2160, 7080, 735},  {26, 5760, 7080, 2055},
    {46, 10320, 7080, 495},  {45, 12480, 7200, 2895},
};

// A label: its caption, its place, and the left edge of the control it names on its row
// (0 for a label that names none), which its caption does not run under.
struct LabelPlace {
  // UTF-8 text: the degree sign is the two bytes C2 B0 here, while FrontPageFieldName holds the
  // same label in code page 1252 with B0 alone.
  const char* caption;
  int left, top, controlLeft;
};
constexpr LabelPlace kLabels[] = {
    {"Seleziona CU", 240, 600, 2160},
    {"Preleva dati da", 11160, 480, 12360},
    {"Procedura", 11160, 1080, 12360},
    {"Codice Ditta", 12960, 1080, 14400},
    {"Tipo comunicazione", 240, 1320, 2160},
    {"Tipo ditta", 5760, 1560, 7560},
    {"Codice fiscale", 11160, 1440, 12360},
    {"Tipo certificazione", 240, 2040, 2160},
    {"Cognome\\Nome Denominazione", 5760, 2040, 7560},
    {"N\xC2\xB0 Telefono", 240, 3000, 2160},
    {"Indirizzo email", 5760, 2880, 7560},
    {"Indirizzo", 11160, 2880, 12360},
    {"Comune domicilio fiscale", 240, 3480, 2160},
    {"Provincia", 5760, 3600, 7560},
    {"CAP", 8520, 3600, 9240},
    {"Codice attivit\xC3\xA0", 11160, 3360, 12360},
    {"Cognome", 240, 5160, 2160},
    {"Nome", 5640, 5040, 6480},
    {"Codice fiscale ", 10560, 5040, 12360},
    {"Codice carica", 240, 5760, 2160},
    {"Codice fiscale societ\xC3\xA0 \\ ente", 10560, 5520, 12360},
    {"N\xC2\xB0 certificazioni lavoro dip.", 240, 6360, 2160},
    {"N\xC2\xB0 certificazioni lavoro aut.", 3120, 6360, 5040},
    {"Codice ditta paghe", 6120, 6360, 7920},
    {"Codice ditta contabilit\xC3\xA0", 8640, 6360, 10320},
    {"Firma comunicazione", 11040, 6480, 13560},
    {"Quadro CT", 240, 7200, 2160},
    {"Data Consegna CU", 3120, 7200, 5160},
    {"Eventi eccezionali", 7920, 7200, 10320},
    // Above its box, on a line of its own.
    {"Cod.fiscale Operazioni Straordinarie", 11040, 6960, 0},
};

}  // namespace

bascu::~bascu() = default;

// BuildLayout uses labels_, so it can run only in the body, once the members exist. The save
// callback captures this and is held by editing_, which ties it to this window object.
bascu::bascu()
    : labels_(std::make_unique<ui::Labels>()),
      editing_(std::make_unique<ui::FrontPageEditing>(Tx, kOwnFields, [this] { return Save(); })) {
  BuildLayout();
}

// Taken from editing_ and not from the text of box 47. Back treats a code above 0 as a set being
// shown.
int bascu::ShownCuCode() const { return editing_->code(); }

// The order matters: the boxes are loaded before they are placed, given lengths or put in the Tab
// order. The handlers are attached last, so none of this setup reaches them.
void bascu::BuildLayout() {
  ui::SetWindowFrame(*this, "Frontespizio - Dati sostituto", 15600, 8925);

  representativeFrame_.SetShape(platform::ShapeKind::Rectangle);
  representativeFrame_.SetBorderColor(ui::kTeal);
  representativeFrame_.Move(120, 4680, 15375, 1455);
  ui::PlaceButtonPlate(buttonPlate_, 13440, 7800);

  for (const LabelPlace& l : kLabels) {
    if (l.controlLeft > 0) {
      labels_->AddBefore(this, l.caption, l.left, l.top, l.controlLeft);
    } else {
      labels_->Add(this, l.caption, l.left, l.top);
    }
  }
  platform::Label& heading = labels_->Add(this, "Dati del rappresentante", 6720, 4320, ui::kTeal);
  // A copy, so that making it bold leaves the shared heading style as it is.
  platform::Font bold = shell::style::kHeading;
  bold.bold = true;
  heading.SetFont(bold);
  labels_->Add(this, "Pagina 1/3", 14280, 120, ui::kTeal);

  // Every box is loaded, also those this page never shows, because ClearSet and ShowSet write to
  // Tx(1) up to the last field without checking. All start hidden and outside the Tab order; the
  // next loop brings back the ones in kBoxes.
  for (int i = 0; i <= 47; ++i) {
    platform::TextBox& box = Tx.Load(i);
    ui::StyleBox(box, 0, 0, 495);
    box.SetVisible(false);
    box.SetTabStop(false);
  }
  for (const BoxPlace& b : kBoxes) {
    platform::TextBox& box = Tx(b.index);
    ui::StyleBox(box, b.left, b.top, b.width);
    box.SetVisible(true);
    box.SetTabStop(true);
  }
  // Typing is held to the width the field has in the record, so that a save need not cut off what
  // the user typed.
  for (int i = 1; i <= kFrontPageFieldCount; ++i) Tx(i).SetMaxLength(FrontPageFieldWidth(i));
  // The set's code comes only from a pick: the box shows it and takes no typing.
  Tx(47).SetLocked(true);
  // Box 0 is filled by ShowSet or ImportCompany and is not in kOwnFields, so its text is not among
  // the fields saved.
  Tx(0).SetLocked(true);

  ui::StyleBox(Text1, 3360, 600, 7335);
  Text1.SetLocked(true);
  ui::StyleBox(ateco, 13320, 3480, 1695);
  ateco.SetLocked(true);
  ui::StyleBox(carica, 2640, 5640, 6255);
  carica.SetLocked(true);

  tipocom.Move(2640, 1560, 2655, 390);
  tipodit.Move(8040, 1560, 2655, 390);
  tipocert.Move(2640, 2160, 2655, 390);
  Combo1.Move(12360, 600, 3240, 405);  // one pixel short of the right edge, so it shows whole

  ui::StyleButton(Command3, StandardPicture::Search, "Pagina avanti", 2160, 600, 495, 375);
  ui::StyleButton(Command4, StandardPicture::Open, "Pagina avanti", 14400, 1080, 495, 375);
  ui::StyleButton(Command1, StandardPicture::Search, "Pagina avanti", 15120, 3480, 375, 375);
  ui::StyleButton(Command2, StandardPicture::Search, "Pagina avanti", 9000, 5640, 495, 375);
  ui::StyleButton(Command5, StandardPicture::Calendar, "Inserisce data odierna", 5160, 7080, 495, 375);
  ui::StyleButton(indietro, StandardPicture::Back, "Indietro", 13560, 7920, 495, 495);
  ui::StyleButton(conferma, StandardPicture::Save, "Memorizza il record modificato", 14160, 7920, 480, 495);
  ui::StyleButton(avanti, StandardPicture::Forward, "Pagina avanti", 14760, 7920, 495, 495);

  // The Tab order: the save and forward buttons, then the controls in the order of the form.
  SetTabOrder({&conferma, &avanti,   &Tx(1),   &Tx(2),    &Tx(3),   &tipocom,  &tipodit,  &tipocert, &Tx(4),
               &Tx(5),    &Tx(6),    &Tx(7),   &Tx(29),   &Tx(30),  &Tx(31),   &Tx(28),   &Tx(27),   &Command1,
               &Tx(9),    &Tx(10),   &Tx(11),  &Command2, &Tx(12),  &Tx(13),   &Tx(14),   &Tx(25),   &Tx(15),
               &Tx(44),   &Tx(16),   &Tx(17),  &carica,   &ateco,   &Command3, &Text1,    &Combo1,   &Tx(0),
               &Command4, &Tx(46),   &Tx(24),  &Tx(26),   &Tx(47),  &indietro, &Tx(45),   &Tx(8),    &Command5});
  conferma.SetFocus();

  // Boxes 0 and 47 lie outside the record's fields and get only their help line. Field text is
  // trimmed on entry because it comes from fixed-width record places.
  Tx.GotFocus = [this](int i) {
    if (i >= 1 && i <= kFrontPageFieldCount) ui::TrimAndSelect(Tx(i));
    messaggi(i);
  };
  Tx.KeyDown = [this](int, int& keyCode, int) { ui::CloseOnEscape(*this, keyCode, [this] { return editing_->MayLeave(); }); };
  Command3.Click = [this] { ChooseSet(); };
  Command1.Click = [this] { PickActivity(); };
  Command2.Click = [this] { PickRole(); };
  Command4.Click = [this] { ImportCompany(); };
  Command5.Click = [this] { EnterToday(); };
  // A coded box and its combo agree however the code got into the box: shown from the
  // record, chosen in the combo, typed, or imported.
  Tx.Change = [this](int i) { ShowCodeMeaning(i); };
  tipocom.Click = [this] { ChooseCombo(tipocom, 1); };
  tipodit.Click = [this] { ChooseCombo(tipodit, 2); };
  tipocert.Click = [this] { ChooseCombo(tipocert, 4); };
  Combo1.Click = [this] {
    const int i = Combo1.ListIndex();
    // List positions start at 0 and source codes at 1: the third item, position 2, puts "3" into
    // box 24.
    if (i >= 0 && i <= 2) Tx(24).SetText(std::to_string(i + 1));
  };
  // Once saved, a second Enter does not save again: the focus moves on to the next page's button.
  conferma.Click = [this] {
    if (Save()) avanti.SetFocus();
  };
  avanti.Click = [this] { Next(); };
  indietro.Click = [this] { Back(); };
}

// The combos are filled before ShowSet because ShowCodeMeaning looks the codes up in their lists;
// with empty lists a stored code would show no meaning. The data drive is read before any set is
// opened. Without a current set the page stays as ClearSet leaves it.
void bascu::OnLoad() {
  for (const char* item : {"Morvane Paghe", "Morvane Marittimi", "Zerbo Contabilita'"}) Combo1.AddItem(item);
  for (const char* item : {"0 = Normale", "1 = Annullamento", "2 = Sostituzione"}) tipocom.AddItem(item);
  for (const char* item : {"D = Ditta individuale", "S = Societ\xC3\xA0"}) tipodit.AddItem(item);
  for (const char* item : {"1 = Lavoro Dipendente", "2 = Lavoro Autonomo", "3 = LD + LA"}) tipocert.AddItem(item);
  shell::ReadDataDrive();
  ClearSet();
  if (const std::optional<int> code = recordfiles::CurrentCuCode()) ShowSet(*code);
}

void bascu::Messaggio(const std::string& text) { ui::ShowStatus(StatusBar1, text); }

void bascu::messaggi(int index) {
  ui::ShowHelp(StatusBar1, HelpText(index));
}

// Splitting an empty record gives the field values of a page without a set, so working_ and the
// boxes start from the same state. The combos need no line of their own: they follow boxes 1, 2, 4
// and 24 through Tx.Change.
void bascu::ClearSet() {
  certificationType_ = 0;
  working_ = SplitFrontPageFields("");
  for (int i = 1; i <= kFrontPageFieldCount; ++i) SetBoxText(Tx(i), working_[i]);
  Tx(0).SetText("");
  Tx(47).SetText("");
  Text1.SetText("");
  ateco.SetText("");
  carica.SetText("");
  editing_->ShownNone();
}

// When the set is missing, damaged or unreadable, ReadLiveFrontPage has seen to the message, and
// the page is cleared so that it does not go on showing the previous set.
void bascu::ShowSet(int code) {
  recordfiles::ShownFile file;
  const std::optional<std::string> record = ReadLiveFrontPage(code, &file);
  if (!record) {
    ClearSet();
    return;
  }
  // Two copies are kept apart: stored is what the file holds and goes to editing_, while working_
  // is what the page shows and may already differ from it.
  const FrontPageFields stored = SplitFrontPageFields(*record);
  working_ = stored;
  // The signature shows as present even when the file has it blank. It reaches the file only with
  // Save, which passes the same "X" for field 17.
  working_[17] = "X";
  recordfiles::PublishFrontPageFields(working_);
  SetBoxText(Text1, AgentDisplayName(working_));
  for (int i = 1; i <= kFrontPageFieldCount; ++i) SetBoxText(Tx(i), working_[i]);
  Tx(47).SetText(std::to_string(code));
  const long source = recordfiles::ReadWholeNumber(working_[24]);
  // Sources 1 and 2 keep their company code in field 25, and every other value falls to field 44.
  // With "3" in field 24, box 0 shows field 44.
  SetBoxText(Tx(0), (source == 1 || source == 2) ? working_[25] : working_[44]);
  // This type comes from the archive table in record 2, not from field 4 on the page, and is 0
  // when that record cannot be read. ImportCompany passes it on to ApplyCompanyData.
  certificationType_ = ReadArchiveTableValues(code).certificationType;
  // Given stored and not working_, so that editing_ knows the file's own values, and given the
  // file's identity so that a set deleted and created again under the same code can be told apart.
  editing_->Shown(code, stored, file);
}

void bascu::ChooseSet() {
  if (const std::optional<int> code = editing_->PickSet()) ShowSet(*code);
}

// Without the table there is nothing to pick from, and ReadAtecoLines has already told the user. A
// pick that is given up leaves both boxes as they were.
void bascu::PickActivity() {
  const std::optional<std::vector<std::string>> lines = ReadAtecoLines();
  if (!lines) return;
  std::string picked;
  if (ui::PickLine(*lines, picked)) {
    // AtecoLine puts the code in the first 6 characters, " - " in the next 3 and up to 50 of
    // description after them: "123456 - ABC" gives "123456" and "ABC". The length test is needed
    // because substr throws when it starts beyond the end.
    SetBoxText(Tx(27), picked.substr(0, 6));
    SetBoxText(ateco, picked.size() > 9 ? picked.substr(9, 50) : "");
  }
}

void bascu::PickRole() {
  std::string picked;
  if (ui::PickLine(RoleCodeLines(), picked)) {
    SetBoxText(Tx(10), picked.substr(0, 2));
    SetBoxText(carica, picked.size() > 5 ? picked.substr(5, 60) : "");
  }
  // The pick area is emptied whether or not a role was chosen, so no line or count stays behind in
  // it. Its list is used from index 1, and 15 is the number of role lines.
  PickAreas& p = Pick();
  p.pickedItem.clear();
  for (int i = 1; i <= 15; ++i) p.pickList[i].clear();
  p.pickCount = 0;
}

void bascu::EnterToday() {
  const std::string today = TodayDdMmYyyy();
  Tx(26).SetText(today);
  // The date is kept in working_ as well, because ImportCompany starts from working_ and not from
  // the boxes. Day 5 of month 3 begins "0503".
  working_[26] = today;
}

namespace {

// What an item of tipocom, tipodit or tipocert shows once chosen: its meaning alone
// ("Annullamento" for "1 = Annullamento").
std::string ItemMeaning(const std::string& item) {
  // The 4 skips the code and " = ", and the 20 caps the meaning. The cut is made in code page
  // 1252, where an accented letter is one byte, so it cannot split a UTF-8 character. An item
  // shorter than 4 characters would make substr throw.
  return platform::Cp1252ToUtf8(platform::Utf8ToCp1252(item).substr(4, 20));
}

}  // namespace

// The code goes into the box, which is what gets saved; the combo is only its reading. The item is
// copied before either text is set, so later changes to the combo cannot affect it.
void bascu::ChooseCombo(platform::ComboBox& combo, int box) {
  const int i = combo.ListIndex();
  if (i < 0) return;
  const std::string item = combo.List(i);
  Tx(box).SetText(item.substr(0, 1));
  combo.SetText(ItemMeaning(item));
}

// Called for every change of any box, whether typed or set by code; boxes other than 1, 2, 4 and
// 24 fall through without effect.
void bascu::ShowCodeMeaning(int box) {
  const std::string code(TrimBoth(BoxText(Tx(box))));
  if (box == 24) {
    // The import source: item 1, 2 or 3 as chosen, blank for any other code.
    const int n = code.size() == 1 && code[0] >= '1' && code[0] <= '3' ? code[0] - '0' : 0;
    Combo1.SetText(n ? Combo1.List(n - 1) : std::string());
    return;
  }
  platform::ComboBox* combo = box == 1 ? &tipocom : box == 2 ? &tipodit : box == 4 ? &tipocert : nullptr;
  if (!combo) return;
  std::string meaning;
  // Only a one-character code can match, and it must equal the item's first character exactly: "1"
  // in box 1 shows "Annullamento", while "01", "d" in box 2 or an empty box leaves the combo
  // blank. The size test also keeps code[0] from being read on an empty code.
  for (int i = 0; i < combo->ListCount() && code.size() == 1; ++i) {
    if (combo->List(i).front() == code[0]) meaning = ItemMeaning(combo->List(i));
  }
  combo->SetText(meaning);
}

// The source is read from box 24 as it stands, so a choice not yet saved counts. Nothing is
// written to the set here: the imported values stay on the page until a save.
void bascu::ImportCompany() {
  const int source = CompanyImportSource(BoxText(Tx(24)));
  if (source == 0) return;
  const std::vector<std::string> companies = ListCompanyLines(source);
  if (companies.empty()) {
    // An empty list would say nothing: the user is told where the company files are looked for.
    platform::MsgBox(platform::Cp1252ToUtf8("Nessuna ditta trovata negli archivi della procedura scelta (per esempio " +
                                            CompanyFilePath(source, 1) + "): i dati non sono stati prelevati"),
                     platform::kOkOnly | platform::kIconExclamation);
    return;
  }
  std::string picked;
  if (!ui::PickLine(companies, picked)) return;
  // The company number stands in the first three characters of the picked line. It is held to the
  // source's range before it is narrowed to int and used to read the company's records.
  const long k = recordfiles::ReadWholeNumber(picked.substr(0, 3));
  if (k < 1 || k > CompanyNumberLimit(source)) return;
  const std::optional<CompanyRecords> records = ReadCompanyRecords(source, static_cast<int>(k));
  if (!records) return;  // the page keeps what it shows

  CompanyChecks checks{[](const std::string& code) { return CheckFiscalCode(code); },
                       [](const std::string& code) { return CheckVatNumber(code); }};
  // ApplyCompanyData works on a copy. Only the fields it lists in setFields are taken back into
  // working_ and the boxes, so text typed in other boxes survives the import.
  FrontPageFields fields = working_;
  const CompanyImportResult result = ApplyCompanyData(source, static_cast<int>(k), certificationType_, *records, checks, fields);

  Tx(0).SetText(std::to_string(k));
  for (int f : result.setFields) {
    working_[f] = fields[f];
    SetBoxText(Tx(f), fields[f]);
  }
  SetBoxText(Text1, fields[5] + fields[6]);
  // The focus goes to the fiscal code box, where the user can enter a code in place of the
  // rejected one.
  if (result.codeRejected) Tx(3).SetFocus();
}

// False means nothing may be taken as saved, and conferma then keeps the focus from moving on.
// After a save the set becomes the current one and is read again, so the page shows what the file
// now holds, including fields the user chose to leave as another writer had them.
bool bascu::Save() {
  // Page 1 signs the communication on every save. A one-digit role code is saved as the
  // list writes it.
  const auto text = [this](int f) { return f == 10 ? PaddedRoleCode(BoxText(Tx(f))) : BoxText(Tx(f)); };
  if (!editing_->Save(kOwnFields, text, {{17, "X"}})) return false;
  recordfiles::SetCurrentCuCode(editing_->code());
  ShowSet(editing_->code());
  return true;
}

// Closing the window by other ways than the buttons comes through here too; editing_ can set
// cancel to keep it open.
void bascu::OnQueryUnload(bool& cancel, platform::UnloadMode mode) { editing_->QueryUnload(cancel, mode); }

// The question comes before Unload, while the boxes still hold the edits. Once the window is
// unloaded, none of its members are used.
void bascu::Next() {
  if (!editing_->MayLeave()) return;
  Unload();
  platform::FormInstance<inter>().Show(platform::ShowMode::Modeless);
}

// The recount must come before the return to the menu, since it needs the code and file editing_
// holds. It runs after a No as well, and writes only field 14: a set of type 3 with 12 live
// employees gets "12", one of type 2 gets "0". With no set shown it is skipped.
void bascu::Back() {
  bool declined = false;
  if (!editing_->MayLeave(&declined)) return;
  // The count goes only into the set the page showed, never into one created anew since.
  // After No (leave without saving) a set gone meanwhile gets no box.
  if (editing_->code() > 0) RecountEmployeeCertifications(editing_->code(), editing_->file(), !declined);
  shell::ReturnToMainMenu(*this);
}

}  // namespace frontpage
