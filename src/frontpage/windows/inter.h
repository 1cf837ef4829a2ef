#pragma once
// Page 2 of 3 of the front page: the intermediary and the commitment to file. The page is
// shown modeless: it keeps its own set and its own copy of the stored record, so windows
// opened meanwhile from the main menu cannot change what it saves, or where.
#include <memory>
#include <string>

#include "platform/forms/forms.h"
#include "recordfiles/frontpage_record.h"

namespace frontpage {

namespace ui {
class Labels;
class FrontPageEditing;
}  // namespace ui

class inter : public platform::Form {
 public:
  inter();
  ~inter() override;

  void Messaggio(const std::string& text);
  void messaggi(int index);

  int ShownCuCode() const;

  platform::ControlArray<platform::TextBox> Tx{this};
  platform::CommandButton Command1{this};
  platform::CommandButton Command3{this};
  platform::CommandButton Command4{this};
  platform::CommandButton Command5{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton avanti{this};
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;
  // The close box asks first when there is typing not saved.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

 private:
  void ShowSet(int code);
  void ChooseSet();
  void PickIntermediary();
  void PickCommitment();
  bool Save();

  platform::Shape buttonPlate_{this};
  std::unique_ptr<ui::Labels> labels_;
  std::unique_ptr<ui::FrontPageEditing> editing_;  // the set shown, record 1 as read, what the boxes showed
};

}  // namespace frontpage
