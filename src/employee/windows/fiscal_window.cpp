/*
 * Provides the shared frame, grid layout and record handling of the fiscal windows. FiscalWindow
 * draws the band and places labelled boxes; FiscalRecordWindow adds loading, stepping, editing and
 * saving of one record. A record is read into copy_, its texts go to shown_ and the boxes, and a
 * later comparison of boxes with shown_ tells whether anything was edited. Actions that replace
 * the record or close the page ask MayLeave first. The grid has to be placed before the load,
 * which looks the boxes up by number.
 */
#include "employee/windows/fiscal_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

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

// How many lines `text` takes in `room` twips when the label wraps it at its blanks, and
// the height of one line, in twips.
int WrappedLines(platform::Label& label, const std::string& text, int room, int& lineHeight) {
  const QFontMetrics fm(label.widget()->font());
  lineHeight = platform::PixelsToTwips(fm.lineSpacing());
  // The rectangle is far taller than a label needs, so only its width shapes the wrapping.
  const QRect r = fm.boundingRect(QRect(0, 0, platform::TwipsToPixels(room), 100000),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(text));
  // Rounds up to whole lines: a height of 31 with a spacing of 15 gives (31 + 14) / 15 = 3. An
  // empty text still counts as one line.
  return std::max(1, (r.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
}

}  // namespace

FiscalWindow::FiscalWindow(std::string_view caption, int width, int height, std::string_view back,
                           std::string_view next)
    : width_(width), height_(height) {
  StylePage(*this, caption, width, height);

  Shape1.SetShape(platform::ShapeKind::Rectangle);
  Shape1.SetFillColor(platform::kSystemButtonFace);
  Shape1.SetBorderColor(platform::Rgb(128, 128, 128));
  Shape1.Move(60, 60, width - 120, kBandHeight - 120);
  StyleButtonFrame(Shape2, width - 2820, 120, 2640, kBandHeight - 240);

  StyleLabel(Label1, kMargin, 300, "Dipendente");
  lista.Move(1680, 255, 3600, kBoxHeight);
  lista.SetFont(platform::Font{"Consolas", 11.25});
  StyleButton(recp, 5400, 255, kButton, 390, StandardPicture::Previous, "Record precedente");
  StyleButton(recs, 5940, 255, kButton, 390, StandardPicture::Next, "Record successivo");

  // The four buttons stand 600 twips apart, so the last one ends at width - 405, inside the
  // panel's right edge at width - 180.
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

// Works in two passes, because a row's height depends on the tallest label in it: the first loads
// and measures the labels, the second places labels and boxes once the row tops are known.
void FiscalWindow::PlaceGrid(std::span<const GridCell> cells, int columns, int rows, int leadWidth) {
  constexpr int kGap = 90;
  const int client = height_ - 90;
  // Shares the free height among the rows, up to 960 each. A height of 6870 with 5 rows gives
  // (6780 - 1080 - 480) / 5 = 1044, cut to 960; 6585 with 7 rows gives 705. Counting at least one
  // row avoids a division by zero and keeps back() valid below.
  const int basePitch = std::min(960, (client - kGridTop - kStatusReserve) / std::max(rows, 1));
  const int inner = width_ - 2 * kMargin;
  // Column x starts at: the lead column, when it has a width of its own, then equal columns.
  const auto at = [&](double x) {
    // On a width of 16725 with 4 columns, column 1 starts at 240 + 16245 / 4, rounded to 4301.
    if (leadWidth <= 0) return kMargin + static_cast<int>(std::lround(x * inner / columns));
    if (x <= 1) return kMargin + static_cast<int>(std::lround(x * leadWidth));
    // A lead width needs at least two columns, as the rest is shared among columns - 1.
    return kMargin + leadWidth + static_cast<int>(std::lround((x - 1) * (inner - leadWidth) / (columns - 1)));
  };
  struct Placed {
    int left, boxLeft, lines;
  };
  std::vector<Placed> placed;
  std::vector<int> rowHeight(static_cast<std::size_t>(std::max(rows, 1)), basePitch);
  int lineHeight = kBoxHeight;
  for (const GridCell& c : cells) {
    const int left = at(c.column);
    // The box is set against the right end of its span, 150 short of the next column: 4301 - 150 -
    // 1668 = 2483. The label gets what remains on its left.
    const int boxLeft = at(c.column + c.span) - 150 - c.boxWidth;
    platform::Label& label = Labels.Load(c.box);
    label.SetForeColor(kLabelTextColor);
    label.SetTransparent(true);
    const std::string text = platform::Cp1252ToUtf8(c.caption);
    const int lines = WrappedLines(label, text, boxLeft - kGap - left, lineHeight);
    label.SetCaption(text);
    placed.push_back({left, boxLeft, lines});
    // A row as tall as its tallest label needs, and never lower than the page gives it.
    auto& h = rowHeight[static_cast<std::size_t>(c.row)];
    h = std::max(h, lines * lineHeight + 90);
  }
  std::vector<int> rowTop(rowHeight.size(), kGridTop);
  for (std::size_t r = 1; r < rowTop.size(); ++r) rowTop[r] = rowTop[r - 1] + rowHeight[r - 1];
  // A page whose labels need more room than its height grows to hold them.
  const int needed = rowTop.back() + rowHeight.back() + kStatusReserve;
  if (needed > client) {
    // Keeps height_ 90 above the client height, the same relation that `client` was derived from.
    height_ = needed + 90;
    SetClientSize(width_, needed);
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const GridCell& c = cells[i];
    const Placed& p = placed[i];
    const auto row = static_cast<std::size_t>(c.row);
    const int boxTop = rowTop[row] + (rowHeight[row] - kBoxHeight) / 2;
    const int height = p.lines * lineHeight + 30;
    platform::Label& label = Labels(c.box);
    label.SetAutoSize(false);
    label.SetWordWrap(true);
    // Centres the label on its box, so one taller than the box starts above it. A single line is
    // lowered by 15 more.
    label.Move(p.left, boxTop + (kBoxHeight - height) / 2 + (p.lines == 1 ? 15 : 0), p.boxLeft - kGap - p.left, height);
    StyleBox(Tx.Load(c.box), p.boxLeft, boxTop, c.boxWidth);
  }
}

void FiscalWindow::OnQueryUnload(bool& cancel, platform::UnloadMode mode) {
  // The exit and page buttons call MayLeave before they unload, so asking for other modes too
  // would repeat the question.
  if (mode == platform::UnloadMode::CloseBox && !MayLeave()) cancel = true;
}

void FiscalWindow::DisableDataButtons() {
  for (platform::CommandButton* b : {&recp, &recs, &conferma}) b->SetEnabled(false);
  lista.SetEnabled(false);
}

FiscalRecordWindow::FiscalRecordWindow(std::string_view caption, bool captionWithAgent, int width, int height,
                                       std::string_view back, std::string_view next,
                                       std::span<const FiscalBox> boxes, bool saves, const char* (*help)(int box))
    : FiscalWindow(caption, width, height, back, next),
      caption_(caption),
      captionWithAgent_(captionWithAgent),
      boxes_(boxes),
      saves_(saves),
      help_(help) {
  // The F10 save goes straight to SaveBoxes, while the button asks first. A page that does not
  // save passes no function at all.
  WireBoxFocusAndKeys(Tx, *this, [this](int index) { messaggi(index); }, platform::kKeyF10,
                      saves_ ? std::function<void()>([this] { SaveBoxes(); }) : nullptr, [this] { return MayLeave(); });
  Tx.KeyPress = [this](int index, int& keyAscii) {
    BoxInput input = BoxInput::kAny;
    // A box that is not in the list keeps kAny.
    for (const FiscalBox& b : boxes_)
      if (b.box == index) input = b.input;
    platform::TextBox& box = Tx(index);
    // Code page 1252 has one byte per character, where UTF-8 takes two for an accented letter, so
    // the text's length counts characters.
    if (BoxTakesCharacter(input, platform::Utf8ToCp1252(box.Text()), box.SelStart(), box.SelLength(), keyAscii)) return;
    // Zero swallows the key, so the refused character does not reach the box.
    keyAscii = 0;
    QApplication::beep();
  };
  recp.Click = [this] {
    // Stepping is tested first, so no question appears when no step could follow.
    if (RecordSteppingOn(capacity_) && MayLeave()) ShowRecord(PreviousEmployeeRecord(shownRecord_));
  };
  recs.Click = [this] {
    if (RecordSteppingOn(capacity_) && MayLeave()) ShowRecord(NextEmployeeRecord(shownRecord_, capacity_));
  };
  if (saves_) {
    conferma.Click = [this] {
      ConfirmChange();
      // ConfirmChange leaves its answer in the shared Answers(), which has to be read before
      // another question replaces it.
      if (Answers().confirmAnswer == platform::kAnswerYes) SaveBoxes();
    };
  } else {
    conferma.SetEnabled(false);
  }
  lista.SetEnabled(false);
  esci.Click = [this] {
    if (MayLeave()) Unload();
  };
}

bool FiscalRecordWindow::MayLeave() {
  if (!saves_) return true;
  return MayLeaveEmployeeRecord(shell::style::BoxesEdited(Tx, shown_), shownRecord_, copy_.fieldValues[2], copy_.fieldValues[3],
                                [this] { return SaveBoxes(); });
}

void FiscalRecordWindow::messaggi(int index) {
  ShowHelp(StatusBar1, help_ != nullptr ? help_(index) : nullptr);
}

// Sets up the boxes, then reads drive, path, capacity and employee file in that order before the
// first record is shown.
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
  TakeCapacity();
  OpenEmployeeFile();
  ShowRecord(1);
}

void FiscalRecordWindow::TakeCapacity() {
  capacity_ = ReadEmployeeCapacity();
  recp.SetEnabled(RecordSteppingOn(capacity_));
  recs.SetEnabled(RecordSteppingOn(capacity_));
}

// With a capacity of 50, record 60 causes a new read, while record 20 uses the value held. The
// result may still be below the record, so the caller has to handle a refusal.
int FiscalRecordWindow::CapacityFor(long record) {
  if (record < 1 || record > capacity_) {
    TakeCapacity();
    OnRecordShown();
  }
  return capacity_;
}

// Overwrites whatever is typed, so callers settle unsaved edits first. The number is not checked
// against the capacity here.
void FiscalRecordWindow::ShowRecord(long number) {
  shownRecord_ = number;
  ReadEmployeeCopy(number, copy_);
  shown_.clear();
  for (const FiscalBox& b : boxes_) {
    // This text is the baseline for detecting edits, so it has to be renewed together with the
    // box.
    shown_[b.box] = copy_.fieldValues[static_cast<std::size_t>(b.field)];
    ShowInBox(Tx(b.box), shown_[b.box]);
  }
  OnRecordShown();
}

std::string FiscalRecordWindow::BoxName(int box) const {
  if (!Labels.Exists(box)) return {};
  const std::string label = platform::Utf8ToCp1252(Labels(box).Caption());
  for (const SharedLabel& shared : sharedLabels_) {
    if (shared.box == box) return label + " (" + shared.apart + ")";
  }
  return label;
}

// Returns true only after a completed save, so MayLeave can hold the page when a save is refused.
bool FiscalRecordWindow::SaveBoxes() {
  if (!saves_) return false;
  std::vector<FiscalEdit> edits;
  edits.reserve(boxes_.size());
  // Pairs the text shown with the text now in the box, for all boxes and not just the edited ones.
  for (const FiscalBox& b : boxes_) edits.push_back({b, shown_[b.box], platform::Utf8ToCp1252(Tx(b.box).Text())});
  switch (SaveFiscalEdits(shownRecord_, CapacityFor(shownRecord_), edits, copy_, [this](int box) { return BoxName(box); })) {
    case FiscalSaveResult::kSaved: break;
    case FiscalSaveResult::kChanged: ShowRecord(shownRecord_); return false;  // as the file holds it now
    case FiscalSaveResult::kPastCapacity:  // the typing stays; the number boxes follow the new capacity
      TakeCapacity();
      OnRecordShown();
      return false;
    default: return false;
  }
  // What is saved is what the boxes count as shown with from now on.
  std::map<int, std::string> asSaved;
  // Takes the values from copy_, not from the typing, so the new baseline matches the record copy.
  for (const FiscalBox& b : boxes_) asSaved[b.box] = copy_.fieldValues[static_cast<std::size_t>(b.field)];
  ShowSavedRecord(Tx, shown_, asSaved, LeftBoxes(boxes_, copy_.leftFields));
  OnRecordShown();
  return true;
}

}  // namespace employee
