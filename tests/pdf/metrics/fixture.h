/*
 * Turns the two text fixtures into values the metrics tests can compare with the library's tables.
 * ReadSamples splits samples.txt into kinds and words and leaves their meaning to the test;
 * StyleOfLabel and TableOfName turn such words into a style and a width table. ReadDifferences
 * joins the quoted pieces in differences.txt into one text per code page. A missing file, an
 * unknown style and an unknown table throw.
 */
#pragma once
// Reads the printed check values in tests/fixtures/metrics (see tools/metrics/README.md).
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/metrics/metrics.h"

namespace metrics_test {

struct Line {
  std::string kind;                // W, U, X or L
  std::vector<std::string> words;  // the rest of the line
};

inline std::string FixturePath(const std::string& name) {
  return std::string(MOVARA_FIXTURES_DIR) + "/metrics/" + name;
}

inline std::vector<Line> ReadSamples() {
  std::ifstream in(FixturePath("samples.txt"));
  if (!in) throw std::runtime_error("samples.txt missing");
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    Line line;
    words >> line.kind;
    for (std::string w; words >> w;) line.words.push_back(w);
    // A blank line leaves kind empty and is dropped.
    if (!line.kind.empty()) lines.push_back(line);
  }
  return lines;
}

struct PrintedText {
  int length = 0;
  std::string text;
};

// Windows code page number -> the /Differences text joined from its printed fragments.
inline std::map<int, PrintedText> ReadDifferences() {
  std::ifstream in(FixturePath("differences.txt"));
  if (!in) throw std::runtime_error("differences.txt missing");
  std::map<int, PrintedText> texts;
  int current = 0;
  std::string line;
  while (std::getline(in, line)) {
    // A line such as "cp 1252 1229" sets the page and stated length for the quoted lines after it,
    // so it must come before them.
    if (line.rfind("cp ", 0) == 0) {
      std::istringstream words(line.substr(3));
      words >> current;
      words >> texts[current].length;
    } else if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
      // Only the outer quotes go; spaces at the edges of a fragment stay, as they are part of the
      // text.
      texts[current].text += line.substr(1, line.size() - 2);
    }
  }
  return texts;
}

inline int StyleOfLabel(const std::string& label) {
  if (label == "R" || label == "-") return 0;
  if (label == "B") return 1;
  if (label == "I") return 2;
  if (label == "BI") return 3;
  throw std::runtime_error("unknown style " + label);
}

// The table a fixture line names, e.g. "ArialWidthsGreek" with style 2.
inline const pdf::metrics::WidthTable& TableOfName(const std::string& name, int style) {
  using pdf::metrics::CodePage;
  static const std::map<std::string, CodePage> kPages = {
      {"Western", CodePage::Western},   {"CentralEuropean", CodePage::CentralEuropean},
      {"Cyrillic", CodePage::Cyrillic}, {"Greek", CodePage::Greek},
      {"Turkish", CodePage::Turkish},   {"Baltic", CodePage::Baltic}};
  // These two have one table for all styles, so style is ignored.
  if (name == "Symbol") return pdf::metrics::SymbolWidths();
  if (name == "ZapfDingbats") return pdf::metrics::ZapfDingbatsWidths();
  for (const auto& [suffix, page] : kPages) {
    if (name == "ArialWidths" + suffix) return pdf::metrics::ArialWidths(page, style);
    if (name == "TimesWidths" + suffix) return pdf::metrics::TimesWidths(page, style);
  }
  throw std::runtime_error("unknown table " + name);
}

}  // namespace metrics_test
