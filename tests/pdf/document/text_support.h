#pragma once
// Helpers of the text tests: a temporary home per test, documents written by a lambda, and the
// independent readers that check them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/document/quire.h"
#include "quire_internals.h"

namespace pdf::text_test {
namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Runs a checking tool on paths made by the test itself; returns its exit status and output.
inline int RunTool(const std::string& command, std::string* out) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  char buf[4096];
  std::size_t n;
  out->clear();
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out->append(buf, n);
  return pclose(pipe);
}

inline std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// One word of pdftotext -bbox: its box in points from the top-left of the page.
struct Word {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<Word> Words(const fs::path& pdf) {
  std::string html;
  RunTool("pdftotext -bbox " + Quoted(pdf) + " -", &html);
  std::vector<Word> words;
  for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    Word w;
    std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
                &w.xMax, &w.yMax);
    const std::size_t from = html.find('>', at) + 1;
    w.text = html.substr(from, html.find("</word>", from) - from);
    for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&apos;", "'"}, {"&quot;", "\""},
                                    {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      w.text = internal::ReplaceText(w.text, entity, c);
    words.push_back(w);
  }
  return words;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quire_text_XXXXXX";
    dir = mkdtemp(pattern);
    setenv("MOVARA_HOME", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Writes a one-page document (points, no margins) drawn by `draw`; qpdf must accept it.
  fs::path Write(const std::function<void(Quire&)>& draw) {
    Quire q;
    const fs::path path = dir / ("doc" + std::to_string(++documents) + ".pdf");
    q.BeginDoc(path.string());
    q.BeginPage();
    draw(q);
    q.EndPage();
    q.EndDoc();
    std::string out;
    EXPECT_EQ(RunTool("qpdf --check " + Quoted(path), &out), 0) << out;
    return path;
  }
  fs::path dir;
  int documents = 0;
};

}  // namespace pdf::text_test
