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

#include "../pdf_test_files.h"
#include "pdf/document/quire.h"
#include "pdf/document/quire_internals.h"

namespace pdf::text_test {
namespace fs = std::filesystem;

using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunTool;
using test_files::WriteAll;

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

class TextTest : public test_files::TempDirTest {
 protected:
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
    EXPECT_EQ(test_files::QpdfCheck(path, &out), 0) << out;
    return path;
  }
  int documents = 0;
};

}  // namespace pdf::text_test
