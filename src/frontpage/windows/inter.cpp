/*
 * Lets the user view and edit the intermediary and commitment fields kept in record 1 of a
 * certification set. Loading or picking a set runs ShowSet, which fills the boxes and then hands
 * the record as read to editing_, the baseline for later saves and for telling typing from shown
 * text. The pick buttons and the date button change boxes only; the file changes when Save passes
 * the box texts to editing_. The back and forward buttons ask editing_ for leave before they
 * unload the page and open its neighbour.
 */
#include "frontpage/windows/inter.h"

#include "frontpage/windows/bascu.h"
#include "frontpage/front_tables.h"
#include "frontpage/windows/front_window_util.h"
#include "frontpage/frontpage_store.h"
#include "frontpage/windows/quact.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/certset.h"
#include "recordfiles/numbers.h"
#include "shell/pick.h"

using namespace recordfiles;

namespace frontpage {

using ui::BoxText;
using ui::SetBoxText;
using platform::StandardPicture;

namespace {

// The fields this page edits, in the order it saves them.
constexpr int kOwnFields[] = {18, 19, 20, 21, 22, 23, 39, 41};

// Keyed by box index, which for the boxes in kOwnFields is also the record field number. An index
// without a text gives null, which messaggi passes on to ShowHelp as it is.
const char* HelpText(int index) {
  switch (index) {
    case 0: return " Denominazione Intermediario";
    case 1: return " Codice della CU";
    case 2: return " Denominazione";
    case 8: return " Indirizzo Email Sostituto";
    case 20: return " Codice fiscale Intermediario";
    case 21: return " Tipo impegno";
    case 22: return " Data impegno  ggmmaaaa - Premiil pulsante per la data odierna";
    case 23: return " X = Firma presente";
    case 34: return " Cellullare Datore di Lavoro";
    default: return nullptr;
  }
}

using ui::BoxPlace;
// Every index in kOwnFields needs a row here, since the constructor loads boxes from this table
// and then addresses them by field number. Rows 0, 1, 2 and 7 are the display boxes, which Save
// leaves out.
constexpr BoxPlace kBoxes[] = {
    {1, 2640, 240, 375},   {2, 3240, 240, 6495},  {18, 2640, 960, 375},  {0, 3240, 960, 6495},
    {20, 3240, 1680, 4335}, {19, 9240, 1680, 495}, {39, 3240, 2400, 4335}, {41, 3240, 3120, 6495},
    {21, 2640, 4560, 375}, {7, 3240, 4560, 6495}, {23, 2640, 5280, 375}, {22, 5400, 5280, 1815},
};

}  // namespace

inter::~inter() = default;

inter::inter()
    : labels_(std::make_unique<ui::Labels>()),
      editing_(std::make_unique<ui::FrontPageEditing>(Tx, kOwnFields, [this] { return Save(); })) {
  ui::SetWindowFrame(*this, "Dati dell'Intermediario", 11550, 6735);

  ui::PlaceButtonPlate(buttonPlate_, 8880, 5400);

  ui::Labels& l = *labels_;
  l.AddBefore(this, "Codice CU", 240, 240, 2160);
  l.AddBefore(this, "Codice Intermediario", 240, 840, 2160);
  l.AddBefore(this, "Codice fiscale intermediario", 240, 1800, 3240);
  l.AddBefore(this, "Tipo Fornitore", 7680, 1800, 9240);
  l.AddBefore(this, "Cellulare Intermediario", 240, 2520, 3240);
  l.AddBefore(this, "Email Intermediario", 240, 3240, 3240);
  l.AddBefore(this, "Predisposta da", 240, 4560, 2160);
  l.AddBefore(this, "Firma", 240, 5400, 2640);
  l.AddBefore(this, "Data impegno", 3240, 5400, 4800);
  l.Add(this, "Impegno alla trasmissione telematica", 4560, 4080, ui::kTeal);
  l.Add(this, "Pagina 2/3", 9960, 120, ui::kTeal).SetBackColor(ui::kWhite);

  // The boxes must be loaded before the loops below and the tab order refer to them.
  for (const BoxPlace& b : kBoxes) ui::StyleBox(Tx.Load(b.index), b.left, b.top, b.width);
  for (int f : kOwnFields) Tx(f).SetMaxLength(FrontPageFieldWidth(f));
  for (int i : {0, 1, 2, 7}) Tx(i).SetLocked(true);  // they show data only

  ui::StyleButton(Command1, StandardPicture::Search, "Cerca CU", 2160, 240, 375, 375);
  ui::StyleButton(Command3, StandardPicture::Search, "Cerca Intermediario", 2160, 960, 375, 375);
  ui::StyleButton(Command4, StandardPicture::Search, "Seleziona", 2160, 4560, 375, 375);
  ui::StyleButton(Command5, StandardPicture::Calendar, "Inserisce data odierna", 4800, 5280, 495, 375);
  ui::StyleButton(indietro, StandardPicture::Back, "Indietro", 9000, 5520, 495, 495);
  ui::StyleButton(conferma, StandardPicture::Save, "Memorizza il record modificato", 9600, 5520, 480, 495);
  ui::StyleButton(avanti, StandardPicture::Forward, "Pagina avanti", 10200, 5520, 495, 495);
  StatusBar1.Move(0, 6240, 11550, 495);

  SetTabOrder({&Command1, &Tx(1), &Tx(2), &Command3, &Tx(18), &Tx(0), &Tx(20), &Tx(19), &Tx(39), &Tx(41),
               &Command4, &Tx(21), &Tx(7), &Tx(23), &Command5, &Tx(22), &indietro, &conferma, &avanti});

  Tx.GotFocus = [this](int i) {
    ui::TrimAndSelect(Tx(i));
    messaggi(i);
  };
  Command1.Click = [this] { ChooseSet(); };
  Command3.Click = [this] { PickIntermediary(); };
  Command4.Click = [this] { PickCommitment(); };
  // Only the box is filled; the date reaches the record with the next save.
  Command5.Click = [this] { Tx(22).SetText(TodayDdMmYyyy()); };
  // Once saved, a second Enter does not save again: the focus moves on to the next page's button.
  conferma.Click = [this] {
    if (Save()) avanti.SetFocus();
  };
  indietro.Click = [this] {
    // Asked before Unload, while the boxes still hold the typing that a Yes has to save.
    if (!editing_->MayLeave()) return;
    Unload();
    platform::FormInstance<bascu>().Show(platform::ShowMode::Modal);
  };
  avanti.Click = [this] {
    if (!editing_->MayLeave()) return;
    Unload();
    platform::FormInstance<quact>().Show(platform::ShowMode::Modeless);
  };
}

int inter::ShownCuCode() const { return editing_->code(); }

// When the current code gives no number, box 1 still shows its text but no set counts as shown, so
// a save is refused with a message.
void inter::OnLoad() {
  Tx(1).SetText(platform::Cp1252ToUtf8(Context().currentCuCode));
  if (const std::optional<int> code = recordfiles::CurrentCuCode()) ShowSet(*code);
}

void inter::Messaggio(const std::string& text) { ui::ShowStatus(StatusBar1, text); }

void inter::messaggi(int index) {
  ui::ShowHelp(StatusBar1, HelpText(index));
}

void inter::ShowSet(int code) {
  recordfiles::ShownFile file;
  const std::optional<std::string> record = ReadLiveFrontPage(code, &file);
  if (!record) {
    ui::ClearBoxesButCode(Tx);
    // With no set shown, Save refuses to write and MayLeave lets the user go without asking.
    editing_->ShownNone();
    return;
  }
  const FrontPageFields stored = SplitFrontPageFields(*record);
  FrontPageFields shown = stored;
  // Only the shown copy gets the mark; stored keeps what the file holds. If field 23 is blank in
  // the file, the box shows "X", so the next save finds a difference and writes it even when
  // nothing was typed. Leaving without a save does not ask, because the "X" is remembered as
  // shown.
  shown[23] = "X";  // the intermediary signs when the page opens
  recordfiles::PublishFrontPageFields(shown);
  Tx(1).SetText(std::to_string(code));
  SetBoxText(Tx(2), shown[5] + " " + shown[6]);
  for (int f : kOwnFields) SetBoxText(Tx(f), shown[f]);
  // Cleared first, so that the name from an earlier set does not stay when field 18 holds no
  // positive number or its record cannot be read.
  Tx(0).SetText("");
  const long n = recordfiles::ReadWholeNumber(shown[18]);
  if (n > 0) {
    if (const std::optional<std::string> rec = ReadIntermediaryRecord(static_cast<int>(n), true)) {
      SetBoxText(Tx(0), ParseIntermediary(*rec).displayName);
    }
  }
  SetBoxText(Tx(7), CommitmentDescription(std::string(TrimBoth(shown[21]))));
  // Comes after the boxes are filled, because it remembers their present text; called earlier, it
  // would make the filled-in text count as typing.
  editing_->Shown(code, stored, file);
}

void inter::ChooseSet() {
  // The page shows the chosen set whole, so a save never mixes two sets.
  if (const std::optional<int> code = editing_->PickSet()) ShowSet(*code);
}

void inter::PickIntermediary() {
  const std::optional<std::vector<std::string>> lines = ListIntermediaryLines();
  if (!lines) return;
  std::string picked;
  if (!ui::PickLine(*lines, picked)) return;
  // The first two characters of the picked line are the intermediary's number: a line starting
  // "12" reads record 12.
  const long n = recordfiles::ReadWholeNumber(picked.substr(0, 2));
  const std::optional<std::string> rec = ReadIntermediaryRecord(static_cast<int>(n), true);
  // Checked before the first box is set, so a failed read leaves the old intermediary whole. The
  // details below are copied into this set's own fields; a later show takes only the name from the
  // intermediary's record again.
  if (!rec) return;
  const IntermediaryData d = ParseIntermediary(*rec);
  Tx(18).SetText(std::to_string(n));
  SetBoxText(Tx(0), d.displayName);
  SetBoxText(Tx(20), d.fiscalCode);
  SetBoxText(Tx(19), d.supplierType);
  SetBoxText(Tx(39), d.mobilePhone + " ");
  SetBoxText(Tx(41), d.email);
}

void inter::PickCommitment() {
  std::string picked;
  if (!ui::PickLine(CommitmentLines(), picked)) return;
  SetBoxText(Tx(21), picked.substr(0, 1));
  // Character 0 is the code and the description starts at character 4, cut to 50 characters; a
  // line of four characters or fewer leaves the description blank.
  SetBoxText(Tx(7), picked.size() > 4 ? picked.substr(4, 50) : "");
}

bool inter::Save() {
  return editing_->Save(kOwnFields, [this](int f) { return BoxText(Tx(f)); });
}

// Asks for the close box only; the page buttons have already asked through MayLeave.
void inter::OnQueryUnload(bool& cancel, platform::UnloadMode mode) { editing_->QueryUnload(cancel, mode); }

}  // namespace frontpage
