#include "employee/windows/fiscal_window.h"

#include <algorithm>
#include <cmath>

#include <QApplication>

#include "employee/windows/page_boxes.h"
#include "employee/windows/page_style.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"
#include "shell/startup.h"

using namespace recordfiles;

namespace employee {

using platform::StandardPicture;

namespace {

constexpr int kMargin = 240;
constexpr int kBandHeight = 900;
constexpr int kGridTop = 1080;
constexpr int kStatusReserve = 480;  // the status bar and a little air above it
constexpr int kButton = 495;

// The width in twips of `text` on one line in the label's font.
int TextWidth(platform::Label& label, const std::string& text) {
  label.SetCaption(text);
  return label.Width();
}

// A label on the left of its box, ending a little before it: on one line, level with the
// box, when the caption fits; else wrapped at its blanks over as many lines as it needs,
// centred on the box.
void PlaceLabel(platform::Label& label, const char* caption, int left, int boxLeft, int boxTop, int maxHeight) {
  constexpr int kGap = 90;
  constexpr int kSlack = 45;  // the wrap of the label itself may need a little more room
  const std::string text = platform::Cp1252ToUtf8(caption);
  label.SetForeColor(kLabelTextColor);
  label.SetTransparent(true);
  label.SetAutoSize(true);
  const int room = boxLeft - kGap - left;
  const int line = TextWidth(label, "Ag") > 0 ? label.Height() : kBoxHeight;
  int lines = 1;
  std::string current;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string joined = current.empty() ? word : current + " " + word;
    if (!current.empty() && TextWidth(label, joined) > room - kSlack) {
      ++lines;
      current = word;
    } else {
      current = joined;
    }
    start = end + 1;
  }
  label.SetAutoSize(false);
  label.SetWordWrap(true);
  label.SetCaption(text);
  const int height = std::min(lines * line + 30, maxHeight);
  label.Move(left, boxTop + (kBoxHeight - height) / 2 + (lines == 1 ? 15 : 0), room, height);
}

}  // namespace

int BoxWidthForField(int characters) { return std::max(480, characters * 124 + 180); }

FiscalWindow::FiscalWindow(std::string_view caption, int width, int height, std::string_view back,
                           std::string_view next)
    : width_(width), height_(height) {
  StylePage(*this, caption, width, height);

  Shape1.SetShape(platform::ShapeKind::Rectangle);
  Shape1.SetFillColor(platform::kSystemButtonFace);
  Shape1.SetBorderColor(platform::Rgb(128, 128, 128));
  Shape1.Move(60, 60, width - 120, kBandHeight - 120);
  StyleButtonFrame(Shape2, width - 2820, 120, 2640, kBandHeight - 240);

  Label1.SetCaption("Dipendente");
  Label1.SetForeColor(kLabelTextColor);
  Label1.SetTransparent(true);
  Label1.SetAutoSize(true);
  Label1.Move(kMargin, 300);
  lista.Move(1680, 255, 3600, kBoxHeight);
  lista.SetFont(platform::Font{"Consolas", 11.25});
  StyleButton(recp, 5400, 255, kButton, 390, StandardPicture::Previous, "Record precedente");
  StyleButton(recs, 5940, 255, kButton, 390, StandardPicture::Next, "Record successivo");

  const int buttonsLeft = width - 2700;
  StyleButton(indietro, buttonsLeft, 200, kButton, kButton, StandardPicture::Back, back);
  StyleButton(conferma, buttonsLeft + 600, 200, kButton, kButton, StandardPicture::Save,
              "Memorizza il record modificato");
  StyleButton(esci, buttonsLeft + 1200, 200, kButton, kButton, StandardPicture::Exit, "Esci");
  StyleButton(avanti, buttonsLeft + 1800, 200, kButton, kButton, StandardPicture::Forward, next);
  indietro.SetVisible(!back.empty());
  avanti.SetVisible(!next.empty());
}

void FiscalWindow::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

void FiscalWindow::PlaceGrid(std::span<const GridCell> cells, int columns, int rows) {
  const int client = height_ - 90;
  const int pitch = std::min(960, (client - kGridTop - kStatusReserve) / std::max(rows, 1));
  const double columnWidth = static_cast<double>(width_ - 2 * kMargin) / columns;
  for (const GridCell& c : cells) {
    const int left = kMargin + static_cast<int>(std::lround(c.column * columnWidth));
    const int right = kMargin + static_cast<int>(std::lround((c.column + c.span) * columnWidth)) - 150;
    const int boxLeft = right - c.boxWidth;
    const int boxTop = kGridTop + c.row * pitch + (pitch - kBoxHeight) / 2;
    PlaceLabel(Labels.Load(c.box), c.caption, left, boxLeft, boxTop, pitch - 30);
    StyleBox(Tx.Load(c.box), boxLeft, boxTop, c.boxWidth);
  }
}

void FiscalWindow::DisableDataButtons() {
  for (platform::CommandButton* b : {&recp, &recs, &conferma}) b->SetEnabled(false);
  lista.SetEnabled(false);
}

FiscalRecordWindow::FiscalRecordWindow(std::string_view caption, bool captionWithAgent, int width, int height,
                                       std::string_view back, std::string_view next,
                                       std::span<const FiscalBox> boxes, bool saves)
    : FiscalWindow(caption, width, height, back, next),
      caption_(caption),
      captionWithAgent_(captionWithAgent),
      boxes_(boxes),
      saves_(saves) {
  Tx.GotFocus = [this](int index) {
    TrimAndSelectAll(Tx(index));
    messaggi(index);
  };
  Tx.KeyDown = [this](int index, int& keyCode, int) {
    const std::vector<int> loaded = Tx.Indices();
    if (loaded.empty()) return;
    const int first = loaded.front();
    const int last = loaded.back();
    switch (keyCode) {
      case platform::kKeyEscape:
        keyCode = 0;
        CloseAllChannels();
        Unload();
        return;
      case platform::kKeyF10:
        if (!saves_) return;
        keyCode = 0;
        SaveBoxes();
        return;
      case platform::kKeyReturn: {
        keyCode = 0;
        int n = index;
        do n = n >= last ? first : n + 1;
        while (!Tx.Exists(n));
        Tx(n).SetFocus();
        return;
      }
      case platform::kKeyUp: {
        keyCode = 0;
        int n = index;
        while (n > first && !Tx.Exists(--n)) {
        }
        if (Tx.Exists(n)) Tx(n).SetFocus();
        return;
      }
      default:
        return;
    }
  };
  Tx.KeyPress = [this](int index, int& keyAscii) {
    BoxInput input = BoxInput::kAny;
    for (const FiscalBox& b : boxes_)
      if (b.box == index) input = b.input;
    platform::TextBox& box = Tx(index);
    if (BoxTakesCharacter(input, platform::Utf8ToCp1252(box.Text()), box.SelStart(), box.SelLength(), keyAscii)) return;
    keyAscii = 0;
    QApplication::beep();
  };
  recp.Click = [this] {
    if (RecordSteppingOn(capacity_)) ShowRecord(PreviousEmployeeRecord(shownRecord_));
  };
  recs.Click = [this] {
    if (RecordSteppingOn(capacity_)) ShowRecord(NextEmployeeRecord(shownRecord_, capacity_));
  };
  if (saves_) {
    conferma.Click = [this] {
      ConfirmChange();
      if (Answers().confirmAnswer == platform::kAnswerYes) SaveBoxes();
    };
  } else {
    conferma.SetEnabled(false);
  }
  lista.SetEnabled(false);
  esci.Click = [this] { Unload(); };
}

void FiscalRecordWindow::messaggi(int index) {
  ShowPageHelp(StatusBar1, caption_ == kFiscalPage1Caption ? FiscalPage1Help(index) : nullptr);
}

void FiscalRecordWindow::OnLoad() {
  shownRecord_ = 1;
  SetCaption(captionWithAgent_ ? PageCaption(caption_) : caption_);
  for (const FiscalBox& b : boxes_) {
    platform::TextBox& box = Tx(b.box);
    box.SetMaxLength(EmployeeFieldWidth(b.field));
    box.SetLocked(!saves_);
  }
  if (!HasChosenCuSet()) {
    // No set chosen: no path is made of the code, and the page shows blank boxes only.
    for (int i : Tx.Indices()) Tx(i).SetEnabled(false);
    for (platform::CommandButton* b : {&recp, &recs, &conferma, &avanti}) b->SetEnabled(false);
    OnRecordShown();
    return;
  }
  shell::ReadDataDrive();  // channel 10 is closed again
  Context().workPath = EmployeeWorkPath();
  capacity_ = ReadEmployeeCapacity();
  recp.SetEnabled(RecordSteppingOn(capacity_));
  recs.SetEnabled(RecordSteppingOn(capacity_));
  OpenEmployeeFile();
  ShowRecord(1);
}

void FiscalRecordWindow::ShowRecord(long number) {
  shownRecord_ = number;
  ReadEmployeeCopy(number, copy_);
  shown_.clear();
  for (const FiscalBox& b : boxes_) {
    shown_[b.box] = copy_.fieldValues[static_cast<std::size_t>(b.field)];
    ShowInBox(Tx(b.box), shown_[b.box]);
  }
  OnRecordShown();
}

bool FiscalRecordWindow::SaveBoxes() {
  if (!saves_) return false;
  std::vector<FiscalEdit> edits;
  edits.reserve(boxes_.size());
  for (const FiscalBox& b : boxes_) edits.push_back({b, shown_[b.box], platform::Utf8ToCp1252(Tx(b.box).Text())});
  if (SaveFiscalEdits(shownRecord_, capacity_, edits, copy_) != FiscalSaveResult::kSaved) return false;
  // What is saved is what the boxes count as shown with from now on.
  for (const FiscalBox& b : boxes_) shown_[b.box] = copy_.fieldValues[static_cast<std::size_t>(b.field)];
  OnRecordShown();
  return true;
}

}  // namespace employee
