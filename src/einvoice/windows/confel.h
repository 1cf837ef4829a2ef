#pragma once
// The window "Importa Fatture Elettroniche": one electronic invoice read, analysed for a
// company of the accounting product, completed with the pickers and registered in the
// company's import register. The work is in einvoice/confel_work.h; the window binds its
// boxes to that state and calls it.
#include <memory>
#include <string>
#include <vector>

#include "einvoice/confel_work.h"
#include "platform/forms/forms.h"

namespace einvoice {

class confel : public platform::Form {
 public:
  confel();

  void Messaggio(const std::string& text);  // status bar (UTF-8)
  void messaggi(int index);                 // help text of box Tx(index)

  // Prints the window's image, landscape, on the printer the printer dialog chooses.
  void PrintWindow();

  // The window's state, as the last handler left it (tests).
  const ConfelState& State() const { return state_; }

  // The window's controls, public for the tests that drive it.
  platform::Label Label4{this};  // title line
  platform::Frame FrameCompany{this};
  platform::Frame FrameAccounts{this};
  platform::Frame FrameSeller{this};
  platform::Frame FrameBuyer{this};
  platform::Frame FrameDocument{this};
  platform::Frame FrameLines{&FrameDocument};
  platform::Frame FrameSummaries{&FrameDocument};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::TextBox Text1{&FrameCompany};
  platform::TextBox Text2{&FrameCompany};
  platform::TextBox Text3{&FrameCompany};
  platform::TextBox Text4{&FrameCompany};
  platform::TextBox Text5{this};
  platform::TextBox Text6{&FrameCompany};
  platform::TextBox Text7{&FrameLines};
  platform::TextBox Text8{&FrameCompany};
  platform::TextBox Text9{&FrameSummaries};
  platform::CommandButton Command4{&FrameCompany};  // "Seleziona Azienda"
  platform::CommandButton Command2{this};           // "Seleziona la Fattura Elettronica"
  platform::CommandButton Command15{&FrameAccounts};  // posting reason
  platform::CommandButton Command17{&FrameDocument};  // sale operation type
  platform::CommandButton Command18{&FrameDocument};  // purchase operation type
  platform::CommandButton Command1{this};  // import
  platform::CommandButton Command3{this};  // list of imported invoices
  platform::CommandButton Command16{this};  // print
  platform::CommandButton Command19{this};  // exit
  // Per summary row 1..5: VAT code, sub-account and ventilation buttons.
  platform::ControlArray<platform::CommandButton> VatButton{&FrameSummaries};
  platform::ControlArray<platform::CommandButton> SubAccountButton{&FrameSummaries};
  platform::ControlArray<platform::CommandButton> VentilationButton{&FrameSummaries};
  platform::StatusBar StatusBar1{this};

 private:
  std::vector<std::unique_ptr<platform::Label>> labels_;

 protected:
  void OnLoad() override;

 private:
  platform::Label& AddLabel(platform::Container* in, const std::string& caption, int left, int top, int width);
  platform::TextBox& PlaceBox(int index, platform::Container* in, int left, int top, int width);
  void Layout();
  void LayoutTitle();
  void LayoutCompanyFrame();
  void LayoutFileButton();
  void LayoutAccountsFrame();
  void LayoutTools();
  void LayoutParties();
  void LayoutDocumentHead();
  void LayoutLinesGrid();
  void LayoutSummariesGrid();
  void LayoutTotals();
  void SetBoxLimitsAndLocks();
  // Box texts into the state before a handler, the state into the boxes after it.
  void Pull();
  void Push();
  template <class F>
  void Run(F&& work) {
    Pull();
    work();
    Push();
  }

  ConfelState state_;
};

// Shows the window modally.
void ShowConfel();
// Registers ShowConfel under "confel" with the shell's window registry.
void RegisterEinvoiceWindows();

}  // namespace einvoice
