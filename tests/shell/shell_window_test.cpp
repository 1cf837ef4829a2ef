// The shell's windows driven headlessly: the main window and its menus, the pick dialog,
// creating a set, its archive table, the section menus with the hand-over file and the
// sibling programs, deleting the set, and the windows no menu opens.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <cstdlib>

#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "platform/paths/paths.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/short_lock_wait.h"
#include "shell/windows/DeleteCuForm.h"
#include "shell/archives.h"
#include "shell/windows/Selezionaditta.h"
#include "shell/windows/crearchivio.h"
#include "shell/windows/frmMain.h"
#include "shell/windows/gfront770.h"
#include "shell/windows/men770.h"
#include "shell/windows/mendip.h"
#include "shell/windows/menlap.h"
#include "shell/registry.h"
#include "shell/windows/scrol.h"
#include "shell/windows/scrol2.h"
#include "shell/windows/sosti770.h"
#include "shell/windows/standard.h"
#include "shell/windows/tabella.h"
#include "shell_fixture.h"
#include "shell/startup.h"
#include "support/held_lock.h"
#include "support/label_overlap.h"

using namespace recordfiles;

namespace shell {

namespace {

namespace t = platform::test;
using platform::FormInstance;
using platform::IsFormLoaded;
using platform::ShowMode;

class ShellWindowTest : public ShellTest {
 protected:
  void TearDown() override {
    t::ClearModalHandlers();
    platform::UnloadAllFormsExcept(nullptr);
    t::ProcessEvents();
    ShellTest::TearDown();
  }
  // Shows a form modeless for driving it; the test unloads it or TearDown does.
  template <class F>
  F& Open() {
    return t::ShowModeless<F>();
  }
  static std::string Name49(const std::string& a, const std::string& b) { return FitField(a, 24) + " " + FitField(b, 24); }
};

TEST_F(ShellWindowTest, MainWindowStartsUpAndOffersItsMenus) {
  Put("C:\\disco.ute", "C:        ");
  frmMain& main = Open<frmMain>();
  EXPECT_EQ(main.Caption(), "Certificazione Unica e Modello 770 Versione 2019");
  EXPECT_EQ(main.text1.Text(), "Versione 19.93");
  EXPECT_EQ(main.StatusBar1.SimpleText(), kMainStatusLine);
  EXPECT_EQ(Context().archiveExtension, ".018");
  EXPECT_EQ(Context().dataDrive, "C:");
  EXPECT_EQ(main.BackColor(), platform::Rgb(0, 128, 128));
  EXPECT_EQ(main.ClientWidth(), 9960);
  const struct {
    platform::MenuItem* item;
    const char* caption;
  } items[] = {{&main.archivi, "Creazione archivi"}, {&main.tabarchivi, "Tabella archivi"},
               {&main.frontespizio, "Frontespizio"},  {&main.dipendente, "Lavoro dipendente"},
               {&main.autonomo, "Lavoro autonomo"},   {&main.eli, "Elimina Certificazione"},
               {&main.esci, "Esci"},                  {&main.menu770, "Gestione Dichiarazione"}};
  for (const auto& i : items) EXPECT_EQ(i.item->Caption(), i.caption);
  EXPECT_EQ(main.CU.Caption(), "Certificazione Unica");
  EXPECT_EQ(main.mod770.Caption(), "Modello 770");

  // Each item opens its window modally; "indietro" brings the main window back as it was.
  struct Opened {
    platform::MenuItem* item;
    const char* caption;
  } opened[] = {{&main.archivi, "Creazioni Archivi CU/770"}, {&main.tabarchivi, "Tabella archivi"},
                {&main.dipendente, "Menù dipendente CU"},     {&main.autonomo, "Menù CU Lavoro Autonomo"},
                {&main.eli, "Elimina Certificazione"},        {&main.menu770, "Menù Modello 770"}};
  for (const auto& o : opened) {
    std::string caption;
    t::OnNextModal([&](platform::Form& f) {
      caption = f.Caption();
      f.Unload();
    });
    o.item->PerformClick();
    EXPECT_EQ(caption, o.caption);
    EXPECT_EQ(t::ModalDepth(), 0);
  }
  // Without the front-page module, its item says so.
  RegisterWindowOpener("bascu", {});
  main.frontespizio.PerformClick();
  EXPECT_EQ(Prompts().back(), "Funzione non disponibile in questa versione");

  t::OnNextModal([](platform::Form& f) { static_cast<crearchivio&>(f).indietro.PerformClick(); });
  main.archivi.PerformClick();
  EXPECT_TRUE(IsFormLoaded<frmMain>());
  EXPECT_FALSE(IsFormLoaded<crearchivio>());
  EXPECT_EQ(main.text1.Text(), "Versione 19.93");

  main.esci.PerformClick();
  t::ProcessEvents();
  EXPECT_FALSE(IsFormLoaded<frmMain>());
}


TEST_F(ShellWindowTest, PickDialogChoosesConfirmsAndCancels) {
  UseRealPickDialog();
  Put(Fcu(7), WholeSet("A", "B"));
  Put(Fcu(123), WholeSet("C", "D"));
  const std::string line123 = CuPickLine(123, FrontPage("C", "D"));

  t::OnNextModal([&](platform::Form& f) {
    auto& d = static_cast<scrol&>(f);
    EXPECT_EQ(d.Caption(), "Selezione ");
    EXPECT_EQ(d.List1.ListCount(), 2);
    EXPECT_EQ(d.List1.ListIndex(), -1);
    EXPECT_EQ(d.Text1.Text(), "");
    EXPECT_EQ(d.Command3.ToolTipText(), "Conferma e torna al menù");
    EXPECT_EQ(d.Command1.ToolTipText(), "Annulla");
    t::ClickButton(d.Command3);  // nothing chosen: asks, and stays open
    EXPECT_TRUE(d.IsLoaded());
    t::ChooseItem(d.List1, 1);
    EXPECT_EQ(d.Text1.Text(), line123);
    t::ClickButton(d.Command3);
  });
  EXPECT_TRUE(PickCuIntoCurrent());
  EXPECT_EQ(Context().currentCuCode, "123");
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Scegli un elemento oppure clicca Annulla"});

  // Annulla, the close box and Esc (in the list or the chosen-line box) all cancel; a
  // line chosen before leaves blanks.
  enum class Way { Annulla, CloseBox, EscInList, EscInBox };
  for (Way way : {Way::Annulla, Way::CloseBox, Way::EscInList, Way::EscInBox}) {
    t::OnNextModal([&](platform::Form& f) {
      auto& d = static_cast<scrol&>(f);
      t::ChooseItem(d.List1, 0);
      switch (way) {
        case Way::Annulla: t::ClickButton(d.Command1); break;
        case Way::CloseBox: t::ClickCloseBox(d); break;
        case Way::EscInList: t::PressKey(d.List1, platform::kKeyEscape); break;
        case Way::EscInBox: t::PressKey(d.Text1, platform::kKeyEscape); break;
      }
    });
    Answers().outcome = 0;
    EXPECT_FALSE(PickCuIntoCurrent()) << static_cast<int>(way);
    EXPECT_EQ(Answers().outcome, 1);
    EXPECT_EQ(Pick().pickedItem, std::string(53, ' '));
    EXPECT_EQ(Context().currentCuCode, "123");
    EXPECT_EQ(t::ModalDepth(), 0);
  }

  // An earlier pick does not carry over: confirming at once asks for a choice.
  boxes_->log.clear();
  t::OnNextModal([&](platform::Form& f) {
    auto& d = static_cast<scrol&>(f);
    t::ClickButton(d.Command3);
    t::ClickButton(d.Command1);
  });
  EXPECT_FALSE(PickCuIntoCurrent());
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Scegli un elemento oppure clicca Annulla"});
  EXPECT_EQ(t::ModalDepth(), 0);
}

TEST_F(ShellWindowTest, FilteredPickDialogFiltersByDescription) {
  Pick().pickCount = 3;
  Pick().pickList[1] = "0001 ROSSI MARIO";
  Pick().pickList[2] = "0002 rossini";
  Pick().pickList[3] = "0003 BIANCHI";
  scrol2& d = Open<scrol2>();
  EXPECT_EQ(d.List1.ListCount(), 3);
  EXPECT_EQ(d.Label3.Caption(), "Filtra per descrizione");
  d.Text2.SetText("Ross");
  t::ClickButton(d.Command2);
  ASSERT_EQ(d.List1.ListCount(), 2);
  EXPECT_EQ(d.List1.List(1), "0002 rossini");
  t::ChooseItem(d.List1, 1);
  EXPECT_EQ(Pick().pickedItem, "0002 rossini");
  d.Text2.SetText("");
  t::ClickButton(d.Command2);
  EXPECT_EQ(d.List1.ListCount(), 0);
  EXPECT_EQ(Prompts(), std::vector<std::string>{
                           "Devi inserire la descrizione, o parte di essa, per poter effettuare la ricerca"});
}

TEST_F(ShellWindowTest, CreationWindowProposesCreatesAndMovesBetweenBoxes) {
  crearchivio& w = Open<crearchivio>();
  ASSERT_EQ(w.Combo1.ListCount(), 3);
  EXPECT_EQ(w.Combo1.List(2), "3=Lavoro dip.+auton.");
  Put(Fcu(1), "");
  t::ClickButton(w.Command2);
  const char* proposed[] = {"", "2", "3", "50", "50", "100"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(w.Tx(i).Text(), proposed[i]) << i;
  EXPECT_EQ(w.Combo1.ListIndex(), 2);  // the list shows the proposed type
  EXPECT_EQ(Context().currentCuCode, "");

  w.Tx(1).SetText("7");
  t::ChooseItem(w.Combo1, 1);
  EXPECT_EQ(w.Tx(2).Text(), "2");
  t::ClickButton(w.Command3);
  EXPECT_EQ(Get(Fcu(7)), "$" + std::string(1199, ' ') + "$250  50  100 ");
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Archivi correttamente creati"});
  EXPECT_EQ(Context().currentCuCode, "7");
  EXPECT_EQ(t::FocusedControl(), &w.Tx(1));  // a second Enter does not create again

  // With the code of a set that exists, leaving does not offer to create it: it says that the
  // values typed stay unsaved and asks whether to leave; No stays with them.
  const std::string question =
      "La certificazione 7 esiste gi\xC3\xA0: tipologia e dimensioni scritte qui non vengono memorizzate "
      "(si cambiano in Tabella archivi). Uscire?";
  w.Tx(3).SetText("60");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerNo};
  t::ClickButton(w.Command4);
  t::ProcessEvents();
  EXPECT_EQ(Prompts(), std::vector<std::string>{question});
  ASSERT_TRUE(IsFormLoaded<crearchivio>());
  EXPECT_EQ(w.Tx(3).Text(), "60");
  EXPECT_EQ(Get(Fcu(7)), "$" + std::string(1199, ' ') + "$250  50  100 ");
  w.Tx(3).SetText("50");
  // A damaged front page at the code is no set to change elsewhere: the question is the
  // creation's, whose Yes says what is wrong and stays.
  Put(Fcu(9), "");
  w.Tx(1).SetText("9");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes, platform::kAnswerOk};
  t::PressKey(w.Tx(1), platform::kKeyEscape);
  t::ProcessEvents();
  ASSERT_EQ(Prompts().size(), 2u);
  EXPECT_EQ(Prompts()[0], "La certificazione 9 non \xC3\xA8 stata creata: crearla ora?");
  EXPECT_EQ(Prompts()[1], platform::Cp1252ToUtf8(recordfiles::DamagedFrontPageMessage(9)));
  ASSERT_TRUE(IsFormLoaded<crearchivio>());
  EXPECT_EQ(Get(Fcu(9)), "");
  w.Tx(1).SetText("7");

  // The list of the sets in use takes nothing from the choice.
  Context().currentCuCode = "1";
  picks_->answers = {1};
  t::ClickButton(w.Command1);
  ASSERT_EQ(picks_->offered.size(), 1u);
  EXPECT_EQ(picks_->offered[0], (std::vector<std::string>{CuPickLine(7, "$" + std::string(1199, ' '))}));
  EXPECT_EQ(Context().currentCuCode, "1");

  // Enter moves on (from the last box back to the first), Up moves back (not past the first).
  const struct {
    int from;
    int key;
    int to;
  } moves[] = {{1, platform::kKeyReturn, 2}, {5, platform::kKeyReturn, 1}, {1, platform::kKeyUp, 1},
               {4, platform::kKeyUp, 3},     {3, 65, 3}};
  for (const auto& m : moves) {
    t::PressKey(w.Tx(m.from), m.key);
    EXPECT_EQ(t::FocusedControl(), &w.Tx(m.to)) << m.from << " " << m.key;
  }
  // A box that takes the focus loses its blanks, shows its help, and holds its width.
  w.Tx(4).SetText("  7 ");
  t::PressKey(w.Tx(3), platform::kKeyReturn);
  EXPECT_EQ(w.Tx(4).Text(), "7");
  EXPECT_EQ(w.StatusBar1.SimpleText(), " Certificazione di lavoro autonomo");
  t::TypeInto(w.Tx(2), "12");
  EXPECT_EQ(w.Tx(2).Text(), "1");
  t::TypeInto(w.Tx(3), "123456");
  EXPECT_EQ(w.Tx(3).Text(), "1234");

  // Esc with values changed since the creation asks first; without a code the question
  // names none, and No leaves creating nothing.
  SetChannel(4, Fcu(7), 1200);
  ASSERT_TRUE(OpenChannel());
  w.Tx(1).SetText("");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerNo};
  t::PressKey(w.Tx(1), platform::kKeyEscape);
  t::ProcessEvents();
  EXPECT_EQ(Prompts(), std::vector<std::string>{"La certificazione non \xC3\xA8 stata creata: crearla ora?"});
  EXPECT_FALSE(IsFormLoaded<crearchivio>());
  EXPECT_FALSE(IsChannelOpen(4));

  // Yes to that question leaves, the set as it was.
  crearchivio& again = Open<crearchivio>();
  again.Tx(1).SetText("7");
  again.Tx(4).SetText("60");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  t::ClickCloseBox(again);
  t::ProcessEvents();
  EXPECT_EQ(Prompts(), std::vector<std::string>{question});
  EXPECT_FALSE(IsFormLoaded<crearchivio>());
  EXPECT_EQ(Get(Fcu(7)), "$" + std::string(1199, ' ') + "$250  50  100 ");
}

// The type takes 1, 2 or 3: anything else is refused, naming the box, before anything is
// asked or written, and the type box takes the focus.
TEST_F(ShellWindowTest, TheSetTypeTakesOneTwoOrThree) {
  auto message = [](const char* box) {
    return std::string("Tipologia non valida in \"") + box + "\": indicare 1, 2 o 3. Nulla e' stato memorizzato.";
  };
  const char* refused[] = {"", "0", "4", "a", "\xc3\xa8"};  // the last one an "è"
  {
    crearchivio& w = Open<crearchivio>();
    for (const char* typed : refused) {
      SCOPED_TRACE(typed);
      boxes_->log.clear();
      w.Tx(1).SetText("7");
      w.Tx(2).SetText(typed);
      for (int i = 3; i <= 5; ++i) w.Tx(i).SetText("50");
      t::ClickButton(w.Command3);
      EXPECT_EQ(Prompts(), std::vector<std::string>{message("Tipologia Certificazione")});
      EXPECT_FALSE(Exists(Fcu(7)));
      EXPECT_FALSE(Exists(Archive("DCU", 7)));
      EXPECT_EQ(t::FocusedControl(), &w.Tx(2));
    }
    // Si to creating on the way out meets the same refusal: the window stays with the values.
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes};
    t::ClickButton(w.Command4);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"La certificazione 7 non \xC3\xA8 stata creata: crearla ora?",
                                                   message("Tipologia Certificazione")}));
    EXPECT_TRUE(IsFormLoaded<crearchivio>());
    EXPECT_EQ(w.Tx(2).Text(), refused[std::size(refused) - 1]);
    EXPECT_FALSE(Exists(Fcu(7)));
    boxes_->log.clear();
    w.Tx(2).SetText("1");
    t::ClickButton(w.Command3);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Archivi correttamente creati"});
    EXPECT_EQ(Get(Fcu(7)).substr(1200), "$150  50  50  ");
    w.Unload();
    t::ProcessEvents();
  }
  Context().currentCuCode = "7";
  tabella& w = Open<tabella>();
  for (const char* typed : refused) {
    SCOPED_TRACE(typed);
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes};
    w.Tx(1).SetText(typed);
    t::ClickButton(w.conferma);
    EXPECT_EQ(Prompts(), std::vector<std::string>{message("Tipologia")});
    EXPECT_EQ(Get(Fcu(7)).substr(1200), "$150  50  50  ");
    EXPECT_EQ(t::FocusedControl(), &w.Tx(1));
  }
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  w.Tx(1).SetText("2");
  t::ClickButton(w.conferma);
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$250  50  50  ");
}

// The sizes take 1 to 4 digits: anything else is refused, naming the box, before anything
// is asked or written, and the box takes the focus.
TEST_F(ShellWindowTest, ArchiveSizesTakeDigitsOnly) {
  const struct {
    int row;  // 0 employees, 1 self-employed, 2 payments
    const char* typed;
    const char* name;
  } refused[] = {{0, "5a", "Lavoratori Dipendenti"}, {1, "", "Lavoratori Autonomi"},
                 {2, "-1", "Ritenute ST\\SV"},     {0, "1.5", "Lavoratori Dipendenti"}};
  auto message = [](const char* name) {
    return std::string("Numero di records non valido in \"") + name +
           "\": indicare un numero da 1 a 4 cifre. Nulla e' stato memorizzato.";
  };
  {
    crearchivio& w = Open<crearchivio>();
    for (const auto& c : refused) {
      SCOPED_TRACE(c.typed);
      boxes_->log.clear();
      w.Tx(1).SetText("7");
      w.Tx(2).SetText("3");
      for (int i = 3; i <= 5; ++i) w.Tx(i).SetText("50");
      w.Tx(3 + c.row).SetText(c.typed);
      t::ClickButton(w.Command3);
      EXPECT_EQ(Prompts(), std::vector<std::string>{message(c.name)});
      EXPECT_FALSE(Exists(Fcu(7)));
      EXPECT_EQ(t::FocusedControl(), &w.Tx(3 + c.row));
    }
    w.Unload();
    t::ProcessEvents();
  }
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  Context().currentCuCode = "7";
  tabella& w = Open<tabella>();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    boxes_->log.clear();
    for (int i = 2; i <= 4; ++i) w.Tx(i).SetText("9");
    w.Tx(2 + c.row).SetText(c.typed);
    t::ClickButton(w.conferma);
    EXPECT_EQ(Prompts(), std::vector<std::string>{message(c.name)});
    EXPECT_EQ(Get(Fcu(7)).substr(1200), "$350  50  100 ");
    EXPECT_EQ(t::FocusedControl(), &w.Tx(2 + c.row));
  }
  // Accepted: one to four digits; then the focus leaves the
  // save button, so a second Enter does not ask again.
  boxes_->log.clear();
  w.Tx(2).SetText("9999");
  w.Tx(3).SetText("0");
  w.Tx(4).SetText("12");
  boxes_->answers = {platform::kAnswerYes};
  t::ClickButton(w.conferma);
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$39999" "0   " "12  ");
  EXPECT_EQ(t::FocusedControl(), &w.Tx(1));
}

// A size below the last live record of its file is refused before anything is asked, and
// its box takes the focus; the size of that record itself is saved.
TEST_F(ShellWindowTest, ArchiveTableRefusesASizeBelowTheStoredRecords) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  const std::string employee = "$" + std::string(5999, ' ');
  Put(Archive("DCU", 7), employee + employee + employee);
  Context().currentCuCode = "7";
  tabella& w = Open<tabella>();
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  w.Tx(2).SetText("2");
  t::ClickButton(w.conferma);
  EXPECT_EQ(Prompts(), std::vector<std::string>{"L'archivio dipendenti contiene dipendenti fino al record 3: in "
                                                "\"Lavoratori Dipendenti\" indicare almeno 3. Nulla e' stato "
                                                "memorizzato."});
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$350  50  100 ");
  EXPECT_EQ(t::FocusedControl(), &w.Tx(2));
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  w.Tx(2).SetText("3");
  t::ClickButton(w.conferma);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 3, Lavoratori Autonomi 50, "
                           "Ritenute ST\\SV 100, Tipologia 3",
                           "Tabella archivi della certificazione 7 memorizzata"}));
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$33   50  100 ");
}

TEST_F(ShellWindowTest, ArchiveTableShowsPicksAndSaves) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  Put(Fcu(9), FrontPage("BIANCHI", "") + "$1");
  Context().currentCuCode = "7";
  tabella& w = Open<tabella>();
  const char* shown[] = {"7", "3", "50  ", "50  ", "100 "};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(w.Tx(i).Text(), shown[i]) << i;
  EXPECT_EQ(w.Text1.Text(), "Lavoro Dip+Autonomo");
  EXPECT_EQ(w.Text2.Text(), FitField("ROSSI", 24) + FitField("MARIO", 24));
  EXPECT_TRUE(w.Tx(0).Locked());

  w.Tx(1).SetText("4");
  EXPECT_EQ(w.Text1.Text(), "Lavoro Dip+Autonomo");
  w.Tx(1).SetText("2");
  EXPECT_EQ(w.Text1.Text(), "Lavoro Autonomo");
  w.Tx(2).SetText("10");
  w.Tx(3).SetText("0");
  w.Tx(4).SetText("7");

  boxes_->answers = {platform::kAnswerNo, platform::kAnswerYes};
  t::ClickButton(w.conferma);
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$350  50  100 ");
  t::ClickButton(w.conferma);
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$210  0   7   ");
  // The question names the set and the sizes as typed; the save says it is done.
  ASSERT_EQ(boxes_->log.size(), 3u);
  EXPECT_EQ(boxes_->log[1].prompt,
            "Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 10, Lavoratori Autonomi 0, Ritenute ST\\SV 7, "
            "Tipologia 2");
  EXPECT_EQ(boxes_->log[1].title, "Modifica dei dati");
  EXPECT_EQ(boxes_->log[2].prompt, "Tabella archivi della certificazione 7 memorizzata");

  picks_->answers = {2, 0};
  t::ClickButton(w.Command1);
  EXPECT_EQ(w.Tx(0).Text(), "9");
  EXPECT_EQ(w.Tx(2).Text(), "");
  EXPECT_EQ(w.Text1.Text(), "Lavoro Dipendente");
  t::ClickButton(w.Command1);  // cancelled: the shown set stays
  EXPECT_EQ(Context().currentCuCode, "9");

  t::PressKey(w.Tx(4), platform::kKeyUp);
  EXPECT_EQ(w.StatusBar1.SimpleText(), " Numero Max versamenti ritenute in F24");
}

// A set the window could not read is not taken: a pick whose set is gone by the time the
// window reads it leaves the window, and the save, on the set it shows; a set missing when
// the window opened and created since is read by the next save, which saves nothing then.
TEST_F(ShellWindowTest, ArchiveTableTakesOnlyASetItRead) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  Put(Fcu(9), FrontPage("BIANCHI", "") + "$1");
  Context().currentCuCode = "7";
  tabella& w = Open<tabella>();
  picks_->answers = {2};
  picks_->onPick = [&] { std::filesystem::remove(platform::HostPath(Fcu(9))); };
  t::ClickButton(w.Command1);
  picks_->onPick = nullptr;
  EXPECT_EQ(Context().currentCuCode, "7");
  EXPECT_EQ(w.Tx(0).Text(), "7");
  EXPECT_EQ(w.Tx(2).Text(), "50  ");
  w.Tx(2).SetText("20");
  boxes_->answers = {platform::kAnswerYes};
  t::ClickButton(w.conferma);
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$320  50  100 ");
  EXPECT_FALSE(Exists(Fcu(9)));
  w.Unload();
  t::ProcessEvents();

  Context().currentCuCode = "8";
  tabella& fresh = Open<tabella>();
  EXPECT_EQ(fresh.Tx(0).Text(), "");
  Put(Fcu(8), FrontPage("VERDI", "ANNA") + "$150  50  100 ");
  fresh.Tx(2).SetText("30");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes, platform::kAnswerYes};
  t::ClickButton(fresh.conferma);
  EXPECT_EQ(Prompts(), std::vector<std::string>{});
  EXPECT_EQ(fresh.Tx(0).Text(), "8");
  EXPECT_EQ(fresh.Tx(2).Text(), "50  ");
  EXPECT_EQ(fresh.StatusBar1.SimpleText(),
            "Tabella archivi della certificazione 8 letta ora: controllare i valori e memorizzare di nuovo.");
  EXPECT_EQ(Get(Fcu(8)).substr(1200), "$150  50  100 ");
  fresh.Tx(2).SetText("30");
  t::ClickButton(fresh.conferma);
  EXPECT_EQ(Get(Fcu(8)).substr(1200), "$130  50  100 ");
}

// Another program holds the whole front-page file while the archive table reads the set:
// the window waits for it, then asks Riprova or Annulla. Annulla shows nothing of the set
// and says nothing more; Riprova, once the other program has written its sizes and let go,
// shows the sizes it wrote, never those from before its save. The save's read before its
// question waits in the same way.
TEST_F(ShellWindowTest, ArchiveTableReadsTheSetUnderItsLock) {
  const ShortLockWait shortWait;
  const std::string busy =
      "Il file binario C:\\tevo\\brask\\2018\\DATI\\FCU7.018 e' in uso da un altro programma: la certificazione 7 "
      "non puo' essere letta ora. Riprova per tentare di nuovo, Annulla per non leggerla.";
  // The save's wait says what the save cannot do: write the table.
  const std::string previewBusy =
      "Il file binario C:\\tevo\\brask\\2018\\DATI\\FCU7.018 e' in uso da un altro programma: la tabella archivi della "
      "certificazione 7 non puo' essere scritta ora. Riprova per tentare di nuovo, Annulla per non scriverla.";
  for (const int answer : {platform::kAnswerCancel, platform::kAnswerRetry}) {
    SCOPED_TRACE(answer);
    Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
    Context().currentCuCode = "7";
    test_support::HeldLock other(Host(Fcu(7)).string(), 0, 0, "$120  30  40  ", 1200);
    ASSERT_TRUE(other.held());
    boxes_->log.clear();
    boxes_->answers = {answer};
    boxes_->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
      if (answer == platform::kAnswerRetry) {
        EXPECT_EQ(other.Release(), 0);
      }
    };
    tabella& w = Open<tabella>();
    boxes_->onShow = nullptr;
    EXPECT_EQ(Prompts(), std::vector<std::string>{busy});
    ASSERT_FALSE(boxes_->log.empty());
    EXPECT_EQ(boxes_->log[0].style & 7, platform::kRetryCancel);
    if (answer == platform::kAnswerRetry) {
      const char* shown[] = {"7", "1", "20  ", "30  ", "40  "};
      for (int i = 0; i <= 4; ++i) EXPECT_EQ(w.Tx(i).Text(), shown[i]) << i;
      // So does the save's read before its question: Annulla there asks nothing more and
      // saves nothing.
      test_support::HeldLock again(Host(Fcu(7)).string(), 0, 0);
      ASSERT_TRUE(again.held());
      w.Tx(2).SetText("25");
      boxes_->log.clear();
      boxes_->answers = {platform::kAnswerCancel};
      t::ClickButton(w.conferma);
      EXPECT_EQ(Prompts(), std::vector<std::string>{previewBusy});
      EXPECT_EQ(again.Release(), 0);
      EXPECT_EQ(Get(Fcu(7)).substr(1200), "$120  30  40  ");
      EXPECT_EQ(w.Tx(2).Text(), "25");
    } else {
      for (int i = 0; i <= 4; ++i) EXPECT_EQ(w.Tx(i).Text(), "") << i;
    }
    w.Unload();
    t::ProcessEvents();
  }
}

// Another program holds the archive table's record when the window saves it, from before
// the save's question (its read of the table waits) or from while the question is open (the
// write waits): the box names the table of the set (no record number) and says that it
// cannot be written now, never that it cannot be read; Annulla writes nothing and says
// nothing more, Riprova once the other program has let go saves.
TEST_F(ShellWindowTest, ArchiveTableSaveWhileTheTableIsHeldNamesTheTable) {
  const ShortLockWait shortWait;
  const std::string busy =
      "Il file binario C:\\tevo\\brask\\2018\\DATI\\FCU7.018 e' in uso da un altro programma: la tabella archivi della "
      "certificazione 7 non puo' essere scritta ora. Riprova per tentare di nuovo, Annulla per non scriverla.";
  const std::string question =
      "Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 20, Lavoratori Autonomi 50, Ritenute ST\\SV "
      "100, Tipologia 3";
  // The table's record alone, and the whole file (as another program holding the file does).
  const struct {
    off_t start;
    off_t length;
  } holds[] = {{1200, 1200}, {0, 0}};
  const std::string saved = "Tabella archivi della certificazione 7 memorizzata";
  for (const auto& hold : holds) {
    for (const bool beforeTheQuestion : {false, true}) {
      for (const int answer : {platform::kAnswerCancel, platform::kAnswerRetry}) {
        SCOPED_TRACE(testing::Message() << "held from " << hold.start << (beforeTheQuestion ? " before" : " during")
                                        << " the question, answer " << answer);
        Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
        Context().currentCuCode = "7";
        tabella& w = Open<tabella>();
        w.Tx(2).SetText("20");
        // The other program takes the record (or the file) before the save, or while the
        // question is open.
        std::unique_ptr<test_support::HeldLock> other;
        const auto take = [&] {
          other = std::make_unique<test_support::HeldLock>(Host(Fcu(7)).string(), hold.start, hold.length);
          EXPECT_TRUE(other->held());
        };
        if (beforeTheQuestion) take();
        boxes_->log.clear();
        boxes_->answers = beforeTheQuestion ? std::deque<int>{answer, platform::kAnswerYes}
                                            : std::deque<int>{platform::kAnswerYes, answer};
        boxes_->onShow = [&](const platform::ScriptedMessageBoxes::Entry& entry) {
          if (entry.prompt == question && !beforeTheQuestion) take();
          if (answer == platform::kAnswerRetry && entry.prompt == busy) {
            EXPECT_EQ(other->Release(), 0);
          }
        };
        t::ClickButton(w.conferma);
        boxes_->onShow = nullptr;
        other.reset();
        const std::vector<std::string> asked =
            beforeTheQuestion ? std::vector<std::string>{busy, question} : std::vector<std::string>{question, busy};
        if (answer == platform::kAnswerRetry) {
          EXPECT_EQ(Prompts(), (std::vector<std::string>{asked[0], asked[1], saved}));
          EXPECT_EQ(Get(Fcu(7)).substr(1200), "$320  50  100 ");
        } else {
          EXPECT_EQ(Prompts(), beforeTheQuestion ? std::vector<std::string>{busy} : asked);
          EXPECT_EQ(Get(Fcu(7)).substr(1200), "$350  50  100 ");
          EXPECT_EQ(w.Tx(2).Text(), "20");
        }
        w.Unload();
        t::ProcessEvents();
      }
    }
  }
}

// The values show their stored blanks, which fill a box to its field's width: entering a box
// drops them, so typing replaces the value instead of being refused.
TEST_F(ShellWindowTest, ArchiveTableBoxesTakeWhatIsTypedOverStoredBlanks) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  Context().currentCuCode = "7";
  tabella& w = Open<tabella>();
  const struct {
    int box;
    const char* typed;
  } cases[] = {{1, "2"}, {2, "70"}, {3, "1234"}, {4, "9"}};
  for (const auto& c : cases) {
    t::ClickControl(w.Tx(c.box));
    t::TypeInto(w.Tx(c.box), c.typed);
    EXPECT_EQ(w.Tx(c.box).Text(), c.typed) << c.box;
  }
  boxes_->answers = {platform::kAnswerYes};
  t::ClickButton(w.conferma);
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$270  12349   ");
}

TEST_F(ShellWindowTest, ArchiveTableOpensEmptyWithoutASet) {
  for (const char* code : {"", "0", "9"}) {
    Context().currentCuCode = code;
    tabella& w = Open<tabella>();
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(w.Tx(i).Text(), "") << code << " " << i;
    w.Unload();
    t::ProcessEvents();
  }
  EXPECT_FALSE(Exists(Fcu(9)));
  EXPECT_FALSE(Exists(Fcu(0)));
}

TEST_F(ShellWindowTest, DeletionWindowDeletesTheShownSetAfterConfirming) {
  ASSERT_TRUE(CreateCuArchives("7", DefaultArchiveTable()));
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  Put(Fcu(8), WholeSet("VERDI", "ANNA"));
  boxes_->log.clear();
  Context().currentCuCode = "7";
  DeleteCuForm& w = Open<DeleteCuForm>();
  EXPECT_EQ(w.Tx(47).Text(), "7");
  EXPECT_EQ(w.Text1.Text(), FitField("ROSSI", 24) + " " + FitField("MARIO", 24));

  picks_->answers = {2};
  t::ClickButton(w.Command3);
  EXPECT_EQ(w.Tx(47).Text(), "8");
  picks_->answers = {0};
  t::ClickButton(w.Command3);
  EXPECT_EQ(w.Tx(47).Text(), "8");

  boxes_->answers = {platform::kAnswerNo};
  t::ClickButton(w.Command1);
  EXPECT_TRUE(Exists(Fcu(8)));
  picks_->answers = {1};
  t::ClickButton(w.Command3);
  boxes_->answers = {platform::kAnswerYes};
  t::ClickButton(w.Command1);
  for (const char* prefix : {"FCU", "DCU", "ACU"}) EXPECT_FALSE(Exists(Archive(prefix, 7))) << prefix;
  EXPECT_TRUE(Exists(Archive("RCU", 7)));
  EXPECT_TRUE(Exists(Fcu(8)));
  // The question names the set it deletes, by its code and agent, and removes data: No is
  // its default; once done, the focus leaves the button.
  ASSERT_EQ(boxes_->log.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(boxes_->log[static_cast<std::size_t>(i)].style,
              platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2);
    EXPECT_EQ(boxes_->log[static_cast<std::size_t>(i)].title, "Modifica dei dati");
  }
  EXPECT_NE(t::FocusedControl(), &w.Command1);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Eliminazione della certificazione 8 - VERDI ANNA\nConferma ",
                                                 "Eliminazione della certificazione 7 - ROSSI MARIO\nConferma ",
                                                 "Certificazione eliminata"}));
}

// A damaged set has no name: the question says so, and its Yes still deletes the set.
TEST_F(ShellWindowTest, DeletionWindowSaysADamagedSetHasNoName) {
  Put(Fcu(7), "$ROSSI");
  Context().currentCuCode = "7";
  DeleteCuForm& w = Open<DeleteCuForm>();
  EXPECT_EQ(w.Text1.Text(), "");
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerYes};
  t::ClickButton(w.Command1);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Eliminazione della certificazione 7 - archivio frontespizio "
                                                 "danneggiato, nome del sostituto non disponibile\nConferma ",
                                                 "Certificazione eliminata"}));
  EXPECT_FALSE(Exists(Fcu(7)));
}

// With no set chosen, saving the table and deleting say that a set must be chosen first and
// ask nothing: a question is asked only when its Yes can act. A chosen set whose front page
// is gone (9) is named as missing.
TEST_F(ShellWindowTest, SaveAndDeleteWithoutASetSayItAndAskNothing) {
  Put(Fcu(7), FrontPage("ROSSI", "MARIO") + "$350  50  100 ");
  for (const auto& [code, refusal] : kSaveRefusals) {
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes, platform::kAnswerYes};
    Context().currentCuCode = code;
    tabella& table = Open<tabella>();
    t::ClickButton(table.conferma);
    EXPECT_EQ(Prompts(), std::vector<std::string>{refusal}) << code;
    table.Unload();
    t::ProcessEvents();
    EXPECT_EQ(Get(Fcu(7)).substr(1200), "$350  50  100 ");
    EXPECT_FALSE(Exists(Fcu(9)));
  }
  for (const char* code : {"", "0", "abc"}) {
    boxes_->log.clear();
    boxes_->answers = {platform::kAnswerYes};
    Context().currentCuCode = code;
    DeleteCuForm& deletion = Open<DeleteCuForm>();
    boxes_->log.clear();
    t::ClickButton(deletion.Command1);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Selezionare prima la certificazione da eliminare"}) << code;
    deletion.Unload();
    t::ProcessEvents();
    EXPECT_TRUE(Exists(Fcu(7)));
  }
  // With a set, the question comes and its No keeps everything.
  boxes_->log.clear();
  boxes_->answers = {platform::kAnswerNo};
  Context().currentCuCode = "7";
  t::ClickButton(Open<tabella>().conferma);
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 50, "
                                                "Lavoratori Autonomi 50, Ritenute ST\\SV 100, Tipologia 3"});
}

// A data folder that cannot be made is said once, naming the host folder, before the main
// window's start-up shows any message of the record layer.
TEST_F(ShellWindowTest, AnUnusableDataFolderIsSaidOnceBeforeAnythingElse) {
  Put("C:\\blocker", "a file where the data folder would go");
  const fs::path home = home_.root() / "drive_c" / "blocker" / "home";
  ::setenv("MOVARA_HOME", home.c_str(), 1);
  EXPECT_FALSE(PrepareDataFolder());
  const std::string expected = "Impossibile creare o scrivere la cartella dei dati " + (home / "drive_c").string();
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt.substr(0, expected.size()), expected);
  EXPECT_EQ(boxes_->log[0].title, "Avvio");
  Open<frmMain>();
  ASSERT_GE(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt.substr(0, expected.size()), expected);
  for (std::size_t i = 1; i < boxes_->log.size(); ++i)
    EXPECT_EQ(boxes_->log[i].prompt.find("cartella dei dati"), std::string::npos) << boxes_->log[i].prompt;
  // Each window that needs the data says once that the folder cannot be used, naming it,
  // and no file error follows.
  const std::string unusable = "La cartella dei dati " + (home / "drive_c").string() + " non e' utilizzabile";
  const std::vector<std::pair<std::string, std::function<void()>>> windows = {
      {"tabella", [&] { Open<tabella>(); }},
      {"DeleteCuForm", [&] { Open<DeleteCuForm>(); }},
      {"crearchivio", [&] {
         crearchivio& w = Open<crearchivio>();
         t::ClickButton(w.Command2);
         t::ClickButton(w.Command3);
       }},
  };
  for (const auto& [name, open] : windows) {
    SCOPED_TRACE(name);
    boxes_->log.clear();
    open();
    ASSERT_EQ(boxes_->log.size(), 1u) << Prompts().back();
    EXPECT_EQ(boxes_->log[0].prompt.substr(0, unusable.size()), unusable);
  }
  platform::UnloadAllFormsExcept(nullptr);
  t::ProcessEvents();
  ::setenv("MOVARA_HOME", home_.root().c_str(), 1);

  // A data folder that is there but is a file: the tree is named by its data folder.
  boxes_->log.clear();
  fs::remove_all(Host("C:\\tevo"));
  Put("C:\\tevo\\brask\\2018", "not a folder");
  EXPECT_FALSE(PrepareDataFolder());
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_NE(boxes_->log[0].prompt.find((home_.root() / "drive_c/tevo/brask/2018/DATI").string()), std::string::npos)
      << boxes_->log[0].prompt;

  // A usable tree says nothing.
  boxes_->log.clear();
  fs::remove(Host("C:\\tevo\\brask\\2018"));
  EXPECT_TRUE(PrepareDataFolder());
  EXPECT_TRUE(boxes_->log.empty());
  EXPECT_TRUE(fs::is_directory(Host("C:\\tevo\\brask\\2018\\DATI")));
  EXPECT_EQ(fs::directory_iterator(Host("C:\\tevo\\brask\\2018\\DATI")), fs::directory_iterator());
}

// Every window of the shell: no label runs under a control or out of itself, and every
// control lies inside the client area.
TEST_F(ShellWindowTest, EveryWindowShowsItsLabelsWholeAndItsControlsInside) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  const struct {
    platform::Form* form;
    const char* name;
  } windows[] = {{&Open<frmMain>(), "frmMain"},       {&Open<mendip>(), "mendip"},
                 {&Open<menlap>(), "menlap"},         {&Open<men770>(), "men770"},
                 {&Open<crearchivio>(), "crearchivio"}, {&Open<tabella>(), "tabella"},
                 {&Open<DeleteCuForm>(), "DeleteCuForm"}, {&Open<Selezionaditta>(), "Selezionaditta"},
                 {&Open<sosti770>(), "sosti770"},     {&Open<gfront770>(), "gfront770"},
                 {&Open<standard>(), "standard"},     {&Open<scrol>(), "scrol"},
                 {&Open<scrol2>(), "scrol2"}};
  for (const auto& w : windows) {
    EXPECT_EQ(test_support::LabelsUnderControls(*w.form), std::vector<std::string>{}) << w.name;
    EXPECT_EQ(test_support::ControlsCutOff(*w.form), std::vector<std::string>{}) << w.name;
    EXPECT_EQ(test_support::ControlsCovered(*w.form), std::vector<std::string>{}) << w.name;
  }
  // Nothing reaches into a status bar.
  const std::pair<platform::Form*, platform::StatusBar*> bars[] = {
      {&Open<crearchivio>(), &Open<crearchivio>().StatusBar1},
      {&Open<tabella>(), &Open<tabella>().StatusBar1},
      {&Open<Selezionaditta>(), &Open<Selezionaditta>().StatusBar1},
      {&Open<frmMain>(), &Open<frmMain>().StatusBar1}};
  for (const auto& [form, bar] : bars) {
    EXPECT_EQ(test_support::WidgetsOverStatusBar(*form, *bar), std::vector<std::string>{}) << form->Caption();
  }
}

TEST_F(ShellWindowTest, EmployeeMenuGuardsPicksHandsOverAndStarts) {
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  PutSibling("sib17");
  int employeePages = 0;
  RegisterWindowOpener("anagrafica1", [&] { ++employeePages; });
  RegisterWindowOpener("createl", {});
  mendip& m = Open<mendip>();
  EXPECT_EQ(m.Caption(), "Menù dipendente CU");
  EXPECT_EQ(m.ClientWidth(), 15645);
  EXPECT_EQ(m.ClientHeight(), 6405);
  EXPECT_EQ(m.Command.Count(), 15);
  EXPECT_EQ(m.Command(8).Caption(), "Dati rapporto di lavoro/Bonus Vardo");
  EXPECT_EQ(m.Command(8).BackColor(), platform::Rgb(0, 192, 192));
  EXPECT_EQ(m.Command10.ToolTipText(), "Cerca CU");
  EXPECT_LT(m.Command(1).Left(), m.Command(3).Left());
  EXPECT_LT(m.Command(3).Left(), m.Command(2).Left());
  EXPECT_LT(m.Command(1).Top(), m.Command(13).Top());

  t::ClickButton(m.Command(3));
  t::ClickButton(m.Command(1));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Devi prima selezionare la CU su cui lavorare",
                                                 "Devi prima selezionare la CU su cui lavorare"}));
  EXPECT_EQ(employeePages, 0);

  picks_->answers = {1};
  t::ClickButton(m.Command10);
  EXPECT_EQ(m.Tx(1).Text(), "7");
  EXPECT_EQ(m.Tx(2).Text(), Name49("ROSSI", "MARIO"));
  EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), "$7");
  EXPECT_EQ(Context().agentName, "ROSSI MARIO");

  boxes_->log.clear();
  t::ClickButton(m.Command(3));
  EXPECT_EQ(StartedLog(1), "sib17\n");
  t::ClickButton(m.Command(2));
  t::ClickButton(m.Command(1));
  t::ClickButton(m.Command(17));
  EXPECT_EQ(employeePages, 1);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Il programma sib15 non è installato nella cartella C:\\tevo\\brask\\2018",
                           "Funzione non disponibile in questa versione"}));
  t::ClickButton(m.indietro);
  t::ProcessEvents();
  EXPECT_FALSE(IsFormLoaded<mendip>());
  RegisterWindowOpener("anagrafica1", {});
}

// Every menu writes the hand-over file where the prints read it: on the data drive.
template <class M>
void ExpectHandOverOnDataDrive(ShellWindowTest& test) {
  M& m = FormInstance<M>();
  m.Show(ShowMode::Modeless);
  test.picks_->answers = {1};
  t::ClickButton(m.Command10);
  EXPECT_EQ(ShellTest::Get("D:\\tevo\\dcu.dat"), "$7") << m.Caption();
  EXPECT_FALSE(ShellTest::Exists("C:\\tevo\\dcu.dat")) << m.Caption();
  fs::remove(ShellTest::Host("D:\\tevo\\dcu.dat"));
  t::ClickButton(m.Command11);
  t::ProcessEvents();
  EXPECT_FALSE(IsFormLoaded<M>());
}

TEST_F(ShellWindowTest, AllMenusHandOverOnTheDataDrive) {
  Context().dataDrive = "D:";
  Put("D:\\tevo\\brask\\2018\\DATI\\FCU7.018", WholeSet("ROSSI", "MARIO"));
  ExpectHandOverOnDataDrive<mendip>(*this);
  ExpectHandOverOnDataDrive<menlap>(*this);
  ExpectHandOverOnDataDrive<men770>(*this);
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(ShellWindowTest, ModelloMenuButtonsWithoutGuardAndUnbuiltWindows) {
  PutSibling("sib13");
  RegisterWindowOpener("laser770", {});
  men770& m = Open<men770>();
  EXPECT_EQ(m.Command.Count(), 12);
  t::ClickButton(m.Command(1));
  t::ClickButton(m.Command(9));
  EXPECT_EQ(StartedLog(1), "sib13\n");
  m.Tx(1).SetText("7");
  t::ClickButton(m.Command(4));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Devi prima selezionare la dichiarazione su cui lavorare",
                                                 "Funzione non disponibile in questa versione"}));
  menlap& l = Open<menlap>();
  EXPECT_EQ(l.ClientWidth(), 7905);
  EXPECT_EQ(l.Command.Count(), 7);
  EXPECT_GT(l.indietro.Top(), l.Command(4).Top());  // the leaving buttons stand at the bottom
}

TEST_F(ShellWindowTest, CompanySelectionListsChoosesAndCloses) {
  Put(Fcu(3), WholeSet("ROSSI", "MARIO", ' '));
  Put(Fcu(12), WholeSet("VERDI", "ANNA"));
  Context().currentCuCode = "5";
  Selezionaditta& w = Open<Selezionaditta>();
  ASSERT_EQ(w.lista.ListCount(), 2);
  EXPECT_EQ(w.lista.List(0), "3 ROSSI-MARIO");
  EXPECT_EQ(w.StatusBar1.SimpleText(), " Selezionare la ditta dall'elenco. Premere CONFERMA per continuare.");
  t::ChooseItem(w.lista, 1);
  EXPECT_EQ(w.Tx(0).Text(), "12");
  EXPECT_EQ(w.lista.Text(), "VERDI-ANNA");
  t::ClickButton(w.conferma);
  t::ProcessEvents();
  EXPECT_FALSE(IsFormLoaded<Selezionaditta>());
  EXPECT_EQ(Context().currentCuCode, "5");

  // A selector names the window that follows the choice.
  const struct {
    int selector;
    const char* caption;
  } targets[] = {{4, "Gestione Frontespizio"}, {5, "Menù dipendente CU"}, {12, "Menù dipendente CU"}};
  for (const auto& target : targets) {
    SelectionTarget() = target.selector;
    Selezionaditta& again = Open<Selezionaditta>();
    std::string caption;
    t::OnNextModal([&](platform::Form& f) {
      caption = f.Caption();
      f.Unload();
    });
    t::ClickButton(again.conferma);
    t::ProcessEvents();
    EXPECT_EQ(caption, target.caption) << target.selector;
    EXPECT_FALSE(IsFormLoaded<Selezionaditta>());
  }
  SelectionTarget() = 0;
}

TEST_F(ShellWindowTest, FrontPageMenuOpensTheAgentLayoutPage) {
  gfront770& g = Open<gfront770>();
  EXPECT_EQ(g.Caption(), "Gestione Frontespizio");
  std::string caption;
  t::OnNextModal([&](platform::Form& f) {
    caption = f.Caption();
    static_cast<sosti770&>(f).esci.PerformClick();
  });
  t::ClickButton(g.Command1);
  t::ProcessEvents();
  EXPECT_EQ(caption, "Frontespizio Mod. 770 - Dati sostituto");
  EXPECT_FALSE(IsFormLoaded<gfront770>());
  EXPECT_FALSE(IsFormLoaded<sosti770>());

  standard& s = Open<standard>();
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(s.Tx(i).Text(), "") << i;
  EXPECT_EQ(s.annulla.ToolTipText(), "Ripristina ol valore dei  campi prima delle modifiche apportate");
  t::ClickButton(s.avanti);
  t::ProcessEvents();
  EXPECT_FALSE(IsFormLoaded<standard>());
}

// The whole path of a set through the menus: create it, find it in the list, give it its
// archive table, pick it in a section menu, start a sibling, delete it.
TEST_F(ShellWindowTest, ASetFromCreationToDeletionThroughTheMainMenu) {
  UseRealPickDialog();
  PutSibling("sib17");
  frmMain& main = Open<frmMain>();

  t::OnNextModal([](platform::Form& f) {
    auto& w = static_cast<crearchivio&>(f);
    t::ClickButton(w.Command2);  // proposes 1 with the default sizes
    w.Tx(1).SetText("7");
    t::ClickButton(w.Command3);
    t::ClickButton(w.Command1);  // the list of the sets in use (the next handler)
    t::ClickButton(w.Command4);
  });
  t::OnNextModal([](platform::Form& f) {
    auto& d = static_cast<scrol&>(f);
    EXPECT_EQ(d.List1.ListCount(), 1);
    EXPECT_EQ(d.List1.List(0).substr(0, 4), "7   ");
    t::ClickButton(d.Command1);
  });
  main.archivi.PerformClick();
  EXPECT_EQ(Context().currentCuCode, "7");

  t::OnNextModal([](platform::Form& f) {
    auto& w = static_cast<tabella&>(f);
    EXPECT_EQ(w.Tx(0).Text(), "7");
    w.Tx(2).SetText("20");
    t::ClickButton(w.conferma);
    t::ClickButton(w.indietro);
  });
  boxes_->answers = {platform::kAnswerYes};
  main.tabarchivi.PerformClick();
  EXPECT_EQ(Get(Fcu(7)).substr(1200), "$320  50  100 ");

  t::OnNextModal([](platform::Form& f) {
    auto& m = static_cast<mendip&>(f);
    t::ClickButton(m.Command10);  // the pick dialog (the next handler)
    EXPECT_EQ(m.Tx(1).Text(), "7");
    EXPECT_EQ(Get("C:\\tevo\\dcu.dat"), "$7");
    t::ClickButton(m.Command(3));
    t::ClickButton(m.Command(2));
    t::ClickButton(m.Command11);
  });
  t::OnNextModal([](platform::Form& f) {
    auto& d = static_cast<scrol&>(f);
    t::ChooseItem(d.List1, 0);
    t::ClickButton(d.Command3);
  });
  main.dipendente.PerformClick();
  EXPECT_EQ(StartedLog(1), "sib17\n");

  t::OnNextModal([](platform::Form& f) {
    auto& w = static_cast<DeleteCuForm&>(f);
    EXPECT_EQ(w.Tx(47).Text(), "7");
    t::ClickButton(w.Command1);
    t::ClickButton(w.esci);
  });
  boxes_->answers = {platform::kAnswerYes};
  main.eli.PerformClick();
  for (const char* prefix : {"FCU", "DCU", "ACU"}) EXPECT_FALSE(Exists(Archive(prefix, 7))) << prefix;
  EXPECT_TRUE(Exists(Archive("RCU", 7)));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Archivi correttamente creati",
                           "Conferma dimensioni della certificazione 7: Lavoratori Dipendenti 20, Lavoratori Autonomi 50, "
                           "Ritenute ST\\SV 100, Tipologia 3",
                           "Tabella archivi della certificazione 7 memorizzata",
                           "Il programma sib15 non è installato nella cartella C:\\tevo\\brask\\2018",
                           "Eliminazione della certificazione 7 - nome del sostituto non ancora indicato\nConferma ",
                           "Certificazione eliminata"}));
  EXPECT_EQ(t::ModalDepth(), 0);
}

// A picture of the main window and of a section menu, when MOVARA_SCREENSHOTS names a
// folder (looked at by hand; nothing is compared).
TEST_F(ShellWindowTest, Screenshots) {
  const char* dir = std::getenv("MOVARA_SCREENSHOTS");
  if (!dir) GTEST_SKIP() << "MOVARA_SCREENSHOTS not set";
  Put(Fcu(7), WholeSet("ROSSI", "MARIO"));
  frmMain& main = Open<frmMain>();
  EXPECT_TRUE(t::SaveScreenshot(main, std::string(dir) + "/frmMain.png"));
  const struct {
    platform::Form* form;
    const char* file;
  } shots[] = {{&Open<mendip>(), "mendip.png"},       {&Open<menlap>(), "menlap.png"},
               {&Open<men770>(), "men770.png"},       {&Open<crearchivio>(), "crearchivio.png"},
               {&Open<tabella>(), "tabella.png"},     {&Open<DeleteCuForm>(), "DeleteCuForm.png"},
               {&Open<Selezionaditta>(), "Selezionaditta.png"}, {&Open<sosti770>(), "sosti770.png"},
               {&Open<gfront770>(), "gfront770.png"}};
  for (const auto& s : shots) EXPECT_TRUE(t::SaveScreenshot(*s.form, std::string(dir) + "/" + s.file));
  Pick().pickCount = 1;
  Pick().pickList[1] = CuPickLine(7, FrontPage("ROSSI", "MARIO"));
  EXPECT_TRUE(t::SaveScreenshot(Open<scrol>(), std::string(dir) + "/scrol.png"));
}

}  // namespace

}  // namespace shell
