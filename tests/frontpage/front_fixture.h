#pragma once
// Fixtures for the front-page tests: a fresh MOVARA_HOME with drive C: set up as start-up
// leaves it, and builders for fixed-length records placed at their host paths.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/temp_home.h"

namespace frontpage {

// A record of `length` blanks with texts put at 1-based positions.
inline std::string MakeRecord(int length, std::initializer_list<std::pair<int, std::string>> parts) {
  std::string r(static_cast<std::size_t>(length), ' ');
  for (const auto& [pos, text] : parts) r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return r;
}

class FrontFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    recordfiles::ResetSharedAreas();
    recordfiles::Context().dataDrive = "C:";
    recordfiles::Context().taxYear = "2018";
    recordfiles::Context().archiveExtension = ".018";
    home_.MakeDir("drive_c/tevo/brask/2018/DATI");
    home_.Write("drive_c/disco.ute", "C:        ");
  }
  void TearDown() override { recordfiles::ResetSharedAreas(); }

  static std::string DatiRel(const std::string& name) { return "drive_c/tevo/brask/2018/DATI/" + name; }

  // A set's front-page file: record 1, the 14-byte archive table as record 2, and the
  // given records 3 and 4 (as siblings keep them).
  void WriteSet(int code, const std::string& record1, const std::string& table = "$1005000000000",
                const std::string& rec3 = "", const std::string& rec4 = "") const {
    std::string bytes = record1;
    bytes.resize(1200, ' ');
    bytes += table;
    if (!rec3.empty() || !rec4.empty()) {
      bytes.resize(2400, ' ');
      bytes += rec3;
      bytes.resize(3600, ' ');
      bytes += rec4;
    }
    home_.Write(DatiRel("FCU" + std::to_string(code) + ".018"), bytes);
  }
  std::string ReadSet(int code) const { return home_.Read(DatiRel("FCU" + std::to_string(code) + ".018")); }

  TempHome home_;
  platform::ScopedScriptedMessageBoxes boxes_;
};

}  // namespace frontpage
