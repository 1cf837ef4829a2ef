#pragma once
// The window that prints the quadro SX page alone for the set named by the hand-over file:
// its load prepares the page's fields, stampamodulo writes qsx<code>.pdf in the year folder,
// hands it to the desktop's file handler and unloads the window. A load that could not read
// the set says why (Annulla on a file in use excepted) and unloads the window: nothing is
// printed. No menu opens it.
#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "print770/print_run.h"
#include "recordfiles/window_read.h"

namespace print770 {

class vqsx : public platform::Form {
 public:
  vqsx();
  // Writes the document from what the load prepared, opens it and unloads the window.
  void stampamodulo();
  const std::optional<StandaloneSxSet>& Set() const { return set_.value(); }

 protected:
  void OnLoad() override;

 private:
  recordfiles::WindowRead<StandaloneSxSet> set_;
};

// Loads the window (which prepares the page) and runs stampamodulo; the window is never seen.
// False when the load could not read the set and nothing was printed.
bool OpenVqsx();

}  // namespace print770
