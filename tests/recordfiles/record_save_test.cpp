// Whether a record as the file holds it at a save is still the one the page showed.
#include "recordfiles/record_save.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  const Case cases[] = {
      {TakenRecordMessage(6), taken.c_str(), "i dati digitati non sono stati memorizzati"},
      {DeletedRecordMessage(2), deleted.c_str(), "le modifiche non sono state memorizzate"},
      {ReplacedRecordMessage(2), replaced.c_str(), "le modifiche non sono state memorizzate"},
      {TakenRecordMessage(6, RecordAct::kDelete), taken.c_str(), "il dipendente non e' stato eliminato"},
      {DeletedRecordMessage(2, RecordAct::kDelete), deleted.c_str(), "non c'e' piu' nulla da eliminare"},
      {ReplacedRecordMessage(2, RecordAct::kDelete), replaced.c_str(), "il dipendente non e' stato eliminato"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.rfind(std::string(c.start) + c.notDone + ". La pagina mostra ora il record come e' nel file", 0),
              0u)
        << c.text;
  }
}

}  // namespace
}  // namespace recordfiles
