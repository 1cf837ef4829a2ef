// Text boxes and rich text at the level of the content they append: line counts, remainders,
// frames and positions, including the inputs that must never break the writer.
#include "text_support.h"
#include "pdf/document/quire_internals.h"

namespace pdf::text_test {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class TextContent : public TextTest {
 protected:
  // Runs `draw` on an open page in points with CourierNew 10 (6 wide, 11.33 high per line).
  void OnPage(const std::function<void(Quire&)>& draw) {
    Quire q;
    q.BeginDoc((dir / "c.pdf").string());
    q.BeginPage();
    q.SetFont("CourierNew", 10);
    q.SetColorFill("");
    draw(q);
    q.EndPage();
    q.EndDoc();
  }
};

TEST_F(TextContent, TextBoxLinesAndRemainders) {
  struct Case {
    const char* what;
    float width, height;
    std::string text;
    std::int32_t align;
    std::size_t lines;
    std::string rest;
  };
  const float line = 11.33f;
  const Case cases[] = {
      {"one word per line", 20, 2 * line, "abc def", 9, 2, ""},
      {"two and a half lines", 20, 2.5f * line, "abc def ghi jkl\r\nmno", 9, 2, std::string("\0ghi jkl\r\nmno", 13)},
      {"cut at a paragraph end", 200, 1.5f * line, "abc def\r\nghi\r\njkl", 9, 1, "ghi\r\njkl"},
      {"closing CR draws a blank line", 200, 10 * line, "abc\r", 9, 2, ""},
      {"CR CR draws a blank line between", 200, 10 * line, "abc\r\r\ndef", 9, 3, ""},
      {"a word wider than the box stands alone", 20, 10 * line, "abcdefghij k", 9, 2, ""},
      {"no wrapping when fitting", 20, 10 * line, "abc def ghi\rjkl", 256, 2, ""},
      {"a box lower than a line still takes one", 200, 2, "abc\rdef", 9, 1, "def"},
  };
  for (const Case& c : cases) {
    OnPage([&](Quire& q) {
      const std::string rest = q.DrawTextBox(10, 10, c.width, c.height, c.text, c.align);
      EXPECT_EQ(rest, c.rest) << c.what;
      EXPECT_EQ(Count(PendingContent(q), ") Tj"), c.lines) << c.what;
      EXPECT_NEAR(q.GetY(), 10 + static_cast<float>(c.lines) * line, 0.01) << c.what;
    });
  }
}

TEST_F(TextContent, TextBoxFramesAndEmptyText) {
  OnPage([](Quire& q) {
    q.SetBoxStyle(1, 0, 2, 3, 2, 5);
    EXPECT_EQ(q.DrawTextBox(10, 10, 100, 50, "", 9, 0), "");
    EXPECT_EQ(PendingContent(q).find(" re"), std::string::npos) << "no frame for an empty text";
    EXPECT_EQ(q.GetY(), 60);
    q.DrawTextBox(10, 100, 100, 0, "uno\rdue", 9, 0);
    // Height 0: the frame holds the two lines and the paddings.
    EXPECT_NE(PendingContent(q).find("10 100 100 " + NumberText(q, 3 + 5 + 2 * 11.33f) + " re"), std::string::npos)
        << PendingContent(q);
    EXPECT_NEAR(q.GetY(), 100 + 8 + 2 * 11.33f, 0.01);
  });
}

TEST_F(TextContent, RichTextEdgeCases) {
  OnPage([](Quire& q) {
    q.SetXY(5, 7);
    EXPECT_EQ(q.DrawTextRich(10, 10, 100, 0, "   "), "");
    EXPECT_EQ(q.GetX(), 5);
    EXPECT_EQ(q.GetY(), 7);
    EXPECT_EQ(PendingContent(q).find("Tj"), std::string::npos);

    q.SetTextTag("b", "", 0, 1);
    // A stray closing tag, control characters of the text itself, an undefined tag.
    q.DrawTextRich(10, 10, 300, 0, std::string("</b>uno \x01\x09 \x02 <i>due</i> <b>tre</b>"), 1);
    const std::string& c = PendingContent(q);
    EXPECT_NE(c.find("(uno ) Tj"), std::string::npos);
    EXPECT_NE(c.find("(<i>due</i> ) Tj"), std::string::npos);
    EXPECT_NE(c.find("CourierNew,Bold 10 Tf"), std::string::npos) << c;

    q.SetTextTag();
    for (int i = 1; i <= 256; ++i) q.SetTextTag("t" + std::to_string(i), "", 0, 1);
    q.SetTextTag("t1", "", 0, 2);  // redefining does not count against the limit
    q.DrawTextRich(10, 200, 300, 0, "<t256>x</t256> <t255>y</t255>", 1);
    EXPECT_NE(PendingContent(q).find("(<t256>x</t256> ) Tj"), std::string::npos);
    EXPECT_NE(PendingContent(q).find("(y) Tj"), std::string::npos);

    q.SetTextTag();
    q.SetBoxStyle(1, 0, 4, 4, 4, 4);
    q.DrawTextRich(10, 300, 200, 0, "riga", 1, 0);
    EXPECT_NE(PendingContent(q).find("10 300 200 " + NumberText(q, 8 + 11.33f) + " re"), std::string::npos);
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  });
}

// Bottom-aligned text taller than its box starts at the top of the box; what does not fit is
// given back, and the frame of a box of height 0 holds only the lines drawn.
TEST_F(TextContent, RichTextTallerThanTheBoxStartsAtItsTop) {
  OnPage([](Quire& q) {
    const std::string rest = q.DrawTextRich(10, 100, 30, 2.5f * 11.33f, "uno due tre quattro", 16 + 1);
    EXPECT_EQ(rest, std::string("\0tre quattro", 12));
    const std::string& c = PendingContent(q);
    EXPECT_NE(c.find("1 0 0 -1 10 " + NumberText(q, 100 + 11.33f - 3) + " Tm\r(uno) Tj"), std::string::npos) << c;
    EXPECT_EQ(c.find("(tre"), std::string::npos);
  });
}

// The back colour of a segment is painted behind it; the fill colour of the content then goes
// back to the setting before the text is drawn.
TEST_F(TextContent, RichTextBackgroundRestoresTheFill) {
  OnPage([](Quire& q) {
    q.SetColorFill("#00FF00");
    q.SetColorText("#00FF00");
    q.SetTextTag("h", "", 0, -1, 0, "", "#FF0000");
    q.DrawTextRich(10, 10, 300, 0, "<h>evidenza</h>", 1);
    const std::string& c = PendingContent(q);
    const std::size_t red = c.find("1 0 0 rg"), rect = c.find(" re", red), green = c.find("0 1 0 rg", rect);
    ASSERT_NE(red, std::string::npos) << c;
    ASSERT_NE(rect, std::string::npos);
    ASSERT_NE(green, std::string::npos) << "the fill colour is written again after the background";
    EXPECT_LT(green, c.find("(evidenza) Tj"));
  });
}

}  // namespace
}  // namespace pdf::text_test
