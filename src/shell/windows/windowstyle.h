#pragma once
// Fonts, colours and small placing helpers that the shell's windows share.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"

namespace shell {

namespace style {

inline const platform::Font kTahoma12{"Tahoma", 12};
inline const platform::Font kTahoma975{"Tahoma", 9.75};
inline const platform::Font kHeading{"Tahoma", 11.25};
inline const platform::Font kBox{"Consolas", 11.25};
inline constexpr platform::Color kTeal = platform::Rgb(0, 128, 128);
inline constexpr platform::Color kMenuButtonFace = platform::Rgb(0, 192, 192);
inline constexpr int kBoxHeight = 405;
inline constexpr int kPictureButton = 555;

// The frame of the shell's windows: a fixed single border without minimize and maximize
// buttons, centred on the screen, with the given caption and client size.
inline void SetFixedFrame(platform::Form& form, const std::string& caption, int clientWidth, int clientHeight) {
  form.SetCaption(caption);
  form.SetBorderStyle(platform::BorderStyle::FixedSingle);
  form.SetMinButton(false);
  form.SetMaxButton(false);
  form.SetStartPosition(platform::StartPosition::CenterScreen);
  form.SetClientSize(clientWidth, clientHeight);
}

// The frame of the shell's sizable windows: caption, start position and client size.
inline void SetSizableFrame(platform::Form& form, const std::string& caption, platform::StartPosition start,
                            int clientWidth, int clientHeight) {
  form.SetCaption(caption);
  form.SetBorderStyle(platform::BorderStyle::Sizable);
  form.SetStartPosition(start);
  form.SetClientSize(clientWidth, clientHeight);
}

inline void PlaceLabel(platform::Label& label, const std::string& caption, int left, int top, int width,
                       const platform::Font& font = kTahoma12) {
  label.SetCaption(caption);
  label.SetFont(font);
  label.Move(left, top + 45, width, 330);
}

inline void PlacePictureButton(platform::CommandButton& button, platform::StandardPicture picture,
                               const std::string& toolTip, int left, int top) {
  button.SetPicture(picture);
  button.SetToolTipText(toolTip);
  button.Move(left, top, kPictureButton, kPictureButton);
}

// The rows of an archive table: the "TIPO ARCHIVIO" and "RECORDS" headings at `top`, then
// one caption and record-count box per archive kind, labels and boxes loaded from the
// given first indices on.
inline void PlaceArchiveRows(platform::ControlArray<platform::Label>& labels, int firstLabel,
                             platform::ControlArray<platform::TextBox>& boxes, int firstBox, int top) {
  PlaceLabel(labels.Load(firstLabel), "TIPO ARCHIVIO", 240, top, 3000, kHeading);
  PlaceLabel(labels.Load(firstLabel + 1), "RECORDS", 4800, top, 1500, kHeading);
  const char* rows[] = {"1   Lavoratori Dipendenti", "2   Lavoratori Autonomi", "3   Ritenute ST\\SV"};
  for (int i = 0; i < 3; ++i) {
    const int rowTop = top + 480 + 540 * i;
    PlaceLabel(labels.Load(firstLabel + 2 + i), rows[i], 240, rowTop, 4200);
    boxes.Load(firstBox + i).Move(4800, rowTop, 1200, kBoxHeight);
  }
}

// A box's help on the status line: `help` (code page 1252; nullptr for a box without one,
// which shows an empty line) replaces the shared status text, which the line then shows.
void ShowHelp(platform::StatusBar& bar, const char* help);

// GotFocus of a value box: the text without surrounding blanks, all of it selected.
void TrimAndSelect(platform::TextBox& box);

// Whether a data page may be left (Esc, its close box, its exit and page buttons). With
// `edited` typing not saved, asks `subject` (UTF-8) + " è stato modificato: memorizzare le
// modifiche?" Yes/No/Cancel, titled "Modifica dei dati": Yes saves through `save` and leaves
// once that succeeded, No leaves without saving, Cancel (or the box's close) stays.
bool MayLeaveEdits(bool edited, const std::string& subject, const std::function<bool()>& save);

// The same for other work left undone: asks `question` (UTF-8) Yes/No/Cancel, titled
// `title`: Yes does the work through `act` and leaves once that succeeded, No leaves without
// it, Cancel (or the box's close) stays.
bool MayLeaveAsking(const std::string& question, const std::string& title, const std::function<bool()>& act);

// The same texts (code page 1252) with leading and trailing blanks aside: what a page
// compares to tell typing from what it showed.
bool SameTrimmed(std::string_view a, std::string_view b);

// Whether a box of `shown` (box index, the text it was shown with in code page 1252) holds
// other text now, blanks around aside: typing not saved.
bool BoxesEdited(platform::ControlArray<platform::TextBox>& boxes, const std::map<int, std::string>& shown);

}  // namespace style

}  // namespace shell
