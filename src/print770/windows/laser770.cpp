/*
 * Lets the user pick the parts of the Modello 770 and prints them from the set read at the load.
 * The constructor builds the window and its three check boxes, the load ticks them all and reads
 * the set, and Print turns the ticks into a PrintChoice for Print770. A stopped run keeps the
 * window and its ticks; a finished one opens the document, gives any closing words in one box and
 * unloads. The registration of the three print windows' openers with the shell is here too.
 */
#include "print770/windows/laser770.h"

#include "platform/msgbox/msgbox.h"
#include "print770/windows/ImpeCU.h"
#include "print770/windows/load_read.h"
#include "print770/windows/vqsx.h"
#include "shell/registry.h"

namespace print770 {
namespace {
constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Color kTeal = 0x00808000u;
constexpr platform::Color kNavy = 0x00800000u;
constexpr const char* kTitle = "Stampa modello 770";

// The set the hand-over file names, with its front-page file's records.
std::optional<PrintSet> ReadNamedSet(std::string* message) {
  const std::optional<int> code = HandOverCuCode(message);
  if (!code) return std::nullopt;
  return LoadPrintSet(*code, message);
}
}  // namespace

laser770::laser770() : set_(ReadNamedSet) {
  SetCaption(kTitle);
  SetClientSize(9000, 8700);
  SetBorderStyle(platform::BorderStyle::FixedSingle);
  SetStartPosition(platform::StartPosition::CenterScreen);
  SetBackColor(kWhite);
  SetFont({"Tahoma", 12});

  Image2.Move(-120, 0, 2460, 2430);
  Image1.Move(2400, 720, 5280, 1350);
  Label1.Move(240, 2280, 2055, 1215);
  Label1.SetCaption("2019");
  Label1.SetFont({"Tahoma", 36, true});
  Label1.SetForeColor(kTeal);
  Label6.Move(3480, 3120, 2055, 615);
  Label6.SetCaption("Stampa");
  Label6.SetFont({"Tahoma", 21.75});
  Label6.SetForeColor(kNavy);
  Frame1.Move(1920, 3960, 5055, 3255);
  Frame1.SetBackColor(kWhite);
  struct Row {
    platform::Label* label;
    const char* caption;
    int top;
    int checkTop;
  };
  const Row rows[] = {{&Label2, "Frontespizio", 720, 600}, {&Label3, "Quadri ST/SV", 1560, 1440}, {&Label5, "Quadro SX", 2400, 2280}};
  int index = 1;
  // The order of the rows numbers the check boxes from 1, and Print reads them by those numbers: 1
  // front page, 2 quadri ST/SV, 3 quadro SX. Moving a row means changing Print as well.
  for (const Row& r : rows) {
    r.label->Move(1200, r.top, 2400, 400);
    r.label->SetCaption(r.caption);
    r.label->SetFont({"Tahoma", 14.25});
    r.label->SetForeColor(kNavy);
    r.label->SetTransparent(true);
    platform::CheckBox& box = Check.Load(index++, &Frame1);
    box.Move(4080, r.checkTop, 375, 375);
    box.SetBackColor(kWhite);
  }
  Command1.Move(3360, 7560, 855, 855);
  Command1.SetPicture(platform::StandardPicture::Print);
  Esci.Move(4800, 7560, 855, 855);
  Esci.SetPicture(platform::StandardPicture::Exit);
  Esci.SetToolTipText("Torna al Menu' principale");

  Command1.Click = [this] { Print(); };
  Esci.Click = [this] { Unload(); };
}

void laser770::OnLoad() {
  for (int i = 1; i <= 3; ++i) Check(i).SetValue(1);
  PrepareContext(true);
  // The result can be ignored because nothing follows: a refused read has already unloaded the
  // window.
  ReadAtLoad(*this, set_, kTitle);
}

void laser770::Print() {
  // The window is open only on a set its load read.
  const std::optional<PrintSet>& set = set_.value();
  if (!set) return;
  PrintChoice choice;
  choice.frontPage = Check(1).Value() == 1;
  choice.quadriStSv = Check(2).Value() == 1;
  choice.quadroSx = Check(3).Value() == 1;
  const PrintOutcome outcome = Print770(*set, choice);
  if (!outcome.done) {
    ShowPrintStopped(outcome, kTitle);
    return;
  }
  // The closing words: a document that could not be opened, and the payments whose mark
  // the run left as it was.
  std::string error;
  std::string closing;
  if (!OpenDocument(outcome.document, &error)) closing = DocumentNotOpenedMessage(outcome.document, error);
  // The line break goes in only when the opening failure came first, so a note on its own starts
  // the box without an empty line.
  if (!outcome.note.empty()) closing += (closing.empty() ? "" : "\n") + outcome.note;
  if (!closing.empty()) platform::MsgBox(closing, platform::kOkOnly | platform::kIconExclamation, kTitle);
  Unload();
}

bool OpenLaser770() { return ShowWhenLoaded<laser770>(); }

// The shell knows each window by the string given here, so a changed string must change wherever a
// window is asked for by name. The opener of "vqsx" prints at once instead of showing a window.
void RegisterPrint770Windows() {
  shell::RegisterWindowOpener("laser770", OpenLaser770);
  shell::RegisterWindowOpener("ImpeCU", OpenImpeCU);
  shell::RegisterWindowOpener("vqsx", OpenVqsx);
}

}  // namespace print770
