#include "shell/windows/DeleteCuForm.h"

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"
#include "shell/archives.h"
#include "shell/pick.h"
#include "shell/startup.h"
#include "shell/windows/windowstyle.h"

using namespace recordfiles;

namespace shell {

DeleteCuForm::DeleteCuForm() {
  using namespace style;
  SetSizableFrame(*this, "Elimina Certificazione", platform::StartPosition::SystemDefault, 9840, 2280);
  SetFont(kTahoma12);

  PlaceLabel(Label1, "Seleziona CU", 240, 240, 1560);
  PlacePictureButton(Command3, platform::StandardPicture::Forward, "Pagina avanti", 1800, 165);
  Tx.Load(47).Move(2460, 240, 900, kBoxHeight);
  Tx(47).SetFont(kBox);
  Tx(47).SetLocked(true);  // it only shows the current set
  Text1.Move(3480, 240, 6120, kBoxHeight);
  Text1.SetFont(kBox);
  Text1.SetLocked(true);

  Command1.SetCaption("Elimina Certificazione");
  Command1.SetPicture(platform::StandardPicture::Delete);
  Command1.Move(2880, 1080, 3600, 660);
  PlacePictureButton(esci, platform::StandardPicture::Exit, "Torna al Menu' principale", 9000, 1140);

  Command3.Click = [this] {
    if (!PickCuIntoCurrent()) return;
    ShowNames();
  };
  Command1.Click = [this] {
    // Nothing is asked while there is no set to delete.
    if (!CuSetCanBeDeleted(Context().currentCuCode)) return;
    // The question names the set it deletes; it removes data, so No is its default.
    const int answer =
        platform::MsgBox(platform::Cp1252ToUtf8(DeletionQuestion(Context().currentCuCode)),
                         platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2, "Modifica dei dati");
    if (answer != platform::kAnswerYes) return;
    DeleteCuSet(Context().currentCuCode);
    // A second Enter does not ask to delete again: the focus leaves the button.
    esci.SetFocus();
  };
  esci.Click = [this] { Unload(); };
}

void DeleteCuForm::OnLoad() {
  ReadDataDrive(true);
  // The names of the set about to be deleted are shown from the start, so the user sees
  // which one the button removes.
  ShowNames();
}

void DeleteCuForm::ShowNames() {
  const CuSetView view = ReadCuSet(Context().currentCuCode);
  Tx(47).SetText(Context().currentCuCode);
  Text1.SetText(view.found ? platform::Cp1252ToUtf8(view.surname + " " + view.forename) : std::string());
}

}  // namespace shell
