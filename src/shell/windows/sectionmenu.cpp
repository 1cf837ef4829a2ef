/*
 * Builds a section menu window from a layout table: a row that picks a CU set, a grid of task
 * buttons and two buttons that leave. Picking a set fills the locked boxes and chosenCode_, and a
 * later press on a task button passes both codes to RunMenuButton. The layout is kept by
 * reference, so it must outlive the window.
 */
#include "shell/windows/sectionmenu.h"

#include "platform/codepage/codepage.h"
#include "shell/windows/frmMain.h"
#include "shell/windows/windowstyle.h"

namespace shell {

SectionMenu::SectionMenu(const SectionMenuLayout& layout) : layout_(layout) {
  using namespace style;
  SetFixedFrame(*this, std::string(layout.caption), layout.widthTwips, layout.heightTwips);
  SetFont(kTahoma12);

  const int width = layout.widthTwips;
  const int height = layout.heightTwips;
  PlaceLabel(Label1, "Codice CU", 240, 240, 1260);
  PlacePictureButton(Command10, platform::StandardPicture::Search, "Cerca CU", 1500, 165);
  Tx.Load(1).Move(2160, 240, 900, kBoxHeight);
  // With the exit buttons in the top row, the name box ends 180 twips before indietro, which
  // starts at width - 1380.
  const int nameRight = layout.exitButtonsAtTop ? width - 1560 : width - 240;
  Tx.Load(2).Move(3180, 240, nameRight - 3180, kBoxHeight);
  for (int i : {1, 2}) {
    Tx(i).SetFont(kBox);
    // The boxes show the chosen set; a code typed by hand would be taken by no one.
    Tx(i).SetLocked(true);
  }

  const int exitTop = layout.exitButtonsAtTop ? 165 : height - kPictureButton - 165;
  PlacePictureButton(indietro, platform::StandardPicture::Back, "Indietro", width - 1380, exitTop);
  PlacePictureButton(Command11, platform::StandardPicture::Exit, "Torna al Menu' principale", width - 720, exitTop);

  // The grid of task buttons below the top row.
  const int gridTop = 960;
  const int gridBottom = layout.exitButtonsAtTop ? height - 240 : height - kPictureButton - 330;
  const int gap = 150;
  // The 240 margins and the gaps come off first: width 9480 with 2 columns gives (9480 - 480 -
  // 150) / 2 = 4425. Both counts divide, so neither may be zero.
  const int cellWidth = (width - 480 - gap * (layout.columns - 1)) / layout.columns;
  const int cellHeight = (gridBottom - gridTop - gap * (layout.rows - 1)) / layout.rows;
  for (const MenuButton& b : layout.buttons) {
    platform::CommandButton& button = Command.Load(b.control);
    button.SetCaption(std::string(b.caption));
    button.SetFont(kTahoma12);
    button.SetBackColor(kMenuButtonFace);
    button.Move(240 + (b.column - 1) * (cellWidth + gap), gridTop + (b.row - 1) * (cellHeight + gap), cellWidth,
                cellHeight);
  }

  Command10.Click = [this] {
    const auto choice = ChooseMenuCu();
    // Without a choice, the set picked before stays in the boxes and in chosenCode_.
    if (!choice) return;
    chosenCode_ = choice->code;
    Tx(1).SetText(choice->code);
    Tx(2).SetText(platform::Cp1252ToUtf8(choice->name));
  };
  Command.Click = [this](int index) {
    for (const MenuButton& b : layout_.buttons) {
      if (b.control == index) {
        RunMenuButton(b, platform::Utf8ToCp1252(Tx(1).Text()), chosenCode_);
        return;
      }
    }
  };
  indietro.Click = [this] { ReturnToMainMenu(*this); };
  Command11.Click = [this] { Unload(); };
}

}  // namespace shell
