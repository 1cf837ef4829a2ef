#pragma once
// What the three front-page windows share: their look (on the shell's window style), text at the UI boundary, the pick
// dialog round trip, and the save and leave steps of a page's edits.
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// The save and leave steps of a front page: the set it shows, record 1 as the page read it,
// and what its field boxes `shownFields` showed.
class FrontPageEditing {
 public:
  // `save` is the page's save, which leaving runs when the user wants the typing kept.
  FrontPageEditing(platform::ControlArray<platform::TextBox>& boxes, std::span<const int> shownFields,
                   std::function<bool()> save);

  // After a show of set `code` with record 1 split into `stored`, its boxes filled, read
  // from `file`: the save goes only into that file, not into a set created anew since.
  void Shown(int code, const recordfiles::FrontPageFields& stored, const recordfiles::ShownFile& file);
  // After a show of no set (the boxes cleared).
  void ShownNone();

  int code() const { return code_; }
  // The file the show read; every write of the page goes into it only.
  const recordfiles::ShownFile& file() const { return file_; }
  const recordfiles::FrontPageFields& stored() const { return stored_; }

  // Saves into record 1 of the set shown, as the file holds it at the save: each of
  // `fields` whose text (`text(field)`, as the page stores it) differs from record 1 as the
  // page read it, blanks around aside, and each of `always` as it is; every other field
  // keeps what the file holds now, in the file the page showed only. Without a set, says
  // one must be chosen first. Says "Memorizzazione effettuata"; the record as written is
  // then what the page counts as shown. A field that another writer changed too since the
  // show is asked about first; one the user leaves as the file holds it shows that value
  // in its box, counted as shown, and the success text names it; when that left the file
  // as it was, the text says that nothing was saved. False when nothing was written.
  bool Save(std::span<const int> fields, const std::function<std::string(int field)>& text,
            const std::vector<FrontPageEdit>& always = {});

  // Whether the page may be left: at once without a set or without typing not saved,
  // else after asking Yes (save, and leave once saved), No (leave) or Cancel (stay).
  // `declined` (when given) tells whether the user answered No: leave without saving.
  bool MayLeave(bool* declined = nullptr) const;
  // The close box asks first when there is typing not saved.
  void QueryUnload(bool& cancel, platform::UnloadMode mode) const;

  // The lens beside the set's code: the set pick, and the set the page is to show now, or
  // nothing. A cancelled pick changes nothing. The set shown picked again keeps the boxes
  // as they are while they hold typing not saved (shown afresh otherwise). Another set is
  // a way of leaving the one shown: with typing not saved it is asked about first
  // (MayLeave), and Annulla, or a save that fails, keeps the set shown as the current one
  // and the typing; after Yes or No the picked set is the current one, to be shown.
  std::optional<int> PickSet() const;

 private:
  platform::ControlArray<platform::TextBox>& boxes_;
  std::span<const int> shownFields_;
  std::function<bool()> save_;
  int code_ = 0;
  recordfiles::ShownFile file_;
  recordfiles::FrontPageFields stored_{};
  ShownBoxes shown_;
};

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

}  // namespace ui

}  // namespace frontpage
