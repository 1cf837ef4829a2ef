#pragma once
// The look the two personal-data pages share: Tahoma 12 on the form, field boxes in
// Consolas 11.25 with dark grey text, labels in dark blue on a transparent background.
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"

namespace employee {

inline constexpr platform::Color kBoxTextColor = platform::Rgb(64, 64, 64);
inline constexpr platform::Color kLabelTextColor = platform::Rgb(0, 0, 128);
inline constexpr int kBoxHeight = 390;

inline void StylePage(platform::Form& form, std::string_view caption, int width, int height) {
  form.SetCaption(std::string(caption));
  // The window's outer size less its border and title bar; the status bar lies over the
  // bottom edge as on the original pages.
  form.SetClientSize(width - 90, height - 90);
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

inline void StyleLabel(platform::Label& label, int left, int top, std::string_view caption) {
  label.SetCaption(platform::Cp1252ToUtf8(caption));
  label.SetForeColor(kLabelTextColor);
  label.SetTransparent(true);
  label.SetAutoSize(true);
  label.Move(left, top);
}

inline void StyleButton(platform::CommandButton& button, int left, int top, int width, int height,
                        platform::StandardPicture picture, std::string_view tooltip) {
  button.Move(left, top, width, height);
  button.SetPicture(picture);
  button.SetToolTipText(std::string(tooltip));
}

}  // namespace employee
