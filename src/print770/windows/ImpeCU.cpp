/*
 * Shows one set's commitment-to-file data in seven locked boxes and prints what the boxes hold.
 * The constructor lays out the controls and binds their events; the load then sets the context,
 * reads the sheet through sheet_ and fills the boxes. Printing takes its text back from the boxes
 * rather than from sheet_, so the conversion from code page 1252 to UTF-8 made at the load is
 * reversed there. A finished print unloads the window, while a failed one leaves it open for
 * another try.
 */
#include "print770/windows/ImpeCU.h"

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "print770/windows/load_read.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"

namespace print770 {
namespace {
constexpr platform::Color kDarkGrey = platform::Rgb(64, 64, 64);
constexpr platform::Color kTeal = platform::Rgb(0, 128, 128);
constexpr platform::Color kDarkBlue = platform::Rgb(0, 0, 128);
constexpr const char* kTitle = "Impegno alla presentazione telematica";

// The sheet of the set the hand-over file names.
std::optional<CommitmentSheet> ReadNamedSheet(std::string* message) {
  // Both steps report through the same message, so a set that is not named stops here with its own
  // reason and no sheet is looked for.
  const std::optional<int> code = HandOverCuCode(message);
  if (!code) return std::nullopt;
  return LoadCommitmentSheet(*code, message);
}
}  // namespace

platform::Label& ImpeCU::AddLabel(platform::Container* in, const std::string& caption, int left, int top, int width) {
  // Each label is held by pointer, so the reference returned here stays good when a later
  // push_back makes the vector move its elements.
  labels_.push_back(std::make_unique<platform::Label>(in));
  platform::Label& label = *labels_.back();
  label.SetCaption(caption);
  label.Move(left, top, width, 390);
  label.SetFont({"Tahoma", 12});
  label.SetForeColor(kDarkBlue);
  return label;
}

ImpeCU::ImpeCU() : sheet_(ReadNamedSheet) {
  SetCaption(kTitle);
  SetClientSize(7965, 6210);
  SetStartPosition(platform::StartPosition::SystemDefault);

  struct FrameSpec {
    platform::Frame* frame;
    const char* caption;
    int top, height;
  };
  for (const FrameSpec& f : {FrameSpec{&Frame1, "Dati intermediario", 240, 1815},
                             FrameSpec{&Frame2, "Dati contribuente", 2160, 1815},
                             FrameSpec{&Frame3, "Dati Impegno", 4080, 2055}}) {
    f.frame->Move(240, f.top, 7695, f.height);
    f.frame->SetCaption(f.caption);
    f.frame->SetFont({"Tahoma", 12});
    f.frame->SetForeColor(kTeal);
  }
  struct BoxSpec {
    int index;
    platform::Frame* frame;
    const char* label;
    int labelLeft, labelTop, labelWidth, left, top, width;
  };
  // Positions count from the frame's own corner: box 7, at 1320 in Frame3 whose top is 4080, lies
  // 5400 down the window. Box 6 has no label and continues box 5 on the same row, starting where
  // that one ends (2640 + 480 = 3120). The index is also the box's place in CommitmentSheet, whose
  // slot 0 stays unused.
  const BoxSpec boxes[] = {
      {1, &Frame1, "Cognome e Nome / Denominazione", 240, 480, 4000, 4320, 480, 3000},
      {2, &Frame1, "Codice Fiscale", 240, 1080, 4000, 4320, 1080, 3000},
      {3, &Frame2, "Cognome e Nome / Denominazione", 240, 480, 4000, 4320, 480, 3000},
      {4, &Frame2, "Codice Fiscale", 240, 1080, 4000, 4320, 1080, 3000},
      {5, &Frame3, "Tipo impegno", 240, 360, 2300, 2640, 360, 480},
      {6, &Frame3, "", 0, 0, 0, 3120, 360, 4200},
      {7, &Frame3, "Data dell'impegno", 240, 1320, 2300, 2640, 1320, 2040},
  };
  for (const BoxSpec& b : boxes) {
    if (*b.label) AddLabel(b.frame, b.label, b.labelLeft, b.labelTop, b.labelWidth);
    platform::TextBox& box = Tx.Load(b.index, b.frame);
    box.Move(b.left, b.top, b.width, 390);
    box.SetFont({"Consolas", 11.25});
    box.SetForeColor(kDarkGrey);
    box.SetLocked(true);
  }
  Command1.Move(5280, 960, 855, 855);
  Command1.SetPicture(platform::StandardPicture::Print);
  Command1.SetToolTipText("Stampa l'impegno");
  esci.Move(6480, 960, 855, 855);
  esci.SetPicture(platform::StandardPicture::Exit);
  esci.SetToolTipText("Torna al Menu' principale");

  // Entering a box rewrites its text without the outer blanks, and since Print reads the boxes,
  // the trimmed text is what gets printed.
  Tx.GotFocus = [this](int index) {
    platform::TextBox& box = Tx(index);
    box.SetText(std::string(recordfiles::TrimBoth(box.Text())));
    box.SelectAll();
  };
  Tx.KeyDown = [this](int index, int& keyCode, int) { KeyInBox(index, keyCode); };
  Command1.Click = [this] { Print(); };
  esci.Click = [this] { Unload(); };
}

void ImpeCU::OnLoad() {
  PrepareContext(false);
  for (int i = 1; i <= 7; ++i) Tx(i).SetText("");
  // On a refusal ReadAtLoad has already told the user and unloaded the window, so nothing here may
  // touch the boxes or the sheet's value afterwards.
  if (!ReadAtLoad(*this, sheet_, kTitle)) return;
  // A sheet read with a warning (the intermediary's name left empty) says it once.
  if (!sheet_.message().empty()) platform::MsgBox(sheet_.message(), platform::kOkOnly | platform::kIconExclamation, kTitle);
  const CommitmentSheet& sheet = *sheet_.value();
  for (int i = 1; i <= 7; ++i) Tx(i).SetText(platform::Cp1252ToUtf8(sheet.box[static_cast<std::size_t>(i)]));
}

void ImpeCU::KeyInBox(int index, int& keyCode) {
  switch (keyCode) {
    case platform::kKeyEscape:
      recordfiles::CloseAllChannels();
      Unload();
      break;
    case platform::kKeyReturn:
      // Return goes round the boxes, from 7 back to 1, whereas the up key stops at box 1.
      Tx(index >= 7 ? 1 : index + 1).SetFocus();
      break;
    case platform::kKeyUp:
      if (index > 1) Tx(index - 1).SetFocus();
      break;
    default:
      break;
  }
}

void ImpeCU::Print() {
  // The window is open only on a sheet its load read: the boxes show it.
  if (!sheet_.value()) return;
  CommitmentSheet sheet;
  for (int i = 1; i <= 7; ++i) sheet.box[static_cast<std::size_t>(i)] = platform::Utf8ToCp1252(Tx(i).Text());
  const PrintOutcome outcome = PrintCommitmentSheet(sheet);
  if (!outcome.done) {
    ShowPrintStopped(outcome, kTitle);
    return;
  }
  std::string error;
  // The document is already complete at this point, so a failure to open it is only reported and
  // the window closes as after any finished print.
  if (!OpenDocument(outcome.document, &error)) {
    platform::MsgBox(DocumentNotOpenedMessage(outcome.document, error),
                     platform::kOkOnly | platform::kIconExclamation, kTitle);
  }
  Unload();
}

bool OpenImpeCU() { return ShowWhenLoaded<ImpeCU>(); }

}  // namespace print770
