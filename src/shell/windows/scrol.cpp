#include "shell/windows/scrol.h"

#include "platform/codepage/codepage.h"
#include "shell/pick.h"
#include "shell/pickstate.h"

namespace shell {

namespace {

const platform::Font kTahoma12{"Tahoma", 12};
const platform::Font kHeading{"Tahoma", 11.25, true};
const platform::Font kCourier12{"Courier", 12};
constexpr platform::Color kDarkGrey = platform::Rgb(64, 64, 64);

constexpr int kClientWidth = 12705;

}  // namespace

PickWindow::PickWindow(int heightTwips, int listHeightTwips) {
  SetCaption("Selezione ");
  SetBorderStyle(platform::BorderStyle::Sizable);
  SetStartPosition(platform::StartPosition::SystemDefault);
  SetClientSize(kClientWidth, heightTwips);
  SetFont(kTahoma12);
  clientWidth_ = kClientWidth;

  Label1.SetCaption("Seleziona un elemento della lista");
  Label1.SetFont(kHeading);
  Label1.SetForeColor(kDarkGrey);
  Label1.Move(240, 120, 6000, 375);

  List1.SetFont(kCourier12);
  List1.Move(240, 540, kClientWidth - 480, listHeightTwips);

  const int below = 540 + listHeightTwips + 120;
  Label2.SetCaption("Elemento selezionato");
  Label2.SetFont(kHeading);
  Label2.SetForeColor(kDarkGrey);
  Label2.SetAlignment(platform::Alignment::Center);
  Label2.Move(240, below, kClientWidth - 480, 375);

  Text1.SetFont(kCourier12);
  Text1.Move(240, below + 420, kClientWidth - 480, 435);
  Text1.SetLocked(true);

  buttonsTop_ = below + 1000;
  Command3.SetPicture(platform::StandardPicture::Confirm);
  Command3.SetToolTipText("Conferma e torna al menù");
  Command3.Move(kClientWidth / 2 - 780, buttonsTop_, 720, 660);
  Command1.SetPicture(platform::StandardPicture::Cancel);
  Command1.SetToolTipText("Annulla");
  Command1.Move(kClientWidth / 2 + 60, buttonsTop_, 720, 660);

  // A click or a move with the keys chooses a line; a double click only chooses it.
  List1.Click = [this] {
    const int i = List1.ListIndex();
    if (i < 0 || i >= static_cast<int>(shown_.size())) return;
    ChoosePickLine(shown_[static_cast<std::size_t>(i)]);
    Text1.SetText(platform::Cp1252ToUtf8(shown_[static_cast<std::size_t>(i)]));
  };
  Command3.Click = [this] {
    if (ConfirmPick()) Unload();
  };
  Command1.Click = [this] { Cancel(); };
  // Esc anywhere in the dialog is its Annulla.
  SetKeyPreview(true);
  KeyDown = [this](int& keyCode, int) {
    if (keyCode != platform::kKeyEscape) return;
    keyCode = 0;
    Cancel();
  };
}

void PickWindow::Cancel() {
  CancelPick();
  List1.Clear();
  shown_.clear();
  Unload();
}

void PickWindow::FillList(const std::vector<std::string>& lines) {
  List1.Clear();
  shown_ = lines;
  for (const std::string& line : lines) List1.AddItem(platform::Cp1252ToUtf8(line));
}

void PickWindow::OnLoad() {
  FillList(OpenPick());
  Text1.SetText("");
  // A list that takes the focus makes its first line current, which would choose it:
  // the dialog opens with the focus on the chosen-line box, and nothing chosen.
  Text1.SetFocus();
}

void PickWindow::OnQueryUnload(bool& /*cancel*/, platform::UnloadMode mode) {
  // The close box counts as Cancel.
  if (mode == platform::UnloadMode::CloseBox) CancelPick();
}

scrol::scrol() : PickWindow(9435, 6780) {}

void ShowPickWindow() { platform::FormInstance<scrol>().Show(platform::ShowMode::Modal); }

void RegisterShellWindows() { SetPickWindow(ShowPickWindow); }

namespace {
// Linking the dialog installs it, so that every program and window test that has the
// shell's windows picks through it.
[[maybe_unused]] const bool kPickWindowInstalled = (RegisterShellWindows(), true);
}  // namespace

}  // namespace shell
