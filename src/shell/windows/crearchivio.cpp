/*
 * Collects a set code, a type and three sizes, and creates the archives from them. A proposal or
 * the user fills boxes 1 to 5, and Create() checks them before calling CreateCuArchives. The kept_
 * snapshot, taken at load and after each successful creation, is what MayLeave() compares the
 * boxes with. Each way out handled here passes through MayLeave() before the window closes.
 */
#include "shell/windows/crearchivio.h"

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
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
    case 1: return " Selezionare la ditta";
    case 2: return " 1 = Lavoro Dipendente   2 = Lavoro Autonomo   3 = Entrambi";
    case 3: return " Certificazione di lavoro dipendente";
    case 4: return " Certificazione di lavoro autonomo";
    case 5: return " Versamenti Ritenute 770";
    default: return nullptr;
  }
}

}  // namespace

crearchivio::crearchivio() {
  using namespace style;
  SetFixedFrame(*this, "Creazioni Archivi CU/770", 9000, 4980);
  SetFont(kTahoma12);

  Command2.SetCaption("Crea Nuova Certificazione");
  Command2.Move(240, 240, 3360, 495);

  PlaceLabel(Label1.Load(1), "Codice", 3840, 285, 900);
  Tx.Load(1).Move(4800, 285, 900, kBoxHeight);
  PlaceLabel(Label1.Load(2), "Visualizza codici CU caricate", 5880, 285, 2400);
  Label1(2).SetWordWrap(true);
  Label1(2).Move(5880, 210, 2400, 560);
  PlacePictureButton(Command1, platform::StandardPicture::Forward, "Pagina avanti", 8280, 210);

  PlaceLabel(Label1.Load(3), "Tipologia Certificazione", 240, 1005, 2900);
  Tx.Load(2).Move(3240, 1005, 500, kBoxHeight);
  Combo1.Move(3840, 1005, 3600, kBoxHeight);
  Combo1.SetFont(kTahoma12);

  // Supplies boxes 3 to 5, so it has to run before the loop below that sets the font and length of
  // boxes 1 to 5.
  PlaceArchiveRows(Label1, 4, Tx, 3, 1725);

  PlacePictureButton(indietro, platform::StandardPicture::Back, "Indietro", 6120, 3870);
  PlacePictureButton(Command3, platform::StandardPicture::Save, "Memorizza il record modificato", 6960, 3870);
  PlacePictureButton(Command4, platform::StandardPicture::Exit, "Torna al Menu' principale", 7800, 3870);

  // Each box holds at most the width of its field in the archive table.
  const int widths[] = {0, 3, 1, 4, 4, 4};
  // Box numbers start at 1, so widths[0] is only a filler: box 1 takes 3 characters and box 2
  // takes 1.
  for (int i = 1; i <= 5; ++i) {
    Tx(i).SetFont(kBox);
    Tx(i).SetMaxLength(widths[i]);
  }

  Command2.Click = [this] {
    const int code = ProposeNewCuCode();
    // Code 0 means that no number is free; the boxes then keep what they held.
    if (code == 0) {
      platform::MsgBox("Tutti i codici da 1 a 499 sono gia' in uso", platform::kOkOnly | platform::kIconExclamation);
      return;
    }
    const ArchiveTable table = DefaultArchiveTable();
    Tx(1).SetText(std::to_string(code));
    Tx(2).SetText(table.certificationType);
    // The list beside the box shows the proposed type too.
    const std::string type(TrimBoth(table.certificationType));
    // List rows count from 0 and types from 1, so type "2" selects row 1. A default type outside 1
    // to 3 leaves the list as it was.
    if (type.size() == 1 && type[0] >= '1' && type[0] <= '3') Combo1.SetListIndex(type[0] - '1');
    Tx(3).SetText(table.maxEmployees);
    Tx(4).SetText(table.maxSelfEmployed);
    Tx(5).SetText(table.maxWithholdingPayments);
  };
  // The list only shows the codes in use: the choice is not taken.
  Command1.Click = [] { PickCu(); };
  Combo1.Click = [this] {
    // The reverse step: row 2 writes type "3" into the box, and an empty selection writes nothing.
    if (Combo1.ListIndex() >= 0) Tx(2).SetText(std::to_string(Combo1.ListIndex() + 1));
  };
  Command3.Click = [this] { Create(); };
  indietro.Click = [this] {
    if (MayLeave()) ReturnToMainMenu(*this);
  };
  Command4.Click = [this] {
    if (MayLeave()) Unload();
  };

  // Escape asks first and closes the channels only once leaving is agreed, so a user who stays
  // keeps them open. Enter goes round from box 5 to box 1, while Up stops at box 1.
  Tx.KeyDown = [this](int index, int& keyCode, int) {
    if (keyCode == platform::kKeyEscape) {
      if (!MayLeave()) return;
      CloseAllChannels();
      Unload();
    } else if (keyCode == platform::kKeyReturn) {
      Tx(index == 5 ? 1 : index + 1).SetFocus();
    } else if (keyCode == platform::kKeyUp) {
      Tx(index == 1 ? 1 : index - 1).SetFocus();
    }
  };
  Tx.GotFocus = [this](int index) {
    platform::TextBox& box = Tx(index);
    box.SetText(std::string(TrimBoth(box.Text())));
    box.SelectAll();
    messaggi(index);
  };
}

void crearchivio::OnLoad() {
  Combo1.Clear();
  Combo1.AddItem("1=Lavoro dipendente");
  Combo1.AddItem("2=Lavoro autonomo");
  Combo1.AddItem("3=Lavoro dip.+auton.");
  // The first snapshot, without which text typed later would have nothing to be compared with.
  KeepValues();
}

void crearchivio::OnQueryUnload(bool& cancel, platform::UnloadMode mode) {
  // Only the close box is asked about here. The buttons and Escape have already called MayLeave()
  // before they unload, and a second call would repeat the question.
  if (mode == platform::UnloadMode::CloseBox && !MayLeave()) cancel = true;
}

// Checks run from the data folder to the type to the sizes, and the first refusal ends the attempt
// before anything is created. The result also tells MayLeave() whether its Yes answer was carried
// out.
bool crearchivio::Create() {
  if (!DataFolderUsable()) return false;
  auto box = [this](int i) { return platform::Utf8ToCp1252(Tx(i).Text()); };
  const ArchiveTable table{box(2), box(3), box(4), box(5)};
  if (RefusedArchiveType(table, "Tipologia Certificazione")) {
    Tx(2).SetFocus();
    return false;
  }
  if (const std::optional<int> refused = RefusedArchiveSize(table)) {
    // The refused size is an offset from box 3: 0 puts the focus on box 3, and 2 puts it on box 5.
    Tx(3 + *refused).SetFocus();
    return false;
  }
  const bool created = CreateCuArchives(box(1), table);
  // A failed creation leaves the old snapshot in place, so the typed values still count as unsaved
  // and leaving asks again.
  if (created) KeepValues();
  // A second Enter does not create again: the focus goes back to the code box.
  Tx(1).SetFocus();
  return created;
}

void crearchivio::KeepValues() {
  for (int i = 1; i <= 5; ++i) kept_[i] = platform::Utf8ToCp1252(Tx(i).Text());
}

// Unedited boxes let the user go at once. Otherwise the state of the front page picks the
// question: a plain Yes/No when the set exists, or an offer to run Create() when it does not. Text
// that is no valid code is treated like a missing set.
bool crearchivio::MayLeave() {
  if (!style::BoxesEdited(Tx, kept_)) return true;
  const std::string code(TrimBoth(Tx(1).Text()));
  // The code names a set already: this window changes none, so there is nothing to create;
  // the values typed are said to stay unsaved, and the user chooses whether to leave. A
  // damaged front page is asked about as a set not created: the creation's Yes says why it
  // cannot be.
  const std::optional<int> number = ParseCuCode(code);
  const FrontPageState state = number ? InspectFrontPage(*number) : FrontPageState::kMissing;
  if (state == FrontPageState::kWhole || state == FrontPageState::kUnreadable) {
    return platform::MsgBox("La certificazione " + std::to_string(*number) +
                                " esiste gi\xC3\xA0: tipologia e dimensioni scritte qui non vengono memorizzate "
                                "(si cambiano in Tabella archivi). Uscire?",
                            platform::kYesNo | platform::kIconQuestion, "Creazione archivi") == platform::kAnswerYes;
  }
  return style::MayLeaveAsking(
      "La certificazione " + (code.empty() ? std::string() : code + " ") + "non \xC3\xA8 stata creata: crearla ora?",
      "Creazione archivi", [this] { return Create(); });
}

void crearchivio::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

void crearchivio::messaggi(int index) {
  style::ShowHelp(StatusBar1, HelpText(index));
}

}  // namespace shell
