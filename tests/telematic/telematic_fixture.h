#pragma once
// A certification set made by the test below its own MOVARA_HOME: front page (records 1
// and 2 of FCU<code>.018) and employee file (DCU<code>.018), with scripted message boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/temp_home.h"
#include "telematic/build.h"

namespace telematic_test {

inline const std::string kDati = "drive_c/tevo/brask/2018/DATI/";

class TelematicFixture : public ::testing::Test {
 public:
  void SetUp() override {
    home_.emplace();
    root_ = home_->root();
    recordfiles::ResetSharedAreas();
    recordfiles::Context().dataDrive = "C:";
    recordfiles::Context().taxYear = "2018";
    recordfiles::Context().archiveExtension = ".018";
    std::filesystem::create_directories(root_ / kDati);
  }
  void TearDown() override {
    recordfiles::CloseAllChannels();
    home_.reset();
  }

  // The front page of a company agent with intermediary and quadro CT; `changes` edit it.
  static recordfiles::FrontPageFields Front(const std::map<int, std::string>& changes = {}) {
    recordfiles::FrontPageFields f;
    for (auto& s : f) s.clear();
    f[1] = "0";
    f[2] = "S";
    f[3] = "01234567897";  // a VAT number with its check digit
    f[4] = "1";
    f[5] = "ALFA COSTRUZIONI";
    f[6] = "SRL";
    f[10] = "01";
    f[9] = "BNCLRA70B41A794P";
    f[12] = "BIANCHI";
    f[13] = "LAURA";
    f[14] = "2";
    f[16] = "X";
    f[19] = "10";
    f[20] = "VRDGPP60C10F205Z";
    f[21] = "1";
    f[22] = "15022019";
    for (const auto& [n, text] : changes) f[static_cast<size_t>(n)] = text;
    return f;
  }

  void WriteSet(int code, const recordfiles::FrontPageFields& front, const std::string& table) {
    std::string file = recordfiles::JoinFrontPageFields(front);
    std::string record2 = table;
    record2.resize(1200, ' ');
    Write(kDati + "FCU" + std::to_string(code) + ".018", file + record2);
  }

  // An employee record: live, fiscal code, surname, first name, sex and birth date.
  static std::string Employee(const std::string& code, const std::string& surname, const std::string& birth,
                              char mark = '$') {
    std::string r(6000, ' ');
    r[0] = mark;
    r.replace(1, code.size(), code);
    r.replace(17, surname.size(), surname);
    r.replace(41, 5, "MARIO");
    r[65] = 'M';
    r.replace(66, birth.size(), birth);
    return r;
  }

  // The window's boxes for a supply of kind N of set 7 into TCU7.019 in the data folder.
  static telematic::BuildInputs NormalSupply() {
    telematic::BuildInputs in;
    in.box[0] = "7";
    in.box[1] = "N";
    in.box[5] = "C:\\tevo\\brask\\2018\\dati\\";
    in.box[6] = "TCU7.019";
    in.producerTaxCode = "PRDCOD00A00A000W";
    return in;
  }

  void Write(const std::string& rel, const std::string& bytes) const { home_->Write(rel, bytes); }
  std::string Read(const std::string& rel) const { return home_->Read(rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(root_ / rel); }
  // Every file of the data folder, by name.
  std::map<std::string, std::string> DataFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(root_ / kDati)) {
      files[e.path().filename().string()] = e.is_directory() ? "<folder>" : Read(kDati + e.path().filename().string());
    }
    return files;
  }

  std::optional<TempHome> home_;
  std::filesystem::path root_;
  platform::ScopedScriptedMessageBoxes boxes_;
};

}  // namespace telematic_test
