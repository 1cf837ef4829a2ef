#include "telematic/windows/createl.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontpage/frontpage_store.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"
#include "shell/registry.h"
#include "telematic/build.h"

using namespace recordfiles;

namespace telematic {
namespace {

using platform::Cp1252ToUtf8;
using platform::Rgb;
using platform::Utf8ToCp1252;

constexpr platform::Color kLightBlue = Rgb(204, 236, 255);
constexpr platform::Color kWhite = Rgb(255, 255, 255);

const char* const kKinds[] = {"N=Normale", "A=Annullamento", "S=Sostituzione", "T=Normale SINGOLA"};

const char* HelpText(int index) {
  switch (index) {
    case 0: return "Selezionare la CU dall'elenco con il pulsante Pagina avanti";
    case 1: return "Tipo fornitura";
    case 2: return "Protocollo 1 della CU da sostituire o annullare";
    case 3: return "Protocollo 2 della CU da sostituire o annullare";
    case 4: return "N.Record del Dipendente all'interno della C.U.";
    case 5: return "Unita' e percorso del file";
    case 6: return "Nome del file";
    case 7: return "Codice fiscale Intermediario";
    case 8: return "1=Dichiarazione predisposta dal Sostituto, 2=Da chi effettua l'invio";
    case 9: return "Data dell'Impegno formato : ggmmaaaa";
    case 10: return "Cellulare";
    case 11: return "Indirizzo email";
    default: return nullptr;
  }
}

// Box: its container, label, places (label left/top/width, box left/top/width) and length.
struct BoxPlace {
  int box;
  int frame;  // 2 Frame2, 1 Frame1, 4 Frame4
  const char* caption;
  int labelLeft, labelTop, labelWidth, boxLeft, boxTop, boxWidth, maxLength;
};
constexpr BoxPlace kPlaces[] = {
    {0, 2, "Certificazione", 240, 300, 1300, 1600, 240, 900, 60},
    {12, 2, "", 0, 0, 0, 3240, 240, 4200, 0},
    {1, 1, "", 0, 0, 0, 4800, 300, 600, 60},
    {2, 1, "1-Protocollo Identificativo della CU", 240, 840, 3600, 4800, 780, 2400, 17},
    {3, 1, "2-Protocollo assegnato alla CU", 240, 1320, 3600, 4800, 1260, 1200, 6},
    {4, 1, "Rk Archivio CU Lav.Dipendente", 240, 1800, 3600, 4800, 1740, 720, 3},
    {5, 1, "Unita' e percorso del file", 240, 2280, 3600, 4800, 2220, 4800, 0},
    {6, 1, "Nome del file telematico", 240, 2760, 3600, 4800, 2700, 2400, 0},
    {7, 4, "Cod.fiscale Intermediario", 120, 300, 2700, 2880, 240, 2400, 0},
    {8, 4, "Tipo Impegno", 5520, 300, 1500, 7080, 240, 480, 1},
    {9, 4, "Data Impegno", 5520, 780, 1500, 7080, 720, 1320, 8},
    {10, 4, "N.Cellulare Intermediario", 120, 780, 2700, 2880, 720, 2400, 0},
    {11, 4, "Email Intermediario", 120, 1260, 2700, 2880, 1200, 5520, 0},
};

}  // namespace

createl::createl() {
  SetCaption("Creazione Telematico CU");
  SetClientSize(10200, 9000);
  SetBorderStyle(platform::BorderStyle::FixedSingle);
  SetStartPosition(platform::StartPosition::CenterScreen);
  SetBackColor(kWhite);

  // Heading. The sentence and the year it ends with are one text, so that however the
  // font wraps it the year is read last.
  struct Heading {
    const char* text;
    int left, top, width, height;
    double size;
  } headings[] = {
      {"CERTIFICAZIONE", 240, 120, 3000, 400, 14},
      {"UNICA", 3240, 120, 1500, 400, 14},
      {"2019", 4800, 120, 1000, 400, 14},
      {"CERTIFICAZIONE DI CUI ALL'ART.4 COMMI 6-ter e 6-quater DEL D.P.R. 22 LUGLIO 1998, n.322, "
       "RELATIVA ALL'ANNO 2018",
       240, 540, 9720, 440, 8.25},
  };
  for (const Heading& h : headings) {
    platform::Label& label = AddLabel(this, h.text);
    label.Move(h.left, h.top, h.width, h.height);
    label.SetWordWrap(true);
    label.SetFont({"Tahoma", h.size, true});
  }

  Frame2.Move(120, 1000, 9960, 1320);
  Frame2.SetBackColor(kLightBlue);
  Frame1.Move(120, 2400, 9960, 5100);
  Frame4.Move(120, 3240, 9720, 1740);
  Frame4.SetBackColor(kLightBlue);
  Frame3.Move(120, 7560, 9960, 900);
  Frame3.SetCaption("Avvertenze");

  for (const BoxPlace& p : kPlaces) {
    platform::Container* in = p.frame == 2 ? static_cast<platform::Container*>(&Frame2)
                              : p.frame == 4 ? static_cast<platform::Container*>(&Frame4)
                                             : static_cast<platform::Container*>(&Frame1);
    platform::TextBox& box = Tx.Load(p.box, in);
    box.Move(p.boxLeft, p.boxTop, p.boxWidth, 330);
    if (p.maxLength > 0) box.SetMaxLength(p.maxLength);
    if (*p.caption) {
      AddLabel(in, p.caption).Move(p.labelLeft, p.labelTop, p.labelWidth, 300);
    }
  }
  Tx(12).SetLocked(true);
  Tx(0).SetLocked(true);  // the set comes from the pick only, as in the menus' code boxes
  Tx(1).SetLocked(true);  // follows the kind chosen in the list: what it shows is what runs

  AddLabel(&Frame1, "Tipo Fornitura ").Move(240, 360, 1500, 300);
  Combo1.Move(1800, 300, 2700, 330);

  Command4.Move(1000, 700, 480, 480);
  Command4.SetPicture(platform::StandardPicture::Forward);
  Command4.SetToolTipText("Pagina avanti");
  Command2.Move(3240, 700, 2600, 480);
  Command2.SetCaption("Elabora Telematico");
  Command2.SetToolTipText("Crea file telematico della CU");
  command3.Move(9240, 700, 480, 480);
  command3.SetPicture(platform::StandardPicture::Exit);
  command3.SetToolTipText("Torna al Menu' principale");

  platform::Label& notice = AddLabel(&Frame3, 
      "Il file viene scritto solo a elaborazione completata; un file con lo stesso nome viene "
      "sostituito solo dopo conferma. Il report di controllo viene scritto nella stessa cartella.");
  notice.SetWordWrap(true);
  notice.Move(120, 240, 9720, 600);

  Tx.GotFocus = [this](int index) { messaggi(index); };
  Combo1.Click = [this] { ChooseSupplyKind(); };
  Command4.Click = [this] { PickCertificationSet(); };
  Command2.Click = [this] { Build(); };
  command3.Click = [this] { Unload(); };
}

platform::Label& createl::AddLabel(platform::Container* in, const std::string& caption) {
  labels_.push_back(std::make_unique<platform::Label>(in));
  labels_.back()->SetCaption(caption);
  return *labels_.back();
}

void createl::OnLoad() {
  singleMode_ = 0;
  picked_ = false;
  reportSwitch_ = 1;
  extension_ = ".019";
  Frame1.SetVisible(false);
  Tx(7).SetEnabled(false);
  Tx(10).SetEnabled(false);
  Tx(11).SetEnabled(false);
  Tx(8).SetText("");
  Tx(9).SetText("");
  Tx(10).SetText(std::string(16, ' '));
  Tx(11).SetText("");
  Combo1.Clear();
  for (const char* kind : kKinds) Combo1.AddItem(kind);
  Combo1.SetText(kKinds[0]);
  Tx(1).SetText("N");
  ShowKindBoxes();
  CloseChannel(1);
  Messaggio("Selezionare la CU dall'elenco per continuare.");
}

void createl::Messaggio(const std::string& text) {
  StatusBar1.SetSimpleText(text);
  lastHelp_ = text;
}

void createl::messaggi(int index) {
  if (const char* text = HelpText(index)) Messaggio(text);
}

// Boxes 2 to 4 serve annulment, replacement and the single-employee run only.
void createl::ShowKindBoxes() {
  const std::string kind = Tx(1).Text();
  const bool on = kind == "A" || kind == "S" || singleMode_ == 1;
  for (int i = 2; i <= 4; ++i) Tx(i).SetEnabled(on);
}

void createl::ChooseSupplyKind() {
  Messaggio("Selezionare la tipologia di trasmissione della CU");
  const std::string item = Combo1.Text();
  std::string letter = item.substr(0, 1);
  // Kind T is a normal supply of one employee; any other choice ends single mode, so the
  // kind shown is always the kind that runs.
  singleMode_ = letter == "T" ? 1 : 0;
  if (letter == "T") letter = "N";
  Tx(1).SetText(letter);
  ShowKindBoxes();
}

void createl::PickCertificationSet() {
  ContextAreas& c = Context();
  const std::string year = YearFolder();
  c.workPath = year;
  const std::string previous = c.currentCuCode;
  shell::BuildCuPickList();
  shell::PickFromList();
  const std::optional<int> picked = recordfiles::ParseCuCode(shell::PickedCuCode());
  if (Answers().outcome != 0 || !picked) {
    c.currentCuCode = previous;
    return;
  }
  // A set whose front page is not read (another program holds it and the user cancelled
  // the wait, or it is gone or damaged) is not taken: the window keeps what it showed, and
  // the next pick reads it again.
  const std::optional<std::string> record = frontpage::ReadLiveFrontPage(*picked);
  if (!record) {
    c.currentCuCode = previous;
    c.workPath = year;
    Messaggio("La CU " + std::to_string(*picked) + " non e' stata letta: selezionarla di nuovo dall'elenco.");
    return;
  }
  recordfiles::SetCurrentCuCode(*picked);
  const std::string code = c.currentCuCode;
  c.workPath = year;
  picked_ = true;
  const FrontPageFields fields = SplitFrontPageFields(*record);

  // Without their padding blanks, so that a box the front page leaves empty takes typing
  // up to its length.
  auto field = [&fields](int number) { return std::string(TrimBoth(fields[number])); };
  Tx(12).SetText(Cp1252ToUtf8(field(5) + " " + field(6)));
  Tx(0).SetText(code);
  for (const auto& [box, number] : {std::pair{7, 20}, {8, 21}, {9, 22}, {10, 39}, {11, 41}}) {
    Tx(box).SetText(Cp1252ToUtf8(field(number)));
  }
  // The commitment to transmit is the intermediary's: without one it is not asked for.
  const bool intermediary = !field(20).empty() && field(20) != "0";
  Tx(8).SetEnabled(intermediary);
  Tx(9).SetEnabled(intermediary);
  Frame1.SetVisible(true);

  // The front page's type of communication (field 1) chooses the kind, in the list as in
  // box 1.
  const std::string& type = fields[1];
  const int item = type == "1" ? 1 : type == "2" ? 2 : type == "0" ? 0 : -1;
  if (item >= 0) {
    Combo1.SetListIndex(item);
    Combo1.SetText(kKinds[item]);
    singleMode_ = 0;
    Tx(1).SetText(item == 1 ? "A" : item == 2 ? "S" : "N");
  }
  ShowKindBoxes();
  Tx(6).SetText("TCU" + code + extension_);
  Messaggio("Selezionare la tipologia di trasmissione della CU");
  Tx(5).SetText(Cp1252ToUtf8(year + "\\dati\\"));
}

void createl::Build() {
  // The window works on the set picked in it, never on one chosen elsewhere.
  if (!picked_) {
    platform::MsgBox("Selezionare la CU dall'elenco per continuare.", platform::kOkOnly | platform::kIconCritical,
                     "Accesso");
    Command4.SetFocus();
    return;
  }
  BuildInputs in;
  for (int i = 0; i <= 12; ++i) in.box[static_cast<size_t>(i)] = Utf8ToCp1252(Tx(i).Text());
  in.singleMode = singleMode_ == 1;
  in.reportSwitch = reportSwitch_ == 1;
  const BuildResult result = BuildTelematicFile(in);
  if (!result.done) {
    // The Enter that closes the run's message must not start the run again: the focus
    // leaves the button for the kind of supply, the first thing to check.
    Combo1.SetFocus();
    return;
  }
  // A finished run starts the window afresh; the forms layer hands the new copy to the
  // modal show that is running, so windows do not nest.
  Unload();
  platform::FormInstance<createl>().Show(platform::ShowMode::Modal);
}

void OpenCreatel() { platform::FormInstance<createl>().Show(platform::ShowMode::Modal); }

void RegisterTelematicWindows() { shell::RegisterWindowOpener("createl", OpenCreatel); }

}  // namespace telematic
