// Whether a record as the file holds it at a save is still the one the page showed, and a
// save's question about a field that the page and another writer both changed.
#include "recordfiles/record_save.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/recordlock.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/temp_home.h"

namespace recordfiles {
namespace {

using State = ShownRecord::State;

// A record of 40 bytes: the live mark, a code at 2-6 and a name at 7-16.
std::string Record(char mark, const std::string& code, const std::string& name) {
  std::string r(40, ' ');
  r[0] = mark;
  r.replace(1, code.size(), code);
  r.replace(6, name.size(), name);
  return r;
}

ShownRecord Shown(State state, const std::string& code = "", const std::string& name = "") {
  ShownRecord shown;
  shown.record = 4;
  shown.state = state;
  shown.identity = {{2, 5, code}, {7, 10, name}};
  return shown;
}

TEST(RecordSaveTest, ARecordIsStillTheOneShownOnlyWhenItsMarkAndWhoseItIsAgree) {
  const std::string live = Record('$', "A1", "ROSSI");
  const std::string blank(40, ' ');
  struct Case {
    const char* name;
    ShownRecord shown;
    std::string now;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {"free and still free", Shown(State::kFree), blank, std::nullopt},
      {"free and still free, zero bytes", Shown(State::kFree), std::string(40, '\0'), std::nullopt},
      {"free and beyond the file's end", Shown(State::kFree), "", std::nullopt},
      {"free and taken", Shown(State::kFree), live, TakenRecordMessage(4)},
      {"live and still the same", Shown(State::kLive, "A1", "ROSSI"), live, std::nullopt},
      {"live, blanks aside", Shown(State::kLive, " A1 ", "ROSSI   "), live, std::nullopt},
      {"live and deleted", Shown(State::kLive, "A1", "ROSSI"), blank, DeletedRecordMessage(4)},
      {"live and cut off", Shown(State::kLive, "A1", "ROSSI"), "", DeletedRecordMessage(4)},
      {"another code", Shown(State::kLive, "B2", "ROSSI"), live, ReplacedRecordMessage(4)},
      {"another name", Shown(State::kLive, "A1", "BIANCHI"), live, ReplacedRecordMessage(4)},
      {"nothing known of the mark", Shown(State::kAny, "B2", "X"), blank, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangedSinceShown(c.now, 4, c.shown), c.refusal) << c.name;
  }
  // Who stands in the record now: the names and the fiscal code, which alone tells two
  // namesakes apart.
  // The same fiscal code, not blank, with another surname is the employee shown, renamed.
  const auto named = [](ShownRecord shown) {
    shown.names = {{7, 10}};
    shown.fiscalCode = {2, 5};
    return shown;
  };
  const std::vector<Case> whoNow = {
      {"another code", named(Shown(State::kLive, "B2", "ROSSI")), live,
       ReplacedRecordMessage(4, RecordAct::kSave, "ROSSI", "A1")},
      {"another code and name", named(Shown(State::kLive, "B2", "BIANCHI")), live,
       ReplacedRecordMessage(4, RecordAct::kSave, "ROSSI", "A1")},
      {"the same code, another name", named(Shown(State::kLive, "A1 ", "BIANCHI")), live,
       RenamedRecordMessage(4, RecordAct::kSave, "ROSSI", "A1")},
      {"no code then or now, another name", named(Shown(State::kLive, "", "BIANCHI")), Record('$', "", "ROSSI"),
       ReplacedRecordMessage(4, RecordAct::kSave, "ROSSI", "")},
      {"code missing (0) then and now, another name", named(Shown(State::kLive, "0", "BIANCHI")),
       Record('$', "0", "ROSSI"), ReplacedRecordMessage(4, RecordAct::kSave, "ROSSI", "0")},
      {"free and taken", named(Shown(State::kFree)), live, TakenRecordMessage(4, RecordAct::kSave, "ROSSI", "A1")},
  };
  for (const Case& c : whoNow) {
    EXPECT_EQ(ChangedSinceShown(c.now, 4, c.shown), c.refusal) << c.name;
  }
  // A page that showed another record has shown nothing of this one.
  EXPECT_EQ(ChangedSinceShown(live, 5, Shown(State::kFree)), std::nullopt);
  // A delete's refusal says so.
  ShownRecord deleting = Shown(State::kLive, "A1", "ROSSI");
  deleting.act = RecordAct::kDelete;
  EXPECT_EQ(ChangedSinceShown(blank, 4, deleting), DeletedRecordMessage(4, RecordAct::kDelete));
}

// Each refusal names the record and what happened to it, then says what was not done:
// the save's typing not stored, or the delete not made.
TEST(RecordSaveTest, TheRefusalsNameTheRecordAndSayWhatToDo) {
  struct Case {
    std::string text;
    const char* start;
    const char* notDone;
  };
  const std::string taken = "Il record 6 e' stato occupato da un altro programma dopo che la pagina lo ha mostrato libero: ";
  const std::string deleted = "Il record 2 e' stato eliminato da un altro programma dopo che la pagina lo ha mostrato: ";
  const std::string replaced =
      "Il record 2 contiene ora un altro dipendente, scritto da un altro programma dopo che la pagina lo ha mostrato: ";
  const std::string renamed =
      "Il record 2 e' ancora del dipendente con codice fiscale RSSMRA80A01H501U, ma un altro programma ne ha cambiato "
      "il cognome o il nome in BIANCO LUIGI dopo che la pagina lo ha mostrato: ";
  const std::string takenBy =
      "Il record 6 e' stato occupato da un altro programma con il dipendente BIANCO LUIGI (codice fiscale "
      "RSSMRA80A01H501U) dopo che la pagina lo ha mostrato libero: ";
  const Case cases[] = {
      {TakenRecordMessage(6), taken.c_str(), "i dati digitati non sono stati memorizzati"},
      {DeletedRecordMessage(2), deleted.c_str(), "le modifiche non sono state memorizzate"},
      {ReplacedRecordMessage(2), replaced.c_str(), "le modifiche non sono state memorizzate"},
      {TakenRecordMessage(6, RecordAct::kDelete), taken.c_str(), "il dipendente non e' stato eliminato"},
      {DeletedRecordMessage(2, RecordAct::kDelete), deleted.c_str(), "non c'e' piu' nulla da eliminare"},
      {ReplacedRecordMessage(2, RecordAct::kDelete), replaced.c_str(), "il dipendente non e' stato eliminato"},
      {RenamedRecordMessage(2, RecordAct::kSave, "BIANCO LUIGI", " RSSMRA80A01H501U"), renamed.c_str(),
       "le modifiche non sono state memorizzate"},
      {RenamedRecordMessage(2, RecordAct::kDelete, "BIANCO LUIGI", "RSSMRA80A01H501U"), renamed.c_str(),
       "il dipendente non e' stato eliminato"},
      {TakenRecordMessage(6, RecordAct::kSave, "BIANCO LUIGI ", "RSSMRA80A01H501U"), takenBy.c_str(),
       "i dati digitati non sono stati memorizzati"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.rfind(std::string(c.start) + c.notDone + ". La pagina mostra ora il record come e' nel file", 0),
              0u)
        << c.text;
  }
}

TEST(RecordSaveTest, TheRecordOfAnotherEmployeeNamesItsFiscalCode) {
  const std::string start = "Il record 2 contiene ora un altro dipendente";
  const std::string after = ", scritto da un altro programma";
  struct Case {
    const char* who;
    const char* code;
    std::string named;
  };
  const Case cases[] = {
      {"ROSSI MARIO", "RSSMRA80A01H501U ", ", ROSSI MARIO (codice fiscale RSSMRA80A01H501U)"},
      {"", "RSSMRA80A01H501U", ", codice fiscale RSSMRA80A01H501U"},
      {"ROSSI MARIO", "  ", ", ROSSI MARIO"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplacedRecordMessage(2, RecordAct::kSave, c.who, c.code).rfind(start + c.named + after, 0), 0u) << c.named;
  }
}

TEST(RecordSaveTest, TheQuestionNamesEachBoxTheFilesValueAndThePages) {
  const ChangedBox comune{"Comune di nascita", "PARMA", "PAVIA"};
  const ChangedBox data{"Data di nascita", "01011961", "02021962"};
  struct Case {
    const char* name;
    std::vector<ChangedBox> boxes;
    std::string question;
  };
  const Case cases[] = {
      {"one box", {comune},
       "Il campo Comune di nascita del dipendente 5 - ROSSI MARIO e' stato cambiato da un altro programma in PARMA: "
       "sostituirlo con PAVIA?"},
      {"emptied by the other writer", {{"Telefono", "", "0611111111"}},
       "Il campo Telefono del dipendente 5 - ROSSI MARIO e' stato svuotato da un altro programma: sostituirlo con "
       "0611111111?"},
      {"emptied by the page", {{"Telefono", "0698765432", ""}},
       "Il campo Telefono del dipendente 5 - ROSSI MARIO e' stato cambiato da un altro programma in 0698765432: "
       "svuotarlo?"},
      {"several boxes, one question", {data, comune, {"Prov.", "", "PV"}},
       "Alcuni campi del dipendente 5 - ROSSI MARIO sono stati cambiati da un altro programma:\n"
       "- Data di nascita: ora 01011961, nella pagina 02021962\n"
       "- Comune di nascita: ora PARMA, nella pagina PAVIA\n"
       "- Prov.: ora vuoto, nella pagina PV\n"
       "Sostituirli con i valori della pagina?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangedBoxesQuestion("del dipendente 5 - ROSSI MARIO", c.boxes), c.question) << c.name;
  const std::vector<std::string> one{"Telefono"};
  const std::vector<std::string> two{"Telefono", "Indirizzo email"};
  EXPECT_EQ(KeptBoxesNote({}), "");
  EXPECT_EQ(KeptBoxesNote(one), "il campo Telefono non e' stato sostituito");
  EXPECT_EQ(KeptBoxesNote(two), "i campi Telefono, Indirizzo email non sono stati sostituiti");
}

// A record of 40 bytes in a file of its own, saved with SaveRecordChanges while another
// writer changes it between the show and the save, and while the question is open.
class ChangedBoxSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedAreas();
    home.Write(kHost, Record('$', "A1", "ROSSI") + std::string(20, ' '));  // record 1: 40 bytes, then 20 more
    SetChannel(1, "C:\\rec.dat", 40);
    ASSERT_TRUE(OpenChannel());
    Channels().currentRecord = 1;
    rules.shown.subject = "del record 1";
    rules.shown.names = {{7, 10}};
    rules.shownValues = {{{2, 5}, "A1", "Codice"}, {{20, 4}, "", "Sigla"}};
  }
  void TearDown() override {
    CloseAllChannels();
    ResetSharedAreas();
  }
  // Another writer puts `text` at `position` (1-based) of record 1, with the file's own calls.
  void OtherWrites(int position, const std::string& text) {
    std::string bytes = home.Read(kHost);
    bytes.replace(static_cast<std::size_t>(position - 1), text.size(), text);
    home.Write(kHost, bytes);
  }
  std::string Stored() { return home.Read(kHost).substr(0, 40); }

  static constexpr const char* kHost = "drive_c/rec.dat";
  TempHome home;
  platform::ScopedScriptedMessageBoxes boxes;
  RecordSaveRules rules;
  const std::vector<FieldChange> changes{{2, 5, "B2"}, {20, 4, "PV"}};
};

// The page changes the code and the sigla; another writer changed the code. Si writes the
// page's code, No keeps the other writer's; the sigla goes in either way, unasked. The
// question is asked with no lock held, so no other writer waits on the user.
TEST_F(ChangedBoxSave, SiWritesThePagesValueAndNoKeepsTheFilesWithTheOtherChanges) {
  for (const int answer : {platform::kAnswerYes, platform::kAnswerNo}) {
    SCOPED_TRACE(answer == platform::kAnswerYes ? "Si" : "No");
    TearDown();
    SetUp();
    boxes->log.clear();
    OtherWrites(2, "C3   ");
    int locksAtTheQuestion = -1;
    boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
      locksAtTheQuestion = RangeLock::HeldByThisProgram();
    };
    boxes->answers = {answer};
    const RecordSaveOutcome outcome = SaveRecordChanges(changes, rules);
    EXPECT_EQ(outcome.result, RecordSaveOutcome::Result::kSaved);
    EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{"Il campo Codice del record 1 - ROSSI e' stato cambiato da un "
                                                         "altro programma in C3: sostituirlo con B2?"});
    EXPECT_EQ(boxes->log[0].style, platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2);
    EXPECT_EQ(locksAtTheQuestion, 0);
    const bool yes = answer == platform::kAnswerYes;
    EXPECT_EQ(CutField(Stored(), 2, 5), yes ? "B2   " : "C3   ");
    EXPECT_EQ(CutField(Stored(), 20, 4), "PV  ");
    EXPECT_EQ(outcome.kept.size(), yes ? 0u : 1u);
    EXPECT_EQ(outcome.keptNames, yes ? std::vector<std::string>{} : std::vector<std::string>{"Codice"});
  }
}

// A field changed again while the question about it is open is asked about again, with
// its new value; one the other writer set to the page's own value is not asked about.
TEST_F(ChangedBoxSave, AFieldChangedAgainDuringTheQuestionIsAskedAgain) {
  OtherWrites(2, "C3   ");
  OtherWrites(20, "PV");
  int shown = 0;
  boxes->onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
    if (++shown == 1) OtherWrites(2, "D4   ");
  };
  boxes->answers = {platform::kAnswerYes, platform::kAnswerYes};
  EXPECT_EQ(SaveRecordChanges(changes, rules).result, RecordSaveOutcome::Result::kSaved);
  EXPECT_EQ(boxes->Prompts(),
            (std::vector<std::string>{
                "Il campo Codice del record 1 - ROSSI e' stato cambiato da un altro programma in C3: sostituirlo con B2?",
                "Il campo Codice del record 1 - ROSSI e' stato cambiato da un altro programma in D4: sostituirlo con B2?"}));
  EXPECT_EQ(CutField(Stored(), 2, 5), "B2   ");
}

// Both fields changed by the other writer: one question lists both, and No keeps both.
TEST_F(ChangedBoxSave, SeveralFieldsGoInOneQuestion) {
  OtherWrites(2, "C3   ");
  OtherWrites(20, "MI");
  boxes->answers = {platform::kAnswerNo};
  const RecordSaveOutcome outcome = SaveRecordChanges(changes, rules);
  EXPECT_EQ(outcome.result, RecordSaveOutcome::Result::kSaved);
  EXPECT_EQ(boxes->Prompts(), std::vector<std::string>{"Alcuni campi del record 1 - ROSSI sono stati cambiati da un altro "
                                                       "programma:\n- Codice: ora C3, nella pagina B2\n- Sigla: ora MI, "
                                                       "nella pagina PV\nSostituirli con i valori della pagina?"});
  EXPECT_EQ(CutField(Stored(), 2, 5), "C3   ");
  EXPECT_EQ(CutField(Stored(), 20, 4), "MI  ");
  EXPECT_EQ(outcome.keptNames, (std::vector<std::string>{"Codice", "Sigla"}));
}

}  // namespace
}  // namespace recordfiles
