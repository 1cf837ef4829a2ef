#include "telematic/windows/createl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "frontpage/frontpage_store.h"
#include "platform/forms/forms.h"
#include "shell/archives.h"
#include "shell/pick.h"
#include "shell/registry.h"
#include "support/label_overlap.h"
#include "telematic_fixture.h"

using namespace recordfiles;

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
                                   Employee("VRDLGU75C12F205G", "VERDI", "12031975"));
    // A set whose front page is not live is not listed.
    Write(kDati + "FCU9.018", std::string(2400, ' '));
  }
  void TearDown() override {
    t::ClearModalHandlers();
    TelematicFixture::TearDown();
  }
  shell::ScopedScriptedPicks picks_;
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
    EXPECT_EQ(w.Tx(7).Text(), "VRDGPP60C10F205Z");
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
    if (w.IsLoaded()) {  // the run stopped: say why and end the show instead of waiting
      ADD_FAILURE() << (boxes_->log.empty() ? std::string("no message") : boxes_->log.back().prompt);
      t::ClearModalHandlers();
      t::ClickButton(w.command3);
    }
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
  EXPECT_TRUE(shell::OpenRegisteredWindow("createl"));
  EXPECT_EQ(t::ModalDepth(), 0);
  EXPECT_EQ(t::ClearModalHandlers(), 0);

  const std::string file = Read(kDati + "TCU7.019");
  ASSERT_EQ(file.size(), 8u * 1900);  // A B C D G D G Z
  EXPECT_EQ(file.substr(7 * 1900, 1), "Z");
  EXPECT_TRUE(Exists(kDati + "reptel_TCU7.txt"));
  bool success = false;
  for (const auto& box : boxes_->log) success |= box.prompt == "Memorizzazione regolarmente effettuata...";
  EXPECT_TRUE(success);
}

// The set's code comes from the pick only: its box takes no typing, and its help says to pick.
TEST_F(TelematicWindow, TheCodeBoxIsReadOnlyAndSaysToPick) {
  picks_.answers = {1};
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    EXPECT_TRUE(w.Tx(0).Locked());
    t::ClickButton(w.Command4);
    ASSERT_EQ(w.Tx(0).Text(), "7");
    t::TypeInto(w.Tx(0), "3");
    t::PressKey(w.Tx(0), platform::kKeyBack);
    EXPECT_EQ(w.Tx(0).Text(), "7");
    EXPECT_EQ(w.StatusBar1.SimpleText(), "Selezionare la CU dall'elenco con il pulsante Pagina avanti");
    EXPECT_EQ(Context().currentCuCode, "7");
    // Every label, the heading's sentence and its year too, reads in order and whole.
    EXPECT_EQ(test_support::LayoutFaults(w, &w.StatusBar1), std::vector<std::string>{});
    if (const char* dir = ::getenv("MOVARA_SCREENSHOTS")) {
      w.Tx(8).SetFocus();
      t::ProcessEvents();
      EXPECT_TRUE(t::SaveScreenshot(w, std::string(dir) + "/createl.png"));
    }
    t::ClickButton(w.command3);
  });
  OpenCreatel();
  EXPECT_EQ(t::ClearModalHandlers(), 0);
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

// A front page without an intermediary: the commitment boxes are not asked for, and the
// run writes no commitment even when they were filled before.
TEST_F(TelematicWindow, NoIntermediaryNoCommitmentBoxes) {
  WriteSet(7, Front({{20, ""}}), "$1  50");
  picks_.answers = {1};
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    t::ClickButton(w.Command4);
    EXPECT_EQ(w.Tx(7).Text(), "");
    EXPECT_FALSE(w.Tx(8).Enabled());
    EXPECT_FALSE(w.Tx(9).Enabled());
    t::ClickButton(w.Command2);
    if (w.IsLoaded()) {
      ADD_FAILURE() << (boxes_->log.empty() ? std::string("no message") : boxes_->log.back().prompt);
      t::ClearModalHandlers();
      t::ClickButton(w.command3);
    }
  });
  t::OnNextModal([&](platform::Form& f) { t::ClickButton(static_cast<createl&>(f).command3); });
  OpenCreatel();
  const std::string file = Read(kDati + "TCU7.019");
  ASSERT_GE(file.size(), 2u * 1900);
  EXPECT_EQ(file.substr(1900 + 411, 25), std::string(25, ' '));
  for (const auto& box : boxes_->log) EXPECT_EQ(box.prompt.find("impegno"), std::string::npos) << box.prompt;
}

// "Elabora Telematico" before a set is picked in the window builds nothing, even when
// the menu has a set chosen.
TEST_F(TelematicWindow, NothingIsBuiltBeforeASetIsPicked) {
  Context().currentCuCode = "7";
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    w.Tx(5).SetText("C:\\tevo\\brask\\2018\\dati\\");
    w.Tx(6).SetText("TCU7.019");
    t::ClickButton(w.Command2);
    EXPECT_TRUE(w.IsLoaded());
    ASSERT_FALSE(boxes_->log.empty());
    EXPECT_EQ(boxes_->log.back().prompt, "Selezionare la CU dall'elenco per continuare.");
    EXPECT_EQ(boxes_->log.back().title, "Accesso");
    // The Enter that closed the message does not reach the build button again.
    EXPECT_NE(t::FocusedControl(), &w.Command2);
    // Nor after a run that stopped at a check.
    picks_.answers = {1};
    t::ClickButton(w.Command4);
    w.Tx(6).SetText("");
    w.Command2.SetFocus();
    t::ClickButton(w.Command2);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(boxes_->log.back().prompt, "Manca il nome del file telematico ");
    EXPECT_EQ(t::FocusedControl(), &w.Combo1);
    t::ClickButton(w.command3);
  });
  OpenCreatel();
  EXPECT_FALSE(Exists(kDati + "TCU7.019"));
}

// The picked set's front page cannot be read when the window reads it (another program
// deleted the set while the list was open): the pick is not taken, with no boxes of a set
// that was not read and no build; a pick that reads its set shows it.
TEST_F(TelematicWindow, APickWhoseReadIsRefusedIsNotTaken) {
  const std::string front = Read(kDati + "FCU7.018");
  t::OnNextModal([&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    picks_.answers = {1};
    picks_.onPick = [&] { std::filesystem::remove(root_ / kDati / "FCU7.018"); };
    t::ClickButton(w.Command4);
    picks_.onPick = nullptr;
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_EQ(w.Tx(0).Text(), "");
    EXPECT_EQ(w.Tx(7).Text(), "");
    EXPECT_EQ(w.StatusBar1.SimpleText(), "La CU 7 non e' stata letta: selezionarla di nuovo dall'elenco.");
    ASSERT_FALSE(boxes_->log.empty());
    EXPECT_EQ(boxes_->log.back().prompt, "La certificazione 7 non esiste");
    t::ClickButton(w.Command2);
    EXPECT_EQ(boxes_->log.back().prompt, "Selezionare la CU dall'elenco per continuare.");
    Write(kDati + "FCU7.018", front);
    picks_.answers = {1};
    t::ClickButton(w.Command4);
    EXPECT_TRUE(w.Frame1.Visible());
    EXPECT_EQ(w.Tx(0).Text(), "7");
    EXPECT_EQ(w.Tx(7).Text(), "VRDGPP60C10F205Z");
    t::ClickButton(w.command3);
  });
  OpenCreatel();
  EXPECT_FALSE(Exists(kDati + "TCU7.019"));
}

// A person's way through the window: a set made by the shell's create function, its
// front page saved and two employees entered, then one run of each kind of supply, each
// picked afresh in the window that a finished run opens again; the file and the report
// of each run are read back.
class TelematicWindowOnANewSet : public telematic_test::TelematicFixture {
 public:
  void SetUp() override {
    TelematicFixture::SetUp();
    ASSERT_TRUE(shell::CreateCuArchives("1", shell::DefaultArchiveTable()));
    ASSERT_TRUE(frontpage::SaveFrontPageFields(1, {{2, "S"}, {3, "01234567897"}, {5, "Alfa Costruzioni"}, {6, "Srl"}, {19, "10"}, {20, "VRDGPP60C10F205Z"}}));
    std::string employees;
    const std::pair<std::string, std::string> people[] = {{"RSSMRA80A01H501U", "ROSSI"}, {"VRDLGU75C12F205G", "VERDI"}};
    for (const auto& [code, surname] : people) {
      std::vector<std::string> f(employee::kMainFieldCount + 1), more(employee::kExtraFieldCount + 1);
      f[1] = code;
      f[2] = surname;
      f[3] = "MARIO";
      f[4] = "M";
      f[5] = "01011980";
      f[22] = "25000.5";
      employees += employee::JoinEmployeeRecord(f, more, "");
    }
    employees += employee::BlankEmployeeRecord();  // a deleted third employee
    Write(kDati + "DCU1.018", employees);
    ASSERT_TRUE(frontpage::RecountEmployeeCertifications(1));
  }
  void TearDown() override {
    t::ClearModalHandlers();
    TelematicFixture::TearDown();
  }
  shell::ScopedScriptedPicks picks_;
};

TEST_F(TelematicWindowOnANewSet, EachKindOfSupplyFromThePickToTheReport) {
  struct Run {
    int item;  // in the supply-kind list
    std::string letter, protocol, number, record, types, operation, employee;
    std::vector<int> answers;  // replace the earlier file, confirm the employee, two OK boxes
  } runs[] = {
      {0, "N", "", "", "", "ABDGDGZ", " ", "RSSMRA80A01H501U", {platform::kAnswerOk, platform::kAnswerOk}},
      {3, "N", "", "", "2", "ABDGZ", " ", "VRDLGU75C12F205G",
       {platform::kAnswerYes, platform::kAnswerOk, platform::kAnswerOk}},
      {2, "S", "19021512345678901", "000012", "1", "ABDGZ", "S", "RSSMRA80A01H501U",
       {platform::kAnswerYes, platform::kAnswerYes, platform::kAnswerOk, platform::kAnswerOk}},
      {1, "A", "19021512345678901", "12", "2", "ABDZ", "A", "VRDLGU75C12F205G",
       {platform::kAnswerYes, platform::kAnswerYes, platform::kAnswerOk, platform::kAnswerOk}},
  };
  RegisterTelematicWindows();
  // Each finished run opens the window afresh in the same modal show; the handler of one
  // window reads the file the run before it made, and sets up the next one.
  std::vector<std::string> files;
  size_t run = 0;
  std::function<void(platform::Form&)> step = [&](platform::Form& f) {
    auto& w = static_cast<createl&>(f);
    if (run > 0) files.push_back(Read(kDati + "TCU1.019"));
    if (run == std::size(runs)) {
      files.push_back(Read(kDati + "reptel_TCU1.txt"));
      t::ClickButton(w.command3);
      return;
    }
    const Run& r = runs[run++];
    SCOPED_TRACE(r.item);
    EXPECT_EQ(t::ModalDepth(), 1);
    EXPECT_FALSE(w.Frame1.Visible());
    t::OnNextModal(step);
    picks_.answers.push_back(1);
    t::ClickButton(w.Command4);
    EXPECT_EQ(w.Tx(12).Text(), "Alfa Costruzioni Srl");  // the name as saved
    // The front page has no commitment yet: the user types it into the boxes.
    t::TypeInto(w.Tx(8), "1");
    t::TypeInto(w.Tx(9), "15022019");
    EXPECT_EQ(w.Tx(8).Text(), "1");
    EXPECT_EQ(w.Tx(9).Text(), "15022019");
    t::ChooseItem(w.Combo1, r.item);
    EXPECT_EQ(w.Tx(1).Text(), r.letter);
    EXPECT_EQ(w.Tx(4).Enabled(), r.item != 0);
    w.Tx(2).SetText(r.protocol);
    w.Tx(3).SetText(r.number);
    w.Tx(4).SetText(r.record);
    boxes_->log.clear();
    boxes_->answers.assign(r.answers.begin(), r.answers.end());
    t::ClickButton(w.Command2);
    if (w.IsLoaded()) {  // the run stopped: say why and end the show instead of waiting
      ADD_FAILURE() << (boxes_->log.empty() ? std::string("no message") : boxes_->log.back().prompt);
      t::ClearModalHandlers();
      t::ClickButton(w.command3);
      return;
    }
    EXPECT_TRUE(boxes_->answers.empty());
    ASSERT_GE(boxes_->log.size(), 2u);
    EXPECT_EQ(boxes_->log[boxes_->log.size() - 2].prompt, "Memorizzazione regolarmente effettuata...");
  };
  t::OnNextModal(step);
  EXPECT_TRUE(shell::OpenRegisteredWindow("createl"));
  EXPECT_EQ(t::ModalDepth(), 0);
  EXPECT_EQ(t::ClearModalHandlers(), 0);

  ASSERT_EQ(files.size(), std::size(runs) + 1);
  for (size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(i);
    const Run& r = runs[i];
    const std::string& file = files[i];
    ASSERT_EQ(file.size(), r.types.size() * 1900);
    std::string types;
    for (size_t at = 0; at < file.size(); at += 1900) {
      types += file[at];
      EXPECT_EQ(file.substr(at + 1897, 3), "A\r\n");
    }
    EXPECT_EQ(types, r.types);
    EXPECT_EQ(file.substr(1900 + 90, 2), r.letter == "A" ? "10" : r.letter == "S" ? "01" : "00");
    // The certifications the file holds: one D record each.
    EXPECT_EQ(file.substr(1900 + 401, 8), r.item == 0 ? "00000002" : "00000001");
    EXPECT_EQ(file.substr(1900 + 427, 9), "115022019");  // the commitment typed in the window
    const std::string d = file.substr(2 * 1900, 1900);
    EXPECT_EQ(d.substr(25, 21), r.employee + "00001");
    EXPECT_EQ(d.substr(46, 23), r.letter == "N" ? std::string(23, '0') : "19021512345678901000012");
    EXPECT_EQ(d.substr(83, 1), r.operation);
  }
  const std::string& report = files.back();
  EXPECT_NE(report.find("Tipologia fornitura :A\r\n"), std::string::npos);
  EXPECT_NE(report.find("Protocollo n.1 Sost :19021512345678901\r\n"), std::string::npos);
  EXPECT_NE(report.find("Protocollo n.2 Sost :12    \r\n"), std::string::npos);
  EXPECT_NE(report.find("Numero Dipendenti               0 \r\n"), std::string::npos);
}

}  // namespace
}  // namespace telematic
