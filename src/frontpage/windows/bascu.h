#pragma once
// Page 1 of 3 of the front page: the withholding agent, its address and activity, its
// legal representative, the counts of certifications and the company-import source.
#include <memory>
#include <string>

#include "platform/forms/forms.h"
#include "recordfiles/frontpage_record.h"

namespace frontpage {

namespace ui {
class Labels;
class FrontPageEditing;
}  // namespace ui

class bascu : public platform::Form {
 public:
  bascu();
  ~bascu() override;

  void Messaggio(const std::string& text);
  void messaggi(int index);

  // The set the page shows (0 when none) and the type from its archive table.
  int ShownCuCode() const;
  int certificationType() const { return certificationType_; }

  // Controls, named as the form names them.
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::TextBox Text1{this};
  platform::TextBox ateco{this};
  platform::TextBox carica{this};
  platform::ComboBox tipocom{this, platform::ComboStyle::DropDownList};
  platform::ComboBox tipodit{this, platform::ComboStyle::DropDownList};
  platform::ComboBox tipocert{this, platform::ComboStyle::DropDownList};
  platform::ComboBox Combo1{this, platform::ComboStyle::DropDownList};
  platform::CommandButton Command1{this};
  platform::CommandButton Command2{this};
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
  void BuildLayout();
  void ShowSet(int code);
  void ClearSet();
  void ChooseSet();
  void PickActivity();
  void PickRole();
  void ImportCompany();
  void EnterToday();
  void ChooseCombo(platform::ComboBox& combo, int box);
  // The combo beside coded box 1, 2, 4 or 24 shows what its code means, blank for none.
  void ShowCodeMeaning(int box);
  bool Save();
  void Next();
  void Back();

  int certificationType_ = 0;
  recordfiles::FrontPageFields working_{};  // the working fields: record 1 as read, then imports and the today button
  platform::Shape representativeFrame_{this};
  platform::Shape buttonPlate_{this};
  std::unique_ptr<ui::Labels> labels_;
  std::unique_ptr<ui::FrontPageEditing> editing_;  // the set shown, record 1 as read, what the boxes showed
};

}  // namespace frontpage
