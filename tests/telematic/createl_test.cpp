#include "telematic/createl.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/forms.h"
#include "shell/pick.h"
#include "shell/registry.h"
#include "telematic_fixture.h"

namespace telematic {
namespace {

namespace t = platform::test;
using telematic_test::kDati;

class TelematicWindow : public telematic_test::TelematicFixture {
 public:
  void SetUp() override {
    TelematicFixture::SetUp();
    WriteSet(7, Front(), "$1  50");
    Write(kDati + "DCU7.018", Employee("RSSMRA80A01H501U", "ROSSI", "01011980") +
                                   Employee("VRDLGU75C12F205Z", "VERDI", "12031975"));
    // A set whose front page is not live is not listed.
    Write(kDati + "FCU9.018", std::string(2400, ' '));
  }
  void TearDown() override {
    t::ClearModalHandlers();
    TelematicFixture::TearDown();
  }
  ScopedScriptedPicks picks_;
};

TEST_F(TelematicWindow, FromThePickToTheFinishedFileAndReport) {
  RegisterTelematicWindows();
  picks_.answers = {1};
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    EXPECT_EQ(w.Caption(), "Creazione Telematico CU");
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_EQ(w.StatusBar1.SimpleText(), "Selezionare la CU dall'elenco per continuare.");
    EXPECT_EQ(w.Tx(1).Text(), "N");
    EXPECT_FALSE(w.Tx(2).Enabled());

    t::ClickButton(w.Command4);
    ASSERT_EQ(picks_.offered.size(), 1u);
    ASSERT_EQ(picks_.offered[0].size(), 1u);
    EXPECT_EQ(picks_.offered[0][0].substr(0, 4), "7   ");
    EXPECT_TRUE(w.Frame1.Visible());
    EXPECT_EQ(w.Tx(0).Text(), "7");
    EXPECT_EQ(w.Tx(12).Text(), "ALFA COSTRUZIONI SRL");
    EXPECT_EQ(w.Tx(6).Text(), "TCU7.019");
    EXPECT_EQ(w.Tx(5).Text(), "C:\\tevo\\brask\\2018\\dati\\");
    EXPECT_EQ(w.Tx(7).Text(), "VRDGPP60C10F205X");
    EXPECT_EQ(w.Tx(8).Text(), "1");
    EXPECT_EQ(w.Tx(9).Text(), "15022019");
    EXPECT_EQ(w.StatusBar1.SimpleText(), "Selezionare la tipologia di trasmissione della CU");

    // Kind T is a normal supply of one employee; choosing N afterwards ends it.
    t::ChooseItem(w.Combo1, 3);
    EXPECT_EQ(w.Tx(1).Text(), "N");
    EXPECT_TRUE(w.SingleMode());
    EXPECT_TRUE(w.Tx(4).Enabled());
    t::ChooseItem(w.Combo1, 0);
    EXPECT_FALSE(w.SingleMode());
    EXPECT_FALSE(w.Tx(4).Enabled());

    // Help texts; box 12 has none and keeps the text shown before.
    w.Tx(9).SetFocus();
    t::ProcessEvents();
    EXPECT_EQ(w.StatusBar1.SimpleText(), "Data dell'Impegno formato : ggmmaaaa");
    w.messaggi(12);
    EXPECT_EQ(w.StatusBar1.SimpleText(), "Data dell'Impegno formato : ggmmaaaa");

    t::ClickButton(w.Command2);
  });
  // After the run the window starts afresh, in the same modal show.
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    EXPECT_EQ(t::ModalDepth(), 1);
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_EQ(w.Tx(0).Text(), "");
    EXPECT_FALSE(w.SingleMode());
    t::ClickButton(w.command3);
  });
  EXPECT_TRUE(OpenRegisteredWindow("createl"));
  EXPECT_EQ(t::ModalDepth(), 0);
  EXPECT_EQ(t::ClearModalHandlers(), 0);

  const std::string file = Read(kDati + "TCU7.019");
  ASSERT_EQ(file.size(), 8u * 1900);  // A B C D G D G Z
  EXPECT_EQ(file.substr(7 * 1900, 1), "Z");
  EXPECT_TRUE(Exists(kDati + "reptel_TCU7.txt"));
  bool success = false;
  for (const auto& box : boxes_->log) success |= box.prompt == "Memorizazione regolarmente effettuata...";
  EXPECT_TRUE(success);
}

TEST_F(TelematicWindow, FrontPageAnnulmentShowsInTheListAndTheBox) {
  WriteSet(7, Front({{1, "1"}}), "$1  50");
  picks_.answers = {1, 0};
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    t::ChooseItem(w.Combo1, 3);
    t::ClickButton(w.Command4);
    EXPECT_EQ(w.Tx(1).Text(), "A");
    EXPECT_EQ(w.Combo1.Text(), "A=Annullamento");
    EXPECT_FALSE(w.SingleMode());
    EXPECT_TRUE(w.Tx(2).Enabled());
    // A cancelled pick changes nothing.
    t::ClickButton(w.Command4);
    EXPECT_EQ(w.Tx(0).Text(), "7");
    EXPECT_EQ(Context().currentCuCode, "7");
    // A stopped run leaves the window as it was.
    t::ClickButton(w.Command2);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(boxes_->log.back().prompt, "Manca il numero Identificativo Entratel ");
    t::ClickButton(w.command3);
  });
  OpenCreatel();
  EXPECT_FALSE(Exists(kDati + "TCU7.019"));
}

}  // namespace
}  // namespace telematic
