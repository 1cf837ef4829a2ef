/*
 * Edits the work-period and bonus boxes of one record and saves them back to it. The page keeps
 * the text each box was shown with in shown_ and the record itself in copy_; Edits sets the shown
 * texts against the present ones, and both the save and the question before leaving work from that
 * list. After a save the shown texts are renewed, so the next comparison starts from what was
 * written.
 */
#include "employee/windows/datibonus.h"

#include <string>

#include "employee/windows/page_boxes.h"
#include "employee/windows/page_style.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "shell/windows/windowstyle.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {

using platform::StandardPicture;

datibonus::datibonus() : SupplementaryPage(kDatibonusCaption, 11400, 5760, BonusBoxes(), false) {
  StyleEmployeeLabel(Label1, 240);
  StyleBox(reco, 1560, 240, 450);
  reco.SetMaxLength(2);
  StyleEmployeeList(lista, 2040, 240, 4095);
  StyleRecordButtons(recop, recos, 6360, 6960, 240);
  StyleButtonFrame(Shape1, 10080, 60, 1290, 615);
  StyleSaveAndExitButtons(conferma, esci, 10200);

  PlaceBand(Shape2, Label2, "Dati relativi al rapporto di lavoro", 840, 495, 960);
  PlaceLabelledBox(1, "Data inizio", 240, 1680, 1560, 1080);
  PlaceLabelledBox(2, "Data fine", 3240, 4680, 1560, 1080);
  PlaceLabelledBox(3, "GG detrazioni (dipendenti)", 6240, 7920, 1560, 480);
  PlaceLabelledBox(4, "GG detrazioni (marittimi)", 8880, 10680, 1560, 480);
  PlaceLabelledBox(5, "In forza al 31\\12", 240, 1680, 2280, 480);
  PlaceLabelledBox(6, "Periodi particolari", 3240, 4680, 2280, 480);
  // Surname and first name of the shown record, never shown and never saved.
  PlaceBox(15, 7920, 2280, 1080);
  PlaceBox(16, 10080, 2280, 1080);
  Tx(15).SetVisible(false);
  Tx(16).SetVisible(false);

  PlaceBand(Shape3, Label3, "Dati relativi al Bonus Vardo 2016", 3000, 495, 3120);
  PlaceLabelledBox(7, "Codice Bonus", 240, 1320, 3840, 480);
  PlaceLabelledBox(8, "Bonus erogato", 2160, 3240, 3840, 1080);
  PlaceLabelledBox(9, "Bonus non erogato", 4680, 6120, 3840, 960);
  PlaceLabelledBox(10, "Bonus recuperato", 7440, 9120, 3840, 960);
  PlaceLabelledBox(11, "Codice Bonus", 240, 1320, 4560, 480);
  PlaceLabelledBox(12, "Bonus erogato", 2160, 3240, 4560, 1080);
  PlaceLabelledBox(13, "Bonus non erogato", 4680, 6120, 4560, 960);
  PlaceLabelledBox(14, "Codice fiscale sostituto", 7440, 9120, 4560, 2040);

  Tx.GotFocus = [this](int index) {
    TrimAndSelectAll(Tx(index));
    messaggi(index);
  };
  // Setting keyCode to 0 uses the key up, so the box does not handle it as well. Keys not listed
  // here pass through unchanged.
  Tx.KeyDown = [this](int index, int& keyCode, int) {
    switch (keyCode) {
      case platform::kKeyEscape:
        // Leaves as the exit does, asking first about typing not saved; the unload closes
        // the page's file.
        keyCode = 0;
        Leave();
        return;
      case platform::kKeyF9:
        keyCode = 0;
        SaveEmployeeRecord();
        return;
      case platform::kKeyUp:
        keyCode = 0;
        // Up goes to the box before and stays in box 1 when already there; an index past the
        // edited boxes goes to box 1 too.
        Tx(index > 1 && index <= kBonusEditedBoxes ? index - 1 : 1).SetFocus();
        return;
      case platform::kKeyReturn:
        keyCode = 0;
        // Enter goes to the next box and wraps from the last edited one to box 1, so it never
        // reaches the hidden name boxes.
        Tx(index >= 1 && index < kBonusEditedBoxes ? index + 1 : 1).SetFocus();
        return;
      default:
        return;
    }
  };
  // The steps go from the number typed in the record box.
  WireRecordSteps(recop, recos, &reco);
  conferma.Click = [this] {
    ConfirmChange();
    if (Answers().confirmAnswer != platform::kAnswerYes) return;
    SaveEmployeeRecord();
    recos.SetFocus();
  };
  esci.Click = [this] { Leave(); };
}

// Lists every edited box, changed or not, with its shown text and its present one. A box missing
// from shown_ counts as shown empty. The typed text is turned into code page 1252 so that both
// sides compare in the same encoding: "10" overtyped with "12" gives the pair "10", "12".
std::vector<BonusEdit> datibonus::Edits() const {
  std::vector<BonusEdit> edits;
  for (int box = 1; box <= kBonusEditedBoxes; ++box) {
    const auto shown = shown_.find(box);
    edits.push_back({box, shown == shown_.end() ? std::string() : shown->second,
                     platform::Utf8ToCp1252(Tx(box).Text())});
  }
  return edits;
}

// True means the record was written. Each refusal returns false, which MayLeaveRecord passes on
// through its callback as a save that did not happen.
bool datibonus::SaveEmployeeRecord() {
  // F9 calls this directly, so the disabled save button alone would not keep a save from running
  // without an open record.
  if (!opened_) return false;
  const std::vector<BonusEdit> edits = Edits();
  const BonusSaveOutcome outcome = SaveBonusEdits(shownRecord(), CapacityFor(shownRecord()), edits, copy_);
  if (outcome.result == BonusSaveResult::kChanged) {
    ShowRecord(shownRecord());  // as the file holds it now
    return false;
  }
  if (outcome.result == BonusSaveResult::kPastCapacity) {
    TakeCapacity();
    return false;
  }
  if (outcome.result != BonusSaveResult::kSaved) {
    // Box 0 means that the refusal concerns no single box, so the focus stays where it is.
    if (outcome.box != 0) Tx(outcome.box).SetFocus();
    return false;
  }
  // What is saved is what the boxes count as shown with from now on.
  std::map<int, std::string> asSaved;
  // The texts come from copy_ rather than from the controls, so they have the form the record
  // gives them. Without this renewal the saved boxes would still count as edited, and leaving
  // would ask about them again.
  for (const SupplementaryBox& b : BonusBoxes()) asSaved[b.box] = SupplementaryBoxText(copy_, b);
  ShowSavedRecord(Tx, shown_, asSaved, LeftBoxes(BonusBoxes(), copy_.leftFields));
  return true;
}

bool datibonus::MayLeaveRecord() {
  // With no record open there is nothing to lose, so leaving is allowed without a question.
  return !opened_ || MayLeaveEmployeeRecord(AnyBonusEdited(Edits()), shownRecord(), SupplementaryBoxText(copy_, {0, 2}),
                                            SupplementaryBoxText(copy_, {0, 3}), [this] { return SaveEmployeeRecord(); });
}

void datibonus::messaggi(int index) { ShowHelp(StatusBar1, BonusHelp(index)); }

void datibonus::OnRecordShown() {
  // A record step shows the name in the list without blanks around it.
  ShowRecordControls(lista, recop, recos, &reco, stepping());
  // The button follows the same opened_ flag that SaveEmployeeRecord tests.
  conferma.SetEnabled(opened_);
}

}  // namespace employee
