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

namespace pdf::filters::test {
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

inline std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a checking tool on paths the test made itself; returns its exit status and output.
inline int RunTool(const std::string& command, std::string* out) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  std::size_t n;
  out->clear();
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out->append(buf, n);
  return pclose(pipe);
}

inline std::string OracleScript() { return Quoted(fs::path(MOVARA_SOURCE_DIR) / "tests/pdf/filters/zlib_oracle.py"); }

// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/movara_filters_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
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

}  // namespace pdf::filters::test
