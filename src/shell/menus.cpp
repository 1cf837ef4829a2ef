/*
 * Holds the button tables of the three section menus and carries out their clicks. Choosing a set
 * publishes its front page in the shared areas and then writes the hand-over file, through which
 * the sibling programs learn the set. A task button first passes its guard, then starts a sibling,
 * opens a registered window or runs the payroll import.
 */
#include "shell/menus.h"

#include <array>
#include <optional>

#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/numbers.h"
#include "recordfiles/sharedareas.h"
#include "shell/archives.h"
#include "shell/handover.h"
#include "shell/pick.h"
#include "shell/registry.h"
#include "shell/startup.h"

using namespace recordfiles;

namespace shell {

namespace {

using A = MenuAction;
using G = MenuGuard;

// Control numbers do not follow the grid: control 3 stands at row 1, column 2 and control 2 beside
// it at column 3. The array size must match the rows written here, because a missing row would
// become a zeroed button without caption at row 0. The payroll row has no target, as
// RunPayrollImport picks the program itself.
constexpr std::array<MenuButton, 15> kMendipButtons{{
    {1, "Dati anagrafici generali", A::Window, "anagrafica1", G::Cu, 1, 1},
    {3, "Dati fiscali", A::Sibling, "sib17", G::Cu, 1, 2},
    {2, "Dati familiari a carico", A::Sibling, "sib15", G::Cu, 1, 3},
    {8, "Dati rapporto di lavoro/Bonus Vardo", A::Sibling, "sib28", G::Cu, 2, 1},
    {4, "Assistenza Fiscale", A::Sibling, "sib03", G::Cu, 2, 2},
    {6, "Dati previdenziali INPS\\INAL", A::Sibling, "sib26", G::Cu, 2, 3},
    {7, "Dati previdenziali Co.Co.Co", A::Sibling, "sib25", G::Cu, 3, 1},
    {5, "Dati del TFR", A::Sibling, "sib32", G::Cu, 3, 2},
    {9, "Annotazioni supplementari", A::Sibling, "sib02", G::Cu, 3, 3},
    {12, "Preleva da Procedure Paghe", A::PayrollImport, "", G::Cu, 4, 1},
    {15, "Stampa Laser CU Ordinaria", A::Sibling, "sib21", G::Cu, 4, 2},
    {16, "Stampa Laser CU Sintetica Lavoratori", A::Sibling, "sib30", G::Cu, 4, 3},
    {13, "Tabulato Controllo Certificazione", A::Sibling, "sib10", G::Cu, 5, 1},
    {14, "Distinta Certificazione Dipendenti", A::Sibling, "sib12", G::Cu, 5, 2},
    {17, "Telematico CU Lavoro Dipendente", A::Window, "createl", G::Cu, 5, 3},
}};

// Seven buttons in a grid of 2 columns by 4 rows, so row 4, column 2 stays empty.
constexpr std::array<MenuButton, 7> kMenlapButtons{{
    {1, "Dati anagrafici generali", A::Sibling, "sib01", G::Cu, 1, 1},
    {3, "Dati fiscali", A::Sibling, "sib16", G::Cu, 1, 2},
    {12, "Preleva da Contabilita' Zerbo", A::Sibling, "sib22", G::Cu, 2, 1},
    {8, "Tabulato Controllo Certificazione", A::Sibling, "sib09", G::Cu, 2, 2},
    {6, "Distinta Certificazioni", A::Sibling, "sib11", G::Cu, 3, 1},
    {2, "Stampa Certificazione", A::Sibling, "sib19", G::Cu, 3, 2},
    {4, "Telematico Lavoro Autonomo", A::Sibling, "sib04", G::Cu, 4, 1},
}};

// The Declaration guard makes the same test as Cu and differs only in its message. The two rows
// with guard None work without a chosen set.
constexpr std::array<MenuButton, 12> kMen770Buttons{{
    {1, "Frontespizio", A::Sibling, "sib05", G::Declaration, 1, 1},
    {3, "Ritenute prospetti ST/SV", A::Sibling, "sib29", G::Cu, 1, 2},
    {2, "Prospetto SX", A::Sibling, "sib27", G::Cu, 1, 3},
    {8, "Dati quadratura dichiarazione", A::Sibling, "sib06", G::Cu, 2, 1},
    {4, "Stampa modello 770", A::Window, "laser770", G::Cu, 2, 2},
    {6, "Creazione telematico 770", A::Sibling, "sib31", G::Cu, 2, 3},
    {7, "Verifica file telematico", A::Sibling, "sib08", G::Cu, 3, 1},
    {5, "Blocca/Sblocca dichiarazione", A::Sibling, "sib07", G::Cu, 3, 2},
    {9, "Elenco Sostituti", A::Sibling, "sib13", G::None, 3, 3},
    {12, "Stampa impegno trasmissione", A::Window, "ImpeCU", G::Cu, 4, 1},
    {15, "Creazione indici dichiarazioni", A::Sibling, "sib18", G::None, 4, 2},
    {16, "Elimina dichiarazione", A::Sibling, "sib14", G::Cu, 4, 3},
}};

}  // namespace

// The columns and rows given here, 3 and 5, equal the highest places used in the button table; a
// button added beyond them needs both changed. The span only views the table, which is static and
// so outlives each use.
const SectionMenuLayout kMendip{"mendip", "Menù dipendente CU", 15645, 6405, 3, 5, true, kMendipButtons};
const SectionMenuLayout kMenlap{"menlap", "Menù CU Lavoro Autonomo", 7905, 6150, 2, 4, false, kMenlapButtons};
const SectionMenuLayout kMen770{"men770", "Menù Modello 770", 15645, 6405, 3, 4, true, kMen770Buttons};

bool SetGuardPasses(std::string_view codeBox) { return recordfiles::TextToNumber(codeBox) != 0; }

std::string_view GuardMessage(MenuGuard guard) {
  return guard == MenuGuard::Declaration ? "Devi prima selezionare la dichiarazione su cui lavorare"
                                         : "Devi prima selezionare la CU su cui lavorare";
}

// Both names are fitted to their full field width, so the box text keeps its 24 + 1 + 24 = 49
// characters even for short names.
std::string MenuAgentBox(std::string_view record) {
  return FitField(FrontPageField(record, 5), FrontPageFieldWidth(5)) + " " +
         FitField(FrontPageField(record, 6), FrontPageFieldWidth(6));
}

// Unlike the box text, the names lose their padding here. An empty record gives a single blank,
// not an empty string.
std::string MenuAgentName(std::string_view record) {
  return std::string(TrimBoth(FrontPageField(record, 5))) + " " + std::string(TrimBoth(FrontPageField(record, 6)));
}

std::optional<MenuCuChoice> ChooseMenuCu() {
  PickCu();
  const std::optional<int> number = recordfiles::ParseCuCode(PickedCuCode());
  // A cancelled pick ends here, since PickedCuCode is then empty and names no set. The current
  // code, the agent's name and the front-page fields have not been touched yet.
  if (!number) return std::nullopt;
  // A set that cannot be handed over is not chosen: what the pick changed is put back.
  const std::string previousCode = Context().currentCuCode;
  const std::string previousAgent = Context().agentName;
  const auto previousFields = Record().fieldValues;
  recordfiles::SetCurrentCuCode(*number);
  // Read back after SetCurrentCuCode, so that the hand-over file and the returned choice carry the
  // same text as the shared context.
  const std::string code = Context().currentCuCode;
  SetChannel(1, recordfiles::CuArchivePath(recordfiles::kFrontPageFile, *number),
             recordfiles::kFrontPageFile.recordLength);
  std::string record;
  if (OpenChannelForRead()) {
    Channels().currentRecord = 1;
    if (ReadRecord()) record = Channels().readBuffer[1];
  }
  recordfiles::PublishFrontPageFields(SplitFrontPageFields(record));
  Context().agentName = MenuAgentName(record);
  CloseChannel(1);
  // The write comes last because it decides whether the choice stands. On failure the old file is
  // still in place, so restoring the three saved values brings the shared areas back to the set
  // chosen before.
  if (!WriteHandOver(code)) {
    Context().currentCuCode = previousCode;
    Context().agentName = previousAgent;
    Record().fieldValues = previousFields;
    return std::nullopt;
  }
  return MenuCuChoice{code, MenuAgentBox(record)};
}

void RunPayrollImport(std::string_view code) {
  // The source is read afresh from the set's front page: the shared fields may hold
  // another record by now (an employee page or a telematic build splits into them).
  std::string source;
  // A code that names no set leaves the path and the source empty, and then nothing is started.
  const std::optional<int> number = recordfiles::ParseCuCode(code);
  const std::string path = number ? recordfiles::CuArchivePath(recordfiles::kFrontPageFile, *number) : std::string();
  if (number && platform::FileExists(path)) {
    SetChannel(1, path, recordfiles::kFrontPageFile.recordLength);
    if (OpenChannelForRead()) {
      Channels().currentRecord = 1;
      // Copied into a string of its own, so the value no longer depends on the channel's buffer
      // once the channel is closed.
      if (ReadRecord()) source = std::string(FrontPageField(Channels().readBuffer[1], 24));
    }
    CloseChannel(1);
  }
  // The field is compared as it stands, without trimming. A missing file, a failed read or another
  // value ends the method without a box.
  if (source == "1") {
    platform::MsgBox("Prelivo dati da proceura Paghe & Contributi");
    StartSibling("sib24");
  } else if (source == "2") {
    platform::MsgBox("Prelivo dati da proceura Paghe Marittimi");
    StartSibling("sib23");
  }
}

// Two codes come in: the guard tests the text in the code box, while the payroll import uses the
// set that the last confirmed choice returned. With guard None the box is not looked at.
void RunMenuButton(const MenuButton& button, std::string_view codeBox, std::string_view menuCode) {
  if (button.guard != MenuGuard::None && !SetGuardPasses(codeBox)) {
    platform::MsgBox(std::string(GuardMessage(button.guard)));
    return;
  }
  switch (button.action) {
    case MenuAction::Sibling:
      StartSibling(button.target);
      break;
    case MenuAction::Window:
      // The result can be dropped, because OpenRegisteredWindow shows its own message for a name
      // that nobody registered.
      OpenRegisteredWindow(button.target);
      break;
    case MenuAction::PayrollImport:
      RunPayrollImport(menuCode);
      break;
  }
}

}  // namespace shell
