// Numbers, texts, colours and the content operators of the PDF writer, without files.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <random>

#include "pdf/document/quire.h"
#include "quire_internals.h"

namespace pdf {

// Reaches the writer's private primitives.
class QuireTestAccess {
 public:
  // Options add up: 1 leaves the stroke out, 2 closes the path, 4 fills by the even-odd rule and
  // 128 clips as well. So 132 = 128 + 4 writes W B*, 129 = 128 + 1 writes W n, and 3 writes a bare
  // h.
  static void Paint(Quire& q, std::int32_t options) { Internals(q).PaintPath(options); }
  // Marks a page as open without BeginDoc, so operators collect in pageContent and no file is
  // made. Drawing before this call leaves no content.
  static void OpenPage(Quire& q) {
    Internals(q).pageOpen = true;
    Internals(q).pageContent.Reset();
  }
  static std::string Content(Quire& q) { return Internals(q).pageContent.Text(); }
  static void Clear(Quire& q) { Internals(q).pageContent.Reset(); }
};

namespace {

using A = QuireTestAccess;

struct NumberCase {
  int precision;
  float value;
  const char* text;
};

class NumberTextCase : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextCase, RoundsHalfAwayAndWritesSevenDigitsPlain) {
  Quire q;
  q.SetPrecision(GetParam().precision);
  EXPECT_EQ(NumberText(q, GetParam().value), GetParam().text);
}

// Ties go away from zero: 12.5 becomes 13 and -12.5 becomes -13 with no decimals. A value rounded
// to zero loses its sign, as -0.0004 does. After the rounding seven significant digits are kept:
// 123456.789 needs nine, so it becomes 123456.8, and 123456789 is written out as 123456800 without
// an exponent.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberTextCase,
    ::testing::Values(NumberCase{3, 595.2756f, "595.276"}, NumberCase{3, 842, "842"},
                      NumberCase{3, 0.1f, "0.1"}, NumberCase{3, -12.5f, "-12.5"},
                      NumberCase{3, 0.0004f, "0"}, NumberCase{3, -0.0004f, "0"},
                      NumberCase{0, 12.5f, "13"}, NumberCase{0, -12.5f, "-13"},
                      NumberCase{3, 1.0f / 3, "0.333"}, NumberCase{3, 123456.789f, "123456.8"},
                      NumberCase{3, 1e7f, "10000000"}, NumberCase{3, 123456789.0f, "123456800"},
                      NumberCase{6, 0.00001f, "0.00001"}, NumberCase{3, 28.346457f, "28.346"}));

TEST(NumberText, PlainDecimalsCloseToTheValueOverTheWholeRange) {
  Quire q;
  std::mt19937 random(7);
  for (int precision : {0, 3, 6}) {
    q.SetPrecision(precision);
    for (int i = 0; i < 20000; ++i) {
      // The exponent is drawn evenly, so tiny and huge values from 1e-8 to 1e12 come up as often
      // as ordinary ones; drawing the value itself would give almost only huge ones.
      const float magnitude = std::pow(10.0f, std::uniform_real_distribution<float>(-8, 12)(random));
      const float v = (i % 2 ? -1 : 1) * magnitude;
      const std::string t = NumberText(q, v);
      ASSERT_EQ(t.find_first_not_of("-0123456789."), std::string::npos) << v << " " << t;
      ASSERT_NE(t.back(), '.');
      const double back = std::stod(t);
      const double rounded = RoundToPrecision(q, v);
      // Compared with the rounded value, since precision 0 rightly turns 0.3 into 0. Seven digits
      // are off by at most 5e-7 of the value, within the 1e-6 allowed; the fixed 1e-9 covers a
      // rounded value of zero, where the relative part vanishes.
      ASSERT_LE(std::fabs(back - rounded), std::fabs(rounded) * 1e-6 + 1e-9) << v << " " << t;
    }
  }
}

TEST(ParseColor, AnyTextGivesAColourTextOrARefusal) {
  Quire q;
  std::mt19937 random(11);
  const std::string alphabet = "#%@;,|.0123456789abcdefXYZ -";
  for (int i = 0; i < 5000; ++i) {
    std::string s;
    const int n = static_cast<int>(random() % 12);
    for (int k = 0; k < n; ++k) s += alphabet[random() % alphabet.size()];
    std::string colour = s, alternate;
    if (!ParseColor(q, colour, alternate)) continue;
    // After parsing, these three signs head RGB, grey and CMYK values, with each component scaled
    // to 0..1. Other accepted texts are passed over, as they hold no such numbers.
    if (!colour.empty() && (colour[0] == '#' || colour[0] == '%' || colour[0] == '@')) {
      for (const std::string& c : internal::SplitText(colour.substr(1), " ")) {
        const double v = std::stod(c);
        ASSERT_GE(v, 0) << s;
        ASSERT_LE(v, 1) << s;
      }
    }
  }
}

TEST(NumberText, PointWhateverTheLocale) {
  // Both locales write 0,5 with a comma, which PDF would not read as one number. If neither is
  // installed, the check runs in the locale already set.
  const char* set = std::setlocale(LC_ALL, "it_IT.UTF-8");
  if (set == nullptr) set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  Quire q;
  EXPECT_EQ(NumberText(q, 0.5f), "0.5");
  std::setlocale(LC_ALL, "C");
}

TEST(SetPrecision, OutOfRangeIgnored) {
  Quire q;
  q.SetPrecision(7);
  // 3 is the value a new document starts with; a refused call leaves it in place instead of
  // clamping 7 to the nearest limit.
  EXPECT_EQ(Precision(q), 3);
  q.SetPrecision(-1);
  EXPECT_EQ(Precision(q), 3);
  q.SetPrecision(0);
  EXPECT_EQ(NumberText(q, 2.4f), "2");
}

TEST(Texts, EscapesLiteralsReplaceAndSplit) {
  Quire q;
  EXPECT_EQ(StringLiteral(q, "a(b)\\c"), "(a\\(b\\)\\\\c)");
  EXPECT_EQ(internal::EscapeText("x\ry\n"), "x\\ry\\n");
  EXPECT_EQ(StringLiteral(q, ""), "()");
  EXPECT_EQ(internal::ReplaceText("aaaa", "aa", "b"), "bb");
  // The fourth argument is a position counted from 1 and the fifth a number of replacements: only
  // the first "aa" goes, giving "b" + "aa". Counted from 0 the result would be "aba".
  EXPECT_EQ(internal::ReplaceText("aaaa", "aa", "b", 1, 1), "baa");
  EXPECT_EQ(internal::ReplaceText("abc", "", "x"), "abc");
  // Parts between neighbouring separators and after the last one are kept as empty texts, so four
  // separators give five parts.
  EXPECT_EQ(internal::SplitText("a|b||c|", "|"), (std::vector<std::string>{"a", "b", "", "c", ""}));
  EXPECT_EQ(internal::SplitText("", "|"), (std::vector<std::string>{""}));
  EXPECT_EQ(internal::SplitText("abc", "|"), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(internal::HexToBytes("00aBfF"), std::string("\x00\xAB\xFF", 3));
  // A last digit without a partner is dropped: 41 gives "A" and the 4 is left out.
  EXPECT_EQ(internal::HexToBytes("414"), "A");
}

TEST(ByteReaders, SignsSizesAndBounds) {
  const std::string b("\xFF\xFE\xFF\xFF", 4);
  EXPECT_EQ(internal::ReadBigEndian(b, 0, 2, false), -2);
  EXPECT_EQ(internal::ReadBigEndian(b, 0, 2, true), 65534);
  EXPECT_EQ(internal::ReadBigEndian(std::string(4, '\xFF'), 0, 4, false), -1);
  // Three bytes is no size the readers take: they return 0, unlike a read past the end, which
  // returns no value.
  EXPECT_EQ(internal::ReadBigEndian(b, 0, 3, false), 0);
  EXPECT_EQ(internal::ReadLittleEndian(b, 0, 3), 0);
  EXPECT_EQ(internal::ReadLittleEndian(b, 0, 2), 0xFEFF);
  EXPECT_FALSE(internal::ReadBigEndian(b, 0, 4, true).has_value());  // above 2^31
  EXPECT_FALSE(internal::ReadLittleEndian(b, 0, 4).has_value());
  EXPECT_FALSE(internal::ReadBigEndian(b, 3, 2, false).has_value());  // past the end
  EXPECT_FALSE(internal::ReadLittleEndian(b, 5, 2).has_value());
}

TEST(Abort, ResetValuesAndPrefix) {
  Quire q;
  EXPECT_EQ(q.FileSize(), 0);
  EXPECT_EQ(q.ErrNumber(), 0);
  EXPECT_EQ(q.GetPageWidth(), 596);
  EXPECT_EQ(q.GetPageHeight(), 842);
  EXPECT_EQ(FillColor(q), "#1 1 1");
  EXPECT_EQ(OutlineCount(q), 1);
  EXPECT_EQ(Outline(q, 1).caption, "(senza titolo)");
  EXPECT_EQ(Quire::Version(), "2017.1");
  const std::string& p = ResourcePrefix(q);
  ASSERT_GE(p.size(), 3u);
  ASSERT_LE(p.size(), 8u);
  EXPECT_EQ(p.front(), 'A');
  EXPECT_EQ(p.back(), '+');
  EXPECT_EQ(p.substr(1, p.size() - 2).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  q.DrawPolygon(0, 0, 1, 0);
  EXPECT_NE(q.ErrNumber(), 0);
  q.Abort();
  EXPECT_EQ(q.ErrNumber(), 0);
}

TEST(CreationDate, CarriesTheClocksOwnOffset) {
  // The clock is set for the class and not for one document, and a document takes its date when
  // constructed, so the clock must be set first. The offset is in minutes: 120 is two hours ahead
  // of UTC and -330 five and a half behind.
  Quire::SetClock([] { return QuireLocalTime{2023, 3, 9, 14, 30, 15, 120}; });
  Quire east;
  EXPECT_EQ(CreationDate(east), "D:20230309143015+02'00'");
  Quire::SetClock([] { return QuireLocalTime{2023, 12, 1, 8, 5, 0, -330}; });
  Quire west;
  EXPECT_EQ(CreationDate(west), "D:20231201080500-05'30'");
  // An empty function brings the system clock back; the rest of the test, and later ones, depend
  // on that.
  Quire::SetClock({});
  const char* savedZone = std::getenv("TZ");
  // Copied, because the pointer from getenv may stop being valid once setenv changes the variable.
  const std::string saved = savedZone ? savedZone : "";
  setenv("TZ", "XYZ+5", 1);  // five hours behind UTC, all year
  tzset();
  Quire now;
  // "D:" with 14 digits makes 16 characters and the offset 7 more, so the offset starts at
  // position 16.
  EXPECT_EQ(CreationDate(now).size(), 23u);
  EXPECT_EQ(CreationDate(now).substr(16), "-05'00'");
  if (savedZone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  // Two documents of the same second still get different identifiers.
  EXPECT_NE(FileId(east), FileId(west));
}

struct ColourCase {
  const char* input;
  const char* colour;   // stored colour text
  const char* line;     // content line written by SetColorFill ("" = nothing)
};

class Colours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colours, ParsedStoredAndWritten) {
  Quire q;
  A::OpenPage(q);
  q.SetColorFill(GetParam().input);
  EXPECT_EQ(FillColor(q), GetParam().colour);
  const std::string line = GetParam().line;
  // A content line starts with a carriage return and has none at its end, so nothing written means
  // an empty text and not a lone return.
  EXPECT_EQ(A::Content(q), line.empty() ? "" : "\r" + line);
}

// Percent signs count ink: %25 gives a grey level of 1 - 0.25 = 0.75. Hex pairs are divided by
// 255, 0x80 giving 0.502, and a fourth pair is ignored. After @, four parts are CMYK percentages
// with a comma allowed as decimal sign (0,5 / 100 = 0.005) and three are RGB out of 255. Five
// parts store an empty colour and write nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Colours,
    ::testing::Values(ColourCase{"Black", "#0 0 0", "0 0 0 rg"},
                      ColourCase{" lightBlue ", "#0.678 0.847 0.902", "0.678 0.847 0.902 rg"},
                      ColourCase{"#FF8000", "#1 0.502 0", "1 0.502 0 rg"},
                      ColourCase{"#0000FF99", "#0 0 1", "0 0 1 rg"},
                      ColourCase{"%25", "%0.75", "0.75 g"}, ColourCase{"%100", "%0", "0 g"},
                      ColourCase{"%0", "%1", "1 g"},
                      // out-of-range components are clamped, never written
                      ColourCase{"%-50", "%1", "1 g"}, ColourCase{"%150", "%0", "0 g"},
                      ColourCase{"@0,5;0;0;0", "@0.005 0 0 0", "0.005 0 0 0 k"},
                      ColourCase{"@200;0;0;-3", "@1 0 0 0", "1 0 0 0 k"},
                      ColourCase{"@255;128;0", "#1 0.502 0", "1 0.502 0 rg"},
                      ColourCase{"@300;0;0", "#1 0 0", "1 0 0 rg"},
                      ColourCase{"@1;2;3;4;5", "", ""}));

TEST(Colours, PatternsAlternatesAndRefusals) {
  Quire q;
  A::OpenPage(q);
  const std::string pre = ResourcePrefix(q);
  // A pattern defined so far, as EndTiling and AddGradient register it.
  Internals(q).patternAliases.push_back("STRIPES");
  // Aliases are matched without regard to case. The part after the bar colours a pattern that has
  // no colours of its own, so its components stand before the name: 100 percent black gives 0 0 0
  // 1.
  q.SetColorFill("stripes|@0;0;0;100");
  EXPECT_EQ(A::Content(q), "\r/CS-CMYK cs 0 0 0 1 /" + pre + "STRIPES scn");
  A::Clear(q);
  q.SetColorLine("stripes");
  EXPECT_EQ(A::Content(q), "\r/Pattern CS /" + pre + "STRIPES SCN");
  A::Clear(q);
  q.SetColorFill("Red");  // a name wins over a pattern of that alias
  EXPECT_EQ(A::Content(q), "\r1 0 0 rg");
  A::Clear(q);
  q.SetColorFill("#12G456");
  EXPECT_EQ(q.ErrNumber(), 13);
  EXPECT_EQ(FillColor(q), "#1 0 0");
  EXPECT_EQ(A::Content(q), "");
  q.SetColorFill(" #FF0000");  // a pattern name that would read as a colour
  EXPECT_EQ(q.ErrNumber(), 5);
  q.SetColorLine("my (pattern)");
  EXPECT_EQ(q.ErrNumber(), 5);
  q.SetColorFill("stripes|stripes");  // cells painted in a pattern
  EXPECT_EQ(q.ErrNumber(), 5);
  EXPECT_EQ(A::Content(q), "");
  // An empty text switches filling off but keeps the stored colour.
  q.SetColorFill("");
  EXPECT_TRUE(FillNone(q));
  EXPECT_EQ(FillColor(q), "#1 0 0");
}

struct OperatorCase {
  const char* name;
  std::function<void(Quire&)> draw;
  const char* content;
};

class Operators : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(Operators, ContentLines) {
  Quire q;
  A::OpenPage(q);
  GetParam().draw(q);
  std::string expected = GetParam().content;
  for (char& c : expected)
    if (c == '|') c = '\r';
  EXPECT_EQ(A::Content(q), expected) << GetParam().name;
}

// Some expected numbers, worked out: under scale 2 a length is in millimetres, 10 * 72 / 25.4 =
// 28.346. The pie with step 30 has its second point at 10 cos 30 = 8.66 and 10 sin 30 = 5. The
// ellipse's curves use handles of about 0.5523 times the radius, 5.523 and 2.761. The rounded
// rectangle cuts its radius of 8 to half the shorter side, 5.
INSTANTIATE_TEST_SUITE_P(
    Table, Operators,
    ::testing::Values(
        OperatorCase{"paint 6", [](Quire& q) { A::Paint(q, 6); }, "|b*"},
        OperatorCase{"paint 3", [](Quire& q) { A::Paint(q, 3); }, "|h"},
        OperatorCase{"paint 132", [](Quire& q) { A::Paint(q, 132); }, "|W B*"},
        OperatorCase{"clip alone", [](Quire& q) { A::Paint(q, 128); }, "|W S"},
        OperatorCase{"empty clip", [](Quire& q) { A::Paint(q, 129); }, "|W n"},
        OperatorCase{"clip closed", [](Quire& q) { A::Paint(q, 131); }, "|h W n"},
        OperatorCase{"line style", [](Quire& q) { q.SetLineStyle(34, 10); }, "|1 J|1 j|10 M"},
        OperatorCase{"caps clamped", [](Quire& q) { q.SetLineStyle(112 + 7, 0.5f); }, "|2 J|2 j"},
        OperatorCase{"caps 96", [](Quire& q) { q.SetLineStyle(96 + 6); }, "|2 J|2 j"},
        OperatorCase{"dash dot", [](Quire& q) { q.SetDash("dot"); }, "|[0.05 ] 0 d"},
        OperatorCase{"dash phase", [](Quire& q) { q.SetDash("DASH", 2); }, "|[0.1 ] 2 d"},
        OperatorCase{"dash list", [](Quire& q) { q.SetDash("3;2"); }, "|[ 3 2 ] 0 d"},
        OperatorCase{"solid", [](Quire& q) { q.SetDash("SOLID", 3); }, "|[ ] 0 d"},
        OperatorCase{"zero dashes", [](Quire& q) { q.SetDash("0;0"); }, "|[ ] 0 d"},
        OperatorCase{"width", [](Quire& q) { q.SetScale(2); q.SetLineWidth(1); q.SetLineWidth(-1); }, "|2.835 w"},
        OperatorCase{"rotation 90", [](Quire& q) { q.AxisRotation(90); }, "|0 -1 1 0 0 0 cm"},
        OperatorCase{"whole turns", [](Quire& q) { q.AxisRotation(720); q.AxisRotation(0); }, ""},
        // The whole-turn test looks at the angle rounded to a whole degree.
        OperatorCase{"near turn", [](Quire& q) { q.AxisRotation(0.4f); }, ""},
        OperatorCase{"turn and a half", [](Quire& q) { q.AxisRotation(1.5f); }, "|1 -0.026 0.026 1 0 0 cm"},
        OperatorCase{"skew", [](Quire& q) { q.AxisSkewing(0, 0); }, "|1 0 0 1 0 0 cm"},
        OperatorCase{"scaling", [](Quire& q) { q.AxisScaling(2, 0.5f); }, "|2 0 0 0.5 0 0 cm"},
        OperatorCase{"translation", [](Quire& q) { q.SetScale(2); q.AxisTranslation(10, 20); }, "|1 0 0 1 28.346 56.693 cm"},
        OperatorCase{"space", [](Quire& q) { q.BeginSpace(10, 10, 2, 2, 45); },
                     "|q|2 0 0 2 10 10 cm|0.707 -0.707 0.707 0.707 0 0 cm"},
        OperatorCase{"space end", [](Quire& q) { q.BeginSpace(); q.EndSpace(); q.EndSpace(); },
                     "|q|Q|0 0 0 RG|1 1 1 rg"},
        OperatorCase{"move line", [](Quire& q) { q.MoveTo(10, 20); q.DrawLineTo(30, 20); }, "|10 20 m|30 20 l|S"},
        OperatorCase{"open path", [](Quire& q) { q.DrawLineTo(1, 2, 1); q.DrawLineTo(3, 4, 2); }, "|1 2 l||3 4 l|h S"},
        // A path left unpainted is continued by shapes and ended with n before anything else.
        OperatorCase{"open path ended", [](Quire& q) { q.DrawRect(0, 0, 5, 5, 1); q.SetColorFill("Red"); q.DrawRect(1, 1, 2, 2, 5); },
                     "|0 0 5 5 re||n|1 0 0 rg|1 1 2 2 re|f*"},
        OperatorCase{"open path continued", [](Quire& q) { q.DrawRect(0, 0, 5, 5, 1); q.DrawRect(6, 0, 5, 5, 0); q.SetColorFill("Red"); },
                     "|0 0 5 5 re||6 0 5 5 re|S|1 0 0 rg"},
        OperatorCase{"closed but unpainted", [](Quire& q) { q.DrawLineTo(1, 2, 3); q.AxisScaling(2, 2); }, "|1 2 l|h|n|2 0 0 2 0 0 cm"},
        OperatorCase{"move then text state", [](Quire& q) { q.MoveTo(1, 2); q.SetLineWidth(2); q.SetLineWidth(3); }, "|1 2 m|n|2 w|3 w"},
        OperatorCase{"clip ends itself", [](Quire& q) { q.DrawRect(0, 0, 5, 5, 129); q.SetLineWidth(2); }, "|0 0 5 5 re|W n|2 w"},
        OperatorCase{"arc pie", [](Quire& q) { q.DrawArc(0, 0, 10, 0, 90, 1, true, 30); },
                     "|0 0 m|10 0 l|8.66 5 l|5 8.66 l|0 10 l|0 0 l|S"},
        OperatorCase{"arc", [](Quire& q) { q.DrawArc(0, 0, 10, 0, 90, 1, false, 90); },
                     "|0 0 m|10 0 m|10 0 l|0 10 l|S"},
        OperatorCase{"ellipse", [](Quire& q) { q.DrawEllipse(0, 0, 10, 5); },
                     "|10 0 m|10 -2.761 5.523 -5 0 -5 c|-5.523 -5 -10 -2.761 -10 0 c|"
                     "-10 2.761 -5.523 5 0 5 c|5.523 5 10 2.761 10 0 c|S"},
        OperatorCase{"polygon", [](Quire& q) { q.DrawPolygon(0, 0, -10, 4); },
                     "|10 0 m|0 10 l|-10 0 l|0 -10 l|h S"},
        OperatorCase{"polyline", [](Quire& q) { q.DrawPolyline({0, 0, 10, 0, 10, 10}, 2); },
                     "|0 0 m|10 0 l|10 10 l||h S"},
        OperatorCase{"rect", [](Quire& q) { q.DrawRect(1, 2, 3, 4, 4); }, "|1 2 3 4 re|B*"},
        OperatorCase{"rect sides", [](Quire& q) { q.DrawRect(0, 0, 10, 10, 0, 5); },
                     "|0 0 m|10 0 l S|0 10 m|0 0 l S|"},
        OperatorCase{"rect fill sides", [](Quire& q) { q.DrawRect(0, 0, 10, 10, 4, 5); },
                     "|0 0 m|10 0 l|10 10 l|0 10 l|0 0 l||f*|0 0 m|10 0 l S|0 10 m|0 0 l S|"},
        OperatorCase{"rounded", [](Quire& q) { q.DrawRect(0, 0, 20, 10, 0, 255, 8); },
                     "|5 0 m|15 0 l|17.75 0 20 2.25 20 5 c|20 5 l|20 7.75 17.75 10 15 10 c|5 10 l|"
                     "2.25 10 0 7.75 0 5 c|0 5 l|0 2.25 2.25 0 5 0 c||S"}));

TEST(Shapes, PositionAndLastRect) {
  Quire q;
  A::OpenPage(q);
  q.DrawLine(0, 0, 100, 50);
  EXPECT_EQ(q.GetX(), 100);
  EXPECT_EQ(q.GetY(), 50);
  // The rectangle is kept from the page's lower edge while drawing counts from the top: 842 - 0 =
  // 842 and 842 - 50 = 792.
  EXPECT_EQ(GetLastRect(q).y1, 842);
  EXPECT_EQ(GetLastRect(q).y2, 792);
  q.DrawPolyline({0, 0, 10, 0, 10, 10});
  EXPECT_EQ(q.GetX(), 10);
  EXPECT_EQ(q.GetY(), 10);
  EXPECT_EQ(GetLastRect(q).x2, 10);
  EXPECT_EQ(GetLastRect(q).y1, 832);
}

TEST(Shapes, LoopingOrDividingInputsAreRefused) {
  Quire q;
  A::OpenPage(q);
  // A step of 0 would never reach the end angle.
  EXPECT_FALSE(q.DrawArc(0, 0, 10, 0, 360, 1, false, 0));
  EXPECT_EQ(q.ErrSource(), "Quire.DrawArc");
  // Near 1e9 neighbouring floats lie 64 apart, so adding a step of 1 leaves the angle unchanged
  // and a loop over it would not end.
  EXPECT_FALSE(q.DrawArc(1e9f, 0, 10, 1e9f, 1e9f + 1e8f, 1, false, 1));
  EXPECT_FALSE(q.DrawPolygon(0, 0, 10, 0));
  EXPECT_EQ(q.ErrNumber(), 11);
  EXPECT_FALSE(q.DrawPolyline({1, 2, 3}));
  EXPECT_FALSE(q.DrawPolyline({}));
  EXPECT_EQ(q.ErrSource(), "Quire.DrawPolyline");
  EXPECT_EQ(A::Content(q), "");
  // A step away from the end angle draws the centre only and ends at once.
  EXPECT_TRUE(q.DrawArc(0, 0, 10, 0, 90, 1, false, -5));
}

TEST(Content, NamesThatWouldBreakTheContentAreRefused) {
  Quire q;
  A::OpenPage(q);
  // Names go into the content as PDF names, where a space, a slash or a parenthesis would end the
  // name early.
  q.BeginObject("logo ditta");
  EXPECT_EQ(q.ErrSource(), "Quire.BeginObject");
  q.DrawObject("a/b");
  EXPECT_EQ(q.ErrSource(), "Quire.DrawObject");
  q.BeginTiling("(x)", 0, 0, 1, 1, 1, 1);
  EXPECT_EQ(q.ErrSource(), "Quire.BeginTiling");
  q.DrawRect(0, 0, 1, 1);  // still drawn on the page: no recording was begun
  EXPECT_EQ(A::Content(q), "\r0 0 1 1 re\rS");
}

TEST(Content, DroppedOutsideAnyPage) {
  Quire q;
  // No page, form object or tiling is open, so there is no buffer to collect the operators.
  q.DrawRect(0, 0, 1, 1);
  EXPECT_EQ(PendingContent(q), "");
}

TEST(Outline, RootFollowsTheTitle) {
  Quire q;
  EXPECT_EQ(q.AddBookmark("a", 1), "@2");
  EXPECT_EQ(q.AddBookmark("b", 7), "@3");
  // A level may go only one deeper than the entry before: after level 1, the 7 asked for becomes
  // 2.
  EXPECT_EQ(Outline(q, 3).level, 2);
  q.SetDocProperty("", "only a subject");
  // The root takes the title as given, even an empty one; "(senza titolo)" stands only until a
  // title is set.
  EXPECT_EQ(Outline(q, 1).caption, "");
}

}  // namespace
}  // namespace pdf
