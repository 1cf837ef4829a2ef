// Renders the program's icon (packaging/movara.svg) as a square PNG of the given size; the build
// runs it for each size the desktop menus use (see packaging/CMakeLists.txt). By hand:
//   build/tools/icon/movara_render_icon packaging/movara.svg 48 movara-48.png
// It reads the few SVG shapes the icon is drawn with (rect, circle, path with absolute M L H V C Z;
// fill, stroke, stroke-width, stroke-linecap, stroke-linejoin, rx) and refuses anything else,
// so that the PNGs never silently differ from the scalable icon.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Attributes = std::map<std::string, std::string>;

// Every refusal ends up in main's catch, which prints the reason and returns 1. Being noreturn, it
// lets callers end on a Fail without returning a value.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// The fallback serves only a missing attribute. One that is present but does not parse is an
// error, reported with its name and text in place of stod's bare message.
double Number(const Attributes& a, const std::string& name, double fallback) {
  auto it = a.find(name);
  if (it == a.end()) return fallback;
  try {
    return std::stod(it->second);
  } catch (const std::exception&) {
    Fail("not a number: " + name + "=\"" + it->second + "\"");
  }
}

// A colour "#rrggbb", or an invalid colour for "none" and a missing attribute.
QColor Paint(const Attributes& a, const std::string& name) {
  auto it = a.find(name);
  // The invalid colour is the signal Draw tests with isValid to leave out the fill or the stroke.
  if (it == a.end() || it->second == "none") return {};
  QColor c(QString::fromStdString(it->second));
  // QColor also accepts other notations, such as "#f00"; the length test turns that one away.
  if (!c.isValid() || it->second.size() != 7) Fail("not a #rrggbb colour: " + name + "=\"" + it->second + "\"");
  return c;
}

// Turns path data into a painter path. The last command stays in force while numbers follow, so "L
// 1 2 3 4" draws two lines. The current point is kept in at, because H and V change just one
// coordinate and take the other from it.
QPainterPath ParsePath(const std::string& d) {
  QPainterPath path;
  std::istringstream in(d);
  char command = 0;
  QPointF at;
  // Stream reading skips blanks but not commas, so the numbers in the data must not be separated
  // by commas.
  auto number = [&] {
    double v;
    if (!(in >> v)) Fail("path data: a number is missing in \"" + d + "\"");
    return v;
  };
  for (;;) {
    in >> std::ws;
    int next = in.peek();
    if (next == EOF) break;
    if (std::isalpha(next)) {
      command = static_cast<char>(in.get());
      // Z takes no numbers, so it is finished here. It stays the current command, and a number
      // straight after it reaches the default case and fails, as does a number before the first
      // command.
      if (command == 'Z') {
        path.closeSubpath();
        continue;
      }
    }
    switch (command) {
      // SVG reads further pairs after a move as lines, hence the switch to L: "M 1 2 3 4" moves to
      // 1,2 and draws to 3,4.
      case 'M': at = {number(), number()}; path.moveTo(at); command = 'L'; break;
      case 'L': at = {number(), number()}; path.lineTo(at); break;
      case 'H': at.setX(number()); path.lineTo(at); break;
      case 'V': at.setY(number()); path.lineTo(at); break;
      case 'C': {
        // Braced lists read their numbers in order; a call's arguments need not.
        const QPointF c1{number(), number()};
        const QPointF c2{number(), number()};
        at = {number(), number()};
        path.cubicTo(c1, c2, at);
        break;
      }
      default: Fail(std::string("path data: command '") + command + "' is not one this tool draws");
    }
  }
  return path;
}

// Checks the attributes, builds the shape, then paints the fill before the stroke, so the inner
// half of the outline covers the fill's edge, as SVG orders it. The element must be one of the
// three names in the table, which Render ensures.
void Draw(QPainter& p, const std::string& element, const Attributes& a) {
  // The blanks around each name make the search match whole names: " x " is not found inside " rx
  // ".
  static const std::map<std::string, std::string> allowed{
      {"rect", " x y width height rx fill stroke stroke-width "},
      {"circle", " cx cy r fill stroke stroke-width "},
      {"path", " d fill stroke stroke-width stroke-linecap stroke-linejoin "}};
  for (const auto& [name, value] : a)
    if (allowed.at(element).find(" " + name + " ") == std::string::npos)
      Fail("<" + element + ">: attribute " + name + " is not one this tool draws");

  QPainterPath shape;
  if (element == "rect") {
    // One radius serves both axes, and 0 gives square corners.
    const double rx = Number(a, "rx", 0);
    shape.addRoundedRect(Number(a, "x", 0), Number(a, "y", 0), Number(a, "width", 0), Number(a, "height", 0), rx,
                         rx);
  } else if (element == "circle") {
    const double r = Number(a, "r", 0);
    shape.addEllipse(QPointF(Number(a, "cx", 0), Number(a, "cy", 0)), r, r);
  } else {
    auto d = a.find("d");
    if (d == a.end()) Fail("<path> without d");
    shape = ParsePath(d->second);
  }
  const QColor fill = Paint(a, "fill");
  const QColor stroke = Paint(a, "stroke");
  // An SVG shape without a fill attribute is filled black; the icon always names it.
  if (a.count("fill") == 0) Fail("<" + element + "> without fill");
  if (fill.isValid()) p.fillPath(shape, fill);
  if (stroke.isValid()) {
    // Width 1, flat caps and mitred joins are the SVG defaults. They are set explicitly because a
    // QPen starts with square caps and bevel joins.
    QPen pen(stroke, Number(a, "stroke-width", 1));
    const auto cap = a.find("stroke-linecap");
    pen.setCapStyle(cap == a.end() || cap->second == "butt" ? Qt::FlatCap
                    : cap->second == "round"                 ? Qt::RoundCap
                                                             : Qt::SquareCap);
    const auto join = a.find("stroke-linejoin");
    pen.setJoinStyle(join == a.end() || join->second == "miter" ? Qt::MiterJoin
                     : join->second == "round"                   ? Qt::RoundJoin
                                                                 : Qt::BevelJoin);
    p.strokePath(shape, pen);
  }
}

// Collects the name="value" pairs of one tag, with values in double quotes. If a name occurs
// twice, the last value stays.
Attributes ReadAttributes(const std::string& text) {
  static const std::regex attribute(R"(([A-Za-z][\w:-]*)\s*=\s*"([^"]*)\")");
  Attributes a;
  for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it)
    a[(*it)[1]] = (*it)[2];
  return a;
}

// Walks the tags in document order and paints each shape as it is met, so later shapes cover
// earlier ones. An opening svg tag must come first, because its viewBox sets the scale for all
// that follows.
void Render(const std::string& svg, int size, const std::string& out) {
  // Comments and processing instructions go first, or the tag search below would also find
  // elements written inside them.
  std::string text = std::regex_replace(svg, std::regex(R"(<!--[\s\S]*?-->)"), "");
  text = std::regex_replace(text, std::regex(R"(<\?[\s\S]*?\?>)"), "");
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before painting; what the shapes
  // leave free stays transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The groups are the closing slash, the name, the attribute text and the self-closing slash. The
  // attribute text matches lazily so that a final slash lands in its own group.
  static const std::regex tag(R"(<\s*(/?)\s*([A-Za-z]+)([^>]*?)(/?)>)");
  bool inSvg = false;
  for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
    const std::string name = (*it)[2];
    const bool closing = (*it)[1] == "/";
    if (name == "svg") {
      if (closing) break;
      const Attributes a = ReadAttributes((*it)[3]);
      if (a.count("viewBox") == 0) Fail("<svg> without viewBox");
      double x, y, w, h;
      std::istringstream box(a.at("viewBox"));
      if (!(box >> x >> y >> w >> h) || w <= 0 || h <= 0) Fail("<svg>: viewBox is not four numbers");
      // The painter applies the later call first: a point is moved by the viewBox origin, then
      // scaled. With viewBox "0 0 64 64" and size 48 the factor is 0.75, and 64 lands on pixel
      // edge 48.
      p.scale(size / w, size / h);
      p.translate(-x, -y);
      inSvg = true;
    } else if (!inSvg || closing || (*it)[4] != "/" || (name != "rect" && name != "circle" && name != "path")) {
      // A shape must close itself with "/>"; a pair such as <rect></rect> is refused too, as is
      // any shape outside svg.
      Fail("<" + name + "> is not an element this tool draws (only empty rect, circle and path inside svg)");
    } else {
      Draw(p, name, ReadAttributes((*it)[3]));
    }
  }
  if (!inSvg) Fail("no <svg> element");
  // Painting has to be finished before the image is saved.
  p.end();
  if (!image.save(QString::fromStdString(out), "PNG")) Fail("cannot write " + out);
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when reading, drawing or writing fails, and 0 once
// the PNG is saved.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s icon.svg size out.png\n", argv[0]);
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(std::string("cannot read ") + argv[1]);
    std::ostringstream svg;
    svg << in.rdbuf();
    // stoi throws on text without a leading number, which the catch below reports. The range is
    // checked before Render allocates size by size pixels.
    const int size = std::stoi(argv[2]);
    if (size < 1 || size > 1024) Fail("size out of 1..1024");
    Render(svg.str(), size, argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], e.what());
    return 1;
  }
  return 0;
}
