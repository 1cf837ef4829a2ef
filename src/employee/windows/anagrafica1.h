#pragma once
// Personal data, page 1: one employee record of the chosen set at a time, with record
// navigation, save after a question (F9 without), deletion after a question, and page 2.
#include <string>

#include "employee/windows/page_boxes.h"
#include "platform/forms/forms.h"

namespace employee {

class anagrafica1 : public platform::Form {
 public:
  anagrafica1();

  // Puts a text (UTF-8) into the status bar.
  void Messaggio(const std::string& text);
  // Shows the help text of box `index`; an index without one shows an empty line.
  void messaggi(int index);

  // The controls, public for the tests that drive the page.
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ControlArray<platform::Label> Labels{this};
  platform::TextBox record{this};
  platform::TextBox ureco{this};
  platform::CommandButton recop{this};
  platform::CommandButton recos{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::CommandButton Command1{this};
  platform::CommandButton avanti{this};
  platform::Shape Shape1{this};
  platform::StatusBar StatusBar1{this};

  int employeeCapacity() const { return employeeCapacity_; }

  // The name of box `box` in the save's questions and notes (code page 1252): for a box whose
  // label another box of the page shows too, the label and its row's caption in brackets
  // ("Prov. (Comune di nascita)"); empty for the others, which the save names by their label.
  std::string BoxName(int box) const;

 protected:
  void OnLoad() override;
  // The close box asks first when there is typing not saved.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

 private:
  void DeleteEmployeeRecord();
  void GoToRecord(long number, const char* help);
  // Reads the set's capacity, at the load and after a save refused past the capacity as it
  // is now, for the next-record step and the capacity box.
  void TakeCapacity();

  employee::PageBoxes boxes_;
  int employeeCapacity_ = 0;
};

// Shows page 1 modally (the employee menu's "Dati anagrafici generali").
void OpenAnagrafica1();
// Registers page 1 with the shell's window registry under "anagrafica1", and the
// fiscal-data, tax-assistance, TFR and supplementary pages under their names.
void RegisterEmployeeWindows();

}  // namespace employee
