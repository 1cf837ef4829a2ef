// Rich text: named style tags and DrawTextRich, which wraps tagged text into a box.
#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

constexpr char kOpenTag = '\1', kCloseTag = '\2';

struct RichSegment {
  std::string text;
  float width = 0;
  std::string family;
  std::int32_t style = 0, charset = 0, fontIndex = 0;
  float size = 0;
  std::string textColor, backColor;
  float blankWidth = 0;
  bool blankAfterTag = false;
};

struct RichLine {
  float width = 0;
  std::int32_t blanks = 0;
  float ascent = 0, descent = 0, full = 0;  // full: the tallest piece's height
  std::vector<RichSegment> segments;
  bool paragraphEnd = false, indented = false;
  // Where the line starts in the prepared text and the tags open there, so that an undrawn
  // line can be given back as text.
  std::size_t start = 0;
  std::vector<unsigned char> openTags;
};

struct StyleEntry {
  std::string family;
  std::int32_t style = 0, charset = 0, fontIndex = 0;
  float size = 0;
  std::string textColor, backColor;
  unsigned char tag = 0;
};

// The box of one call in user units: the indentation, the left edge and width inside the
// paddings, the top and height inside them.
struct RichBox {
  float ind = 0, left = 0, available = 0, top = 0, availableHeight = 0;
};

// One DrawTextRich call: the text with its tags marked, laid out into lines of segments,
// drawn line by line, and what did not fit given back as text.
class RichTextLayout {
 public:
  RichTextLayout(QuireImpl& q, const RichBox& box, StyleEntry base) : q(q), box(box), stack{std::move(base)} {}

  void PrepareText(const std::string& Text);
  void LayOut();
  std::size_t FittingLines(float offset, float& drawnHeight) const;
  void DrawLines(std::size_t count, std::int32_t Align, bool savedFillNone);
  std::string RemainingText(std::size_t undrawn) const;

  std::vector<RichLine> lines;
  float textHeight = 0;

 private:
  bool IsTag(std::size_t i) const;
  void StoreRichSegment(const std::string& pieceText, const StyleEntry& e, bool blank, bool afterTag);
  void NewLine(bool indented, std::size_t start, const std::vector<unsigned char>& tags);
  void EndWord(std::size_t i);
  void OpenTag(std::size_t i);
  void CloseTag(std::size_t i);
  void AddCharacter(std::size_t i);
  void WrapAtBoxEdge(std::size_t i);

  QuireImpl& q;
  const RichBox box;
  std::string text;  // the text with its tags marked
  bool firstIndented = true;
  // The walk: the style stack, the tags open, the piece being collected, where it starts and
  // which tags were open there, and its running width.
  std::vector<StyleEntry> stack;
  std::vector<unsigned char> openTags;
  std::string piece;
  std::size_t pieceStart = 0;
  std::vector<unsigned char> pieceTags;
  float w = 0;
  // Once the closed lines are taller than the box, the rest cannot be drawn: it is given back
  // as it is, without laying it out.
  bool boxFull = false;
};

// Tags become a control character and the tag's index; a leading code 0 turns off the first
// line's indentation.
void RichTextLayout::PrepareText(const std::string& Text) {
  text = Text;
  if (text.front() == '\0') {
    text.erase(0, 1);
    firstIndented = false;
  }
  text = ReplaceText(text, "\r\n", "\r");
  for (std::size_t k = 0; k < q.textTags.size(); ++k) {
    const std::string index(1, static_cast<char>(k + 1));
    text = ReplaceText(text, "<" + q.textTags[k].name + ">", std::string(1, kOpenTag) + index);
    text = ReplaceText(text, "</" + q.textTags[k].name + ">", std::string(1, kCloseTag) + index);
  }
}

// A control character that stands for no defined tag is an ordinary character.
bool RichTextLayout::IsTag(std::size_t i) const {
  if ((text[i] != kOpenTag && text[i] != kCloseTag) || i + 1 >= text.size()) return false;
  const auto index = static_cast<unsigned char>(text[i + 1]);
  return index >= 1 && index <= q.textTags.size();
}

// Closes a piece as a segment of the current line, in the style of stack entry e.
void RichTextLayout::StoreRichSegment(const std::string& pieceText, const StyleEntry& e, bool blank,
                                      bool afterTag) {
  RichLine& line = lines.back();
  RichSegment seg;
  seg.text = pieceText;
  seg.width = q.TextWidthIn(pieceText, e.fontIndex, e.size);
  seg.family = e.family;
  seg.style = e.style;
  seg.charset = e.charset;
  seg.fontIndex = e.fontIndex;
  seg.size = e.size;
  seg.textColor = e.textColor;
  seg.backColor = e.backColor;
  if (blank) {
    seg.blankWidth = q.TextWidthIn(" ", e.fontIndex, e.size);
    seg.blankAfterTag = afterTag;
    ++line.blanks;
  }
  line.width += seg.width;
  // The line keeps the ascent and descent of its tallest piece.
  const FontRecord* font = e.fontIndex >= 1 && e.fontIndex <= static_cast<std::int32_t>(q.fontRecords.size())
                               ? &q.fontRecords[static_cast<std::size_t>(e.fontIndex) - 1]
                               : nullptr;
  if (font) {
    const float sf = q.scaleFactor;
    float r = static_cast<float>(font->lineHeight) * e.size / 1000 / sf;
    if (lines.size() > 1) r *= q.lineSpacing;
    const float s = e.size * static_cast<float>(font->descent) / 1000 / sf;
    if (r > line.full) {
      line.full = r;
      line.descent = s;
      line.ascent = r + s;
    }
  }
  line.segments.push_back(std::move(seg));
}

void RichTextLayout::NewLine(bool indented, std::size_t start, const std::vector<unsigned char>& tags) {
  textHeight += lines.back().full;
  if (textHeight > box.availableHeight) boxFull = true;
  RichLine next;
  next.indented = indented;
  next.width = indented ? box.ind : 0;
  next.start = start;
  next.openTags = tags;
  lines.push_back(std::move(next));
}

// A blank or a line break ends the piece; a blank stays with it, a line break ends the
// paragraph. Blanks after a blank, a line break or the start therefore vanish.
void RichTextLayout::EndWord(std::size_t i) {
  const char c = text[i];
  if (!piece.empty()) {
    if (c == ' ') piece += ' ';
    StoreRichSegment(piece, stack.back(), c == ' ', false);
  }
  piece.clear();
  w = 0;
  if (c == '\r') {
    lines.back().paragraphEnd = true;
    NewLine(true, i + 1, openTags);
  }
}

// An opening tag closes the piece in the style below and pushes the tag's style over it.
void RichTextLayout::OpenTag(std::size_t i) {
  const auto index = static_cast<unsigned char>(text[i + 1]);
  const TextTagEntry& tag = q.textTags[index - 1];
  if (!piece.empty()) StoreRichSegment(piece, stack.back(), false, false);
  const StyleEntry& below = stack.back();
  StyleEntry e;
  e.family = tag.family.empty() ? below.family : tag.family;
  e.charset = tag.family.empty() ? below.charset : tag.charset;
  e.size = tag.size != 0 ? tag.size : below.size;
  e.style = tag.style == -1 ? below.style : (below.style | tag.style);
  e.textColor = tag.textColor.empty() ? below.textColor : tag.textColor;
  e.backColor = tag.backColor.empty() ? below.backColor : tag.backColor;
  e.tag = index;
  q.SetFont(e.family, e.size, e.style, e.charset);
  e.fontIndex = q.currentFont;
  stack.push_back(std::move(e));
  openTags.push_back(index);
}

// A closing tag closes the piece, with the blank that follows the tag, and pops the style.
void RichTextLayout::CloseTag(std::size_t i) {
  const bool blank = i + 2 < text.size() && text[i + 2] == ' ';
  if (blank) piece += ' ';
  StoreRichSegment(piece, stack.back(), blank, true);
  // A closing tag never removes the style in force at the start.
  if (stack.size() > 1) {
    stack.pop_back();
    openTags.pop_back();
  }
}

void RichTextLayout::AddCharacter(std::size_t i) {
  if (piece.empty()) {
    pieceStart = i;
    pieceTags = openTags;
  }
  piece += text[i];
  // Widths add up character by character, so a long piece costs no more than a short one.
  w += q.TextWidthIn(std::string_view(&text[i], 1), stack.back().fontIndex, stack.back().size);
}

// Wrap at the box edge: the line loses its trailing blank and the piece moves on to a new
// line. A piece that alone is wider than the line is broken before its last character, so
// that no line is left empty.
void RichTextLayout::WrapAtBoxEdge(std::size_t i) {
  RichLine& line = lines.back();
  if (w + line.width <= box.available) return;
  bool hasText = false;
  for (const RichSegment& seg : line.segments) hasText = hasText || !seg.text.empty();
  if (hasText) {
    RichSegment& last = line.segments.back();
    if (!last.text.empty() && last.text.back() == ' ') {
      line.width -= last.blankWidth;
      last.width -= last.blankWidth;
      last.text.pop_back();
      last.blankWidth = 0;
      --line.blanks;
    }
    NewLine(false, piece.empty() ? i + 1 : pieceStart, piece.empty() ? openTags : pieceTags);
  } else if (piece.size() > 1) {
    const char tail = piece.back();
    piece.pop_back();
    StoreRichSegment(piece, stack.back(), false, false);
    NewLine(false, i, openTags);
    piece.assign(1, tail);
    pieceStart = i;
    pieceTags = openTags;
    w = q.TextWidthIn(piece, stack.back().fontIndex, stack.back().size);
  }
}

// Walks the text character by character into lines of segments; the last line ends its
// paragraph.
void RichTextLayout::LayOut() {
  lines.assign(1, RichLine{});
  lines[0].indented = firstIndented;
  lines[0].width = firstIndented ? box.ind : 0;
  for (std::size_t i = 0; i < text.size() && !boxFull; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\r') {
      EndWord(i);
    } else if (IsTag(i)) {
      if (c == kOpenTag) OpenTag(i);
      else CloseTag(i);
      piece.clear();
      w = 0;
      ++i;  // the index character
    } else {
      AddCharacter(i);
    }
    WrapAtBoxEdge(i);
  }
  if (!piece.empty()) StoreRichSegment(piece, stack.back(), false, false);
  textHeight += lines.back().full;
  lines.back().paragraphEnd = true;
}

// How many lines fit below the vertical offset, and their height.
std::size_t RichTextLayout::FittingLines(float offset, float& drawnHeight) const {
  std::size_t fitting = 0;
  drawnHeight = 0;
  for (float y = offset + box.top; fitting < lines.size(); ++fitting) {
    y += lines[fitting].ascent;
    if (box.availableHeight + lines[fitting].descent + box.top < y) break;
    y -= lines[fitting].descent;
    drawnHeight += lines[fitting].full;
  }
  return fitting;
}

// Draws the first `count` lines from the current position down: each line aligned (or
// justified), each segment in its style over its back colour.
void RichTextLayout::DrawLines(std::size_t count, std::int32_t Align, bool savedFillNone) {
  const float sf = q.scaleFactor;
  for (std::size_t n = 0; n < count; ++n) {
    const RichLine& line = lines[n];
    q.currentY += line.ascent * sf;
    const float free = box.available - line.width;
    float x = box.left, extra = 0;
    if (Align & 2) x = box.left + free;
    else if (Align & 4) x = box.left + free / 2;
    else if ((Align & 64) && !line.paragraphEnd && line.blanks > 0) extra = free / static_cast<float>(line.blanks);
    if (line.indented) x += box.ind;
    q.currentX = x * sf;
    for (const RichSegment& seg : line.segments) {
      q.SetFont(seg.family, seg.size, seg.style, seg.charset);
      const float segmentExtra = seg.blankWidth > 0 ? extra : 0;
      if (!seg.backColor.empty()) {
        std::string alternate;
        q.FillColorOp(seg.backColor, alternate);
        const float h = q.GetTextHeight();
        q.AppendContent(q.NumberText(q.currentX) + " " + q.UnitText(q.GetY() + h / 4) + " " +
                        q.UnitText(segmentExtra + seg.width - (seg.blankAfterTag ? seg.blankWidth : 0)) + " " +
                        q.UnitText(-h) + " re");
        q.PaintPath(5);
        // The fill colour of the content goes back to the setting, so that text drawn in it
        // does not take the back colour.
        alternate = q.fillAlternate;
        if (!q.fillColor.empty()) q.FillColorOp(q.fillColor, alternate);
        q.fillNone = savedFillNone;
      }
      q.textColor = seg.textColor;
      q.textAlternate.clear();
      q.OutTextLine(q.currentX / sf, q.currentY / sf, 0, seg.text, 0, 1, false);
      q.fillNone = savedFillNone;
      q.currentX += segmentExtra * sf;
    }
    q.currentY += -line.descent * sf;
  }
}

// What did not fit, with the tags open at its start opened again, and the continuation mark
// when it starts inside a paragraph. Empty when every line was drawn.
std::string RichTextLayout::RemainingText(std::size_t undrawn) const {
  if (undrawn == lines.size()) return {};
  const RichLine& first = lines[undrawn];
  std::string rest = first.indented ? "" : std::string(1, '\0');
  for (unsigned char t : first.openTags) rest += "<" + q.textTags[t - 1].name + ">";
  for (std::size_t i = first.start; i < text.size(); ++i) {
    const char c = text[i];
    if (IsTag(i)) {
      const std::string& name = q.textTags[static_cast<unsigned char>(text[i + 1]) - 1].name;
      rest += (c == kOpenTag ? "<" : "</") + name + ">";
      ++i;
    } else if (c == '\r') {
      rest += "\r\n";
    } else {
      rest += c;
    }
  }
  return rest;
}

}  // namespace

void QuireImpl::SetTextTag(const std::string& TagName, const std::string& FontFamily, float FontSize,
                           std::int32_t FontStyle, std::int32_t Encoding, const std::string& FontColor,
                           const std::string& BackColor) {
  if (TagName.empty()) {
    textTags.clear();
    return;
  }
  TextTagEntry entry;
  entry.name = TagName;
  entry.family = FontFamily;
  entry.style = FontStyle;
  entry.charset = Encoding;
  entry.size = FontSize;
  std::string alternate;
  entry.textColor = FontColor;
  entry.backColor = BackColor;
  if (!ParseColor(entry.textColor, alternate) || !ParseColor(entry.backColor, alternate)) {
    CaptureError("SetTextTag", ErrorNumber::kInvalidArgument, "Colore non valido", TagName);
    return;
  }
  for (TextTagEntry& t : textTags) {
    if (t.name == TagName) {
      t = std::move(entry);
      return;
    }
  }
  if (textTags.size() < 255) textTags.push_back(std::move(entry));
}

std::string QuireImpl::DrawTextRich(float X, float Y, float Width, float Height, const std::string& Text,
                                    std::int32_t Align, std::int32_t Options) {
  const float sf = scaleFactor;
  if (Text.find_first_not_of(' ') == std::string::npos) return {};
  if (!HasCurrentFont()) {
    CaptureError("DrawTextRich", ErrorNumber::kSubscriptOutOfRange, "Nessun carattere scelto");
    return Text;
  }

  // Geometry in user units.
  RichBox box;
  box.ind = boxIndentation / sf;
  if (Width == 0) Width = GetPageWidth(true) - X;
  box.left = X + boxPaddingLeft / sf;
  box.available = Width - (boxPaddingRight + boxPaddingLeft) / sf;
  box.top = Y + boxPaddingTop / sf;
  const float boxHeight = Height == 0 ? GetPageHeight(true) - Y : Height;
  box.availableHeight = boxHeight - (boxPaddingBottom + boxPaddingTop) / sf;

  // The state in force at the start, restored at the end, is the style stack's entry 0.
  const FontChoice savedFont = CurrentFontChoice();
  const std::string savedText = textColor, savedTextAlternate = textAlternate;
  const bool savedFillNone = fillNone;
  RichTextLayout layout(*this, box,
                        {fontFamily, fontStyle, fontCharset, currentFont, fontSize, textNone ? "" : textColor,
                         fillNone ? "" : fillColor, 0});
  layout.PrepareText(Text);
  layout.LayOut();

  // Vertical placement. Text taller than the box starts at its top whatever the alignment, so
  // that nothing is drawn above the box; the lines that do not fit are given back.
  float offset = 0;
  if (Align & 32) offset = (box.availableHeight - layout.textHeight) / 2;
  else if (Align & 16) offset = box.availableHeight - layout.textHeight;
  if (offset < 0) offset = 0;
  float drawnHeight = 0;
  const std::size_t fitting = layout.FittingLines(offset, drawnHeight);
  if (Height == 0) Height = (boxPaddingBottom + boxPaddingTop) / sf + drawnHeight;
  if (Options != 1) DrawRect(X, Y, Width, Height, Options, boxBorder, boxRay);
  currentY = (offset + box.top) * sf;
  layout.DrawLines(fitting, Align, savedFillNone);

  SetXY(X, Options == 1 ? currentY / sf : Y + Height);
  RestoreFontChoice(savedFont);
  textColor = savedText;
  textAlternate = savedTextAlternate;
  fillNone = savedFillNone;
  return layout.RemainingText(fitting);
}

}  // namespace pdf::internal
