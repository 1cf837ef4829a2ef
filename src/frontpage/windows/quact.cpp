/*
 * Lays out the page's boxes and buttons, fills them from the stored record of one set and writes
 * the unlocked ones back. The constructor builds the controls and wires their events. OnLoad takes
 * the current code and ShowSet reads its record, publishes the fields, fills the boxes and last
 * hands code, fields and file to editing_. Saving, choosing another set and the questions asked
 * before leaving all go through editing_, which calls back into Save, so the boxes and editing_
 * must be kept in step.
 */
#include "frontpage/windows/quact.h"

#include <algorithm>
#include <iterator>

#include "frontpage/windows/front_window_util.h"
#include "frontpage/frontpage_store.h"
#include "frontpage/windows/inter.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "shell/pick.h"

using namespace recordfiles;

namespace frontpage {

using ui::BoxText;
using ui::SetBoxText;
using platform::StandardPicture;

namespace {

// The fields this page shows, in the order it fills them; 20, 39 and 41 belong to page 2
// and are shown locked.
constexpr int kShownFields[] = {34, 8, 33, 35, 36, 37, 20, 39, 41, 38};
// A field listed here is locked in the constructor and also left out of Save through IsLocked.
constexpr int kLockedFields[] = {20, 39, 41};

// These fields are raised to upper case both when shown and when saved, so a typed "x" is stored
// as "X".
bool IsUpperCaseField(int f) { return f == 33 || f == 35 || f == 36; }

bool IsLocked(int f) {
  for (int l : kLockedFields) {
    if (l == f) return true;
  }
  return false;
}

// Null means no text for that box, as for 38 and 41 here; messaggi passes the null on to ShowHelp.
const char* HelpText(int index) {
  switch (index) {
    case 1: return " Codice della CU";
    case 2: return " Denominazione";
    case 8: return " Indirizzo Email Sostituto";
    case 20: return " Codice fiscale Intermediario";
    case 23: return " X = Firma presente";
    case 33: return " Tiposcelta Sezione Quadro CT";
    case 34: return " Cellulare Datore di Lavoro";
    case 35: return " Barrare se Utente Fisconline";
    case 36: return " Barrare se Utente Entratel";
    case 37: return " Codice Sede Entratel Sostituto";
    case 39: return " Cellulare Intermediario";
    default: return nullptr;
  }
}

}  // namespace

// Defined here because the header only forward-declares Labels and FrontPageEditing, and
// unique_ptr needs the complete types to delete them.
quact::~quact() = default;

// editing_ receives Tx while the array is still empty; the boxes are loaded further down in the
// body. Its callback runs Save, which itself uses editing_, so it can only be called once
// construction of that member is over.
quact::quact()
    : labels_(std::make_unique<ui::Labels>()),
      editing_(std::make_unique<ui::FrontPageEditing>(Tx, kShownFields, [this] { return Save(); })) {
  ui::SetWindowFrame(*this, "Quadro CT", 14130, 8250);

  // Both frames start at -120 and reach 14175, past the 14130 of the window, so their side edges
  // stay out of sight.
  sectionA.Move(-120, 2400, 14295, 1815);
  sectionA.SetBackColor(platform::Rgb(255, 224, 192));
  sectionB.Move(-120, 4200, 14295, 2415);
  sectionB.SetBackColor(platform::Rgb(192, 192, 255));
  ui::PlaceButtonPlate(buttonPlate_, 12120, 6960);

  ui::Labels& l = *labels_;
  l.Add(this, "Codice CU", 240, 240);
  l.Add(this, "Cellulare D.L.", 1920, 1080);
  l.Add(this, "Tipo Scelta A/B", 11280, 1080);
  l.Add(this, "Indirizzo email", 1920, 1800);
  l.Add(this, "Pagina 3/3", 12480, 120, ui::kTeal).SetBackColor(ui::kWhite);
  l.Add(&sectionA, "Sezione A - Direttamente dal Sostituto", 1680, 240);
  // Clear of the frame's left edge, which lies just outside the window.
  l.Add(&sectionA, "Utente Fisconline", 360, 960);
  l.Add(&sectionA, "Utente Entratel", 6120, 960);
  l.Add(&sectionA, "Codice Sede  Entratel", 10680, 960);
  l.Add(&sectionB, "Sezione B - Tramite Intermediario", 1800, 360);
  l.Add(&sectionB, "Codice Fiscale Intermediario", 240, 1080);
  l.Add(&sectionB, "Numero Cellulare Intermediario", 9120, 1080);
  l.Add(&sectionB, "Indirizzo Email Intermediario", 240, 1800);
  l.Add(&sectionB, "Codice Sede Entratel", 9120, 1800);

  using ui::StyleBox;
  // Each box must be loaded before the loops below reach it by index, and every entry of
  // kShownFields needs its own Load here.
  StyleBox(Tx.Load(1), 2640, 240, 375);
  StyleBox(Tx.Load(2), 3600, 240, 5775);
  StyleBox(Tx.Load(34), 3600, 960, 5775);
  StyleBox(Tx.Load(33), 13200, 960, 735);
  StyleBox(Tx.Load(8), 3600, 1680, 5775);
  StyleBox(Tx.Load(35, &sectionA), 2280, 840, 375);
  StyleBox(Tx.Load(36, &sectionA), 8040, 840, 375);
  StyleBox(Tx.Load(37, &sectionA), 13320, 840, 855);
  StyleBox(Tx.Load(20, &sectionB), 3360, 960, 5175);
  StyleBox(Tx.Load(39, &sectionB), 12600, 960, 1575);
  StyleBox(Tx.Load(41, &sectionB), 3360, 1800, 5175);
  StyleBox(Tx.Load(38, &sectionB), 12600, 1800, 1575);
  // The limit is the field's width in the record, so typing cannot outgrow its place there.
  for (int f : kShownFields) Tx(f).SetMaxLength(FrontPageFieldWidth(f));
  for (int f : kLockedFields) Tx(f).SetLocked(true);
  Tx(1).SetLocked(true);
  Tx(2).SetLocked(true);

  ui::StyleButton(Command1, StandardPicture::Search, "Cerca CU", 1920, 240, 375, 375);
  ui::StyleButton(indietro, StandardPicture::Back, "Indietro", 12240, 7080, 495, 495);
  ui::StyleButton(conferma, StandardPicture::Save, "Memorizza il record modificato", 12840, 7080, 480, 495);
  ui::StyleButton(esci, StandardPicture::Exit, "Torna al Menu' principale", 13440, 7080, 495, 495);
  StatusBar1.Move(0, 7755, 14130, 495);

  // The order follows the rows on screen, not the field numbers: 33 stands to the right of 34 and
  // so comes before 8.
  SetTabOrder({&Command1, &Tx(1), &Tx(2), &Tx(34), &Tx(33), &Tx(8), &Tx(35), &Tx(36), &Tx(37), &Tx(20), &Tx(39),
               &Tx(41), &Tx(38), &indietro, &conferma, &esci});

  Tx.GotFocus = [this](int i) {
    ui::TrimAndSelect(Tx(i));
    messaggi(i);
  };
  Tx.LostFocus = [this](int i) {
    if (i == 33) ApplySectionRule(Moment::LostFocus);
  };
  Tx.KeyDown = [this](int, int& keyCode, int) { ui::CloseOnEscape(*this, keyCode, [this] { return editing_->MayLeave(); }); };
  Command1.Click = [this] { ChooseSet(); };
  // Once saved, a second Enter does not save again: the focus moves on to the exit button.
  conferma.Click = [this] {
    if (Save()) esci.SetFocus();
  };
  esci.Click = [this] {
    if (editing_->MayLeave()) Unload();
  };
  indietro.Click = [this] {
    // The question comes first, so a refusal leaves this page open and page 2 unopened.
    if (!editing_->MayLeave()) return;
    Unload();
    platform::FormInstance<inter>().Show(platform::ShowMode::Modeless);
  };
}

// The code of the set editing_ holds, which can differ from the text in box 1 when no record was
// found.
int quact::ShownCuCode() const { return editing_->code(); }

void quact::OnLoad() {
  // Box 1 gets the context's text even when CurrentCuCode yields no code; in that case ShowSet is
  // not run.
  Tx(1).SetText(platform::Cp1252ToUtf8(Context().currentCuCode));
  if (const std::optional<int> code = recordfiles::CurrentCuCode()) ShowSet(*code, true);
}

void quact::Messaggio(const std::string& text) { ui::ShowStatus(StatusBar1, text); }

void quact::messaggi(int index) {
  ui::ShowHelp(StatusBar1, HelpText(index));
  if (index == 33) ApplySectionRule(Moment::GotFocus);
}

// The office codes follow the section: "000" for the side of the section chosen, and on
// leaving the choice blanks for the other side.
void quact::ApplySectionRule(Moment moment) {
  // Trimmed and raised to upper case, so " b" counts as "B": on leaving the box, 38 becomes "000"
  // and 37 three blanks. On load or on entering the box only the "000" is written. Any other
  // choice, blank included, changes neither.
  const std::string choice = platform::Cp1252ToUpper(std::string(TrimBoth(BoxText(Tx(33)))));
  platform::TextBox& own = Tx(37);
  platform::TextBox& other = Tx(38);
  if (choice == "A") {
    own.SetText("000");
    if (moment == Moment::LostFocus) other.SetText("   ");
  } else if (choice == "B") {
    other.SetText("000");
    if (moment == Moment::LostFocus) own.SetText("   ");
  }
}

void quact::ShowSet(int code, bool warnWithoutQuadroCt) {
  recordfiles::ShownFile file;
  // The file filled in here goes to editing_ along with the fields read from it.
  const std::optional<std::string> record = ReadLiveFrontPage(code, &file);
  // Without a record the old set's values must not stay in view, and editing_ is told that no set
  // is shown.
  if (!record) {
    ui::ClearBoxesButCode(Tx);
    editing_->ShownNone();
    return;
  }
  const FrontPageFields stored = SplitFrontPageFields(*record);
  recordfiles::PublishFrontPageFields(stored);
  Tx(1).SetText(std::to_string(code));
  SetBoxText(Tx(2), AgentDisplayName(stored));
  // Only OnLoad asks for this warning; a set picked with the search button is shown without it.
  if (warnWithoutQuadroCt && platform::Cp1252ToUpper(stored[16]) != "X") {
    platform::MsgBox("Non e' stata effettuata la scelta di presentazione del quadro CT nel Frontespizio");
  }
  for (int f : kShownFields) {
    SetBoxText(Tx(f), IsUpperCaseField(f) ? platform::Cp1252ToUpper(stored[f]) : stored[f]);
  }
  // Runs after the loop has filled 33, 37 and 38, since it reads the first and may overwrite the
  // others, and before Shown, so that its "000" is already in the boxes by then.
  ApplySectionRule(Moment::Load);
  CloseChannel(1);
  editing_->Shown(code, stored, file);
}

// When PickSet returns no code the page stays as it is.
void quact::ChooseSet() {
  // The page shows the chosen set whole, so a save never mixes two sets.
  if (const std::optional<int> code = editing_->PickSet()) ShowSet(*code, false);
}

bool quact::Save() {
  std::vector<int> fields;  // page 2's fields stay as stored
  // Leaves 34, 8, 33, 35, 36, 37 and 38 of the ten fields shown.
  std::copy_if(std::begin(kShownFields), std::end(kShownFields), std::back_inserter(fields), [](int f) { return !IsLocked(f); });
  return editing_->Save(fields, [this](int f) {
    const std::string text = BoxText(Tx(f));
    return IsUpperCaseField(f) ? platform::Cp1252ToUpper(text) : text;
  });
}

void quact::OnQueryUnload(bool& cancel, platform::UnloadMode mode) { editing_->QueryUnload(cancel, mode); }

}  // namespace frontpage
