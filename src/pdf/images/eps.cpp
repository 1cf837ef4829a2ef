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

// Operand counts of the operators taken.
int Arity(std::string_view op) {
  if (op.size() == 2) return op == "Xa" ? 3 : op == "XR" ? 1 : -1;
  if (op.size() != 1) return -1;
  switch (op[0]) {
    case 'm': case 'l': case 'L': return 2;
    case 'c': case 'C': return 6;
    case 'v': case 'y': case 'V': case 'Y': case 'k': case 'K': return 4;
    case 'g': case 'G': case 'J': case 'j': case 'w': case 'M': return 1;
    case 'n': case 'N': case 's': case 'S': case 'f': case 'F': case 'b': case 'B': return 0;
    case 'd': return -2;
    default: return -1;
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
  // Lines end at CR, LF or CR LF.
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < d.size();) {
    std::size_t j = i;
    while (j < d.size() && d[j] != '\r' && d[j] != '\n') ++j;
    lines.push_back(d.substr(i, j - i));
    if (j < d.size() && d[j] == '\r' && j + 1 < d.size() && d[j + 1] == '\n') ++j;
    i = j + 1;
  }
  bool box = false;
  double llx = 0, lly = 0, urx = 0, ury = 0;
  std::size_t afterBox = 0, afterSetup = 0, afterProlog = 0, atTrailer = 0, atShowpage = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view s = lines[k];
    const std::size_t number1 = k + 1;
    if (s.substr(0, 8) == "showpage") atShowpage = number1;
    if (s.empty() || s[0] != '%') continue;
    if (s.substr(0, 14) == "%%BoundingBox:") {
      if (afterBox == 0) afterBox = number1 + 1;
      const auto f = Fields(s.substr(14));
      double v[4];
      if (f.size() >= 4 && IsNumber(f[0], &v[0]) && IsNumber(f[1], &v[1]) && IsNumber(f[2], &v[2]) &&
          IsNumber(f[3], &v[3])) {
        box = true;  // the last box of four numbers holds
        llx = v[0], lly = v[1], urx = v[2], ury = v[3];
      }
    } else if (s.substr(0, 10) == "%%EndSetup") {
      afterSetup = number1 + 1;
    } else if (s.substr(0, 11) == "%%EndProlog") {
      afterProlog = number1 + 1;
    } else if (s.substr(0, 13) == "%%PageTrailer") {
      atTrailer = number1;
    }
  }
  const double bw = urx - llx, bh = ury - lly;
  if (!box) {
    out.error = "riquadro di delimitazione EPS mancante";
    return out;
  }
  if (!(bw > 0) || !(bh > 0)) {
    out.error = "riquadro di delimitazione EPS nullo";
    return out;
  }
  const double s = place.scaleFactor;
  double w = place.width, h = place.height;
  if (w == 0 && h == 0) {
    w = bw / s;  // one unit of the file is one point
    h = bh / s;
  } else if (w == 0) {
    w = bw * h / bh;
  } else if (h == 0) {
    h = bh * w / bw;
  }
  out.lines.push_back("q");
  out.lines.push_back(number(w * s / bw) + " 0 0 " + number(h * s / bh) + " " + number(place.x * s) + " " +
                      number(place.y * s) + " cm");
  out.lines.push_back("1 0 0 -1 " + number(-llx) + " " + number(bh + lly) + " cm");

  const std::size_t first = afterSetup ? afterSetup : afterProlog ? afterProlog : afterBox ? afterBox : 1;
  const std::size_t last = atTrailer ? atTrailer : atShowpage;
  bool painted = false, pathOpen = false, segments = false;
  for (std::size_t number1 = first; number1 <= last && number1 <= lines.size(); ++number1) {
    const std::string_view line = lines[number1 - 1];
    const auto f = Fields(line);
    if (f.empty() || f[0][0] == '%' || f[0][0] == '/' || f[0][0] == '(') continue;
    const std::string_view op = f.back();
    const int arity = Arity(op);
    std::string operands;
    if (arity == -2) {
      const std::size_t opAt = line.rfind(op);
      if (!DashOperands(line.substr(0, opAt), operands)) continue;
    } else {
      if (arity < 0 || f.size() != static_cast<std::size_t>(arity) + 1 || !AllNumbers(f, f.size() - 1)) continue;
      for (std::size_t i = 0; i + 1 < f.size(); ++i) operands += std::string(f[i]) + " ";
    }
    const char c = op[0];
    if (op == "Xa") {
      out.lines.push_back(operands + "rg");
      continue;
    }
    if (op == "XR") {
      out.lines.push_back(operands + "G");
      continue;
    }
    switch (c) {
      case 'm': case 'l': case 'v': case 'y': case 'c':
        out.lines.push_back(operands + std::string(op));
        painted = false;
        pathOpen = segments = true;
        break;
      case 'k': case 'K': case 'g': case 'G': case 'J': case 'j': case 'w': case 'M': case 'd':
        out.lines.push_back(arity == -2 ? operands + " d" : operands + std::string(op));
        painted = false;
        pathOpen = true;
        break;
      case 'n': case 'N':
        out.lines.push_back("n");
        painted = false;
        pathOpen = segments = false;
        break;
      case 'Y': case 'L': case 'C': case 'V':
        out.lines.push_back(operands + std::string(1, static_cast<char>(c - 'A' + 'a')));
        pathOpen = segments = true;
        break;
      case 's': case 'S':
        if (!painted) {
          out.lines.push_back(std::string(op));
          pathOpen = segments = false;
        }
        break;
      case 'f': case 'F':
        if (!painted && pathOpen) {
          out.lines.push_back("f*");
          segments = false;
        }
        painted = true;
        pathOpen = false;
        break;
      case 'b': case 'B':
        if (!painted && pathOpen) {
          out.lines.push_back(std::string(1, c) + "*");
          segments = false;
        }
        painted = true;
        pathOpen = false;
        break;
      default: break;
    }
  }
  // A path left unpainted is ended before the state is restored.
  if (segments) out.lines.push_back("n");
  out.lines.push_back("Q");
  return out;
}

}  // namespace pdf::images
