/*
 * Lays out the agent's data page from a table instead of placing each control by hand. One loop
 * walks the table with a running left edge, creating each label and box and moving the optional
 * combo and button behind them. A frame with four buttons follows below the rows. Two of these
 * close the window, and the other buttons on the page share one message.
 */
#include "shell/windows/page770.h"

#include <string>

#include "platform/msgbox/msgbox.h"
#include "shell/registry.h"
#include "shell/windows/windowstyle.h"

namespace shell {

namespace {

constexpr int kRowHeight = 660;

}  // namespace

AgentPage770::AgentPage770() {
  using namespace style;
  SetFixedFrame(*this, "Frontespizio Mod. 770 - Dati sostituto", 14400, 5880);

  // Each row is placed left to right: a label, then its boxes.
  struct Item {
    int row;
    const char* label;
    int box;                     // Tx index
    int boxWidth;
    // A base-class pointer, since the extra control is a combo in most rows but the text box
    // carica in one.
    platform::Control* extra;    // a combo or wide box after it, or null
    int extraWidth;
    platform::CommandButton* button;  // a picture button after them, or null
  };
  // Items of one row must stand together, because the left edge restarts whenever the row number
  // changes. Each box number may appear once, as it is the index that Label1 and Tx load; the
  // order within a row is free, so 17 comes before 16.
  const Item items[] = {
      {1, "Tipo dichiarazione", 1, 600, &Combo1, 1800, nullptr},
      {1, "Eventi eccezzionali", 2, 600, &Combo3, 1500, nullptr},
      {1, "Eventi eccez. quadri ST\\SV", 3, 600, &Combo2, 1500, nullptr},
      {2, "Cognome\\ Denominazione", 4, 3900, nullptr, 0, nullptr},
      {2, "Nome", 5, 2700, nullptr, 0, nullptr},
      {2, "Codice fiscale", 6, 2100, nullptr, 0, nullptr},
      {3, "Comune di nascita", 7, 3600, nullptr, 0, nullptr},
      {3, "Provincia", 8, 600, nullptr, 0, nullptr},
      {3, "Data di nascita", 9, 1320, nullptr, 0, nullptr},
      {3, "Sesso", 10, 450, &Combo6, 1200, nullptr},
      {4, "Telefono", 11, 1800, nullptr, 0, nullptr},
      {4, "Posta elettronica", 12, 4200, nullptr, 0, nullptr},
      {4, "Codice attività", 13, 1020, nullptr, 0, &Command1},
      {5, "Stato società", 14, 450, &Combo4, 2400, nullptr},
      {5, "Natura giuridica", 15, 600, &carica, 5400, &Command2},
      {6, "Situazione", 17, 450, &Combo5, 5400, nullptr},
      {6, "Codice fiscale sostituto op.str.", 16, 2100, nullptr, 0, nullptr},
  };
  int row = 0;
  int left = 0;
  for (const Item& item : items) {
    if (item.row != row) {
      row = item.row;
      left = 240;
    }
    // Rows count from 1: row 3 lies at 240 + 2 * 660 = 1560.
    const int top = 240 + (row - 1) * kRowHeight;
    platform::Label& label = Label1.Load(item.box);
    label.SetCaption(item.label);
    // The width of 300 is provisional. Auto-size then fits the label to its caption, and only
    // after that is its width read to place the box.
    label.Move(left, top + 75, 300, 300);
    label.SetAutoSize(true);
    const int labelWidth = label.Width();
    // With a label 1500 wide, the first item puts its box at 1800 and its combo at 2460, and the
    // next label starts at 4560.
    left += labelWidth + 60;
    platform::TextBox& box = Tx.Load(item.box);
    box.SetFont(kBox);
    box.Move(left, top, item.boxWidth, kBoxHeight);
    left += item.boxWidth + 60;
    if (item.extra) {
      item.extra->SetFont(kBox);
      item.extra->Move(left, top, item.extraWidth, kBoxHeight);
      left += item.extraWidth + 60;
    }
    if (item.button) {
      PlacePictureButton(*item.button, platform::StandardPicture::Forward, "Pagina avanti", left, top - 75);
      left += kPictureButton + 60;
    }
    left += 240;
  }

  // The frame starts at 4320, 120 below the space of the six rows, so a seventh row would need
  // this factor and the window height changed.
  Frame1.Move(9600, 240 + 6 * kRowHeight + 120, 4560, 1080);
  const struct {
    platform::CommandButton* button;
    platform::StandardPicture picture;
    const char* tip;
  } frameButtons[] = {
      {&annulla, platform::StandardPicture::Undo, "Ripristina ol valore dei  campi prima delle modifiche apportate"},
      {&conferma, platform::StandardPicture::Save, "Memorizza il record modificato"},
      {&esci, platform::StandardPicture::Exit, "Esci"},
      {&avanti, platform::StandardPicture::Forward, "Pagina avanti"},
  };
  for (int i = 0; i < 4; ++i) {
    // Lefts run 300, 1380, 2460 and 3540, which fit the frame's width of 4560.
    PlacePictureButton(*frameButtons[i].button, frameButtons[i].picture, frameButtons[i].tip, 300 + 1080 * i, 330);
  }

  // Nothing is read or saved here; the page after it is not part of this version.
  const auto notAvailable = [] {
    platform::MsgBox(std::string(kNotAvailableMessage), platform::kOkOnly | platform::kIconInformation);
  };
  annulla.Click = notAvailable;
  conferma.Click = notAvailable;
  Command1.Click = notAvailable;
  Command2.Click = notAvailable;
  esci.Click = [this] { Unload(); };
  avanti.Click = [this] { Unload(); };
}

}  // namespace shell
