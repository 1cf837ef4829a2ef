#pragma once
// File helpers shared by the PDF tests: a temporary home per test, whole-file reads and
// writes, and the independent tools (qpdf, poppler) run on paths the test made itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "support/temp_folder.h"

namespace pdf::test_files {
namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a checking tool; returns its exit status and puts its output (with its error output)
// into *out when out is given.
inline int RunTool(const std::string& command, std::string* out = nullptr) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  const int status = pclose(pipe);
  if (out != nullptr) *out = text;
  return status;
}

inline std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// qpdf --check of a file: its exit status, its report in *out.
inline int QpdfCheck(const fs::path& p, std::string* out) { return RunTool("qpdf --check " + Quoted(p), out); }

// A test with a temporary folder of its own, which is also its MOVARA_HOME and TMPDIR while
// the test runs. A test whose TearDown does not come here keeps its folder for a look.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("quire_test");
    dir = folder_->path();
    if (const char* t = std::getenv("TMPDIR")) tmpdir_ = t;
    setenv("MOVARA_HOME", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }
  ~TempDirTest() override {
    if (folder_) folder_->Keep();
    if (tmpdir_) setenv("TMPDIR", tmpdir_->c_str(), 1);
    else unsetenv("TMPDIR");
  }
  fs::path dir;

 private:
  std::optional<test_support::TempFolder> folder_;
  std::optional<std::string> tmpdir_;
};

}  // namespace pdf::test_files
