// Layout of text boxes, rich text, tables and text lines, checked by the positions that
// pdftotext -bbox reads back from the written files.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "text_support.h"
#include "pdf/document/quire_internals.h"

namespace pdf::text_test {
namespace {

// Draws boxes, rich text, tables and flowing text into small PDF files and checks where the words
// landed. In the position tests a lambda given to Write draws one page, Words reads the boxes of
// the words back through pdftotext, and Lines sorts them into rows that can be compared with the
// expected edges. Joined turns those rows back into running text, which shows that wrapping
// neither lost nor reordered a word. Other tests need no reader: they compare cell rectangles, the
// pen position or the error number directly inside the lambda.
constexpr double kTolerance = 0.6;  // points

// Words grouped by line, lines from the top of the page: a word belongs to the line whose
// first word's height holds its middle, so words of different sizes share their line.
std::vector<std::vector<Word>> Lines(const std::vector<Word>& words) {
  // While grouping, front() is the word that opened the line in reading order; only the sort
  // further down makes it the leftmost one, which the callers rely on for the left edge.
  std::vector<std::vector<Word>> lines;
  for (const Word& w : words) {
    const double middle = (w.yMin + w.yMax) / 2;
    auto line = std::find_if(lines.begin(), lines.end(), [&](const std::vector<Word>& l) {
      const Word& f = l.front();
      const double fMiddle = (f.yMin + f.yMax) / 2;
      // Both directions are needed. With a small first word from 102 to 113 and a tall word from
      // 90 to 112, the tall middle 101 misses the small word, but the small middle 107.5 falls
      // inside the tall one.
      return (middle >= f.yMin && middle <= f.yMax) || (fMiddle >= w.yMin && fMiddle <= w.yMax);
    });
    if (line == lines.end()) lines.push_back({w});
    else line->push_back(w);
  }
  for (auto& l : lines)
    std::sort(l.begin(), l.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
  std::sort(lines.begin(), lines.end(),
            [](const std::vector<Word>& a, const std::vector<Word>& b) { return a.front().yMax < b.front().yMax; });
  return lines;
}

std::string Joined(const std::vector<std::vector<Word>>& lines) {
  std::string s;
  for (const auto& line : lines)
    for (const Word& w : line) s += (s.empty() ? "" : " ") + w.text;
  return s;
}

const std::string kParagraph =
    "Il sostituto d'imposta consegna la certificazione unica a ogni percipiente entro il termine "
    "di legge e ne trasmette i dati in via telematica";

class TextLayout : public TextTest {};

// One paragraph in a box 200 wide at x 100, in each horizontal alignment.
TEST_F(TextLayout, TextBoxLinesAreAlignedAndWrappedAtTheEdge) {
  struct Case {
    std::int32_t align;
    const char* name;
  };
  for (const Case c : {Case{1, "left"}, Case{2, "right"}, Case{4, "centre"}, Case{64, "justified"}}) {
    // Starts non-empty so that the check for an empty rest can pass only if DrawTextBox really
    // returned one.
    std::string rest = "x";
    const fs::path pdf = Write([&](Quire& q) {
      q.SetFont("Arial", 11);
      rest = q.DrawTextBox(100, 50, 200, 300, kParagraph, c.align);
    });
    EXPECT_EQ(rest, "") << c.name;
    const auto lines = Lines(Words(pdf));
    ASSERT_GE(lines.size(), 3u) << c.name;
    EXPECT_EQ(Joined(lines), kParagraph) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double left = lines[i].front().xMin, right = lines[i].back().xMax;
      EXPECT_GE(left, 100 - kTolerance) << c.name << " line " << i;
      EXPECT_LE(right, 300 + kTolerance) << c.name << " line " << i;
      const bool last = i + 1 == lines.size();
      switch (c.align) {
        case 1: EXPECT_NEAR(left, 100, kTolerance) << i; break;
        case 2: EXPECT_NEAR(right, 300, kTolerance) << i; break;
        case 4: EXPECT_NEAR((left + right) / 2, 200, kTolerance) << i; break;
        case 64:
          EXPECT_NEAR(left, 100, kTolerance) << i;
          if (!last) {
            EXPECT_NEAR(right, 300, kTolerance) << i;
          } else {
            EXPECT_LT(right, 290) << "the last line stays left-aligned";
          }
          break;
      }
      // Wrapping: the next line's first word would not have fitted on this line.
      if (!last && c.align == 1) {
        // The 3 points stand for the blank between the words, about 0.278 of the size in Arial, so
        // 3.06 at size 11. Only the left-aligned case is measured, because there the right edge
        // shows the natural width of the line.
        EXPECT_GT(right + 3 + (lines[i + 1].front().xMax - lines[i + 1].front().xMin), 300);
      }
    }
    // Lines one line height apart (Arial: 1.221 of the size).
    EXPECT_NEAR(lines[1].front().yMin - lines[0].front().yMin, 11 * 1.221, kTolerance);
  }
}

// Overflow is handed on from one box to the next. The leading zero character of the rest marks a
// paragraph cut in the middle, and passing the rest on unchanged is what keeps its first line from
// being indented again.
TEST_F(TextLayout, TextThatDoesNotFitIsReturnedAndContinuesInTheNextBox) {
  std::string rest, after;
  const fs::path pdf = Write([&](Quire& q) {
    q.SetFont("Arial", 10);
    q.SetBoxStyle(1, 20);  // first lines of paragraphs indented by 20
    const float line = q.GetTextHeight();
    // Room for two whole lines and half of a third: at about 12.2 points a line the box is 30.5
    // high, and a third line would need 36.6.
    rest = q.DrawTextBox(100, 50, 200, line * 2.5f, kParagraph + "\r\nSecondo paragrafo");
    // Height 0 sets no limit here, so the whole rest is placed and nothing comes back.
    after = q.DrawTextBox(100, 400, 200, 0, rest);
  });
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.front(), '\0');
  EXPECT_NE(rest.find("\r\nSecondo paragrafo"), std::string::npos);
  EXPECT_EQ(after, "");
  const auto lines = Lines(Words(pdf));
  std::vector<std::vector<Word>> first, second;
  // The boxes start at y 50 and y 400, so 300 separates their lines.
  for (const auto& l : lines) (l.front().yMin < 300 ? first : second).push_back(l);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_NEAR(first[0].front().xMin, 120, kTolerance);  // indented
  EXPECT_NEAR(first[1].front().xMin, 100, kTolerance);
  ASSERT_GE(second.size(), 2u);
  EXPECT_NEAR(second[0].front().xMin, 100, kTolerance) << "a continued paragraph is not indented";
  EXPECT_NEAR(second.back().front().xMin, 120, kTolerance) << "the next paragraph is";
  EXPECT_EQ(Joined(first) + " " + Joined(second), kParagraph + " Secondo paragrafo");
}

// A refused call must leave the earlier spacing of 1.5 in force. This is seen through the pen,
// which DrawTextBox leaves below the last line: two lines of 1.5 heights each, counted from y 10.
TEST_F(TextLayout, BoxStyleRefusesALineSpacingOfZero) {
  Write([](Quire& q) {
    q.SetFont("Arial", 10);
    q.SetBoxStyle(1.5f);
    q.SetBoxStyle(0, 5);
    EXPECT_EQ(q.ErrNumber(), 5);
    const float before = q.GetY();
    q.DrawTextBox(10, 10, 300, 0, "riga uno\r\nriga due");
    // Two lines 1.5 apart: the spacing in force was kept.
    EXPECT_NEAR(q.GetY() - 10, 2 * 1.5 * q.GetTextHeight(), 0.01);
    (void)before;
  });
}

TEST_F(TextLayout, TableCellsSpanRowsAndColumns) {
  // The columns start at x 100, 160 and 240 and end at 340. The arguments of TableCell begin with
  // row, column, row span and column span, and the result is x, y, width, height.
  std::array<float, 4> a{}, b{}, c{}, d{}, span{}, clamp{}, none{};
  const fs::path pdf = Write([&](Quire& q) {
    none = q.TableCell(1, 1);
    q.SetFont("Arial", 8);
    q.BeginTable(100, 200, 20, 60, 80, 100);
    a = q.TableCell(1, 2, 1, 1, 0);
    b = q.TableCell(3, 1, 1, 1, 0);
    // The new height counts from row 4 on, since row 3 has already been addressed: row 4 starts at
    // 200 + 3 * 20 = 260 and is 30 high, and row 5 starts at 290.
    q.TableRowHeight(30);
    c = q.TableCell(4, 1, 1, 1, 0);
    span = q.TableCell(5, 1, 2, 3, 0);
    // Column 5 of three falls back to the last one, at x 240 and 100 wide.
    clamp = q.TableCell(1, 5, 1, 1, 0);
    // Going back to row 2 after the change still gives y 220 and height 20. The span of 5 is cut
    // to the two columns left, 80 + 100 = 180.
    d = q.TableCell(2, 2, 1, 5, 0);
    q.DrawTextBox(span[0], span[1], span[2], span[3], "centrata", 4 + 32);
    q.TableCell(0, 1);
    EXPECT_EQ(q.ErrNumber(), 9);
    q.EndTable();
    EXPECT_EQ(TableDepth(q), 0);
  });
  EXPECT_EQ(none, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(a, (std::array<float, 4>{160, 200, 80, 20}));
  EXPECT_EQ(b, (std::array<float, 4>{100, 240, 60, 20}));
  EXPECT_EQ(c, (std::array<float, 4>{100, 260, 60, 30}));
  EXPECT_EQ(span, (std::array<float, 4>{100, 290, 240, 60}));
  EXPECT_EQ(clamp, (std::array<float, 4>{240, 200, 100, 20}));
  EXPECT_EQ(d, (std::array<float, 4>{160, 220, 180, 20}));
  const std::vector<Word> words = Words(pdf);
  ASSERT_EQ(words.size(), 1u);
  // The spanned cell runs from x 100 to 340 and from y 290 to 350, so its centre is at 220, 320.
  EXPECT_NEAR((words[0].xMin + words[0].xMax) / 2, 220, kTolerance);
  EXPECT_GT(words[0].yMin, 290);
  EXPECT_LT(words[0].yMax, 350);
  EXPECT_NEAR((words[0].yMin + words[0].yMax) / 2, 320, 2.5);
}

TEST_F(TextLayout, ExtremeSpansAreClampedOrRefusedNeverReadPastTheGrid) {
  Write([](Quire& q) {
    q.BeginTable(100, 200, 20, 60, 80, 100);
    // Adding a span this large to a column number would overflow 32 bits, so the clamp has to come
    // before the sum.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(q.TableCell(1, 2, 1, kMax, 0), (std::array<float, 4>{160, 200, 180, 20}));
    EXPECT_EQ(q.TableCell(1, kMax, 1, kMax, 0), (std::array<float, 4>{240, 200, 100, 20}));
    EXPECT_EQ(q.ErrNumber(), 0);
    // Too large a column or column span is clamped without an error, but a span below one is
    // refused with an empty rectangle and error 9.
    EXPECT_EQ(q.TableCell(1, 2, 1, kMin, 0), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(q.ErrNumber(), 9);
    EXPECT_EQ(q.TableCell(kMax, 1, kMax, 1, 0), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(q.TableCell(2, 1, kMin, 1, 0), (std::array<float, 4>{0, 0, 0, 0}));
    q.EndTable();
  });
}

TEST_F(TextLayout, NestedTablesAddressTheInnerOne) {
  Write([](Quire& q) {
    q.BeginTable(0, 0, 10, 50, 50);
    q.BeginTable(200, 300, 5);  // no columns: cells of width 0 at X
    EXPECT_EQ(q.TableCell(2, 3), (std::array<float, 4>{200, 305, 0, 5}));
    q.EndTable();
    // Closing the inner table brings the outer one back with its own origin and columns: column 2
    // starts at x 50.
    EXPECT_EQ(q.TableCell(1, 2), (std::array<float, 4>{50, 0, 50, 10}));
    q.EndTable();
    q.EndTable();  // nothing open: nothing happens
    EXPECT_EQ(TableDepth(q), 0);
  });
}

TEST_F(TextLayout, RichTextSwitchesStylesAndWraps) {
  std::string rest = "x";
  const fs::path pdf = Write([&](Quire& q) {
    q.SetFont("Arial", 10);
    q.SetColorFill("");  // no background behind the base style
    // The empty family leaves the base font in place, which is why the file must name Arial,Bold.
    q.SetTextTag("b", "", 0, 1);
    q.SetTextTag("big", "TimesNewRoman", 16, -1, 0, "#FF0000");
    rest = q.DrawTextRich(50, 100, 150, 0, "Ciao <b>mondo</b>! <big>Grande</big> e <x>ignoto</x> " + kParagraph, 1);
  });
  EXPECT_EQ(rest, "");
  const std::string f = ReadAll(pdf);
  EXPECT_NE(f.find("/BaseFont /Arial,Bold "), std::string::npos);
  EXPECT_NE(f.find("/BaseFont /TimesNewRoman "), std::string::npos);
  const auto lines = Lines(Words(pdf));
  ASSERT_GE(lines.size(), 4u);
  // Known tags vanish without adding blanks, while the unregistered x tag stays in the text as
  // written.
  EXPECT_EQ(Joined(lines), "Ciao mondo! Grande e <x>ignoto</x> " + kParagraph);
  for (const auto& line : lines) {
    EXPECT_GE(line.front().xMin, 50 - kTolerance);
    EXPECT_LE(line.back().xMax, 200 + kTolerance);
  }
}

TEST_F(TextLayout, RichTextThatDoesNotFitIsReturned) {
  std::string rest, after;
  const fs::path pdf = Write([&](Quire& q) {
    q.SetFont("Arial", 10);
    q.SetColorFill("");
    q.SetTextTag("i", "", 0, 2);
    const float line = q.GetTextHeight();
    rest = q.DrawTextRich(50, 100, 150, line * 2.5f, "<i>" + kParagraph + "</i> fine", 1);
    after = q.DrawTextRich(50, 400, 150, 0, rest, 1);
  });
  ASSERT_FALSE(rest.empty());
  // The length 4 is needed because the literal starts with a zero character, which would otherwise
  // end it at once. The repeated tag lets the second call resume in the same style.
  EXPECT_EQ(rest.substr(0, 4), std::string("\0<i>", 4)) << "continued, with its open tag";
  EXPECT_EQ(after, "");
  const auto lines = Lines(Words(pdf));
  std::size_t top = 0;
  for (const auto& l : lines) top += l.front().yMin < 300 ? 1 : 0;
  EXPECT_EQ(top, 2u);
  EXPECT_EQ(Joined(lines), kParagraph + " fine");
}

TEST_F(TextLayout, RichTextBreaksAWordLongerThanTheLine) {
  const std::string word = "Precipitevolissimevolmente";
  const fs::path pdf = Write([&](Quire& q) {
    q.SetFont("Arial", 12);
    q.SetColorFill("");
    EXPECT_EQ(q.DrawTextRich(50, 100, 60, 0, word + " fine", 1), "");
  });
  const auto lines = Lines(Words(pdf));
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].back().xMax, 110 + kTolerance) << i;
    if (i > 0) {
      EXPECT_NEAR(lines[i].front().yMin - lines[i - 1].front().yMin, 12 * 1.221, kTolerance) << "no empty line";
    }
    // Joined without blanks, since the pieces of the broken word come back as separate words; the
    // blank before "fine" drops out as well.
    for (const Word& w : lines[i]) joined += w.text;
  }
  EXPECT_EQ(joined, word + "fine");
}

TEST_F(TextLayout, FlowingTextAndTextState) {
  const fs::path pdf = Write([](Quire& q) {
    q.SetFont("CourierNew", 10);
    q.SetXY(100, 100);
    q.WriteText("Base");
    // Courier characters are 0.6 of the size wide: four at size 10 take 24 points.
    EXPECT_NEAR(q.GetX(), 124, 0.01);
    q.WriteText("esp", 1);
    // The second argument shrinks the text to 6.6 points, 0.66 of the size, so three characters
    // advance 11.88, while y stays on the line.
    EXPECT_NEAR(q.GetX(), 124 + 3 * 0.6f * 6.6f, 0.01);
    EXPECT_NEAR(q.GetY(), 100, 0.01);
    q.WriteTextLn(" fine");
    EXPECT_EQ(q.GetX(), 0);
    EXPECT_NEAR(q.GetY(), 100 + 11.33, 0.01);
    q.SetTextMode(7);
    // Mode 7 only adds glyphs to the clipping path, so mode 0 must return before more text is
    // drawn.
    q.SetTextMode(0);
    q.SetTextMode(40000);
    EXPECT_EQ(q.ErrNumber(), 6);
    q.SetTextMode(9);
    EXPECT_EQ(q.ErrNumber(), 5);
    q.SetCharSpacing(1);
    // Spacing is added after both characters, the last included: 2 * 6 + 2 * 1 = 14.
    EXPECT_NEAR(q.GetTextWidth("ab"), 14, 0.01);
    q.SetCharSpacing(0);
    q.DrawTextCircular(300, 400, 80, "GIRO", 0, 4);
    EXPECT_EQ(q.GetX(), 300);
    // The circle is centred at x 300 with radius 80, so its rectangle begins at 220, while the pen
    // stays at the centre.
    EXPECT_EQ(GetLastRect(q).x1, 220);
  });
  const std::string f = ReadAll(pdf);
  EXPECT_NE(f.find("\r7 Tr\r"), std::string::npos);
  EXPECT_EQ(f.find("40000 Tr"), std::string::npos);
  EXPECT_EQ(f.find("9 Tr"), std::string::npos);
  const auto words = Words(pdf);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Base");
  EXPECT_NEAR(words[0].xMin, 100, kTolerance);
}

}  // namespace
}  // namespace pdf::text_test
