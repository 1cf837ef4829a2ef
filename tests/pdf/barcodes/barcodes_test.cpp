// Barcodes: every symbology drawn into a real document, rendered and read back by a scanner
// program (zbarimg), and the content checked where a scanner cannot tell (POSTNET, quiet
// zones, refusals, the state around the drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../document/quire_internals.h"
#include "../pdf_test_files.h"
#include "pdf/document/quire.h"
#include "pdf/barcodes/barcodes.h"

namespace pdf {
namespace {
namespace fs = std::filesystem;
using test_files::Quoted;
using test_files::RunTool;

enum Type : std::int32_t { kEan13 = 0, kCode39 = 1, kItf = 2, kPostnet = 3, kCode128 = 4, kEan8 = 5 };

// One rectangle of a "x y w h re f*" line, in points.
struct Rect {
  float x, y, w, h;
};

// The filled rectangles of a content, in order.
std::vector<Rect> Rects(const std::string& content) {
  std::vector<Rect> rects;
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line, '\r')) {
    if (line.size() < 6 || line.compare(line.size() - 6, 6, " re f*") != 0) continue;
    Rect r{};
    std::istringstream in(line);
    in >> r.x >> r.y >> r.w >> r.h;
    rects.push_back(r);
  }
  return rects;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The full ASCII table of Code 39 for codes 0 to 127: the 44 characters of the symbol table
// ("$", "%", "*", "+" and "/" among them) stand for themselves, the others are shift pairs.
const char* const kFullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "$",  "%",  "/F", "/G", "/H", "/I", "*",  "+",  "/L", "-",  ".",  "/",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// What a scanner in full ASCII mode makes of the characters read: each shift pair of the
// table becomes its character (the texts decoded here have no table character before a
// capital letter, which would read as a pair).
std::string FullAsciiDecode(const std::string& read) {
  std::string text;
  for (std::size_t i = 0; i < read.size(); ++i) {
    int decoded = -1;
    if (std::string_view("$%/+").find(read[i]) != std::string_view::npos)
      for (int code = 0; code < 128 && decoded < 0; ++code)
        if (read.compare(i, 2, kFullAscii[code]) == 0) decoded = code;
    if (decoded >= 0) {
      text += static_cast<char>(decoded);
      ++i;
    } else {
      text += read[i];
    }
  }
  return text;
}

class Barcodes : public test_files::TempDirTest {
 protected:
  // A document of one page of the given size in points, drawn by `draw`; qpdf must pass it.
  fs::path Write(float width, float height, const std::function<void(Quire&)>& draw) {
    Quire q;
    const fs::path path = dir / ("code" + std::to_string(++documents) + ".pdf");
    q.BeginDoc(path.string());
    q.SetPaperSize(255, width, height);
    q.BeginPage();
    draw(q);
    q.EndPage();
    q.EndDoc();
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    std::string out;
    EXPECT_EQ(test_files::QpdfCheck(path, &out), 0) << out;
    return path;
  }
  // Renders the page at `dpi` and returns what the scanner reads, one symbol per line.
  std::string Scan(const fs::path& pdf, int dpi = 600, const std::string& options = "") {
    const fs::path png = pdf.parent_path() / (pdf.stem().string() + ".png");
    std::string out;
    EXPECT_EQ(RunTool("pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile " + Quoted(pdf) +
                          " " + Quoted(pdf.parent_path() / pdf.stem()),
                      &out),
              0)
        << out;
    RunTool("zbarimg --nodbus --raw -q " + options + " " + Quoted(png), &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // One barcode on a page made to hold it; returns what the scanner reads.
  std::string DrawAndScan(std::int32_t type, const std::string& text, float zoom, bool addCheck,
                          const std::string& options = "", int dpi = 600,
                          const std::function<void(Quire&)>& before = {}) {
    float width = 0;
    {
      Quire probe;  // the width, measured without a document
      width = probe.DrawBarCode(type, text, 0, 0, true, zoom, 0, addCheck);
    }
    EXPECT_GT(width, 0) << text;
    const fs::path pdf = Write(width + 40, 100 * zoom, [&](Quire& q) {
      if (before) before(q);
      EXPECT_NEAR(q.DrawBarCode(type, text, 20, 10 * zoom, true, zoom, 0, addCheck), width, 0.01);
    });
    return Scan(pdf, dpi, options);
  }
  int documents = 0;
};

// ---- Read back by the scanner

struct ScanCase {
  const char* name;
  std::int32_t type;
  std::string text;
  bool addCheck;
  std::string read;  // what the scanner gives
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScannedBarcodes : public Barcodes,
                        public ::testing::WithParamInterface<std::tuple<ScanCase, float>> {};

TEST_P(ScannedBarcodes, ReadBackAsGiven) {
  const auto& [c, zoom] = GetParam();
  EXPECT_EQ(DrawAndScan(c.type, c.text, zoom, c.addCheck), c.read);
}

const ScanCase kScanCases[] = {
    {"Ean13", kEan13, "400638133393", false, "4006381333931"},
    {"Ean13WithCheck", kEan13, "4006381333931", false, "4006381333931"},
    {"Ean13LeadingDigit9", kEan13, "978020137962", false, "9780201379624"},
    {"Ean8", kEan8, "9638507", false, "96385074"},
    {"Ean8WithCheck", kEan8, "96385074", false, "96385074"},
    {"Code128SetC", kCode128, "1234", false, "1234"},
    {"Code128BThenC", kCode128, "A1234", false, "A1234"},
    {"Code128BCB", kCode128, "AB123456CD", false, "AB123456CD"},
    {"Code128CThenB", kCode128, "12345", false, "12345"},
    {"Code128ShortDigits", kCode128, "123", false, "123"},
    // Every character of set B, and every digit pair of set C.
    {"Code128AllOfB", kCode128,
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
     false,
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"},
    {"Code39", kCode39, "CODE-39.X Y", false, "CODE-39.X Y"},
    // The scanner gives the check character with the data: A (value 10) for "A".
    {"Code39CheckA", kCode39, "A", true, "AA"},
    {"Code39Check", kCode39, "CODE39", true, "CODE39W"},
    // Every character of the table but "*" as itself, as a scanner reads it by default.
    {"Code39TableCharacters", kCode39, "ABC$/+%.", false, "ABC$/+%."},
    {"Code39AllOfTheTable", kCode39, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", false,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
    // "$" (39) and "/" (40) count with their values: 79, check character 36, "-".
    {"Code39CheckOfTableCharacters", kCode39, "$/", true, "$/-"},
    {"Itf", kItf, "123456", false, "123456"},
    {"ItfOddLength", kItf, "12345", false, "012345"},
    // 1 2 3 4 5 weighted 3 1 3 1 3 from the last: 33, check digit 7.
    {"ItfCheck", kItf, "12345", true, "123457"},
    {"ItfCheckAndZero", kItf, "1234", true, "012348"},
};

std::vector<std::tuple<ScanCase, float>> ScanParams() {
  std::vector<std::tuple<ScanCase, float>> params;
  for (const ScanCase& c : kScanCases)
    for (float zoom : {1.0f, 2.0f}) params.emplace_back(c, zoom);
  return params;
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, ScannedBarcodes, ::testing::ValuesIn(ScanParams()),
    [](const ::testing::TestParamInfo<std::tuple<ScanCase, float>>& p) {
      return std::string(std::get<0>(p.param).name) + "Zoom" +
             std::to_string(static_cast<int>(std::get<1>(p.param)));
    });

TEST_F(Barcodes, Code128EveryDigitPairOfSetC) {
  std::string pairs;
  for (int v = 0; v < 100; ++v) pairs += std::to_string(v / 10) + std::to_string(v % 10);
  EXPECT_EQ(DrawAndScan(kCode128, pairs, 1, false), pairs);
}

// The check symbol of a long text: weight times value passes 32767 from the 349th symbol on.
// (The scanner takes no more than 256 characters, so the modules drawn are read here; every
// pattern of the table is read back by the scanner in the tests above.)
TEST_F(Barcodes, Code128LongTextKeepsItsCheckSymbol) {
  const std::string text(360, '~');
  std::int64_t sum = 104;  // Start B
  for (std::int64_t i = 1; i <= 360; ++i) sum += i * ('~' - 32);
  const std::string check(barcodes::Code128Pattern(static_cast<std::int32_t>(sum % 103)));
  std::string content;
  Write(3000, 50, [&](Quire& q) {
    EXPECT_GT(q.DrawBarCode(kCode128, text, 0, 10, false), 0);
    content = PendingContent(q);
  });
  // The modules from the first bar (10 modules in) to the end of the last one.
  std::string modules;
  for (const Rect& r : Rects(content)) {
    const std::size_t at = static_cast<std::size_t>(std::lround(r.x / 0.72)) - 10;
    if (modules.size() < at + 1) modules.resize(at + 1, '0');
    modules[at] = '1';
  }
  ASSERT_EQ(modules.size(), 11u * 362 + 13);
  EXPECT_EQ(modules.substr(11 * 361, 11), check);
  EXPECT_EQ(modules.substr(11 * 362), barcodes::Code128Pattern(106));
}

// A text line drawn before, with no fill colour chosen, leaves the class's white fill in the
// content; the bars are black all the same. A fill colour the caller chose is kept.
TEST_F(Barcodes, BarsAfterATextLineAreBlack) {
  auto text = [](Quire& q) {
    q.SetFont("Arial", 8);
    q.DrawText(2, 8, "Riferimento");
  };
  EXPECT_EQ(DrawAndScan(kEan13, "400638133393", 1, false, "", 600, text), "4006381333931");
  EXPECT_EQ(DrawAndScan(kCode128, "A1234", 1, false, "", 600, text), "A1234");
  EXPECT_EQ(DrawAndScan(kItf, "123456", 1, false, "", 600, text), "123456");
  EXPECT_EQ(DrawAndScan(kCode128, "Blu", 1, false, "", 600,
                        [](Quire& q) { q.SetColorFill("#000080"); }),
            "Blu");
}

// Full ASCII read back: the scanner shows the shift pairs of the characters outside the
// table, which the standard's table turns into the text given; "$", "%", "/" and "+" are
// written as themselves.
TEST_F(Barcodes, Code39FullAsciiReadsBackAsGiven) {
  const std::string text = "a$b%c/d+e!f:@[`{";
  for (float zoom : {1.0f, 2.0f}) {
    const std::string read = DrawAndScan(kCode39, text, zoom, false);
    EXPECT_EQ(read, "+A$+B%+C/+D++E/A+F/Z%V%K%W%P") << zoom;
    EXPECT_EQ(FullAsciiDecode(read), text) << zoom;
  }
}

TEST_F(Barcodes, Code39FullAsciiWithCheck) {
  // "+" (41) and "A" (10): 51, check character 8.
  EXPECT_EQ(DrawAndScan(kCode39, "a", 1, true), "+A8");
  // "$" (39) and "A" (10): 49, check character 6.
  EXPECT_EQ(DrawAndScan(kCode39, "$A", 2, true), "$A6");
}

// The width is (16 s + 36) modules, or (16 s + 53) with the check character, s being the
// symbols before the check and stop characters with the start character; a "*" of the text
// is one symbol, drawn as the start and stop character, and adds nothing to the check sum.
TEST(Code39Elements, WidthAndStarInside) {
  struct Case {
    std::string text;
    int symbols;
  };
  const Case cases[] = {{"A", 2}, {"ABC$/+%.", 9}, {"a", 3}, {"a$", 4}, {"A*B", 4}, {"\x7F", 3}};
  for (const Case& c : cases) {
    for (bool check : {false, true}) {
      SCOPED_TRACE(c.text + (check ? " with check" : ""));
      Quire q;  // measured without a document, in points at zoom 1: a module is 0.72 points
      EXPECT_NEAR(q.DrawBarCode(kCode39, c.text, 0, 0, false, 1, 0, check),
                  (16 * c.symbols + (check ? 53 : 36)) * 0.72, 0.01);
    }
  }
  const std::string star = barcodes::Code39Pattern(43), a = barcodes::Code39Pattern(10);
  std::string elements;
  ASSERT_TRUE(barcodes::Code39Elements("A*", true, elements).ok);
  // Start, A, the "*", then the check character of A alone (10: A) and the stop character.
  EXPECT_EQ(elements, star + "w" + a + "w" + star + "ww" + a + "ww" + star);
}

// A dash pattern and a round cap left by the caller do not reach the bars: rendered, every
// bar is dark from its top to its bottom and no further.
TEST_F(Barcodes, BarsIgnoreTheCallersLineStyle) {
  auto dashed = [](Quire& q) {
    q.SetDash("1 3");
    q.SetLineStyle(1 + 4);  // round caps and joins
    q.SetLineWidth(0.3f);
  };
  for (std::int32_t type : {kCode39, kCode128}) {
    SCOPED_TRACE(type);
    const fs::path pdf = Write(200, 40, [&](Quire& q) {
      dashed(q);
      q.DrawBarCode(type, "DASH", 0, 10, false, 1, 20);
    });
    std::string out;
    ASSERT_EQ(RunTool("pdftoppm -r 288 -gray -singlefile " + Quoted(pdf) + " " + Quoted(dir / "dash"), &out), 0)
        << out;
    // Binary PGM: "P5 width height 255" and one byte per pixel.
    const std::string pgm = test_files::ReadAll(dir / "dash.pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    header >> magic >> width >> height >> maxValue;
    ASSERT_EQ(magic, "P5");
    const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
    ASSERT_EQ(pgm.size(), data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // 4 pixels per point: bars 20 points tall are 80 pixels; count the dark ones per column.
    int darkColumns = 0, fullColumns = 0;
    for (int x = 0; x < width; ++x) {
      int dark = 0;
      for (int y = 0; y < height; ++y)
        if (static_cast<unsigned char>(pgm[data + static_cast<std::size_t>(y) * width + x]) < 128) ++dark;
      if (dark == 0) continue;
      ++darkColumns;
      EXPECT_LE(dark, 81) << "column " << x;  // no cap beyond the bar's ends
      if (dark >= 79) ++fullColumns;
    }
    EXPECT_GT(darkColumns, 50);
    EXPECT_GE(fullColumns, darkColumns * 9 / 10);  // antialiased edges aside
  }
  EXPECT_EQ(DrawAndScan(kCode39, "DASH39", 1, false, "", 600, dashed), "DASH39");
}

// ---- The full ASCII table, entry by entry

TEST(Code39Table, FullAsciiSequences) {
  for (int c = 0; c < 128; ++c)
    EXPECT_EQ(barcodes::Code39Sequence(static_cast<unsigned char>(c)), kFullAscii[c]) << c;
  for (int c = 128; c < 256; ++c) EXPECT_EQ(barcodes::Code39Sequence(static_cast<unsigned char>(c)), "") << c;
}

// ---- POSTNET against the published digit table and measures

TEST_F(Barcodes, PostnetBarsMatchTheDigitTableAndMeasures) {
  // Published table: bars weighted 7 4 2 1 0, two full bars per digit (0 = 7 + 4).
  const std::map<char, std::string> kDigits = {
      {'0', "11000"}, {'1', "00011"}, {'2', "00101"}, {'3', "00110"}, {'4', "01001"},
      {'5', "01010"}, {'6', "01100"}, {'7', "10001"}, {'8', "10010"}, {'9', "10100"}};
  struct Case {
    std::string text, digits;  // digits: those encoded, then the check digit
  };
  const Case cases[] = {
      {"01234", "012340"},          // sum 10: check 0
      {"56789", "567895"},          // sum 35: check 5
      {"12345", "123455"},          // sum 15: check 5
      {"12345-6789", "1234567895"}, // sum 45: check 5
      {"12345 6789", "1234567895"},
      {"123456789", "1234567895"},  // nine digits: all nine
      {"12345678901", "123456789014"},
  };
  for (const Case& c : cases) {
    for (float zoom : {1.0f, 2.0f}) {
      SCOPED_TRACE(c.text + " zoom " + std::to_string(zoom));
      std::string content;
      float width = 0;
      Write(300 * zoom, 60 * zoom, [&](Quire& q) {
        width = q.DrawBarCode(kPostnet, c.text, 10, 10, false, zoom, 50);
        content = PendingContent(q);
      });
      std::string expected = "1";
      for (char d : c.digits) expected += kDigits.at(d);
      expected += "1";
      const std::vector<Rect> rects = Rects(content);
      ASSERT_EQ(rects.size(), expected.size());
      std::string bars;
      const float bottom = 10 + 9 * zoom;
      for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        EXPECT_NEAR(r.w, 1.44 * zoom, 0.001);                      // bar width
        EXPECT_NEAR(r.x, 10 + 7.2 * zoom + 3.6 * zoom * i, 0.002);  // 5 bar widths, then the pitch
        EXPECT_NEAR(r.y + r.h, bottom, 0.002);                      // one bottom line
        if (std::fabs(r.h - 9 * zoom) < 0.002) bars += '1';
        else if (std::fabs(r.h - 3.6 * zoom) < 0.002) bars += '0';
        else ADD_FAILURE() << "bar height " << r.h;
      }
      EXPECT_EQ(bars, expected);
      // 5 bar widths, the pitches of the bars, 5 bar widths: 129.6 points for 32 bars.
      EXPECT_NEAR(width, (14.4 + 3.6 * static_cast<double>(expected.size())) * zoom, 0.001);
    }
  }
}

// ---- Refused texts: an error, no content, width 0

TEST_F(Barcodes, TextsASymbologyCannotCarryAreRefused) {
  struct Case {
    std::int32_t type;
    std::string text;
    bool addCheck;
  };
  const Case cases[] = {
      {kEan13, "40063813339", false},     // 11 digits
      {kEan13, "40063813339312", false},  // 14 digits
      {kEan13, "40063813339A", false},
      {kEan13, "4006381333932", false},  // wrong check digit
      {kEan13, "", false},
      {kEan8, "963850", false},
      {kEan8, "963850745", false},
      {kEan8, "96385O7", false},
      {kEan8, "96385075", false},  // wrong check digit
      {kItf, "12A4", false},
      {kItf, "12A4", true},
      {kItf, "", false},
      {kItf, "", true},
      {kPostnet, "1234", false},
      {kPostnet, "123456", false},
      {kPostnet, "1234567890", false},  // ten digits without a separator
      {kPostnet, "12345-678", false},
      {kPostnet, "1234A", false},
      {kPostnet, "", false},
      {kCode128, "", false},
      {kCode128, "A\tB", false},
      {kCode128, "caf\xE9", false},
      {kCode128, "\xC6", false},  // 198: no symbol value
      {kCode128, "\x7F", false},
      {kCode39, "", false},
      {kCode39, "caf\xE9", false},
      {kCode39, "\xC6", true},
  };
  for (const Case& c : cases) {
    for (bool show : {false, true}) {
      SCOPED_TRACE(std::to_string(c.type) + " '" + c.text + "' show " + std::to_string(show));
      Quire q;
      q.BeginDoc((dir / "refused.pdf").string());
      q.BeginPage();
      const std::string before = PendingContent(q);
      EXPECT_EQ(q.DrawBarCode(c.type, c.text, 10, 10, show, 1, 0, c.addCheck), 0);
      EXPECT_EQ(q.ErrNumber(), 5);
      EXPECT_EQ(q.ErrSource(), "Quire.DrawBarCode");
      EXPECT_FALSE(q.ErrDescription().empty());
      EXPECT_EQ(PendingContent(q), before);
      q.Abort();
    }
  }
}

// ---- Geometry and state, read from the content

class BarcodeContent : public Barcodes {
 protected:
  // The content one call appends to a fresh page, and its result.
  std::string Draw(std::int32_t type, const std::string& text, bool show = false, float zoom = 1,
                   float height = 0, bool addCheck = false, float* width = nullptr,
                   const std::function<void(Quire&)>& before = {}) {
    Quire q;
    q.BeginDoc((dir / "content.pdf").string());
    q.BeginPage();
    if (before) before(q);
    const std::size_t start = PendingContent(q).size();
    const float w = q.DrawBarCode(type, text, 10, 20, show, zoom, height, addCheck);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    if (width != nullptr) *width = w;
    std::string content = PendingContent(q).substr(start);
    // The font's resource name carries the document's random prefix.
    for (std::size_t at = content.find("+CourierNew"); at != std::string::npos;
         at = content.find("+CourierNew", at + 1)) {
      const std::size_t slash = content.rfind('/', at);
      content.erase(slash + 1, at - slash);
      at = slash;
    }
    q.EndPage();
    q.EndDoc();
    std::string out;
    EXPECT_EQ(test_files::QpdfCheck(dir / "content.pdf", &out), 0) << out;
    return content;
  }
};

// At least ten modules of quiet zone on both sides of Code 128 and Interleaved 2 of 5.
TEST_F(BarcodeContent, QuietZonesOfTenModules) {
  struct Case {
    std::int32_t type;
    std::string text;
    bool addCheck;
    float modules;  // the whole width in modules of 0.72 points
  };
  const Case cases[] = {
      {kCode128, "1234", false, 33 + 11 * 4},   // start, 12, 34, check
      {kCode128, "AB123456CD", false, 33 + 11 * 11},
      {kItf, "123456", false, 30 + 18 * 3},
      {kItf, "12345", true, 30 + 18 * 3},
  };
  for (const Case& c : cases) {
    for (float zoom : {1.0f, 2.0f}) {
      SCOPED_TRACE(c.text + " zoom " + std::to_string(zoom));
      float width = 0;
      const std::vector<Rect> rects = Rects(Draw(c.type, c.text, false, zoom, 0, c.addCheck, &width));
      ASSERT_FALSE(rects.empty());
      const float m = 0.72f * zoom;
      EXPECT_NEAR(width, c.modules * m, 0.01);
      float first = rects.front().x, last = 0;
      for (const Rect& r : rects) {
        first = std::min(first, r.x);
        last = std::max(last, r.x + r.w);
      }
      EXPECT_GE(first - 10, 10 * m - 0.01);
      EXPECT_GE(10 + width - last, 10 * m - 0.01);
    }
  }
}

// Bars are drawn inside q ... Q with a solid, butt-capped line; Code 39 sets the line width
// of its strokes and writes the class's own back.
TEST_F(BarcodeContent, BarsDrawnInsideASavedState) {
  for (std::int32_t type : {kEan13, kCode39, kItf, kPostnet, kCode128, kEan8}) {
    SCOPED_TRACE(type);
    const std::string text = type == kEan13 ? "400638133393" : type == kEan8 ? "9638507"
                             : type == kPostnet ? "12345" : "1234";
    const std::string c = Draw(type, text, false, 1, 0, false, nullptr, [](Quire& q) {
      q.SetDash("1 2");
      q.SetLineStyle(1);
    });
    EXPECT_EQ(c.rfind("\rq [] 0 d 0 J\r", 0), 0u) << c.substr(0, 40);
    EXPECT_EQ(c.substr(c.size() - 2), "\rQ");
    EXPECT_EQ(Count(c, "\rq"), 1u);
    EXPECT_EQ(Count(c, "\rQ"), 1u);
  }
  const std::string c39 = Draw(kCode39, "A", false, 1, 0, false, nullptr, [](Quire& q) { q.SetLineWidth(0.5f); });
  EXPECT_NE(c39.find("\r2.16 w\r"), std::string::npos);  // a wide bar
  EXPECT_NE(c39.find("\r0.5 w\rQ"), std::string::npos);
}

TEST_F(BarcodeContent, ZoomIsLimitedAndUnitsGiveThePointsWritten) {
  EXPECT_EQ(Draw(kCode128, "1234", true, 0.5f), Draw(kCode128, "1234", true, 0.8f));
  EXPECT_EQ(Draw(kCode128, "1234", true, 3), Draw(kCode128, "1234", true, 2));
  // In millimetres the modules written are still 0.72 points and the width is in millimetres.
  Quire q;
  q.BeginDoc((dir / "mm.pdf").string());
  q.SetScale(2);
  q.BeginPage();
  const std::size_t start = PendingContent(q).size();
  const float width = q.DrawBarCode(kCode128, "1234", 10, 20, false);
  const std::vector<Rect> rects = Rects(PendingContent(q).substr(start));
  ASSERT_FALSE(rects.empty());
  EXPECT_NEAR(rects.front().w, 0.72, 0.001);
  EXPECT_NEAR(width, 77 * 0.72 / 2.8346455, 0.001);
  q.Abort();
}

TEST_F(BarcodeContent, HeightsAndTextReserve) {
  auto heights = [](const std::string& content) {
    std::vector<float> h;
    for (const Rect& r : Rects(content)) h.push_back(r.h);
    return h;
  };
  // Code 128 bars: Height less the text reserve with ShowCode, Height without; too little
  // room gives bars one module tall.
  for (float h : heights(Draw(kCode128, "1234", true, 1, 20))) EXPECT_NEAR(h, 15.32, 0.001);
  for (float h : heights(Draw(kCode128, "1234", false, 1, 20))) EXPECT_NEAR(h, 20, 0.001);
  for (float h : heights(Draw(kCode128, "1234", true, 1, 3))) EXPECT_NEAR(h, 0.72, 0.001);
  for (float h : heights(Draw(kCode128, "1234", false, 1, 0))) EXPECT_NEAR(h, 14.4, 0.001);
  // EAN-13 with Height and ShowCode: data bars Height less the reserve, guards Height.
  const std::vector<float> ean = heights(Draw(kEan13, "400638133393", true, 1, 50));
  ASSERT_GT(ean.size(), 6u);  // the guards first
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(ean[i], 50, 0.001);
  for (std::size_t i = 6; i < ean.size(); ++i) EXPECT_NEAR(ean[i], 45.32, 0.001);
}

TEST_F(BarcodeContent, EanCheckDigitGivenOrComputedDrawsTheSame) {
  EXPECT_EQ(Draw(kEan13, "400638133393", true), Draw(kEan13, "4006381333931", true));
  EXPECT_EQ(Draw(kEan8, "9638507", true), Draw(kEan8, "96385074", true));
  float w13 = 0, w8 = 0;
  Draw(kEan13, "400638133393", false, 1, 0, false, &w13);
  Draw(kEan8, "9638507", false, 1, 0, false, &w8);
  EXPECT_NEAR(w13, 113 * 0.936, 0.001);
  EXPECT_NEAR(w8, 85 * 0.936, 0.001);
  // The groups under the symbol: the leading digit, six digits, five and the check digit.
  const std::string c = Draw(kEan13, "400638133393", true);
  EXPECT_NE(c.find("(4) Tj"), std::string::npos);
  EXPECT_NE(c.find("(006381) Tj"), std::string::npos);
  EXPECT_NE(c.find("(333931) Tj"), std::string::npos);
}

TEST_F(BarcodeContent, UnknownTypeDrawsNothingAndRestoresTheState) {
  for (std::int32_t type : {6, -1}) {
    float width = 1;
    const std::string shown = Draw(type, "1234", true, 1, 0, false, &width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(Rects(shown).size(), 0u);
    EXPECT_EQ(Count(shown, "\rq"), 0u);
    EXPECT_NE(shown.find(" rg"), std::string::npos);  // the restored fill colour
    EXPECT_EQ(Draw(type, "1234", false), "");
  }
}

// The class's state after a barcode with its text is what it was before.
TEST_F(Barcodes, StateAfterTheTextIsAsBefore) {
  Quire q;
  q.BeginDoc((dir / "state.pdf").string());
  q.BeginPage();
  q.SetFont("Arial", 12, 1, 0);
  q.SetXY(30, 40);
  q.SetColorFill("#FF0000");
  auto& s = Internals(q);
  const std::string family = s.fontFamily, resource = s.fontResourceName;
  const std::int32_t font = s.currentFont;
  const std::string fill = FillColor(q);
  float x = 50, y = 60;
  EXPECT_GT(q.DrawBarCode(kCode128, "1234", x, y), 0);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(q.GetX(), 30);
  EXPECT_EQ(q.GetY(), 40);
  EXPECT_EQ(s.fontFamily, family);
  EXPECT_EQ(s.fontResourceName, resource);
  EXPECT_EQ(s.currentFont, font);
  EXPECT_EQ(s.fontSize, 12);
  EXPECT_EQ(s.fontStyle, 1);
  EXPECT_EQ(FillColor(q), fill);
  EXPECT_TRUE(s.stateStack.empty());
  q.EndPage();
  q.EndDoc();
  EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
}

// Before any font was chosen, a barcode's text leaves no font chosen: a later text line
// without SetFont is refused as it would have been without the barcode.
TEST_F(Barcodes, TextBeforeAnyFontLeavesNoFontChosen) {
  const fs::path path = dir / "nofont.pdf";
  Quire q;
  q.BeginDoc(path.string());
  q.BeginPage();
  EXPECT_GT(q.DrawBarCode(kEan8, "9638507", 10, 10), 0);
  auto& s = Internals(q);
  EXPECT_EQ(s.currentFont, 0);
  EXPECT_TRUE(s.fontFamily.empty());
  EXPECT_EQ(s.fontSize, 0);
  q.DrawText(10, 100, "senza carattere");
  EXPECT_EQ(q.ErrNumber(), 9);
  q.EndPage();
  q.EndDoc();
  std::string out;
  EXPECT_EQ(test_files::QpdfCheck(path, &out), 0) << out;
  RunTool("pdffonts " + Quoted(path), &out);
  EXPECT_NE(out.find("Courier"), std::string::npos) << out;  // the text's font stays in the file
}

// The readable text: Courier at 10.08 points times the zoom, the caller's text unchanged.
TEST_F(Barcodes, ReadableTextIsTheCallersText) {
  const fs::path path = Write(400, 200, [](Quire& q) {
    q.DrawBarCode(kItf, "1234", 10, 10, true, 1, 0, true);
    q.DrawBarCode(kCode39, "Ab*", 10, 60, true, 2, 0, true);
    q.DrawBarCode(kPostnet, "12345-6789", 10, 140);
  });
  std::string out;
  EXPECT_EQ(RunTool("pdftotext -raw " + Quoted(path) + " -", &out), 0);
  EXPECT_NE(out.find("1234\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("012348"), std::string::npos) << out;
  EXPECT_NE(out.find("Ab*"), std::string::npos) << out;
  EXPECT_NE(out.find("12345-6789"), std::string::npos) << out;
}

}  // namespace
}  // namespace pdf
