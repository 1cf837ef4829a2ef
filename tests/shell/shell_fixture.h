#pragma once
// A fresh data tree per test: its own MOVARA_HOME with the first-run tree, the working
// context of the start-up, scripted message boxes and scripted picks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/temp_home.h"
#include "shell/pick.h"

namespace shell {

namespace fs = std::filesystem;

// Set codes an archive table save refuses, with the refusal: no set chosen, or a chosen set
// whose front page is gone.
struct SaveRefusal {
  const char* code;
  const char* refusal;
};
inline constexpr SaveRefusal kSaveRefusals[] = {{"", "Selezionare prima la certificazione"},
                                                {"0", "Selezionare prima la certificazione"},
                                                {"9", "La certificazione 9 non esiste: dati non memorizzati"}};

class ShellTest : public ::testing::Test {
 public:
  void SetUp() override {
    recordfiles::ResetSharedAreas();
    platform::EnsureFirstRunTree();
    recordfiles::Context().taxYear = "2018";
    recordfiles::Context().archiveExtension = ".018";
    recordfiles::Context().dataDrive = "C:";
  }
  void TearDown() override { recordfiles::CloseAllChannels(); }

  static fs::path Host(const std::string& systemPath) { return platform::HostPath(systemPath); }
  static void Put(const std::string& systemPath, const std::string& bytes) {
    fs::create_directories(Host(systemPath).parent_path());
    std::ofstream(Host(systemPath), std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string Get(const std::string& systemPath) {
    std::ifstream in(Host(systemPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static bool Exists(const std::string& systemPath) { return fs::exists(Host(systemPath)); }
  static std::string Fcu(int code) { return "C:\\tevo\\brask\\2018\\DATI\\FCU" + std::to_string(code) + ".018"; }
  static std::string Archive(const char* prefix, int code) {
    return std::string("C:\\tevo\\brask\\2018\\DATI\\") + prefix + std::to_string(code) + ".018";
  }
  // A front page with the two name fields; live unless told otherwise.
  static std::string FrontPage(const std::string& surname, const std::string& forename, char mark = '$') {
    std::string record(1200, ' ');
    record[0] = mark;
    record.replace(20, surname.size(), surname);
    record.replace(44, forename.size(), forename);
    return record;
  }
  // A set's whole front-page file as a creation leaves it: that front page, then record 2
  // with the archive table.
  static std::string WholeSet(const std::string& surname, const std::string& forename, char mark = '$') {
    return FrontPage(surname, forename, mark) + "$350  50  100 ";
  }
  // A sibling stub in the year folder that appends its name to started.log there.
  static void PutSibling(const std::string& fileName, bool executable = true) {
    const std::string path = "C:\\tevo\\brask\\2018\\" + fileName;
    Put(path, "#!/bin/sh\necho " + fileName + " >> started.log\n");
    fs::permissions(Host(path), executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }
  // The started.log of the stubs, once it holds `lines` lines (a started process is not
  // waited for, so the test waits for its trace, at most 20 seconds).
  static std::string StartedLog(int lines) {
    const std::string path = "C:\\tevo\\brask\\2018\\started.log";
    for (int i = 0; i < 400; ++i) {
      const std::string log = Get(path);
      int n = 0;
      for (char c : log) n += c == '\n';
      if (n >= lines) return log;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Get(path);
  }
  std::vector<std::string> Prompts() { return boxes_->Prompts(); }

  TempHome home_;
  // The real pick dialog answers instead of the script from then on.
  void UseRealPickDialog() {
    script_.reset();
    picks_ = nullptr;
  }

  platform::ScopedScriptedMessageBoxes boxes_;
  std::optional<ScopedScriptedPicks> script_{std::in_place};
  ScopedScriptedPicks* picks_ = &*script_;
};

}  // namespace shell
