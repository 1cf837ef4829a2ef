// EPS reader for drawings in the single-letter operator dialect of illustration programs:
// the lines between the end of the setup (or prolog) and the page trailer are translated one
// by one into content operators. Only lines of numeric operands (a dash array for d) and a
// known operator reach the content; one unit of the file is one point, and the last valid
// bounding box gives the drawing's size. DOS EPS files are read from their PostScript part.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pdf/images/image_support.h"

namespace pdf::images {

using namespace image_support;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\0'; }

std::vector<std::string_view> Fields(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// A number in PDF's form (digits, one point, a sign; no exponent) that readers take.
bool IsNumber(std::string_view t, double* value = nullptr) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digits = true;
    else if (t[i] == '.' && !point) point = true;
    else return false;
  }
  if (!digits || t.size() > 24) return false;
  const double v = std::strtod(std::string(t).c_str(), nullptr);
  if (!(std::fabs(v) < 2147483647.0)) return false;
  if (value) *value = v;
  return true;
}

bool AllNumbers(const std::vector<std::string_view>& f, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!IsNumber(f[i])) return false;
  return true;
}

// The operands of "d": a dash array of numbers and a phase, as "[a b] p".
bool DashOperands(std::string_view operands, std::string& written) {
  const std::size_t open = operands.find('['), close = operands.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  for (std::size_t i = 0; i < open; ++i)
    if (!IsBlank(operands[i])) return false;
  const auto inside = Fields(operands.substr(open + 1, close - open - 1));
  const auto phase = Fields(operands.substr(close + 1));
  if (!AllNumbers(inside, inside.size()) || phase.size() != 1 || !IsNumber(phase[0])) return false;
  written = "[";
  for (std::size_t i = 0; i < inside.size(); ++i) written += (i ? " " : "") + std::string(inside[i]);
  written += "] " + std::string(phase[0]);
  return true;
}

// What an operator does to the content and to the path state.
enum class EpsAction {
  Segment,       // m l v y c: written as it is
  UpperSegment,  // L C V Y: written with its operator in lower case
  State,         // colours, line style, dash: written as it is
  EndPath,       // n N: "n"
  Stroke,        // s S: written unless the path was painted already
  Fill,          // f F: "f*" once for an open path
  FillStroke,    // b B: "b*", "B*" once for an open path
  FillRgb,       // Xa: the operands with "rg"
  StrokeGray,    // XR: the operands with "G"
};
constexpr int kDashArray = -1;  // the operands of "d": a dash array and its phase

struct EpsOperator {
  std::string_view name;
  int operands;
  EpsAction action;
};
constexpr EpsOperator kOperators[] = {
    {"m", 2, EpsAction::Segment},      {"l", 2, EpsAction::Segment},      {"c", 6, EpsAction::Segment},
    {"v", 4, EpsAction::Segment},      {"y", 4, EpsAction::Segment},      {"L", 2, EpsAction::UpperSegment},
    {"C", 6, EpsAction::UpperSegment}, {"V", 4, EpsAction::UpperSegment}, {"Y", 4, EpsAction::UpperSegment},
    {"k", 4, EpsAction::State},        {"K", 4, EpsAction::State},        {"g", 1, EpsAction::State},
    {"G", 1, EpsAction::State},        {"J", 1, EpsAction::State},        {"j", 1, EpsAction::State},
    {"w", 1, EpsAction::State},        {"M", 1, EpsAction::State},        {"d", kDashArray, EpsAction::State},
    {"n", 0, EpsAction::EndPath},      {"N", 0, EpsAction::EndPath},      {"s", 0, EpsAction::Stroke},
    {"S", 0, EpsAction::Stroke},       {"f", 0, EpsAction::Fill},         {"F", 0, EpsAction::Fill},
    {"b", 0, EpsAction::FillStroke},   {"B", 0, EpsAction::FillStroke},   {"Xa", 3, EpsAction::FillRgb},
    {"XR", 1, EpsAction::StrokeGray},
};

const EpsOperator* FindOperator(std::string_view name) {
  for (const EpsOperator& o : kOperators)
    if (o.name == name) return &o;
  return nullptr;
}

// Lines end at CR, LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view d) {
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < d.size();) {
    std::size_t j = i;
    while (j < d.size() && d[j] != '\r' && d[j] != '\n') ++j;
    lines.push_back(d.substr(i, j - i));
    if (j < d.size() && d[j] == '\r' && j + 1 < d.size() && d[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

// The structure comments of the first pass, by line number from 1 (0: not met).
struct EpsStructure {
  bool box = false;
  double llx = 0, lly = 0, urx = 0, ury = 0;
  std::size_t afterBox = 0, afterSetup = 0, afterProlog = 0, atTrailer = 0, atShowpage = 0;

  // The drawing starts after the setup, the prolog or the first bounding box, in this order
  // of preference, and ends at the page trailer or the last showpage.
  std::size_t First() const { return afterSetup ? afterSetup : afterProlog ? afterProlog : afterBox ? afterBox : 1; }
  std::size_t Last() const { return atTrailer ? atTrailer : atShowpage; }
};

EpsStructure ReadStructureComments(const std::vector<std::string_view>& lines) {
  EpsStructure st;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view s = lines[k];
    const std::size_t number1 = k + 1;
    if (s.substr(0, 8) == "showpage") st.atShowpage = number1;
    if (s.empty() || s[0] != '%') continue;
    if (s.substr(0, 14) == "%%BoundingBox:") {
      if (st.afterBox == 0) st.afterBox = number1 + 1;
      const auto f = Fields(s.substr(14));
      double v[4];
      if (f.size() >= 4 && IsNumber(f[0], &v[0]) && IsNumber(f[1], &v[1]) && IsNumber(f[2], &v[2]) &&
          IsNumber(f[3], &v[3])) {
        st.box = true;  // the last box of four numbers holds
        st.llx = v[0], st.lly = v[1], st.urx = v[2], st.ury = v[3];
      }
    } else if (s.substr(0, 10) == "%%EndSetup") {
      st.afterSetup = number1 + 1;
    } else if (s.substr(0, 11) == "%%EndProlog") {
      st.afterProlog = number1 + 1;
    } else if (s.substr(0, 13) == "%%PageTrailer") {
      st.atTrailer = number1;
    }
  }
  return st;
}

// The path state of the second pass and the translation of one line.
class EpsTranslation {
 public:
  explicit EpsTranslation(std::vector<std::string>& out) : out(out) {}
  void TranslateLine(std::string_view line);
  // A path left unpainted is ended before the state is restored.
  void EndDrawing() {
    if (segments) out.push_back("n");
  }

 private:
  std::vector<std::string>& out;
  bool painted = false, pathOpen = false, segments = false;
};

// A line of numeric operands (a dash array for d) and one known operator reaches the content;
// every other line is passed over.
void EpsTranslation::TranslateLine(std::string_view line) {
  const auto f = Fields(line);
  if (f.empty() || f[0][0] == '%' || f[0][0] == '/' || f[0][0] == '(') return;
  const std::string_view op = f.back();
  const EpsOperator* known = FindOperator(op);
  if (!known) return;
  std::string operands;
  if (known->operands == kDashArray) {
    const std::size_t opAt = line.rfind(op);
    if (!DashOperands(line.substr(0, opAt), operands)) return;
  } else {
    if (f.size() != static_cast<std::size_t>(known->operands) + 1 || !AllNumbers(f, f.size() - 1)) return;
    for (std::size_t i = 0; i + 1 < f.size(); ++i) operands += std::string(f[i]) + " ";
  }
  const char c = op[0];
  switch (known->action) {
    case EpsAction::FillRgb: out.push_back(operands + "rg"); break;
    case EpsAction::StrokeGray: out.push_back(operands + "G"); break;
    case EpsAction::Segment:
      out.push_back(operands + std::string(op));
      painted = false;
      pathOpen = segments = true;
      break;
    case EpsAction::State:
      out.push_back(known->operands == kDashArray ? operands + " d" : operands + std::string(op));
      painted = false;
      pathOpen = true;
      break;
    case EpsAction::EndPath:
      out.push_back("n");
      painted = false;
      pathOpen = segments = false;
      break;
    case EpsAction::UpperSegment:
      out.push_back(operands + std::string(1, static_cast<char>(c - 'A' + 'a')));
      pathOpen = segments = true;
      break;
    case EpsAction::Stroke:
      if (!painted) {
        out.push_back(std::string(op));
        pathOpen = segments = false;
      }
      break;
    case EpsAction::Fill:
    case EpsAction::FillStroke:
      if (!painted && pathOpen) {
        out.push_back(known->action == EpsAction::Fill ? std::string("f*") : std::string(1, c) + "*");
        segments = false;
      }
      painted = true;
      pathOpen = false;
      break;
  }
}

}  // namespace

PictureResult TranslateEps(std::string_view d, const PicturePlacement& place, const NumberFormat& number) {
  PictureResult out;
  // A DOS EPS file: the PostScript part's offset and length follow the binary header.
  if (d.size() >= 4 && Byte(d, 0) == 0xC5 && Byte(d, 1) == 0xD0 && Byte(d, 2) == 0xD3 && Byte(d, 3) == 0xC6) {
    const std::uint32_t start = Le32(d, 4), length = Le32(d, 8);
    if (d.size() < 30 || !Within(d, start, length)) {
      out.error = "intestazione EPS binaria non valida";
      return out;
    }
    d = d.substr(start, length);
  }
  const std::vector<std::string_view> lines = SplitLines(d);
  const EpsStructure st = ReadStructureComments(lines);
  const double bw = st.urx - st.llx, bh = st.ury - st.lly;
  if (!st.box) {
    out.error = "riquadro di delimitazione EPS mancante";
    return out;
  }
  if (!(bw > 0) || !(bh > 0)) {
    out.error = "riquadro di delimitazione EPS nullo";
    return out;
  }

  // The opening lines: into the destination rectangle, the file's y axis turned downward.
  const double s = place.scaleFactor;
  const auto [w, h] = FitPicture(bw / s, bh / s, bw, bh, place);  // one unit of the file is one point
  out.lines.push_back("q");
  out.lines.push_back(number(w * s / bw) + " 0 0 " + number(h * s / bh) + " " + number(place.x * s) + " " +
                      number(place.y * s) + " cm");
  out.lines.push_back("1 0 0 -1 " + number(-st.llx) + " " + number(bh + st.lly) + " cm");

  EpsTranslation translation(out.lines);
  for (std::size_t number1 = st.First(); number1 <= st.Last() && number1 <= lines.size(); ++number1)
    translation.TranslateLine(lines[number1 - 1]);
  translation.EndDrawing();
  out.lines.push_back("Q");
  return out;
}

}  // namespace pdf::images
