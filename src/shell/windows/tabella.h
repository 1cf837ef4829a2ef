#pragma once
// The archive table window: shows and saves the type and the three sizes of a set.
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "shell/archives.h"

namespace shell {

class tabella : public platform::Form {
 public:
  tabella();

  // On this window the help method takes the text itself.
  void messaggi(const std::string& text);

  platform::ControlArray<platform::Label> Label1{this};
  platform::CommandButton Command1{this};  // picks a set
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::TextBox Text1{this};
  platform::TextBox Text2{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;
  // The close box asks first when there is typing not saved.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

 private:
  // Shows the set read; false when it was not read (the window then shows what it showed).
  bool ShowSet(const CuSetView& view);
  // The boxes' values as shown, or as last saved: a save puts in only the boxes changed.
  void ShowValues();
  // A save the user agreed to: the values to write over the values taken as shown, and the
  // boxes the user chose to leave as another writer saved them.
  struct AgreedSave {
    ArchiveTable table;
    std::optional<ArchiveTable> basis;
    std::vector<std::string> left;
  };
  // The question before a save of `table` into set `number`; nothing when no save follows.
  // `asked`: the user has already said to save (on leaving), so only a box another writer
  // changed too is asked about.
  std::optional<AgreedSave> Confirmed(int number, const ArchiveTable& table, bool asked);
  // The save of the boxes into the set shown (the save button's, `asked` as for Confirmed):
  // whether the record was written, or nothing when it stopped before any question (no set,
  // a set read only now, a value refused), the focus then where the stop put it.
  std::optional<bool> Save(bool asked);
  // Whether a box holds other than it was shown with, or last saved (blanks around aside).
  bool Edited();
  // Whether the set shown may be left (another set picked, the window closed): at once
  // without typing not saved, else after asking Yes (save, and leave once saved), No
  // (leave) or Cancel (stay).
  bool MayLeave();

  std::optional<ArchiveTable> shown_;
  // The set shown and the file it was read from: a save goes only into that file.
  std::string shownCode_;
  recordfiles::ShownFile shownFile_;
};

}  // namespace shell
