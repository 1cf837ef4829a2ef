#pragma once
// What the print windows share at their load: a window opens only on the set it read, so
// that none shows boxes it did not read or prints from them.
#include "platform/forms/forms.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/window_read.h"

namespace print770 {

// Reads the window's set at its load. A refused read says why under `title` (nothing after
// Annulla on a file in use: the box the user answered was the last word) and unloads the
// window before it is seen. True when the set was read.
template <class T>
bool ReadAtLoad(platform::Form& form, recordfiles::WindowRead<T>& read, const char* title) {
  if (read.Read()) return true;
  if (!read.message().empty()) platform::MsgBox(read.message(), platform::kOkOnly | platform::kIconCritical, title);
  form.Unload();
  return false;
}

// Loads the default instance of `F` and shows it modally when its load kept it: true when
// the window opened, false when its load refused (the caller, a menu, stays as it was).
template <class F>
bool ShowWhenLoaded() {
  F& form = platform::FormInstance<F>();
  if (!form.IsLoaded()) return false;
  form.Show(platform::ShowMode::Modal);
  return true;
}

}  // namespace print770
