// Built-in font tables against sources other than the generator's.
//
// The Western Times tables against a second, independent rule: the widths of the standard Times
// metrics (the metric-compatible AFM files of fonts-urw-base35) by glyph name, with the fixed
// values at 0x80, 0xAF, 0xB1, 0xB5, 0xF7 and the no-break space and soft hyphen taking the
// widths of the space and the hyphen. Skipped when the AFM files are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "pdf/metrics/metrics.h"

namespace {

const char* const kAfmDir = "/usr/share/fonts/type1/urw-base35/";

struct Afm {
  std::map<int, std::string> nameOfCode;
  std::map<std::string, int> widthOfName;
};

Afm ReadAfm(const std::string& path) {
  Afm afm;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("C ", 0) != 0) continue;
    int code = -1, width = 0;
    std::string name;
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, ';');) {
      std::istringstream words(part);
      std::string key;
      words >> key;
      if (key == "C") words >> code;
      if (key == "WX") words >> width;
      if (key == "N") words >> name;
    }
    if (code >= 0) afm.nameOfCode[code] = name;
    afm.widthOfName[name] = width;
  }
  return afm;
}

// Glyph names of the Western code page's upper half, from its /Differences text.
std::map<int, std::string> UpperNames() {
  std::map<int, std::string> names;
  const std::string_view text = pdf::metrics::CodePageDifferences(0);
  std::istringstream words(std::string(text.substr(1, text.size() - 2)));
  int code = 0;
  for (std::string w; words >> w;) {
    if (w[0] == '/') {
      names[code++] = w.substr(1);
    } else {
      code = std::stoi(w);
    }
  }
  return names;
}

TEST(MetricsTimesWestern, AgreesWithTheStandardTimesMetrics) {
  const char* const faces[] = {"NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic",
                               "NimbusRoman-BoldItalic"};
  const std::map<int, int> fixed = {{0x80, 500}, {0xAF, 500}, {0xB1, 549}, {0xB5, 576},
                                    {0xF7, 549}};
  const auto upper = UpperNames();
  const auto cp = pdf::metrics::CodePageToUnicode(0);
  for (int style = 0; style < 4; ++style) {
    const std::string path = std::string(kAfmDir) + faces[style] + ".afm";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    const Afm afm = ReadAfm(path);
    const auto& widths = pdf::metrics::TimesWidths(pdf::metrics::CodePage::Western, style);
    for (int code = 32; code < 256; ++code) {
      if (code == 127 || cp[code] < 0) continue;
      int expected = 0;
      if (fixed.count(code)) {
        expected = fixed.at(code);
      } else if (code == 0xA0 || code == 0xAD) {
        expected = widths[code == 0xA0 ? 0x20 : 0x2D];
      } else {
        // The standard encoding puts quoteright and quoteleft at 39 and 96.
        const std::string name = code == 39   ? "quotesingle"
                                 : code == 96 ? "grave"
                                 : code < 127 ? afm.nameOfCode.at(code)
                                              : upper.at(code);
        ASSERT_TRUE(afm.widthOfName.count(name)) << name;
        expected = afm.widthOfName.at(name);
      }
      EXPECT_EQ(widths[code], expected) << faces[style] << " code " << code;
    }
  }
}

// Symbol and ZapfDingbats against the groff PostScript font descriptions, which carry the
// standard metrics of both faces; each line of their charset is
// "name<TAB>width[,...]<TAB>type<TAB>code<TAB>glyph". Skipped when groff is not installed.
std::map<int, int> GroffWidths(const std::string& path) {
  std::map<int, int> widths;
  std::ifstream in(path);
  std::string line;
  bool inCharset = false;
  while (std::getline(in, line)) {
    if (line == "charset") {
      inCharset = true;
      continue;
    }
    if (!inCharset) continue;
    std::istringstream fields(line);
    std::string name, metrics, type, code;
    if (!std::getline(fields, name, '\t') || !std::getline(fields, metrics, '\t') ||
        !std::getline(fields, type, '\t') || !std::getline(fields, code, '\t')) {
      continue;
    }
    const int c = std::stoi(code);
    if (c < 256) widths.emplace(c, std::stoi(metrics.substr(0, metrics.find(','))));
  }
  return widths;
}

TEST(MetricsSymbolDingbats, AgreeWithGroffDescriptions) {
  const std::string dir = "/usr/share/groff/1.22.4/font/devps/";
  if (!std::filesystem::exists(dir + "S") || !std::filesystem::exists(dir + "ZD")) {
    GTEST_SKIP() << "groff font descriptions are not installed";
  }
  const auto symbol = GroffWidths(dir + "S");
  const auto dingbats = GroffWidths(dir + "ZD");
  EXPECT_GE(symbol.size(), 188u);
  EXPECT_GE(dingbats.size(), 202u);
  for (const auto& [code, width] : symbol) {
    // The euro glyph at 160 is not used: the table holds 600 there.
    const int expected = code == 160 ? 600 : width;
    EXPECT_EQ(pdf::metrics::SymbolWidths()[code], expected) << "Symbol code " << code;
  }
  for (const auto& [code, width] : dingbats) {
    EXPECT_EQ(pdf::metrics::ZapfDingbatsWidths()[code], width) << "ZapfDingbats code " << code;
  }
}

}  // namespace
