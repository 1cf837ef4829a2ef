#pragma once
// Helpers of the filter tests: temporary folders, whole-file reads and writes, and the
// independent tools (python3's zlib, qpdf, poppler) that check what the filters produce.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../pdf_test_files.h"
#include "support/temp_folder.h"

namespace pdf::codecs::test {
namespace fs = std::filesystem;

// Whole-file reads and writes and the checking tools are the PDF tests' shared ones.
using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunTool;
using test_files::WriteAll;

inline std::string OracleScript() { return Quoted(fs::path(MOVARA_SOURCE_DIR) / "tests/pdf/codecs/zlib_oracle.py"); }

// A folder of its own for one test, removed afterwards.
class TempDir : public test_support::TempFolder {
 public:
  TempDir() : TempFolder("movara_filters") {}
};

// Pseudo-random bytes and a word text, the same on every run.
inline std::string RandomBytes(std::size_t n, std::uint32_t seed = 1) {
  std::string s(n, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

inline std::string WordText(std::size_t n, std::uint32_t seed = 3) {
  static const char* const kWords[] = {"quadro ", "ritenute ", "compensi ", "redditi ", "lavoro ", "codice ",
                                       "fiscale ", "sostituto ", "d'imposta ", "2018\n", "770 ", "CU ",
                                       "addizionale ", "regionale ", "comunale ", "acconto ", "saldo "};
  std::string s;
  std::uint32_t x = seed;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += kWords[(x >> 16) % (sizeof kWords / sizeof kWords[0])];
  }
  s.resize(n);
  return s;
}

}  // namespace pdf::codecs::test
