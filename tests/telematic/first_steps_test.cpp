// The first steps a new user takes, through the windows on a fresh data folder: create a
// set, fill its front page, enter two employees (one without a birth date), refresh the
// count, build the telematic file; then a birth date that another program wrote wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "employee/windows/anagrafica1.h"
#include "frontpage/windows/bascu.h"
#include "frontpage/windows/inter.h"
#include "platform/forms/forms.h"
#include "shell/pick.h"
#include "shell/registry.h"
#include "shell/windows/crearchivio.h"
#include "telematic/windows/createl.h"
#include "telematic_fixture.h"

using namespace recordfiles;

namespace telematic {
namespace {

namespace t = platform::test;
using telematic_test::kDati;

class FirstSteps : public telematic_test::TelematicFixture {
 public:
  void SetUp() override {
    TelematicFixture::SetUp();
    Write("drive_c/disco.ute", "C:        ");
    RegisterTelematicWindows();
  }
  void TearDown() override {
    for (platform::Form* f : platform::LoadedForms()) f->Unload();
    t::ProcessEvents();
    t::ClearModalHandlers();
    TelematicFixture::TearDown();
  }
  template <class Window>
  Window& Show() {
    Window& w = platform::FormInstance<Window>();
    w.Show(platform::ShowMode::Modeless);
    t::ProcessEvents();
    return w;
  }
  template <class Window>
  void Close(Window& w) {
    w.Unload();
    t::ProcessEvents();
  }
  // Picks set 1 in the telematic window and builds; the prompts of the run.
  std::vector<std::string> Build() {
    boxes_->log.clear();
    t::OnNextModal([&](platform::Form& f) {
      auto& w = static_cast<createl&>(f);
      picks_.answers = {1};
      t::ClickButton(w.Command4);
      t::ChooseItem(w.Combo1, 0);
      t::OnNextModal([](platform::Form& again) { t::ClickButton(static_cast<createl&>(again).command3); });
      t::ClickButton(w.Command2);
      if (w.IsLoaded()) t::ClickButton(w.command3);  // the run stopped: the window stays
    });
    EXPECT_TRUE(shell::OpenRegisteredWindow("createl"));
    t::ClearModalHandlers();
    return boxes_->Prompts();
  }
  shell::ScopedScriptedPicks picks_;
};

TEST_F(FirstSteps, FromANewSetToTheTelematicFile) {
  // 1. Creazione archivi: the next free code and the default sizes, then the save button.
  shell::crearchivio& create = Show<shell::crearchivio>();
  t::ClickButton(create.Command2);
  EXPECT_EQ(create.Tx(1).Text(), "1");
  t::ClickButton(create.Command3);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{"Archivi correttamente creati"});
  Close(create);

  // 2. Frontespizio: the set chosen with the button beside "Seleziona CU", page 1 saved.
  frontpage::bascu& front = Show<frontpage::bascu>();
  picks_.answers = {1};
  t::ClickButton(front.Command3);
  t::TypeInto(front.Tx(3), "01234567897");
  t::TypeInto(front.Tx(5), "ALFA COSTRUZIONI");
  t::TypeInto(front.Tx(6), "SRL");
  boxes_->log.clear();
  t::ClickButton(front.conferma);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{"Memorizzazione effettuata"});
  // Page 2: the supplier type, 01 for an agent that sends its own file.
  t::ClickButton(front.avanti);
  t::ProcessEvents();
  frontpage::inter& page2 = platform::FormInstance<frontpage::inter>();
  t::TypeInto(page2.Tx(19), "01");
  boxes_->log.clear();
  t::ClickButton(page2.conferma);
  EXPECT_EQ(boxes_->Prompts(), std::vector<std::string>{"Memorizzazione effettuata"});
  Close(page2);

  // 3. Dati anagrafici generali: two employees, saved with F9; the second has no birth
  // date; a date that is not a real one is refused.
  employee::anagrafica1& page = Show<employee::anagrafica1>();
  struct Person {
    const char *code, *surname, *birth;
  } people[] = {{"RSSMRA80A01H501U", "ROSSI", "01011980"}, {"VRDLGU75C12F205G", "BIANCHI", ""}};
  for (const Person& p : people) {
    t::TypeInto(page.Tx(1), p.code);
    t::TypeInto(page.Tx(2), p.surname);
    t::TypeInto(page.Tx(3), "MARIO");
    t::TypeInto(page.Tx(4), "M");
    t::TypeInto(page.Tx(5), "31021980");
    boxes_->log.clear();
    t::PressKey(page.Tx(5), platform::kKeyF9);
    ASSERT_EQ(boxes_->log.size(), 1u);
    EXPECT_EQ(boxes_->log[0].prompt.rfind("Data non valida in \"Data di nascita\"", 0), 0u);
    page.Tx(5).SetText(p.birth);
    boxes_->log.clear();
    t::PressKey(page.Tx(5), platform::kKeyF9);
    EXPECT_TRUE(boxes_->log.empty()) << boxes_->log[0].prompt;
    t::ClickButton(page.recos);
  }
  Close(page);

  // Before the count is refreshed the run stops.
  std::vector<std::string> prompts = Build();
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts[0].rfind("Grave !! Numero dipendenti pari a zero", 0), 0u) << prompts[0];
  EXPECT_FALSE(Exists(kDati + "TCU1.019"));

  // 4. The count: page 1 of the front page left with Indietro.
  frontpage::bascu& again = Show<frontpage::bascu>();
  t::ClickButton(again.indietro);
  t::ProcessEvents();

  // 5. The telematic file and its report; the employee without a birth date is left out,
  // counted, and listed in the report the closing message names.
  prompts = Build();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Memorizzazione regolarmente effettuata...\n\n1 dipendente escluso dal file per la data di "
                        "nascita mancante (vuota, a zeri o in lettere).\nL'elenco e' nel report "
                        "C:\\tevo\\brask\\2018\\dati\\reptel_TCU1.txt");
  const std::string file = Read(kDati + "TCU1.019");
  EXPECT_EQ(file.size(), 5u * 1900);  // A, B, one D, one G, Z
  EXPECT_NE(Read(kDati + "reptel_TCU1.txt").find("BIANCHI: data di nascita mancante"), std::string::npos);

  // A birth date that another program wrote and that is not a real date stops the run:
  // nothing is written, and the message lists the problem.
  std::string employees = Read(kDati + "DCU1.018");
  employees.replace(6000 + 66, 8, "31021990");
  Write(kDati + "DCU1.018", employees);
  boxes_->answers = {platform::kAnswerYes};  // the earlier file's replacement comes first
  prompts = Build();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Il file C:\\tevo\\brask\\2018\\dati\\TCU1.019 esiste gia'. Sostituirlo ?");
  EXPECT_EQ(prompts[1].rfind("Il file telematico non e' stato creato: 1 dato non accettato", 0), 0u) << prompts[1];
  EXPECT_NE(prompts[1].find("campo 5 DA002005 = \"31021990\": data non valida"), std::string::npos) << prompts[1];
  EXPECT_EQ(Read(kDati + "TCU1.019"), file);
}

}  // namespace
}  // namespace telematic
