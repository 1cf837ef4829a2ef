/*
 * Builds the main window and ties each menu item to the window it opens. The constructor only lays
 * out controls and sets handlers; the working context comes from RunStartUp() at load. The front
 * page goes through the window registry, and the other windows are shown modally through one
 * template.
 */
#include "shell/windows/frmMain.h"

#include "shell/windows/DeleteCuForm.h"
#include "shell/windows/crearchivio.h"
#include "shell/windows/men770.h"
#include "shell/windows/mendip.h"
#include "shell/windows/menlap.h"
#include "shell/registry.h"
#include "shell/startup.h"
#include "shell/windows/tabella.h"
#include "shell/windows/windowstyle.h"

namespace shell {

namespace {

constexpr int kWidth = 9960;
constexpr int kHeight = 4965;

template <class F>
void ShowModal() {
  platform::FormInstance<F>().Show(platform::ShowMode::Modal);
}

}  // namespace

frmMain::frmMain() {
  using namespace style;
  SetFixedFrame(*this, std::string(kMainCaption), kWidth, kHeight);
  SetFont(kTahoma12);
  SetBackColor(kTeal);

  Titolo.SetCaption("Certificazione Unica\nModello 770");
  Titolo.SetFont({"Tahoma", 27.75, true});
  Titolo.SetForeColor(platform::Rgb(255, 255, 255));
  Titolo.SetAlignment(platform::Alignment::Center);
  Titolo.SetWordWrap(true);
  Titolo.Move(600, 1200, kWidth - 1200, 1800);

  text1.SetFont(kTahoma975);
  text1.SetForeColor(kTeal);
  text1.SetLocked(true);
  text1.SetTabStop(false);
  // Kept 120 from the right edge: 9960 - 1455 - 120 puts its left side at 8385.
  text1.Move(kWidth - 1455 - 120, 120, 1455, 390);

  // StatusBar1 is a child of this box, which fills the bottom 375 units of the window, from 4590
  // down.
  sbStatusBar.Move(0, kHeight - 375, kWidth, 375);
  StatusBar1.SetFont(kTahoma975);
  StatusBar1.SetSimpleText(kMainStatusLine);

  archivi.Click = [] { ShowModal<crearchivio>(); };
  tabarchivi.Click = [] { ShowModal<tabella>(); };
  frontespizio.Click = [] { OpenRegisteredWindow(kFrontPageWindow); };
  dipendente.Click = [] { ShowModal<mendip>(); };
  autonomo.Click = [] { ShowModal<menlap>(); };
  eli.Click = [] { ShowModal<DeleteCuForm>(); };
  esci.Click = [this] { Unload(); };
  menu770.Click = [] { ShowModal<men770>(); };
}

void frmMain::OnLoad() {
  RunStartUp();
  text1.SetText(std::string(kVersionText));
}

void ReturnToMainMenu(platform::Form& current) {
  current.Unload();
  // Tested before FormInstance is asked for the window, so a main window that is no longer loaded
  // is not shown again.
  if (!platform::IsFormLoaded<frmMain>()) return;
  frmMain& main = platform::FormInstance<frmMain>();
  main.Show(platform::ShowMode::Modeless);
  main.Activate();
}

}  // namespace shell
