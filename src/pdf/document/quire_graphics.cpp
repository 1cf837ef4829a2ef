// Colours, line state, opacity and blending, the saved graphic states and path painting.
#include <algorithm>
#include <cmath>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

// Turns colour texts, line settings, opacity and blending into PDF operators and keeps the
// matching state in the instance. A colour goes through DrawingColour, which has ParseColor
// normalise it and then checks pattern names, and on to FillColorOp or StrokeColorOp, which write
// it with ColorOp; a text colour is only stored. Normalised device colours start with # for RGB, @
// for CMYK or % for gray, hold components in 0..1 and must not be parsed again. Opacity and
// blending define a graphics state object on first use and later refer to it by name.
struct NamedColour {
  const char* name;
  const char* text;
};
// The texts are already in normalised form, so ParseColor hands them out unchanged. Names must be
// upper case, because the lookup upper-cases its input before comparing.
constexpr NamedColour kNamedColours[] = {
    {"BLACK", "#0 0 0"},
    {"GRAY", "#0.502 0.502 0.502"},
    {"SILVER", "#0.753 0.753 0.753"},
    {"WHITE", "#1 1 1"},
    {"MAROON", "#0.502 0 0"},
    {"RED", "#1 0 0"},
    {"PURPLE", "#0.502 0 0.502"},
    {"FUCHSIA", "#1 0 1"},
    {"MAGENTA", "#1 0 1"},
    {"GREEN", "#0 0.502 0"},
    {"LIME", "#0 1 0"},
    {"OLIVE", "#0.502 0.502 0"},
    {"YELLOW", "#1 1 0"},
    {"NAVY", "#0 0 0.502"},
    {"BLUE", "#0 0 1"},
    {"TEAL", "#0 0.502 0.502"},
    {"AQUA", "#0 1 1"},
    {"CYAN", "#0 1 1"},
    {"ORANGE", "#1 0.498 0"},
    {"AZURE", "#0.941 1 1"},
    {"GOLD", "#1 0.843 0"},
    {"LIGHTBLUE", "#0.678 0.847 0.902"},
    {"LIGHTCYAN", "#0.878 1 1"},
    {"LIGHTGREEN", "#0.565 0.933 0.565"},
    {"LIGHTPINK", "#1 0.714 0.757"},
    {"LIGHTYELLOW", "#1 1 0.878"},
    {"TOMATO", "#1 0.388 0.278"},
    {"VIOLET", "#0.933 0.51 0.933"},
    {"PINK", "#1 0.753 0.796"},
    {"IVORY", "#1 1 0.941"},
    {"DARKGRAY", "#0.663 0.663 0.663"},
    {"DARKCYAN", "#0 0.545 0.545"},
    {"DARKBLUE", "#0 0 0.545"},
    {"BROWN", "#0.647 0.165 0.165"},
    {"BEIGE", "#0.961 0.961 0.863"}};

// The index is the mode number that SetBlend takes, so reordering the names would change what
// callers get.
constexpr const char* kBlendNames[16] = {"Normal",     "Multiply",   "Screen",    "Overlay",
                                         "Darken",     "Lighten",    "ColorDodge", "ColorBurn",
                                         "HardLight",  "SoftLight",  "Difference", "Exclusion",
                                         "Hue",        "Saturation", "Color",      "Luminosity"};

float Clamp01(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

}  // namespace

// The number at the start of a text (blanks skipped, "." as the decimal point); 0 if none.
float LeadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // A scale of 0 means the decimal point has not been seen. "1.25" gives 1, then adds 2 * 0.1 and
  // 5 * 0.01; a second point stops the scan.
  double v = 0, scale = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (scale == 0) v = v * 10 + (c - '0');
      else {
        v += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  return static_cast<float>(negative ? -v : v);
}

std::string QuireImpl::HexColorText(std::string_view text, bool* ok) const {
  // Digits past the sixth are ignored. Fewer than six fill the value from the low end: "#FF" is
  // 0x0000FF, which is blue. The text must not be empty, since its first character is skipped.
  std::string_view digits = text.substr(1, std::min<std::size_t>(6, text.size() - 1));
  std::uint32_t n = 0;
  *ok = !digits.empty();
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) {
      *ok = false;
      return std::string();
    }
    n = n * 16 + static_cast<std::uint32_t>(d);
  }
  return ByteUnitText(static_cast<std::uint8_t>(n >> 16)) + " " +
         ByteUnitText(static_cast<std::uint8_t>(n >> 8)) + " " + ByteUnitText(static_cast<std::uint8_t>(n));
}

// Rewrites the colour in place and returns false if it can't be read. An empty result with true
// means no colour. On failure the colour may already have been changed, so a caller that reports
// the original text needs its own copy.
bool QuireImpl::ParseColor(std::string& colour, std::string& alternate) const {
  const std::string s = colour;
  alternate.clear();
  if (s.empty()) return true;
  if (s[0] == '#') {
    bool ok = false;
    const std::string rgb = HexColorText(s, &ok);
    if (!ok) return false;
    colour = "#" + rgb;
    return true;
  }
  // The percentage counts ink, not light: "%30" becomes (100 - 30) / 100, a gray level of 0.7.
  if (s[0] == '%') {
    // Components outside 0..1 are invalid operands: they are clamped.
    const float gray = Clamp01((100 - LeadingNumber(std::string_view(s).substr(1))) / 100);
    colour = "%" + NumberText(gray);
    return true;
  }
  if (s[0] == '@') {
    std::string rest = s.substr(1);
    // Commas become points because LeadingNumber knows only the point as decimal sign; that is why
    // components are separated by semicolons.
    std::replace(rest.begin(), rest.end(), ',', '.');
    const std::vector<std::string> pieces = SplitText(rest, ";");
    // Four components are CMYK percentages and three are RGB values up to 255, so "@0;50;100;0"
    // has the components 0, 0.5, 1 and 0, while "@255;0;0" turns into an RGB colour under #.
    if (pieces.size() == 4) {
      colour = "@";
      for (std::size_t i = 0; i < 4; ++i)
        colour += (i ? " " : "") + NumberText(Clamp01(LeadingNumber(pieces[i]) / 100));
    } else if (pieces.size() == 3) {
      colour = "#";
      for (std::size_t i = 0; i < 3; ++i)
        colour += (i ? " " : "") + NumberText(Clamp01(LeadingNumber(pieces[i]) / 255));
    } else {
      // Any other number of components counts as no colour, not as an error.
      colour.clear();
    }
    return true;
  }
  const std::vector<std::string> pieces = SplitText(s, "|");
  const std::string name = UpperAscii(TrimBlanks(pieces[0]));
  // Named colours are looked up before patterns, so a pattern sharing one of these names can't be
  // selected. Text after a bar is ignored for them.
  for (const auto& c : kNamedColours) {
    if (name == c.name) {
      colour = c.text;
      return true;
    }
  }
  // A pattern name goes into the content as a PDF name: one that could not be one (or that
  // would read as a colour of another kind) is refused.
  if (!IsPlainName(name) || name.find('@') != std::string::npos) return false;
  colour = name;
  if (pieces.size() > 1) {
    std::string alt = UpperAscii(TrimBlanks(pieces[1]));
    if (!alt.empty()) {
      std::string ignored;
      // The cells of an uncoloured pattern are painted in a device colour, never a pattern.
      if (!ParseColor(alt, ignored) || !IsDeviceColour(alt)) return false;
      alternate = alt;
    }
  }
  return true;
}

// Expects a normalised, non-empty colour. The first character selects the operator, upper case for
// stroking and lower case for filling; anything without a device prefix is written as a pattern
// name.
void QuireImpl::ColorOp(const std::string& colour, const std::string& alternate, bool stroke) {
  std::string line;
  switch (colour[0]) {
    case '#': line = colour.substr(1) + (stroke ? " RG" : " rg"); break;
    case '@': line = colour.substr(1) + (stroke ? " K" : " k"); break;
    case '%': line = colour.substr(1) + (stroke ? " G" : " g"); break;
    default:
      if (!alternate.empty()) {
        // An uncoloured pattern takes its colour from the operands before its name, in a colour
        // space that wraps the matching device space. These names must agree with the ColorSpace
        // entries that WriteResourceObjects writes. An alternate of "#1 0 0" selects CS-RGB and
        // passes 1 0 0 ahead of the pattern.
        const char* space = alternate[0] == '@' ? "CS-CMYK" : alternate[0] == '%' ? "CS-GRAY" : "CS-RGB";
        line = std::string("/") + space + (stroke ? " CS " : " cs ") + alternate.substr(1) + " /" +
               resourcePrefix + colour + (stroke ? " SCN" : " scn");
      } else {
        line = std::string(stroke ? "/Pattern CS /" : "/Pattern cs /") + resourcePrefix + colour +
               (stroke ? " SCN" : " scn");
      }
  }
  AppendContent(line);
}

void QuireImpl::FillColorOp(const std::string& colour, std::string& alternate) {
  // The cells of an uncoloured tiling pattern may not set colours themselves: PDF applies the one
  // given where the pattern is used.
  if (uncoloredTilingOpen) return;
  if (colour.empty()) {
    // No operator can express "no colour", so only the flag records it and the colour in the
    // content stays as it was.
    fillNone = true;
    return;
  }
  ColorOp(colour, alternate, false);
  fillNone = false;
}

void QuireImpl::StrokeColorOp(const std::string& colour, const std::string& alternate) {
  if (uncoloredTilingOpen) return;
  if (colour.empty()) {
    lineNone = true;
    return;
  }
  ColorOp(colour, alternate, true);
  lineNone = false;
}

bool QuireImpl::DrawingColour(std::string_view method, std::string& colour, std::string& alternate) {
  // Kept because ParseColor rewrites the colour in place, while the messages should show what the
  // caller passed.
  const std::string given = colour;
  if (!ParseColor(colour, alternate)) {
    // Digits after "#" that are no hexadecimal number are a type mismatch; any other text
    // that cannot be a colour or a pattern name is an invalid argument.
    if (given[0] == '#') CaptureError(method, ErrorNumber::kTypeMismatch, "Colore non valido", given);
    else CaptureError(method, ErrorNumber::kInvalidArgument, "Colore o motivo non definito", given);
    return false;
  }
  // A pattern name must name a tiling pattern or gradient defined so far: content naming a
  // pattern that no resource defines is refused by readers.
  if (!colour.empty() && !IsDeviceColour(colour) &&
      std::find(patternAliases.begin(), patternAliases.end(), colour) == patternAliases.end()) {
    CaptureError(method, ErrorNumber::kInvalidArgument, "Colore o motivo non definito", given);
    return false;
  }
  return true;
}

void QuireImpl::SetColorFill(const std::string& Color) {
  if (uncoloredTilingOpen) return;
  if (Color.empty()) {
    fillNone = true;
    return;
  }
  std::string colour = Color, alternate;
  // A refused colour returns before anything is written or stored, so the previous fill colour
  // stays in force.
  if (!DrawingColour("SetColorFill", colour, alternate)) return;
  FillColorOp(colour, alternate);
  fillColor = colour;
  fillAlternate = alternate;
  fillColorSet = true;
}

void QuireImpl::SetColorLine(const std::string& Color) {
  if (uncoloredTilingOpen) return;
  if (Color.empty()) {
    lineNone = true;
    return;
  }
  std::string colour = Color, alternate;
  if (!DrawingColour("SetColorLine", colour, alternate)) return;
  StrokeColorOp(colour, alternate);
  lineColor = colour;
  lineAlternate = alternate;
  lineColorSet = true;
}

void QuireImpl::SetColorText(const std::string& Color) {
  if (uncoloredTilingOpen) return;
  if (Color.empty()) {
    textNone = true;
    return;
  }
  // Nothing goes into the content here; the colour is only validated and remembered.
  std::string colour = Color, alternate;
  if (!DrawingColour("SetColorText", colour, alternate)) return;
  textColor = colour;
  textAlternate = alternate;
  textNone = false;
}

void QuireImpl::SetLineWidth(float Width) {
  if (Width < 0) return;
  // The stored width is already scaled, which is why PopGraphicState divides by the scale before
  // calling this again.
  lineWidth = Width * scaleFactor;
  lineWidthSet = true;
  AppendContent(NumberText(lineWidth) + " w");
}

void QuireImpl::SetLineStyle(std::int32_t Style, float MiterLimit) {
  // Caps and joins have three values each (0..2); other bit patterns are clamped to them.
  const auto cap = std::min<long>(2, std::lrint(static_cast<double>(Style & 112) / 32));
  // Halves round to the even number in the default rounding mode: join bits 2 give 1, 4 give 2,
  // and 3 (1.5) also gives 2. The cap bits work alike in steps of 32.
  const auto join = std::min<long>(2, std::lrint(static_cast<double>(Style & 7) / 2));
  AppendContent(std::to_string(cap) + " J");
  AppendContent(std::to_string(join) + " j");
  // PDF requires a miter limit of at least 1, so a smaller value leaves the current limit alone.
  if (MiterLimit >= 1) AppendContent(NumberText(MiterLimit) + " M");
}

void QuireImpl::SetDash(const std::string& Pattern, float Phase) {
  const std::string p = UpperAscii(TrimBlanks(Pattern));
  std::vector<float> lengths;
  bool named = true;
  if (p.empty() || p == "SOLID") {
  } else if (p == "DASH") {
    lengths = {0.1f};
  } else if (p == "DOT") {
    lengths = {0.05f};
  } else if (p == "DASHDOT") {
    // Lengths alternate between drawn and blank. A single length, as for DASH, serves as both.
    lengths = {0.1f, 0.05f, 0.05f, 0.05f};
  } else if (p == "DASHDOTDOT") {
    lengths = {0.1f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
  } else {
    named = false;
    // A custom pattern lists its lengths separated by semicolons. Signs are dropped, because a
    // dash array may not hold negative numbers.
    for (const std::string& piece : SplitText(p, ";")) lengths.push_back(std::fabs(LeadingNumber(piece)));
  }
  // A dash array of zeros only is invalid: it becomes a solid line.
  const bool solid = std::all_of(lengths.begin(), lengths.end(),
                                 [this](float v) { return UnitText(v) == "0"; });
  // An empty list also counts as solid, which is how SOLID and an empty pattern get here.
  if (solid) {
    AppendContent("[ ] 0 d");
    return;
  }
  std::string line = "[";
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (!named || i > 0) line += " ";
    line += UnitText(lengths[i]);
  }
  AppendContent(line + " ] " + UnitText(Phase) + " d");
}

// Each percentage gets at most one object per kind, named after both: a fill opacity of 50 is
// GSF_50 with /ca 0.5. Later uses only add the gs operator. PDF/A documents skip it all, since
// PDF/A-1 forbids transparency.
void QuireImpl::WriteOpacity(std::string_view method, std::int32_t value, bool fill, bool line) {
  if (pdfaMode) return;
  if (!Writing()) {
    CaptureError(method, ErrorNumber::kNoDocument, "Nessun documento aperto");
    return;
  }
  value = std::clamp(value, 0, 100);
  // Three separate tables are needed because the same percentage for fill, line or both leads to
  // different objects.
  std::array<bool, 101>& defined = fill && line ? alphaDefined : fill ? alphaFillDefined : alphaLineDefined;
  const std::string name = std::string(fill && line ? "GS_" : fill ? "GSF_" : "GSL_") + std::to_string(value);
  if (!defined[static_cast<std::size_t>(value)]) {
    defined[static_cast<std::size_t>(value)] = true;
    const std::string a = NumberText(static_cast<float>(value) / 100.0f);
    const std::int32_t n = NewObject();
    std::string text = "<</Type /ExtGState";
    if (fill) text += " /ca " + a;
    if (line) text += " /CA " + a;
    WriteLine(text + " /BM /Normal >>");
    WriteEndObj();
    // Collected here and written by ResourceText at the end of the document, so the name resolves
    // on any page that uses it.
    extGStateResources += "/" + resourcePrefix + name + " " + std::to_string(n) + " 0 R ";
  }
  AppendContent("/" + resourcePrefix + name + " gs");
  RequireVersion(1);
}

void QuireImpl::SetAlpha(std::int16_t Value) { WriteOpacity("SetAlpha", Value, true, true); }
void QuireImpl::SetAlphaFill(std::int16_t Value) { WriteOpacity("SetAlphaFill", Value, true, false); }
void QuireImpl::SetAlphaLine(std::int16_t Value) { WriteOpacity("SetAlphaLine", Value, false, true); }

void QuireImpl::SetBlend(std::int32_t Mode) {
  if (pdfaMode) return;
  if (!Writing()) {
    CaptureError("SetBlend", ErrorNumber::kNoDocument, "Nessun documento aperto");
    return;
  }
  // Keeps the index inside both blendDefined and kBlendNames.
  Mode = std::clamp(Mode, 0, 15);
  const std::string name = "GSB_" + std::to_string(Mode);
  if (!blendDefined[static_cast<std::size_t>(Mode)]) {
    blendDefined[static_cast<std::size_t>(Mode)] = true;
    const std::int32_t n = NewObject();
    WriteLine(std::string("<</Type /ExtGState /BM /") + kBlendNames[Mode] + " >>");
    WriteEndObj();
    extGStateResources += "/" + resourcePrefix + name + " " + std::to_string(n) + " 0 R ";
  }
  AppendContent("/" + resourcePrefix + name + " gs");
  RequireVersion(1);
}

// Saves values in memory only and writes no operator, so PopGraphicState has to write the restored
// settings again itself.
void QuireImpl::PushGraphicState() {
  GraphicStateEntry e;
  e.scaleFactor = scaleFactor;
  e.currentX = currentX;
  e.currentY = currentY;
  e.fillColor = fillColor;
  e.fillAlternate = fillAlternate;
  e.lineColor = lineColor;
  e.lineAlternate = lineAlternate;
  e.textColor = textColor;
  e.textAlternate = textAlternate;
  e.fillNone = fillNone;
  e.lineNone = lineNone;
  e.textNone = textNone;
  e.fontFamily = fontFamily;
  e.fontStyle = fontStyle;
  e.fontSize = fontSize;
  e.fontCharset = fontCharset;
  e.lineWidth = lineWidth;
  stateStack.push_back(std::move(e));
}

void QuireImpl::PopGraphicState() {
  // A pop without a matching push is ignored.
  if (stateStack.empty()) return;
  GraphicStateEntry e = std::move(stateStack.back());
  stateStack.pop_back();
  currentX = e.currentX;
  currentY = e.currentY;
  scaleFactor = e.scaleFactor;
  lineColor = e.lineColor;
  lineAlternate = e.lineAlternate;
  lineNone = e.lineNone;
  // Written straight from the stored form, because parsing a normalised colour again would reject
  // or alter it. With the none flag set there is nothing to write.
  if (!lineNone) StrokeColorOp(lineColor, lineAlternate);
  fillColor = e.fillColor;
  fillAlternate = e.fillAlternate;
  fillNone = e.fillNone;
  if (!fillNone) FillColorOp(fillColor, fillAlternate);
  textColor = e.textColor;
  textAlternate = e.textAlternate;
  textNone = e.textNone;
  // The scale must be restored first. A width of 3 at scale 2 is saved as 6; dividing by 2 gives
  // 3, which SetLineWidth scales back to 6.
  if (lineWidthSet) SetLineWidth(e.lineWidth / scaleFactor);
  // A state saved before any font was chosen has no font to restore.
  if (!e.fontFamily.empty()) SetFont(e.fontFamily, e.fontSize, e.fontStyle, e.fontCharset);
}

// Bit 1 suppresses the stroke, 2 closes the path, 4 fills and 128 also clips. Filling without a
// stroke ignores the close bit, since filling closes open subpaths anyway. Options 130, close and
// clip, start from "h S" and end as "h W S".
void QuireImpl::PaintPath(std::int32_t options) {
  const bool fill = options & 4, close = options & 2, noStroke = options & 1;
  std::string text;
  if (fill && noStroke) text = "f*";
  else if (fill && close) text = "b*";
  else if (fill) text = "B*";
  else if (close && noStroke) text = "h";
  else if (close) text = "h S";
  else if (noStroke) text = "";
  else text = "S";
  if (options & 128) {
    // A clip needs a painting operator after W: "n" when nothing else paints the path.
    // W follows the whole path, so a closing h comes before it.
    if (text.empty()) text = "W n";
    else if (text == "h") text = "h W n";
    else if (text.rfind("h ", 0) == 0) text = "h W " + text.substr(2);
    else text = "W " + text;
  }
  AppendContent(text);
  // With no operator, or h alone, the path is still under construction. The mark lets
  // AppendContent end it before the next operator.
  if (ContentBuffer* buffer = ContentInUse()) buffer->pathOpen = text.empty() || text == "h";
}

}  // namespace pdf::internal
