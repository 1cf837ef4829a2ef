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
    CaptureError("SetTextTag", 5, "Colore non valido", TagName);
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
    CaptureError("DrawTextRich", 9, "Nessun carattere scelto");
    return Text;
  }

  // Geometry in user units.
  const float ind = boxIndentation / sf;
  if (Width == 0) Width = GetPageWidth(true) - X;
  const float left = X + boxPaddingLeft / sf;
  const float available = Width - (boxPaddingRight + boxPaddingLeft) / sf;
  const float top = Y + boxPaddingTop / sf;
  const float boxHeight = Height == 0 ? GetPageHeight(true) - Y : Height;
  const float availableHeight = boxHeight - (boxPaddingBottom + boxPaddingTop) / sf;

  // The state in force at the start, restored at the end.
  const FontChoice savedFont = CurrentFontChoice();
  const std::string savedText = textColor, savedTextAlternate = textAlternate;
  const bool savedFillNone = fillNone;
  std::vector<StyleEntry> stack(1);
  stack[0] = {fontFamily, fontStyle, fontCharset, currentFont, fontSize, textNone ? "" : textColor,
              fillNone ? "" : fillColor, 0};

  // Tags become a control character and the tag's index.
  std::string text = Text;
  bool firstIndented = true;
  if (text.front() == '\0') {
    text.erase(0, 1);
    firstIndented = false;
  }
  text = ReplaceText(text, "\r\n", "\r");
  for (std::size_t k = 0; k < textTags.size(); ++k) {
    const std::string index(1, static_cast<char>(k + 1));
    text = ReplaceText(text, "<" + textTags[k].name + ">", std::string(1, kOpenTag) + index);
    text = ReplaceText(text, "</" + textTags[k].name + ">", std::string(1, kCloseTag) + index);
  }

  // A control character that stands for no defined tag is an ordinary character.
  auto isTag = [&](std::size_t i) {
    if ((text[i] != kOpenTag && text[i] != kCloseTag) || i + 1 >= text.size()) return false;
    const auto index = static_cast<unsigned char>(text[i + 1]);
    return index >= 1 && index <= textTags.size();
  };

  std::vector<RichLine> lines(1);
  lines[0].indented = firstIndented;
  lines[0].width = firstIndented ? ind : 0;
  std::vector<unsigned char> openTags;
  std::string piece;
  std::size_t pieceStart = 0;
  std::vector<unsigned char> pieceTags;
  float w = 0, textHeight = 0;
  // Once the closed lines are taller than the box, the rest cannot be drawn: it is given back
  // as it is, without laying it out.
  bool boxFull = false;

  auto store = [&](RichLine& line, const std::string& pieceText, const StyleEntry& e, bool blank, bool afterTag) {
    RichSegment seg;
    seg.text = pieceText;
    seg.width = TextWidthIn(pieceText, e.fontIndex, e.size);
    seg.family = e.family;
    seg.style = e.style;
    seg.charset = e.charset;
    seg.fontIndex = e.fontIndex;
    seg.size = e.size;
    seg.textColor = e.textColor;
    seg.backColor = e.backColor;
    if (blank) {
      seg.blankWidth = TextWidthIn(" ", e.fontIndex, e.size);
      seg.blankAfterTag = afterTag;
      ++line.blanks;
    }
    line.width += seg.width;
    // The line keeps the ascent and descent of its tallest piece.
    const FontRecord* font = e.fontIndex >= 1 && e.fontIndex <= static_cast<std::int32_t>(fontRecords.size())
                                 ? &fontRecords[static_cast<std::size_t>(e.fontIndex) - 1]
                                 : nullptr;
    if (font) {
      float r = static_cast<float>(font->lineHeight) * e.size / 1000 / sf;
      if (&line != &lines.front()) r *= lineSpacing;
      const float s = e.size * static_cast<float>(font->descent) / 1000 / sf;
      if (r > line.full) {
        line.full = r;
        line.descent = s;
        line.ascent = r + s;
      }
    }
    line.segments.push_back(std::move(seg));
  };
  auto newLine = [&](bool indented, std::size_t start, const std::vector<unsigned char>& tags) {
    textHeight += lines.back().full;
    if (textHeight > availableHeight) boxFull = true;
    RichLine next;
    next.indented = indented;
    next.width = indented ? ind : 0;
    next.start = start;
    next.openTags = tags;
    lines.push_back(std::move(next));
  };

  for (std::size_t i = 0; i < text.size() && !boxFull; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\r') {
      if (!piece.empty()) {
        if (c == ' ') piece += ' ';
        store(lines.back(), piece, stack.back(), c == ' ', false);
      }
      piece.clear();
      w = 0;
      if (c == '\r') {
        lines.back().paragraphEnd = true;
        newLine(true, i + 1, openTags);
      }
    } else if (isTag(i)) {
      const auto index = static_cast<unsigned char>(text[i + 1]);
      const TextTagEntry& tag = textTags[index - 1];
      if (c == kOpenTag) {
        if (!piece.empty()) store(lines.back(), piece, stack.back(), false, false);
        const StyleEntry& below = stack.back();
        StyleEntry e;
        e.family = tag.family.empty() ? below.family : tag.family;
        e.charset = tag.family.empty() ? below.charset : tag.charset;
        e.size = tag.size != 0 ? tag.size : below.size;
        e.style = tag.style == -1 ? below.style : (below.style | tag.style);
        e.textColor = tag.textColor.empty() ? below.textColor : tag.textColor;
        e.backColor = tag.backColor.empty() ? below.backColor : tag.backColor;
        e.tag = index;
        SetFont(e.family, e.size, e.style, e.charset);
        e.fontIndex = currentFont;
        stack.push_back(std::move(e));
        openTags.push_back(index);
      } else {
        const bool blank = i + 2 < text.size() && text[i + 2] == ' ';
        if (blank) piece += ' ';
        store(lines.back(), piece, stack.back(), blank, true);
        // A closing tag never removes the style in force at the start.
        if (stack.size() > 1) {
          stack.pop_back();
          openTags.pop_back();
        }
      }
      piece.clear();
      w = 0;
      ++i;
    } else {
      if (piece.empty()) {
        pieceStart = i;
        pieceTags = openTags;
      }
      piece += c;
      // Widths add up character by character, so a long piece costs no more than a short one.
      w += TextWidthIn(std::string_view(&text[i], 1), stack.back().fontIndex, stack.back().size);
    }

    // Wrap at the box edge. A piece that alone is wider than the line is broken before its
    // last character, so that no line is left empty.
    RichLine& line = lines.back();
    if (w + line.width <= available) continue;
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
      newLine(false, piece.empty() ? i + 1 : pieceStart, piece.empty() ? openTags : pieceTags);
    } else if (piece.size() > 1) {
      const char tail = piece.back();
      piece.pop_back();
      store(line, piece, stack.back(), false, false);
      newLine(false, i, openTags);
      piece.assign(1, tail);
      pieceStart = i;
      pieceTags = openTags;
      w = TextWidthIn(piece, stack.back().fontIndex, stack.back().size);
    }
  }
  if (!piece.empty()) store(lines.back(), piece, stack.back(), false, false);
  textHeight += lines.back().full;
  lines.back().paragraphEnd = true;

  // Vertical placement. Text taller than the box starts at its top whatever the alignment, so
  // that nothing is drawn above the box; the lines that do not fit are given back.
  float offset = 0;
  if (Align & 32) offset = (availableHeight - textHeight) / 2;
  else if (Align & 16) offset = availableHeight - textHeight;
  if (offset < 0) offset = 0;
  std::size_t fitting = 0;
  float drawnHeight = 0;
  for (float y = offset + top; fitting < lines.size(); ++fitting) {
    y += lines[fitting].ascent;
    if (availableHeight + lines[fitting].descent + top < y) break;
    y -= lines[fitting].descent;
    drawnHeight += lines[fitting].full;
  }
  if (Height == 0) Height = (boxPaddingBottom + boxPaddingTop) / sf + drawnHeight;
  if (Options != 1) DrawRect(X, Y, Width, Height, Options, boxBorder, boxRay);
  currentY = (offset + top) * sf;

  const std::size_t undrawn = fitting;
  for (std::size_t n = 0; n < fitting; ++n) {
    const RichLine& line = lines[n];
    currentY += line.ascent * sf;
    const float free = available - line.width;
    float x = left, extra = 0;
    if (Align & 2) x = left + free;
    else if (Align & 4) x = left + free / 2;
    else if ((Align & 64) && !line.paragraphEnd && line.blanks > 0) extra = free / static_cast<float>(line.blanks);
    if (line.indented) x += ind;
    currentX = x * sf;
    for (const RichSegment& seg : line.segments) {
      SetFont(seg.family, seg.size, seg.style, seg.charset);
      const float segmentExtra = seg.blankWidth > 0 ? extra : 0;
      if (!seg.backColor.empty()) {
        std::string alternate;
        FillColorOp(seg.backColor, alternate);
        const float h = GetTextHeight();
        AppendContent(NumberText(currentX) + " " + UnitText(GetY() + h / 4) + " " +
                      UnitText(segmentExtra + seg.width - (seg.blankAfterTag ? seg.blankWidth : 0)) + " " +
                      UnitText(-h) + " re");
        PaintPath(5);
        // The fill colour of the content goes back to the setting, so that text drawn in it
        // does not take the back colour.
        alternate = fillAlternate;
        if (!fillColor.empty()) FillColorOp(fillColor, alternate);
        fillNone = savedFillNone;
      }
      textColor = seg.textColor;
      textAlternate.clear();
      OutTextLine(currentX / sf, currentY / sf, 0, seg.text, 0, 1, false);
      fillNone = savedFillNone;
      currentX += segmentExtra * sf;
    }
    currentY += -line.descent * sf;
  }

  SetXY(X, Options == 1 ? currentY / sf : Y + Height);
  RestoreFontChoice(savedFont);
  textColor = savedText;
  textAlternate = savedTextAlternate;
  fillNone = savedFillNone;

  if (undrawn == lines.size()) return {};
  // What did not fit, with the tags open at its start opened again, and the continuation mark
  // when it starts inside a paragraph.
  const RichLine& first = lines[undrawn];
  std::string rest = first.indented ? "" : std::string(1, '\0');
  for (unsigned char t : first.openTags) rest += "<" + textTags[t - 1].name + ">";
  for (std::size_t i = first.start; i < text.size(); ++i) {
    const char c = text[i];
    if (isTag(i)) {
      const std::string& name = textTags[static_cast<unsigned char>(text[i + 1]) - 1].name;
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

}  // namespace pdf::internal
