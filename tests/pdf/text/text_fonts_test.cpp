// Fonts of the text side: every built-in family in every code page read back by pdftotext
// against iconv, TrueType embedding checked by qpdf and pdffonts, and damaged font files.
#include <cstring>
#include <map>

#include "pdf/text/truetype.h"
#include "text_support.h"
#include "pdf/document/quire_internals.h"

namespace pdf::text_test {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuBoldOblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

struct CodePageCase {
  std::int32_t charset;
  const char* iconvName;
};
const CodePageCase kCodePages[] = {{0, "CP1252"},   {238, "CP1250"}, {204, "CP1251"},
                                   {161, "CP1253"}, {162, "CP1254"}, {186, "CP1257"}};

// The letters 0xC0..0xFF and a few signs of a code page that iconv knows, one byte each.
std::string SampleOf(const fs::path& dir, const char* iconvName, std::string* utf8) {
  std::string sample;
  utf8->clear();
  for (int c = 0xA3; c <= 0xFF; ++c) {
    if (c > 0xA9 && c < 0xC0) continue;
    const fs::path one = dir / "byte.bin";
    WriteAll(one, std::string(1, static_cast<char>(c)));
    std::string out;
    if (RunTool(std::string("iconv -f ") + iconvName + " -t UTF-8 " + Quoted(one), &out) != 0) continue;
    sample += static_cast<char>(c);
    *utf8 += out;
  }
  return sample;
}


// A font of four glyphs made here: A and B reach glyphs 1 and 2 through a delta, C glyph 3
// through the glyph array, and hmtx holds three full entries, so glyph 3 takes the last one.
// Weight 700 and italic angle -12: bold italic.
std::string TinyFont(const std::string& fullName = "Tiny Font") {
  auto u16 = [](int v) { return std::string{static_cast<char>((v >> 8) & 255), static_cast<char>(v & 255)}; };
  auto u32 = [&](std::uint32_t v) { return u16(static_cast<int>(v >> 16)) + u16(static_cast<int>(v & 0xFFFF)); };
  auto at = [&](std::string t, std::size_t pos, const std::string& v) { return t.replace(pos, v.size(), v); };
  const std::string head = at(at(std::string(54, '\0'), 18, u16(1000)), 50, u16(0));
  const std::string hhea = at(at(std::string(36, '\0'), 10, u16(700)), 34, u16(3));
  const std::string hmtx = u16(500) + u16(0) + u16(600) + u16(0) + u16(700) + u16(0);
  std::string os2 = std::string(78, '\0');
  os2 = at(at(at(at(os2, 2, u16(550)), 4, u16(700)), 74, u16(900)), 76, u16(200));
  const std::string post = at(at(std::string(32, '\0'), 4, u16(-12)), 6, u16(0));
  // Segments: A-B delta -0x40; C by range offset to the glyph array; the closing 0xFFFF.
  std::string sub = u16(4) + u16(0) + u16(0) + u16(6) + u16(2) + u16(0) + u16(0);
  sub += u16(0x42) + u16(0x43) + u16(0xFFFF) + u16(0);  // ends, reserved pad
  sub += u16(0x41) + u16(0x43) + u16(0xFFFF);           // starts
  sub += u16(-0x40) + u16(0) + u16(1);                  // deltas
  sub += u16(0) + u16(4) + u16(0);                      // range offsets
  sub += u16(3);                                        // glyph array
  sub = at(sub, 2, u16(static_cast<int>(sub.size())));
  const std::string cmap = u16(0) + u16(1) + u16(3) + u16(1) + u32(12) + sub;
  std::string wide;
  for (char c : fullName) wide += std::string(1, '\0') + c;
  const std::string name = u16(0) + u16(1) + u16(18) + u16(3) + u16(1) + u16(0x409) + u16(4) +
                           u16(static_cast<int>(wide.size())) + u16(0) + wide;
  auto glyph = [&](int x0, int y0, int x1, int y1) { return u16(1) + u16(x0) + u16(y0) + u16(x1) + u16(y1) + u16(0); };
  const std::string glyf = glyph(-10, -200, 500, 800) + glyph(0, 0, 600, 700);
  const std::string loca = u16(0) + u16(0) + u16(6) + u16(12) + u16(12);
  const std::pair<const char*, std::string> tables[] = {{"OS/2", os2}, {"cmap", cmap}, {"glyf", glyf},
                                                        {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
                                                        {"loca", loca}, {"name", name}, {"post", post}};
  std::string directory = u32(0x10000) + u16(9) + u16(0) + u16(0) + u16(0), data;
  const std::size_t start = 12 + 16 * 9;
  for (const auto& [tag, t] : tables) {
    directory += std::string(tag) + u32(0) + u32(static_cast<std::uint32_t>(start + data.size())) +
                 u32(static_cast<std::uint32_t>(t.size()));
    data += t + std::string((4 - t.size() % 4) % 4, '\0');
  }
  return directory + data;
}

class TextFonts : public TextTest {};

TEST_F(TextFonts, EveryFamilyAndCodePageReadsBackAsDrawn) {
  const char* families[] = {"Arial", "TimesNewRoman", "CourierNew"};
  for (const CodePageCase& cp : kCodePages) {
    std::string expected;
    const std::string sample = SampleOf(dir, cp.iconvName, &expected);
    ASSERT_GT(sample.size(), 50u) << cp.iconvName;
    for (const char* family : families) {
      for (std::int32_t style : {0, 3}) {
        const fs::path pdf = Write([&](Quire& q) {
          q.SetFont(family, 9, style, cp.charset);
          q.DrawText(20, 100, "Prova " + sample);
          EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
        });
        std::string text;
        ASSERT_EQ(RunTool("pdftotext -q -nopgbrk " + Quoted(pdf) + " -", &text), 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (cp.charset == 161) {
          // The glyph names Delta, Omega and mu stand for two characters each; the reader
          // takes the sign (increment, ohm, micro), iconv the Greek letter.
          text = internal::ReplaceText(text, "\u2206", "\u0394");
          text = internal::ReplaceText(text, "\u2126", "\u03A9");
          text = internal::ReplaceText(text, "\u00B5", "\u03BC");
        }
        EXPECT_EQ(text, "Prova " + expected) << family << " " << cp.iconvName << " style " << style;
      }
    }
  }
}

TEST_F(TextFonts, RepeatedSelectionWritesOneFontObject) {
  const fs::path pdf = Write([](Quire& q) {
    q.SetFont("Courier New", 8, 1);
    q.SetFont("courier", 12, 1);
    q.SetFont("Arial", 8, 2, 238);
    q.DrawText(10, 10, "x");
  });
  const std::string f = ReadAll(pdf);
  std::size_t fonts = 0;
  for (std::size_t at = f.find("/Type /Font "); at != std::string::npos; at = f.find("/Type /Font ", at + 1)) ++fonts;
  EXPECT_EQ(fonts, 2u);
  EXPECT_NE(f.find("/BaseFont /CourierNew,Bold "), std::string::npos);
  EXPECT_NE(f.find("/BaseFont /Arial,Italic "), std::string::npos);
  EXPECT_NE(f.find("Arial,Italic-238 8 Tf"), std::string::npos);
}

TEST_F(TextFonts, TrueTypeFontIsEmbeddedAndDrawn) {
  std::string family, boldFamily;
  const fs::path pdf = Write([&](Quire& q) {
    family = q.AddFont(kDejaVu);
    boldFamily = q.AddFont(kDejaVuBoldOblique, "Titoli");
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    q.SetFont(family, 12);
    q.DrawText(20, 100, "Caff\xE8 citt\xE0 \x80 5");
    q.SetFont("Titoli", 14);
    q.DrawText(20, 140, "Intestazione");
  });
  EXPECT_EQ(family, "DejaVuSans");
  EXPECT_EQ(boldFamily, "Titoli");
  std::string fonts;
  ASSERT_EQ(RunTool("pdffonts " + Quoted(pdf), &fonts), 0);
  EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansBoldOblique,BoldItalic"), std::string::npos) << fonts;
  // Both fonts: TrueType, embedded ("yes" in the emb column).
  std::size_t embedded = 0;
  std::istringstream lines(fonts);
  for (std::string line; std::getline(lines, line);)
    if (line.find("TrueType") != std::string::npos && line.find(" yes ") != std::string::npos) ++embedded;
  EXPECT_EQ(embedded, 2u) << fonts;
  std::string text;
  RunTool("pdftotext -q " + Quoted(pdf) + " -", &text);
  EXPECT_NE(text.find("Caffè città € 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Intestazione"), std::string::npos) << text;

  const std::string f = ReadAll(pdf);
  EXPECT_NE(f.find("/Length1 " + std::to_string(fs::file_size(kDejaVu))), std::string::npos);
  EXPECT_NE(f.find("/Flags 96 "), std::string::npos);  // italic, proportional, not symbolic
  EXPECT_NE(f.find("/StemV 120 "), std::string::npos);
}

TEST_F(TextFonts, ANameAlreadyInUseNamesOneFontOnly) {
  std::string again, other, builtIn;
  const fs::path pdf = Write([&](Quire& q) {
    q.SetFont("Arial", 10);
    EXPECT_EQ(q.AddFont(kDejaVu), "DejaVuSans");
    again = q.AddFont(kDejaVu);  // the same font again: the record made first serves
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    other = q.AddFont(kDejaVuBoldOblique, "DejaVuSans");  // another font under a name in use
    EXPECT_EQ(q.ErrNumber(), 457);
    builtIn = q.AddFont(kDejaVu, "Arial");
    q.SetFont("DejaVuSans", 12);
    q.DrawText(20, 100, "Regolare");
  });
  EXPECT_EQ(again, "DejaVuSans");
  EXPECT_EQ(other, "");
  EXPECT_EQ(builtIn, "");
  const std::string f = ReadAll(pdf);
  std::size_t streams = 0;
  for (std::size_t at = f.find("/FontFile2"); at != std::string::npos; at = f.find("/FontFile2", at + 1)) ++streams;
  EXPECT_EQ(streams, 1u);
  std::string out;
  RunTool("qpdf --check " + Quoted(pdf), &out);
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;  // no resource name twice
  std::string fonts;
  RunTool("pdffonts " + Quoted(pdf), &fonts);
  EXPECT_EQ(fonts.find("BoldOblique"), std::string::npos) << fonts;
}

TEST_F(TextFonts, EveryCharsetOfAFamilyHasAResourceNameOfItsOwn) {
  const fs::path pdf = Write([&](Quire& q) {
    q.AddFont(kDejaVu);
    float y = 40;
    for (const char* family : {"Symbol", "ZapfDingbats", "Verdana", "DejaVuSans"}) {
      for (std::int32_t charset : {0, 2, 3}) {
        q.SetFont(family, 10, 0, charset);
        q.DrawText(20, y += 15, "abc");
      }
    }
  });
  std::string out;
  RunTool("qpdf --check " + Quoted(pdf), &out);
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;  // no resource name twice
  RunTool("pdffonts " + Quoted(pdf), &out);
  std::map<std::string, int> fonts;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) ++fonts[line.substr(0, line.find(' '))];
  EXPECT_EQ(fonts["Symbol"], 1) << out;
  EXPECT_EQ(fonts["ZapfDingbats"], 1) << out;
  EXPECT_EQ(fonts["DejaVuSans"], 1) << out;  // the file's font serves every charset
  EXPECT_EQ(fonts["Arial"], 3) << out;       // the unknown family: one record per charset
}

TEST_F(TextFonts, TrueTypeMetricsFollowTheFile) {
  const std::string bytes = ReadAll(kDejaVu);
  std::string why;
  const auto m = text::ReadTrueType(bytes, &why);
  ASSERT_TRUE(m) << why;
  EXPECT_EQ(m->fontName, "DejaVuSans");
  EXPECT_FALSE(m->bold);
  EXPECT_FALSE(m->symbolic);
  EXPECT_EQ(m->italicAngle, 0);
  // DejaVu Sans: 2048 units per em, blank 651 units, "A" 1401 units, digits 1303 units.
  EXPECT_EQ(m->widths[' '], 318);
  EXPECT_EQ(m->widths['A'], 684);
  EXPECT_EQ(m->widths['0'], 636);
  EXPECT_EQ(m->widths[129], m->missingWidth);  // no character at 129 in code page 1252
  EXPECT_GT(m->ascent, 900);
  EXPECT_LT(m->descent, -200);
  EXPECT_LT(m->xMin, 0);
  EXPECT_GT(m->yMax, m->ascent / 2);
}

TEST_F(TextFonts, TrueTypeReaderFollowsTheCharacterMapAndTheMetrics) {
  const std::string font = TinyFont();
  std::string why;
  const auto m = text::ReadTrueType(font, &why);
  ASSERT_TRUE(m) << why;
  EXPECT_EQ(m->fontName, "TinyFont");
  EXPECT_EQ(m->widths['A'], 600);
  EXPECT_EQ(m->widths['B'], 700);
  EXPECT_EQ(m->widths['C'], 700);  // glyph 3: past the full entries of hmtx
  EXPECT_EQ(m->widths['D'], 500);  // not in the map: glyph 0
  EXPECT_EQ(m->missingWidth, 500);
  EXPECT_EQ(std::vector<std::int32_t>({m->xMin, m->yMin, m->xMax, m->yMax}), std::vector<std::int32_t>({-10, -200, 600, 800}));
  EXPECT_TRUE(m->bold);
  EXPECT_FLOAT_EQ(m->italicAngle, -12);
  EXPECT_EQ(m->ascent, 900);
  EXPECT_EQ(m->descent, -200);

  const fs::path file = dir / "tiny.ttf";
  WriteAll(file, font);
  const fs::path pdf = Write([&](Quire& q) {
    EXPECT_EQ(q.AddFont(file.string(), "Piccolo"), "Piccolo");
    q.SetFont("Piccolo", 10);
    EXPECT_NEAR(q.GetTextWidth("ABCD"), 25, 0.001);
    EXPECT_NEAR(q.GetTextHeight(), 11, 0.001);
  });
  const std::string f = ReadAll(pdf);
  EXPECT_NE(f.find("/BaseFont /TinyFont,BoldItalic "), std::string::npos);
  EXPECT_NE(f.find("/Flags 96 /FontBBox [-10 -200 600 800] /MissingWidth 500 /StemV 120 /ItalicAngle -12 "
                   "/CapHeight 900 /XHeight 450 /Ascent 900 /Descent -200 /MaxWidth 700 /AvgWidth 550"),
            std::string::npos);

  // Lies inside the tables: a subtable past the end of cmap, a glyph past the end of loca.
  std::string lying = font;
  const std::size_t cmapAt = font.find("cmap");
  const auto cmapOffset = static_cast<std::size_t>(static_cast<unsigned char>(font[cmapAt + 10]) << 8 |
                                                   static_cast<unsigned char>(font[cmapAt + 11]));
  lying[cmapOffset + 8] = '\x7F';
  EXPECT_FALSE(text::ReadTrueType(lying, &why));
  std::string farGlyph = font;
  farGlyph[cmapOffset + 12 + 40 + 1] = '\x09';  // the glyph array now names glyph 9
  EXPECT_FALSE(text::ReadTrueType(farGlyph, &why));
  EXPECT_NE(why.find("loca"), std::string::npos) << why;
}

// Copies of a real font cut short or with lying directory entries: every one is refused,
// nothing is registered and no font object is written.
TEST_F(TextFonts, DamagedTrueTypeFilesAreRefused) {
  const std::string good = ReadAll(kDejaVu);
  auto put32 = [](std::string s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"directory only", good.substr(0, 12)},
      {"half the directory", good.substr(0, 40)},
      {"cut at a tenth", good.substr(0, good.size() / 10)},
      {"cut at the middle", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"table count that lies", put32(good, 4, 0xFFFF0000u | (static_cast<unsigned char>(good[4]) << 8))},
      {"offset past the end", put32(good, 12 + 8, 0xFFFFFF00u)},
      {"length past the end", put32(good, 12 + 12, 0x7FFFFFFFu)},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(text::ReadTrueType(c.bytes, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  const fs::path broken = dir / "broken.ttf";
  WriteAll(broken, good.substr(0, good.size() / 2));
  const fs::path pdf = Write([&](Quire& q) {
    EXPECT_EQ(q.AddFont(broken.string(), "Rotto"), "");
    EXPECT_EQ(q.ErrNumber(), 321);
    EXPECT_NE(q.ErrDescription().find("broken.ttf"), std::string::npos);
    EXPECT_EQ(q.AddFont((dir / "missing.ttf").string()), "");
    EXPECT_EQ(q.ErrNumber(), 53);
  });
  const std::string f = ReadAll(pdf);
  EXPECT_EQ(f.find("/FontFile2"), std::string::npos);
  EXPECT_EQ(f.find("/Type /Font "), std::string::npos);
}

// A full name with delimiters, blanks and a byte outside ASCII becomes a valid PDF name.
TEST_F(TextFonts, FontNamesThatAreNotPdfNamesAreEscaped) {
  std::string bytes = ReadAll(kDejaVu);
  const auto m = text::ReadTrueType(bytes);
  ASSERT_TRUE(m);
  // Rewrite the low bytes of every occurrence of the full name in the name table.
  const std::string wide = [] {
    std::string w;
    for (char c : std::string("DejaVu Sans")) w += std::string(1, '\0') + c;
    return w;
  }();
  const std::string odd = [] {
    std::string w;
    for (char c : std::string("De(a/u#S%\xE8s")) w += std::string(1, '\0') + c;
    return w;
  }();
  std::size_t replaced = 0;
  for (std::size_t at = bytes.find(wide); at != std::string::npos; at = bytes.find(wide, at + 1), ++replaced)
    bytes.replace(at, wide.size(), odd);
  ASSERT_GT(replaced, 0u);
  const fs::path font = dir / "odd.ttf";
  WriteAll(font, bytes);
  std::string family;
  const fs::path pdf = Write([&](Quire& q) {
    family = q.AddFont(font.string());
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    q.SetFont(family, 10);
    q.DrawText(10, 50, "abc");
  });
  EXPECT_EQ(family, "De(a/u#S%\xE8s");
  const std::string f = ReadAll(pdf);
  EXPECT_NE(f.find("/BaseFont /De#28a#2Fu#23S#25#E8s "), std::string::npos);
  // SetFont with the returned family found the embedded font: one font object, used by Tf.
  EXPECT_EQ(f.find("/BaseFont /Arial"), std::string::npos);
  EXPECT_NE(f.find("De#28a#2Fu#23S#25#E8s 10 Tf"), std::string::npos);
}

TEST_F(TextFonts, TextWithoutAFontIsRefused) {
  const fs::path pdf = Write([](Quire& q) {
    q.DrawText(10, 10, "a");
    EXPECT_EQ(q.ErrNumber(), 9);
    q.WriteText("a");
    EXPECT_EQ(q.ErrNumber(), 9);
    q.WriteTextLn("a");
    q.DrawTextCircular(100, 100, 50, "a");
    EXPECT_EQ(q.ErrNumber(), 9);
    EXPECT_EQ(q.DrawTextBox(10, 10, 100, 100, "testo"), "testo");
    EXPECT_EQ(q.DrawTextRich(10, 10, 100, 100, "testo"), "testo");
    EXPECT_EQ(q.GetTextWidth("abc"), 0);
    EXPECT_EQ(q.GetTextHeight(), 0);
  });
  EXPECT_EQ(ReadAll(pdf).find("BT"), std::string::npos);
}

}  // namespace
}  // namespace pdf::text_test
