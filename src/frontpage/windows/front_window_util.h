#pragma once
// What the three front-page windows share: their look (on the shell's window style), text at the UI boundary, the pick
// dialog round trip and the save of a page's edits.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontpage/frontpage_store.h"
#include "platform/forms/forms.h"
#include "recordfiles/frontpage_record.h"
#include "shell/windows/windowstyle.h"

namespace frontpage {

namespace ui {

inline constexpr platform::Color kLabelColor = platform::Rgb(0, 0, 128);
inline constexpr platform::Color kBoxTextColor = platform::Rgb(64, 64, 64);
using shell::style::kTeal;
inline constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
inline constexpr platform::Color kInactiveBorder = platform::Rgb(212, 208, 200);

// The frame of the front-page windows: the shell's fixed frame (caption, client size, a
// fixed single border without minimize and maximize buttons, centred on the screen), white,
// in the shell's Tahoma 12. Field boxes are in the shell's box font.
void SetWindowFrame(platform::Form& form, const std::string& caption, int clientWidth, int clientHeight);

// Escape pressed in a box: the key is taken and, once `mayLeave` (when given) agrees, the
// open files closed and `form` unloaded.
void CloseOnEscape(platform::Form& form, int& keyCode, const std::function<bool()>& mayLeave = {});

// What a page's field boxes showed once its set was shown, to tell typing from it.
class ShownBoxes {
 public:
  void Remember(platform::ControlArray<platform::TextBox>& boxes, std::span<const int> fields);
  // Whether a remembered box holds other than it showed (blanks around aside).
  bool Edited(platform::ControlArray<platform::TextBox>& boxes) const;

 private:
  std::map<int, std::string> texts_;
};

// Whether a front page may be left: at once without a set or without typing not saved,
// else after asking Yes (`save`, and leave once saved), No (leave) or Cancel (stay).
bool MayLeavePage(int code, bool edited, const std::function<bool()>& save);

// The rounded plate behind a page's buttons, at `left`, `top`.
void PlaceButtonPlate(platform::Shape& plate, int left, int top);

// The status line: `text` (code page 1252) as it stands; a box's help goes there with
// ShowHelp, as on the shell's windows.
void ShowStatus(platform::StatusBar& bar, const std::string& text);
using shell::style::ShowHelp;

// The labels of a window, owned by it.
class Labels {
 public:
  platform::Label& Add(platform::Container* parent, const std::string& caption, int left, int top,
                       platform::Color color = kLabelColor);
  // A label of the control that starts at `controlLeft` on its row: a caption too long for
  // the room left of that control wraps onto a second line rather than run under it.
  platform::Label& AddBefore(platform::Container* parent, const std::string& caption, int left, int top,
                             int controlLeft);

 private:
  std::vector<std::unique_ptr<platform::Label>> labels_;
};

// Places a one-line field box in the look of the front-page windows.
void StyleBox(platform::TextBox& box, int left, int top, int width, int height = 390);

// Where a page places one of its field boxes: box index, left, top and width in twips.
struct BoxPlace {
  int index, left, top, width;
};

// A picture button with its tooltip.
void StyleButton(platform::CommandButton& button, platform::StandardPicture picture, const std::string& tooltip,
                 int left, int top, int width, int height);

// Box text as record bytes (code page 1252), and record bytes into a box.
std::string BoxText(const platform::TextBox& box);
void SetBoxText(platform::TextBox& box, const std::string& cp1252);

// Empties every field box but box 1, the set's code.
void ClearBoxesButCode(platform::ControlArray<platform::TextBox>& boxes);

// GotFocus of a field box: the text without surrounding blanks, all of it selected.
using shell::style::TrimAndSelect;

// Puts `lines` (code page 1252, at most the pick list's 2000) into the pick areas, runs the
// pick dialog and returns the confirmed line, or nothing on Annulla.
bool PickLine(std::span<const std::string> lines, std::string& picked);

// Whether a page shows a set to save into (`code` above 0); when not, says that a set must
// be chosen first and that nothing was stored. The boxes keep what was typed.
bool SetChosenForSave(int code);

// Saves a page's `edits` of set `code` and says so; `stored` then becomes the record as
// stored, which the page's next save compares with. False when the save failed.
bool SaveEdits(int code, const std::vector<FrontPageEdit>& edits, recordfiles::FrontPageFields& stored);

}  // namespace ui

}  // namespace frontpage
