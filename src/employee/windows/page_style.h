#pragma once
// The look the employee pages share: Tahoma 12 on the form, field boxes in
// Consolas 11.25 with dark grey text, labels in dark blue on a transparent background.
#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "recordfiles/fields.h"

namespace employee {

inline constexpr platform::Color kBoxTextColor = platform::Rgb(64, 64, 64);
inline constexpr platform::Color kLabelTextColor = platform::Rgb(0, 0, 128);
inline constexpr int kBoxHeight = 390;

inline void StylePage(platform::Form& form, std::string_view caption, int width, int height) {
  form.SetCaption(std::string(caption));
  // The whole width is client area, so the boxes and buttons at the right edge (page 2's
  // record box, box 20 and exit button reach 12255 twips) show whole; the height less the
  // border, the status bar lying over the bottom edge.
  form.SetClientSize(width, height - 90);
  form.SetBorderStyle(platform::BorderStyle::FixedSingle);
  form.SetMinButton(false);
  form.SetMaxButton(false);
  form.SetStartPosition(platform::StartPosition::CenterScreen);
  form.SetFont(platform::Font{"Tahoma", 12});
}

inline void StyleBox(platform::TextBox& box, int left, int top, int width, int height = kBoxHeight) {
  box.Move(left, top, width, height);
  box.SetFont(platform::Font{"Consolas", 11.25});
  box.SetForeColor(kBoxTextColor);
}

// A label that starts higher than its box is a two-line label that ends left of the box;
// one level with its box or above it stays on one line.
inline void StyleLabel(platform::Label& label, int left, int top, std::string_view caption, int boxLeft = 0,
                       int boxTop = 0) {
  label.SetCaption(platform::Cp1252ToUtf8(caption));
  label.SetForeColor(kLabelTextColor);
  label.SetTransparent(true);
  if (top < boxTop && boxLeft > left) {
    label.SetAutoSize(false);
    label.SetWordWrap(true);
    // It reaches to a pixel before its box, so a long word ("complementare") shows whole.
    label.Move(left, top, boxLeft - left - 15, 2 * kBoxHeight - 60);
  } else {
    label.SetAutoSize(true);
    label.Move(left, top);
  }
}

// A field box of a page, with its label's caption and places (label left/top, box
// left/top/width).
struct BoxPlace {
  int box;
  const char* caption;
  int labelLeft, labelTop, boxLeft, boxTop, boxWidth;
};

// Loads and places the label and box of each place, both indexed by the box number.
inline void PlaceBoxes(platform::ControlArray<platform::Label>& labels, platform::ControlArray<platform::TextBox>& boxes,
                       std::span<const BoxPlace> places) {
  for (const BoxPlace& p : places) {
    StyleLabel(labels.Load(p.box), p.labelLeft, p.labelTop, p.caption, p.boxLeft, p.boxTop);
    StyleBox(boxes.Load(p.box), p.boxLeft, p.boxTop, p.boxWidth);
  }
}

// Puts a field's text (code page 1252) into a box, showing it from its first character.
inline void ShowInBox(platform::TextBox& box, std::string_view text) {
  box.SetText(platform::Cp1252ToUtf8(text));
  box.SetSelStart(0);
  box.SetSelLength(0);
}

// After a save, `saved` holds each box's field as the record was written (with what
// another writer put there meanwhile): a box the user left as it was shown shows it now,
// a box typed into keeps its text, and `saved` becomes what every box counts as shown
// with. Were an untouched box to keep its old text, the next save would take that text
// for an edit and write it over the other writer's value. The boxes of `left`, whose
// typing the user chose not to write over another writer's value, show that value too:
// the window shows what is stored, and a later save writes only what is typed afterwards.
inline void ShowSavedRecord(platform::ControlArray<platform::TextBox>& boxes, std::map<int, std::string>& shown,
                            const std::map<int, std::string>& saved, std::span<const int> left = {}) {
  for (const auto& [box, text] : saved) {
    const auto before = shown.find(box);
    const std::string now = platform::Utf8ToCp1252(boxes(box).Text());
    const bool untouched = before != shown.end() && recordfiles::TrimBoth(before->second) == recordfiles::TrimBoth(now);
    const bool leftAsStored = std::find(left.begin(), left.end(), box) != left.end();
    if ((untouched || leftAsStored) && recordfiles::TrimBoth(now) != recordfiles::TrimBoth(text)) {
      ShowInBox(boxes(box), text);
    }
    shown[box] = text;
  }
}

// The boxes of `boxes` (each with its box index and field) whose field a save left as
// another writer saved it (EmployeeRecordCopy::leftFields).
template <class Box>
std::vector<int> LeftBoxes(std::span<const Box> boxes, const std::vector<int>& leftFields) {
  std::vector<int> left;
  for (const Box& b : boxes) {
    if (std::find(leftFields.begin(), leftFields.end(), b.field) != leftFields.end()) left.push_back(b.box);
  }
  return left;
}

// A box taking the focus: its text trimmed of blanks at both ends, and all of it selected.
inline void TrimAndSelectAll(platform::TextBox& box) {
  box.SetText(std::string(recordfiles::TrimBoth(box.Text())));
  box.SelectAll();
}

// A locked box that shows a record number; the tab key passes it by.
inline void StyleRecordBox(platform::TextBox& box, int left, int top, int width = 480) {
  StyleBox(box, left, top, width);
  box.SetLocked(true);
  box.SetTabStop(false);
}

// The rounded frame behind a page's buttons.
inline void StyleButtonFrame(platform::Shape& shape, int left, int top, int width, int height) {
  shape.SetShape(platform::ShapeKind::RoundedRectangle);
  shape.SetFillColor(platform::kSystemButtonFace);
  shape.Move(left, top, width, height);
}

inline void StyleButton(platform::CommandButton& button, int left, int top, int width, int height,
                        platform::StandardPicture picture, std::string_view tooltip) {
  button.Move(left, top, width, height);
  button.SetPicture(picture);
  button.SetToolTipText(std::string(tooltip));
}

}  // namespace employee
