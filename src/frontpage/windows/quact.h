#pragma once
// Page 3 of 3 of the front page: quadro CT, the section chosen (A directly by the agent,
// B through an intermediary) and the Entratel office codes. Shown modeless, it keeps its
// own set and its own copy of the stored record, as page 2 does.
#include <memory>
#include <string>

#include "platform/forms/forms.h"
#include "recordfiles/frontpage_record.h"

namespace frontpage {

namespace ui {
class Labels;
class FrontPageEditing;
}  // namespace ui

class quact : public platform::Form {
 public:
  quact();
  ~quact() override;

  void Messaggio(const std::string& text);
  void messaggi(int index);

  int ShownCuCode() const;

  platform::Frame sectionA{this};
  platform::Frame sectionB{this};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::CommandButton Command1{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;
  // The close box asks first when there is typing not saved.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

 private:
  enum class Moment { Load, GotFocus, LostFocus };
  void ApplySectionRule(Moment moment);
  void ShowSet(int code, bool warnWithoutQuadroCt);
  void ChooseSet();
  bool Save();

  platform::Shape buttonPlate_{this};
  std::unique_ptr<ui::Labels> labels_;
  std::unique_ptr<ui::FrontPageEditing> editing_;  // the set shown, record 1 as read, what the boxes showed
};

}  // namespace frontpage
