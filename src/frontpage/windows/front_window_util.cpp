#include "frontpage/windows/front_window_util.h"

#include <algorithm>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/record_save.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"

using namespace recordfiles;

namespace frontpage {

namespace ui {

void SetWindowFrame(platform::Form& form, const std::string& caption, int clientWidth, int clientHeight) {
  shell::style::SetFixedFrame(form, caption, clientWidth, clientHeight);
  form.SetBackColor(kWhite);
  form.SetFont(shell::style::kTahoma12);
}

void CloseOnEscape(platform::Form& form, int& keyCode, const std::function<bool()>& mayLeave) {
  if (keyCode != platform::kKeyEscape) return;
  keyCode = 0;
  if (mayLeave && !mayLeave()) return;
  CloseAllChannels();
  form.Unload();
}

void ShownBoxes::Remember(platform::ControlArray<platform::TextBox>& boxes, std::span<const int> fields) {
  texts_.clear();
  for (int f : fields) texts_[f] = BoxText(boxes(f));
}

bool ShownBoxes::Edited(platform::ControlArray<platform::TextBox>& boxes) const {
  return shell::style::BoxesEdited(boxes, texts_);
}

void PlaceButtonPlate(platform::Shape& plate, int left, int top) {
  plate.SetShape(platform::ShapeKind::RoundedRectangle);
  plate.SetFillColor(kInactiveBorder);
  plate.Move(left, top, 1935, 735);
}

void ShowStatus(platform::StatusBar& bar, const std::string& text) {
  bar.SetSimpleText(platform::Cp1252ToUtf8(text));
}

platform::Label& Labels::Add(platform::Container* parent, const std::string& caption, int left, int top,
                             platform::Color color) {
  auto label = std::make_unique<platform::Label>(parent);
  label->SetCaption(caption);
  label->SetAutoSize(true);
  label->Move(left, top);
  label->SetForeColor(color);
  labels_.push_back(std::move(label));
  return *labels_.back();
}

platform::Label& Labels::AddBefore(platform::Container* parent, const std::string& caption, int left, int top,
                                   int controlLeft) {
  constexpr int kGap = 45;         // twips kept free before the control (a word like
                                   // "Cognome\Nome" fills the rest of its line whole)
  constexpr int kTwoLines = 600;   // two lines of the form's font
  platform::Label& label = Add(parent, caption, left, top);
  if (left + label.Width() > controlLeft && controlLeft - kGap > left) {
    label.SetAutoSize(false);
    label.SetWordWrap(true);
    label.Move(left, top, controlLeft - kGap - left, kTwoLines);
  }
  return label;
}

void StyleBox(platform::TextBox& box, int left, int top, int width, int height) {
  box.Move(left, top, width, height);
  box.SetFont(shell::style::kBox);
  box.SetForeColor(kBoxTextColor);
}

void StyleButton(platform::CommandButton& button, platform::StandardPicture picture, const std::string& tooltip,
                 int left, int top, int width, int height) {
  button.Move(left, top, width, height);
  button.SetPicture(picture);
  button.SetToolTipText(tooltip);
}

std::string BoxText(const platform::TextBox& box) { return platform::Utf8ToCp1252(box.Text()); }

void SetBoxText(platform::TextBox& box, const std::string& cp1252) {
  box.SetText(platform::Cp1252ToUtf8(cp1252));
  box.SetSelStart(0);  // show the text from its start, not scrolled to the padding
}

void ClearBoxesButCode(platform::ControlArray<platform::TextBox>& boxes) {
  for (int i : boxes.Indices()) {
    if (i != 1) boxes(i).SetText("");
  }
}

bool PickLine(std::span<const std::string> lines, std::string& picked) {
  PickAreas& p = Pick();
  const int count = static_cast<int>(std::min<std::size_t>(lines.size(), p.pickList.size() - 1));
  for (int i = 1; i < static_cast<int>(p.pickList.size()); ++i) p.pickList[i] = i <= count ? lines[i - 1] : "";
  p.pickCount = static_cast<std::int16_t>(count);
  shell::PickFromList();
  if (Answers().outcome != 0) return false;
  picked = p.pickedItem;
  return true;
}

FrontPageEditing::FrontPageEditing(platform::ControlArray<platform::TextBox>& boxes, std::span<const int> shownFields,
                                   std::function<bool()> save)
    : boxes_(boxes), shownFields_(shownFields), save_(std::move(save)) {}

void FrontPageEditing::Shown(int code, const FrontPageFields& stored, const recordfiles::ShownFile& file) {
  code_ = code;
  file_ = file;
  stored_ = stored;
  shown_.Remember(boxes_, shownFields_);
}

void FrontPageEditing::ShownNone() { Shown(0, SplitFrontPageFields(""), nullptr); }

bool FrontPageEditing::Save(std::span<const int> fields, const std::function<std::string(int field)>& text,
                            const std::vector<FrontPageEdit>& always) {
  if (code_ <= 0) {
    platform::MsgBox("Selezionare prima la certificazione (pagina 1, pulsante accanto a \"Seleziona CU\"): i dati "
                     "digitati non sono stati memorizzati",
                     platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  std::vector<FrontPageEdit> edits = always;
  std::vector<FrontPageEdit> shown;
  std::vector<int> untouched;
  for (int f : fields) {
    const bool given = std::any_of(always.begin(), always.end(), [f](const FrontPageEdit& e) { return e.first == f; });
    if (given) continue;
    std::string now = text(f);
    if (BoxChanged(stored_[f], now)) {
      edits.emplace_back(f, std::move(now));
      shown.emplace_back(f, stored_[f]);
    } else {
      untouched.push_back(f);
    }
  }
  FrontPageSaved result;
  if (!SaveFrontPageFields(code_, edits, file_, shown, &result)) return false;
  const std::vector<int>& kept = result.kept;
  std::vector<std::string> keptNames;
  for (int f : kept) keptNames.push_back(FrontPageFieldName(f));
  const std::string note = KeptBoxesNote(keptNames);
  // A box the user left alone shows its field as saved, with what another writer put there
  // meanwhile: kept with its old text, the next save would take it for typing and write
  // it back over that value. So does a box whose typing the user chose not to write over
  // that writer's value: the page shows what is stored, before the box that tells of it.
  const FrontPageFields saved = SplitFrontPageFields(result.written);
  for (int f : untouched) {
    if (BoxChanged(stored_[f], saved[f])) SetBoxText(boxes_(f), saved[f]);
  }
  for (int f : kept) SetBoxText(boxes_(f), saved[f]);
  Shown(code_, saved, file_);
  // A box left as the file holds it, and nothing else changed in the file (the page's own
  // marks rewritten as they stood): the user is told that nothing was saved.
  std::string told = "Memorizzazione effettuata";
  if (!note.empty()) {
    told = result.unchanged ? "Nel frontespizio della certificazione " + std::to_string(code_) +
                                  " non e' stato memorizzato nulla: " + note
                            : told + ", ma " + note;
  }
  platform::MsgBox(platform::Cp1252ToUtf8(told));
  return true;
}

bool FrontPageEditing::MayLeave(bool* declined) const {
  const bool edited = code_ > 0 && shown_.Edited(boxes_);
  bool saved = false;
  const bool leave = shell::style::MayLeaveEdits(edited, "Il frontespizio", [this, &saved] {
    saved = true;
    return save_();
  });
  if (declined != nullptr) *declined = edited && leave && !saved;
  return leave;
}

void FrontPageEditing::QueryUnload(bool& cancel, platform::UnloadMode mode) const {
  if (mode == platform::UnloadMode::CloseBox && !MayLeave()) cancel = true;
}

std::optional<int> FrontPageEditing::PickSet() const {
  const std::string before = Context().currentCuCode;
  if (!shell::PickCuIntoCurrent()) return std::nullopt;
  const std::optional<int> picked = CurrentCuCode();
  if (!picked) return std::nullopt;
  if (*picked == code_) {
    if (code_ > 0 && shown_.Edited(boxes_)) return std::nullopt;  // the same set: the typing stays on it
  } else if (!MayLeave()) {
    // A save under Yes makes the set shown the current one again; the pick then takes over.
    Context().currentCuCode = before;
    return std::nullopt;
  }
  SetCurrentCuCode(*picked);
  return picked;
}

}  // namespace ui

}  // namespace frontpage
