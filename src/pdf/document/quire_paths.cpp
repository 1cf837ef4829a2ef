// Coordinate transforms, local spaces, paths and shapes.
#include <cmath>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {
// Turns drawing calls into PDF path and matrix operators appended to the content in use. A shape
// method opens a PathScope, appends its path, hands Options to PaintPath and sets the current
// position; several also record their bounds through SetLastRect. Coordinates are written with y
// growing down the page, while those bounds are flipped to pageHeight minus y. BeginSpace and
// EndSpace pair q with Q and a push of the graphic state with a pop, counted in spaceDepth.
// CloseSpaces settles whatever is still open when a content ends.
constexpr double kRadians = 0.0174532925199433;
}

void QuireImpl::AxisRotation(float Angle) {
  // An angle that rounds (half to even) to a whole number of turns writes nothing: 0.4,
  // 359.6 and 720 degrees leave the axes as they are; any other angle turns them exactly.
  if (std::fmod(std::nearbyint(static_cast<double>(Angle)), 360.0) == 0.0) return;
  const float c = static_cast<float>(std::cos(Angle * kRadians));
  const float s = static_cast<float>(std::sin(Angle * kRadians));
  // At 90 degrees c is about 0 and s is 1, so the matrix 0 -1 1 0 carries the point (1, 0) to (0,
  // -1), which is upward where y grows down.
  AppendContent(NumberText(c) + " " + NumberText(-s) + " " + NumberText(s) + " " + NumberText(c) +
                " 0 0 cm");
}

void QuireImpl::AxisScaling(float ScaleX, float ScaleY) {
  AppendContent(NumberText(ScaleX) + " 0 0 " + NumberText(ScaleY) + " 0 0 cm");
}

// AngleX tilts the x axis and AngleY the y axis: x becomes x + ty * y, and y becomes y + tx * x.
// With AngleX 45 and AngleY 0, the point (1, 0) goes to (1, 1).
void QuireImpl::AxisSkewing(float AngleX, float AngleY) {
  const float tx = static_cast<float>(std::tan(AngleX * kRadians));
  const float ty = static_cast<float>(std::tan(AngleY * kRadians));
  AppendContent("1 " + NumberText(tx) + " " + NumberText(ty) + " 1 0 0 cm");
}

void QuireImpl::AxisTranslation(float TranslateX, float TranslateY) {
  AppendContent("1 0 0 1 " + UnitText(TranslateX) + " " + UnitText(TranslateY) + " cm");
  // The position held so far was measured from the old origin, so it restarts at the new one.
  SetXY(0, 0);
}

void QuireImpl::BeginSpace(float NewX, float NewY, float ScaleX, float ScaleY, float Angle) {
  PushGraphicState();
  // Counted in the content the "q" goes to: a space begun on the page is not closed inside a
  // form object or pattern recorded meanwhile.
  if (ContentBuffer* buffer = ContentInUse()) ++buffer->spaceDepth;
  AppendContent("q");
  // One matrix carries both scale and offset, so NewX and NewY are measured in the outer axes and
  // are not scaled. The rotation follows in a matrix of its own and therefore turns about the new
  // origin. An identity matrix is not written.
  if (!(ScaleX == 1 && ScaleY == 1 && NewX == 0 && NewY == 0)) {
    AppendContent(NumberText(ScaleX) + " 0 0 " + NumberText(ScaleY) + " " + UnitText(NewX) + " " +
                  UnitText(NewY) + " cm");
  }
  if (Angle != 0) AxisRotation(Angle);
  SetXY(0, 0);
}

void QuireImpl::EndSpace() {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr || buffer->spaceDepth <= 0) return;  // no open space: a "Q" would close nothing
  --buffer->spaceDepth;
  // Q restores the state inside the file and the pop undoes the push made in BeginSpace; the two
  // must stay paired.
  AppendContent("Q");
  PopGraphicState();
}

// Writes to the buffer passed in rather than through AppendContent. Two open spaces and an
// unpainted path, for example, give n, Q, Q: clearing pathOpen keeps the n from being written
// twice.
void QuireImpl::CloseSpaces(ContentBuffer& buffer, std::string_view method) {
  // A marked section left open is closed with its content, and the caller is told.
  if (!buffer.markedSections.empty()) {
    // PDF allows neither EMC nor Q between building a path and painting it, so n drops the open
    // path first.
    if (buffer.pathOpen) buffer.Append("\rn");
    buffer.pathOpen = false;
    for (std::size_t i = 0; i < buffer.markedSections.size(); ++i) buffer.Append("\rEMC");
    buffer.markedSections.clear();
    // Reported once, however many sections were open, under the name of the calling method.
    CaptureError(method, ErrorNumber::kInvalidArgument, "Livello lasciato aperto: chiuso alla fine del contenuto");
  }
  while (buffer.spaceDepth > 0) {
    if (buffer.pathOpen) buffer.Append("\rn");
    buffer.pathOpen = false;
    buffer.Append("\rQ");
    --buffer.spaceDepth;
    PopGraphicState();
  }
  // A path left unpainted at the end of its content is ended as before any other operator.
  if (buffer.pathOpen) buffer.Append("\rn");
  buffer.pathOpen = false;
}

void QuireImpl::MoveTo(float X, float Y) {
  const PathScope scope(*this);
  AppendContent(UnitText(X) + " " + UnitText(Y) + " m");
  // Marks a path begun but not painted. DrawLineTo and DrawCurve can extend it, and CloseSpaces
  // ends it if it is still open.
  if (ContentBuffer* buffer = ContentInUse()) buffer->pathOpen = true;
  SetXY(X, Y);
}

// Writes no m of its own: the line starts at the current point of the path, so a MoveTo or another
// segment must come first.
void QuireImpl::DrawLineTo(float X, float Y, std::int32_t Options) {
  const PathScope scope(*this);
  AppendContent(UnitText(X) + " " + UnitText(Y) + " l");
  PaintPath(Options);
  SetXY(X, Y);
}

void QuireImpl::DrawCurve(std::int16_t CurveType, float X1, float Y1, float X2, float Y2, float X3,
                          float Y3, std::int32_t Options) {
  const PathScope scope(*this);
  auto p = [this](float x, float y) { return UnitText(x) + " " + UnitText(y); };
  // Type 1 takes two control points and an end point. In type 2 the current point serves as the
  // first control point, and in type 3 the end point serves as the second; both end at X2, Y2 and
  // ignore X3, Y3.
  switch (CurveType) {
    case 1:
      AppendContent(p(X1, Y1) + " " + p(X2, Y2) + " " + p(X3, Y3) + " c");
      SetXY(X3, Y3);
      break;
    case 2:
      AppendContent(p(X1, Y1) + " " + p(X2, Y2) + " v");
      SetXY(X2, Y2);
      break;
    case 3:
      AppendContent(p(X1, Y1) + " " + p(X2, Y2) + " y");
      SetXY(X2, Y2);
      break;
    // An unknown type adds no segment and leaves the position alone, but PaintPath still runs on
    // the path built so far.
    default: break;
  }
  PaintPath(Options);
}

void QuireImpl::DrawLine(float X1, float Y1, float X2, float Y2, std::int32_t Options) {
  const PathScope scope(*this);
  AppendContent(UnitText(X1) + " " + UnitText(Y1) + " m " + UnitText(X2) + " " + UnitText(Y2) + " l");
  PaintPath(Options);
  SetXY(X2, Y2);
  // Bounds are scaled and counted from the bottom of the page: with scaleFactor 1 and pageHeight
  // 842, Y1 = 100 is stored as 742.
  const float s = scaleFactor, H = pageHeight;
  SetLastRect(X1 * s, H - Y1 * s, X2 * s, H - Y2 * s);
}

bool QuireImpl::DrawArc(float X, float Y, float Ray, float StartAngle, float EndAngle, float Ratio,
                        bool Pie, std::int16_t Quality, std::int32_t Options) {
  const PathScope scope(*this);
  // A step of 0 would never reach the end angle, and a run of more than a million points
  // (or a step too small to move the angle) would not end in useful time: both are refused.
  const double span = std::fabs(static_cast<double>(EndAngle) - StartAngle);
  if (Quality == 0 || !std::isfinite(span) || span / std::abs(static_cast<int>(Quality)) > 1e6 ||
      StartAngle + Quality == StartAngle) {
    CaptureError("DrawArc", ErrorNumber::kInvalidArgument, "Passo dell'arco non valido", std::to_string(Quality));
    return false;
  }
  auto p = [this](float x, float y) { return UnitText(x) + " " + UnitText(y); };
  AppendContent(p(X, Y) + " m");
  if (Options & 4) Pie = true;
  bool first = true;
  // The sign of Quality gives the direction, and a sign that leads away from EndAngle yields no
  // arc points. Points fall on whole steps only: 0 to 90 by 20 ends at 80.
  for (float a = StartAngle; Quality > 0 ? a <= EndAngle : a >= EndAngle; a += Quality) {
    // The angle can grow until a float no longer takes up the step: from 16777000 by 1 it sticks
    // at 16777216, and the loop would never end.
    if (a + Quality == a) break;
    const float dx = static_cast<float>(Ray * std::cos(a * kRadians));
    // Ratio flattens the arc vertically: with Ray 10 and Ratio 0.5, the point at 90 degrees lies 5
    // below the centre.
    const float dy = static_cast<float>(Ray * Ratio * std::sin(a * kRadians));
    const std::string point = p(X + dx, Y + dy);
    // An open arc moves to its first point, so the centre written above joins nothing. A pie skips
    // this move, and its first line runs from the centre to the arc.
    if (first && !Pie) AppendContent(point + " m");
    first = false;
    AppendContent(point + " l");
  }
  if (Pie) AppendContent(p(X, Y) + " l");
  PaintPath(Options);
  const float s = scaleFactor, H = pageHeight;
  SetLastRect((X - Ray) * s, H - (Y - Ray) * s, (X + Ray) * s, H - (Y + Ray) * s);
  SetXY(X, Y);
  return true;
}

void QuireImpl::DrawCircle(float X, float Y, float Ray, std::int32_t Options) {
  // DrawEllipse opens a second scope inside this one, so PathScope has to allow nesting.
  const PathScope scope(*this);
  DrawEllipse(X, Y, Ray, Ray, Options);
}

void QuireImpl::DrawEllipse(float X, float Y, float XRay, float YRay, std::int32_t Options) {
  const PathScope scope(*this);
  // Four Bezier curves stand for the four quarters; k, about 0.5523, is the control distance that
  // brings each close to a true quarter circle. A radius of 100 gives control points 55.23 from
  // the quarter's ends.
  const float k = static_cast<float>(4.0 / 3.0 * (std::sqrt(2.0) - 1.0));
  const float bx = k * XRay, by = k * YRay;
  auto p = [this](float x, float y) { return UnitText(x) + " " + UnitText(y); };
  AppendContent(p(X + XRay, Y) + " m\r" +
                p(X + XRay, Y - by) + " " + p(X + bx, Y - YRay) + " " + p(X, Y - YRay) + " c\r" +
                p(X - bx, Y - YRay) + " " + p(X - XRay, Y - by) + " " + p(X - XRay, Y) + " c\r" +
                p(X - XRay, Y + by) + " " + p(X - bx, Y + YRay) + " " + p(X, Y + YRay) + " c\r" +
                p(X + bx, Y + YRay) + " " + p(X + XRay, Y + by) + " " + p(X + XRay, Y) + " c");
  PaintPath(Options);
  SetXY(X, Y);
  const float s = scaleFactor, H = pageHeight;
  SetLastRect((X - XRay) * s, H - (Y - YRay) * s, (X + XRay) * s, H - (Y + YRay) * s);
}

bool QuireImpl::DrawPolygon(float X, float Y, float Ray, std::int16_t Sides, std::int32_t Options) {
  const PathScope scope(*this);
  if (Sides == 0) {
    CaptureError("DrawPolygon", ErrorNumber::kDivisionByZero, "Numero di lati pari a zero");
    return false;
  }
  const float R = std::fabs(Ray);
  const float step = 360.0f / static_cast<float>(Sides);
  // A negative count turns the figure half round: step and sigma are both negative, so -3 puts the
  // first vertex at X - R instead of X + R.
  const float sigma = step < 0 ? -1.0f : 1.0f;
  auto p = [this](float x, float y) { return UnitText(x) + " " + UnitText(y); };
  std::string text = p(X + sigma * R, Y) + " m";
  // The first vertex is already written by the m. Four sides give a step of 90 and lines to 90,
  // 180 and 270.
  for (float a = step; std::fabs(a) < 360.0f; a += step) {
    const float dx = static_cast<float>(sigma * R * std::cos(a * kRadians));
    const float dy = static_cast<float>(R * std::sin(a * kRadians));
    text += "\r";
    text += p(X + dx, Y + dy);
    text += " l";
  }
  AppendContent(text);
  // Bit 2 is forced because the loop leaves out the side back to the first vertex.
  PaintPath(Options | 2);
  const float s = scaleFactor, H = pageHeight;
  SetLastRect((X - R) * s, H - (Y - R) * s, (X + R) * s, H - (Y + R) * s);
  SetXY(X, Y);
  return true;
}

bool QuireImpl::DrawPolyline(const std::vector<float>& Points, std::int32_t Options) {
  const PathScope scope(*this);
  // Coordinates come in x, y pairs. An empty list must stop here, since the size minus 2 taken
  // further down would wrap around.
  if (Points.empty() || Points.size() % 2 != 0) {
    CaptureError("DrawPolyline", ErrorNumber::kSubscriptOutOfRange, "Elenco di punti vuoto o dispari",
                 std::to_string(Points.size()));
    return false;
  }
  const float s = scaleFactor, H = pageHeight;
  std::string text;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (std::size_t i = 0; i < Points.size(); i += 2) {
    const float x = Points[i] * s;
    const float y = Points[i + 1] * s;
    text += NumberText(x) + " " + NumberText(y) + " " + (i == 0 ? "m" : "l") + "\r";
    const float up = H - y;
    // The first point seeds all four bounds; starting from the zeros would pull the page corner
    // into the rectangle.
    if (i == 0 || x < x1) x1 = x;
    if (i == 0 || x > x2) x2 = x;
    if (i == 0 || up < y1) y1 = up;
    if (i == 0 || up > y2) y2 = up;
  }
  SetLastRect(x1, y1, x2, y2);
  AppendContent(text);
  PaintPath(Options);
  // With bit 2 the position returns to the first point, otherwise it is the last: six numbers give
  // index 0 or 4.
  const std::size_t at = (Options & 2) ? 0 : Points.size() - 2;
  SetXY(Points[at], Points[at + 1]);
  return true;
}

void QuireImpl::DrawRect(float X, float Y, float xDim, float YDim, std::int32_t Options,
                         std::int32_t Border, float Ray) {
  const PathScope scope(*this);
  auto p = [this](float x, float y) { return UnitText(x) + " " + UnitText(y); };
  // The low four bits of Border choose the sides: 1 left, 2 right, 4 top, 8 bottom. Bits 16, 32,
  // 64 and 128 round the top left, top right, bottom right and bottom left corners.
  const bool allSides = (Border & 15) == 15;
  if (Ray <= 0 && allSides) {
    AppendContent(p(X, Y) + " " + p(xDim, YDim) + " re");
    PaintPath(Options);
  } else {
    // The radius is held to half the shorter side so that two corners cannot overlap: a 40 by 10
    // box with Ray 8 gets 5.
    if (xDim / 2 < Ray) Ray = xDim / 2;
    if (YDim / 2 < Ray) Ray = YDim / 2;
    const float TL = (Border & 16) ? 1.0f : 0.0f, TR = (Border & 32) ? 1.0f : 0.0f;
    const float BR = (Border & 64) ? 1.0f : 0.0f, BL = (Border & 128) ? 1.0f : 0.0f;
    const float f = 0.55f * Ray;
    const std::string curveTR = p(X + xDim - Ray + f, Y) + " " + p(X + xDim, Y + Ray - f) + " " + p(X + xDim, Y + Ray) + " c";
    const std::string curveBR = p(X + xDim, Y + YDim - Ray + f) + " " + p(X + xDim - Ray + f, Y + YDim) + " " + p(X + xDim - Ray, Y + YDim) + " c";
    const std::string curveBL = p(X + Ray - f, Y + YDim) + " " + p(X, Y + YDim - Ray + f) + " " + p(X, Y + YDim - Ray) + " c";
    const std::string curveTL = p(X, Y + Ray - f) + " " + p(X + Ray - f, Y) + " " + p(X + Ray, Y) + " c";
    // The full outline runs clockwise from the top left. With only some sides chosen it is needed
    // just for painting the inside, so Options 0 skips it.
    if (Options != 0 || allSides) {
      std::string t = p(X + TL * Ray, Y) + " m\r" + p(X + xDim - TR * Ray, Y) + " l\r";
      if (TR != 0) t += curveTR + "\r";
      t += p(X + xDim, Y + YDim - BR * Ray) + " l\r";
      if (BR != 0) t += curveBR + "\r";
      t += p(X + BL * Ray, Y + YDim) + " l\r";
      if (BL != 0) t += curveBL + "\r";
      t += p(X, Y + TL * Ray) + " l\r";
      if (TL != 0) t += curveTL + "\r";
      AppendContent(t);
    }
    if (allSides) {
      PaintPath(Options);
    } else {
      // Painted before the sides are stroked; in the other order a fill would cover the inner half
      // of their lines.
      if (Options != 0) PaintPath(Options | 1);
      std::string t;
      // Each side and each corner is a path of its own with its own S, so those left out leave
      // gaps. A side stops one Ray short of a rounded corner, where the curve takes over.
      if (Border & 4) t += p(X + TL * Ray, Y) + " m\r" + p(X + xDim - TR * Ray, Y) + " l S\r";
      if (TR != 0) t += p(X + xDim - Ray, Y) + " m\r" + curveTR + " S\r";
      if (Border & 2) t += p(X + xDim, Y + TR * Ray) + " m\r" + p(X + xDim, Y + YDim - BR * Ray) + " l S\r";
      if (BR != 0) t += p(X + xDim, Y + YDim - Ray) + " m\r" + curveBR + " S\r";
      if (Border & 8) t += p(X + xDim - BR * Ray, Y + YDim) + " m\r" + p(X + BL * Ray, Y + YDim) + " l S\r";
      if (BL != 0) t += p(X + Ray, Y + YDim) + " m\r" + curveBL + " S\r";
      if (Border & 1) t += p(X, Y + YDim - BL * Ray) + " m\r" + p(X, Y + TL * Ray) + " l S\r";
      if (TL != 0) t += p(X, Y + Ray) + " m\r" + curveTL + " S\r";
      AppendContent(t);
    }
  }
  SetXY(X, Y);
  const float s = scaleFactor, H = pageHeight;
  SetLastRect(X * s, H - Y * s, (X + xDim) * s, H - (Y + YDim) * s);
}

}  // namespace pdf::internal
