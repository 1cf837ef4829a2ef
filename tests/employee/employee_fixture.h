#pragma once
// A temporary data tree with one certification set (code 7) for the employee tests:
// its own MOVARA_HOME, the working context set as a pick leaves it, and helpers that
// write and read the set's files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "employee/employee_pages.h"
#include "platform/paths/paths.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/temp_home.h"

namespace employee::fixtures {

class EmployeeSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recordfiles::ResetSharedAreas();
    platform::EnsureFirstRunTree();
    recordfiles::ContextAreas& c = recordfiles::Context();
    c.dataDrive = "C:";
    c.taxYear = "2018";
    c.archiveExtension = ".018";
    c.currentCuCode = "7";
    c.agentName = "ROSSI MARIO";
    c.workPath = EmployeeWorkPath();
  }
  void TearDown() override { recordfiles::ResetSharedAreas(); }

  static std::filesystem::path Host(const std::string& systemPath) { return platform::HostPath(systemPath); }
  static std::filesystem::path EmployeeFile() { return Host("C:\\tevo\\brask\\2018\\DATI\\DCU7.018"); }
  static std::filesystem::path FrontPageFile() { return Host("C:\\tevo\\brask\\2018\\DATI\\FCU7.018"); }

  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A front-page file whose archive table gives room for `capacity` employees.
  static void WriteFrontPage(const std::string& capacity) {
    std::string bytes = "$" + std::string(1199, ' ');
    std::string table = "$3" + capacity;
    table.resize(14, ' ');
    WriteFile(FrontPageFile(), bytes + table);
  }
  static std::string RandomPrintable(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(0x21, 0x7e);
    std::string s(n, ' ');
    for (char& ch : s) ch = static_cast<char>(d(gen));
    return s;
  }
  // A live record of random printable characters whose pension amounts are not 0 (so the
  // fund code stays as stored).
  static std::string LiveRecord(unsigned seed) {
    std::string r = RandomPrintable(6000, seed);
    r[0] = '$';
    r.replace(1790 - 1, 12, "1           ");
    return r;
  }

  TempHome home_;
};

}  // namespace employee::fixtures
