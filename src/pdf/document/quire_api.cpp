// The public operations of the writer: each one hands its call to the writer's state inside
// PublicCall, which checks its numbers and keeps every failure inside the call. Operations of
// the writer's other parts are forwarded the same way in their own files.
#include "pdf/document/internal/public_call.h"
#include "pdf/document/internal/quire_impl.h"

namespace pdf {

using internal::PublicCall;
using internal::QuireImpl;

// The QuireImpl constructor seeds the random generator and ends with its own Abort, so a new
// instance already has a creation date, an identifier, a resource prefix and the root outline
// entry before the first operation. impl is set here and Quire can be neither copied nor moved,
// which is why the operations below use it without a null test.
Quire::Quire() : impl(std::make_unique<QuireImpl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete QuireImpl to
// delete it, and the header only declares that struct. The destructor of QuireImpl then calls
// CloseOutput(false).
Quire::~Quire() = default;

// One clock slot serves all instances. Abort reads it, also during construction, so a clock meant
// for a document's creation date has to be set before that. A fixed clock does not repeat the file
// identifier or the resource prefix, since both come from the random generator.
void Quire::SetClock(QuireClock clock) { internal::SetQuireClock(std::move(clock)); }
std::string Quire::Version() { return QuireImpl::Version(); }

void Quire::Abort() {
  // Here and below the lambda captures by reference, so it has to run before the operation
  // returns. Returning a void call is legal C++, which lets the same form serve operations with
  // and without a result.
  PublicCall(*impl, "Abort", [&] { return impl->Abort(); });
}
// The error queries and FileSize read the state without PublicCall. Abort sets the error number to
// 0 but leaves the source and description of the last error, so test ErrNumber and not whether a
// text is empty.
std::int32_t Quire::ErrNumber() const { return impl->ErrNumber(); }
const std::string& Quire::ErrSource() const { return impl->ErrSource(); }
const std::string& Quire::ErrDescription() const { return impl->ErrDescription(); }
// While the output file is open this is the count of bytes written so far, afterwards the stored
// final size.
std::int64_t Quire::FileSize() const { return impl->FileSize(); }
std::string Quire::BeginDoc(const std::string& strFileName) {
  // The quoted name repeats the operation's name by hand and has to follow a renaming.
  // CaptureError builds error sources from such names, in the form Quire.BeginDoc.
  return PublicCall(*impl, "BeginDoc", [&] { return impl->BeginDoc(strFileName); });
}
void Quire::EndDoc() {
  PublicCall(*impl, "EndDoc", [&] { return impl->EndDoc(); });
}
bool Quire::OpenDoc() {
  return PublicCall(*impl, "OpenDoc", [&] { return impl->OpenDoc(); });
}
void Quire::SetDocProperty(const std::string& DocTitle, const std::string& DocSubject,
                           const std::string& DocAuthor, const std::string& DocCreator,
                           const std::string& DocProducer, const std::string& DocKeywords) {
  PublicCall(*impl, "SetDocProperty", [&] {
    return impl->SetDocProperty(DocTitle, DocSubject, DocAuthor, DocCreator, DocProducer,
                                DocKeywords);
  });
}
void Quire::SetLabel(std::int32_t PageLabel, const std::string& LabelPrefix,
                     std::int16_t FirstValue) {
  PublicCall(*impl, "SetLabel", [&] { return impl->SetLabel(PageLabel, LabelPrefix, FirstValue); });
}
void Quire::SetMemoryUsage(std::int16_t Value) {
  PublicCall(*impl, "SetMemoryUsage", [&] { return impl->SetMemoryUsage(Value); });
}
void Quire::SetPageTransition(std::int32_t Transition, float ShowTime, float TransTime) {
  // The arguments after the lambda are the numbers that PublicCall checks. The operations here
  // list their float parameters there, but no integer, bool or text. A new float parameter
  // therefore has to be added in two places: in the forwarded call and in this tail.
  PublicCall(
      *impl, "SetPageTransition",
      [&] { return impl->SetPageTransition(Transition, ShowTime, TransTime); }, ShowTime,
      TransTime);
}
void Quire::SetPDFa(bool Value) {
  PublicCall(*impl, "SetPDFa", [&] { return impl->SetPDFa(Value); });
}
void Quire::SetPrecision(std::int32_t w) {
  PublicCall(*impl, "SetPrecision", [&] { return impl->SetPrecision(w); });
}
void Quire::SetViewerPreferences(std::int32_t Mode) {
  PublicCall(*impl, "SetViewerPreferences", [&] { return impl->SetViewerPreferences(Mode); });
}
std::int32_t Quire::BeginPage(std::int32_t PageNumber) {
  return PublicCall(*impl, "BeginPage", [&] { return impl->BeginPage(PageNumber); });
}
void Quire::EndPage() {
  PublicCall(*impl, "EndPage", [&] { return impl->EndPage(); });
}
void Quire::BeginOnPage(std::int32_t PageNumber) {
  PublicCall(*impl, "BeginOnPage", [&] { return impl->BeginOnPage(PageNumber); });
}
void Quire::EndOnPage() {
  PublicCall(*impl, "EndOnPage", [&] { return impl->EndOnPage(); });
}
// GetPage and GetPages, like GetX and GetY below, take no arguments and go straight to the state,
// while the page sizes go through PublicCall.
std::int32_t Quire::GetPage() const { return impl->GetPage(); }
std::int32_t Quire::GetPages() const { return impl->GetPages(); }
float Quire::GetPageWidth(bool KeepMargins) const {
  // A const unique_ptr still gives access to a non-const QuireImpl, so this const query can hand
  // the writer to PublicCall in the same way as the operations that change it.
  return PublicCall(*impl, "GetPageWidth", [&] { return impl->GetPageWidth(KeepMargins); });
}
float Quire::GetPageHeight(bool KeepMargins) const {
  return PublicCall(*impl, "GetPageHeight", [&] { return impl->GetPageHeight(KeepMargins); });
}
float Quire::GetX() const { return impl->GetX(); }
float Quire::GetY() const { return impl->GetY(); }
void Quire::SetXY(float X, float Y) {
  // X and Y are passed on in user units as the caller gave them. The instance keeps points, and
  // that conversion belongs behind this call; doing it here too would scale twice.
  PublicCall(
      *impl, "SetXY", [&] { return impl->SetXY(X, Y); }, X, Y);
}
void Quire::SetMargins(float Left, float Right, float Top, float Bottom, bool ClipPage) {
  // The order is left, right, top, bottom: SetMargins(10, 20, 30, 40) puts 20 on the right and 30
  // at the top. All four are floats, so the compiler does not notice a swapped pair.
  PublicCall(
      *impl, "SetMargins", [&] { return impl->SetMargins(Left, Right, Top, Bottom, ClipPage); },
      Left, Right, Top, Bottom);
}
void Quire::SetPageView(std::int32_t ViewMode) {
  PublicCall(*impl, "SetPageView", [&] { return impl->SetPageView(ViewMode); });
}
void Quire::SetPaperSize(std::int32_t PaperSize, float UserWidth, float UserHeight) {
  // Both user sizes go to the check whatever PaperSize is, including their defaults of 0.
  PublicCall(
      *impl, "SetPaperSize", [&] { return impl->SetPaperSize(PaperSize, UserWidth, UserHeight); },
      UserWidth, UserHeight);
}
void Quire::SetScale(std::int32_t ScaleMode, float UserFactor) {
  PublicCall(
      *impl, "SetScale", [&] { return impl->SetScale(ScaleMode, UserFactor); }, UserFactor);
}
void Quire::SwapPages(std::int32_t FirstPage, std::int32_t SecondPage) {
  PublicCall(*impl, "SwapPages", [&] { return impl->SwapPages(FirstPage, SecondPage); });
}
void Quire::SetColorFill(const std::string& Color) {
  // A colour arrives as text, so the number check does not see it; what a text means or whether it
  // is acceptable is decided in QuireImpl. The same holds for the line and text colours.
  PublicCall(*impl, "SetColorFill", [&] { return impl->SetColorFill(Color); });
}
void Quire::SetColorLine(const std::string& Color) {
  PublicCall(*impl, "SetColorLine", [&] { return impl->SetColorLine(Color); });
}
void Quire::SetColorText(const std::string& Color) {
  PublicCall(*impl, "SetColorText", [&] { return impl->SetColorText(Color); });
}
void Quire::SetLineWidth(float Width) {
  // Abort carries over both the width and the flag that one was set, so a further document on the
  // same instance does not fall back to the initial width.
  PublicCall(
      *impl, "SetLineWidth", [&] { return impl->SetLineWidth(Width); }, Width);
}
void Quire::SetLineStyle(std::int32_t Style, float MiterLimit) {
  PublicCall(
      *impl, "SetLineStyle", [&] { return impl->SetLineStyle(Style, MiterLimit); }, MiterLimit);
}
void Quire::SetDash(const std::string& Pattern, float Phase) {
  // Only Phase reaches the number check; the numbers inside Pattern are still text here and have
  // to be handled where the pattern is parsed.
  PublicCall(
      *impl, "SetDash", [&] { return impl->SetDash(Pattern, Phase); }, Phase);
}
void Quire::SetAlpha(std::int16_t Value) {
  PublicCall(*impl, "SetAlpha", [&] { return impl->SetAlpha(Value); });
}
void Quire::SetAlphaFill(std::int16_t Value) {
  PublicCall(*impl, "SetAlphaFill", [&] { return impl->SetAlphaFill(Value); });
}
void Quire::SetAlphaLine(std::int16_t Value) {
  PublicCall(*impl, "SetAlphaLine", [&] { return impl->SetAlphaLine(Value); });
}
void Quire::SetBlend(std::int32_t Mode) {
  PublicCall(*impl, "SetBlend", [&] { return impl->SetBlend(Mode); });
}
void Quire::AxisRotation(float Angle) {
  PublicCall(
      *impl, "AxisRotation", [&] { return impl->AxisRotation(Angle); }, Angle);
}
void Quire::AxisScaling(float ScaleX, float ScaleY) {
  PublicCall(
      *impl, "AxisScaling", [&] { return impl->AxisScaling(ScaleX, ScaleY); }, ScaleX, ScaleY);
}
void Quire::AxisSkewing(float AngleX, float AngleY) {
  PublicCall(
      *impl, "AxisSkewing", [&] { return impl->AxisSkewing(AngleX, AngleY); }, AngleX, AngleY);
}
void Quire::AxisTranslation(float TranslateX, float TranslateY) {
  PublicCall(
      *impl, "AxisTranslation", [&] { return impl->AxisTranslation(TranslateX, TranslateY); },
      TranslateX, TranslateY);
}
void Quire::BeginSpace(float NewX, float NewY, float ScaleX, float ScaleY, float Angle) {
  // BeginSpace(50, 80) arrives with both scales 1 and the angle 0, and all five values are
  // checked, defaults included. This layer does not record that a space is open, so matching it
  // with EndSpace is left to the state behind impl.
  PublicCall(
      *impl, "BeginSpace", [&] { return impl->BeginSpace(NewX, NewY, ScaleX, ScaleY, Angle); },
      NewX, NewY, ScaleX, ScaleY, Angle);
}
void Quire::EndSpace() {
  PublicCall(*impl, "EndSpace", [&] { return impl->EndSpace(); });
}
void Quire::MoveTo(float X, float Y) {
  PublicCall(
      *impl, "MoveTo", [&] { return impl->MoveTo(X, Y); }, X, Y);
}
void Quire::DrawLineTo(float X, float Y, std::int32_t Options) {
  PublicCall(
      *impl, "DrawLineTo", [&] { return impl->DrawLineTo(X, Y, Options); }, X, Y);
}
void Quire::DrawCurve(std::int16_t CurveType, float X1, float Y1, float X2, float Y2, float X3,
                      float Y3, std::int32_t Options) {
  // X3 and Y3 are forwarded and checked for each CurveType; a caller that leaves them out sends 0
  // for both.
  PublicCall(
      *impl, "DrawCurve",
      [&] { return impl->DrawCurve(CurveType, X1, Y1, X2, Y2, X3, Y3, Options); }, X1, Y1, X2, Y2,
      X3, Y3);
}
void Quire::DrawLine(float X1, float Y1, float X2, float Y2, std::int32_t Options) {
  PublicCall(
      *impl, "DrawLine", [&] { return impl->DrawLine(X1, Y1, X2, Y2, Options); }, X1, Y1, X2, Y2);
}
bool Quire::DrawArc(float X, float Y, float Ray, float StartAngle, float EndAngle, float Ratio,
                    bool Pie, std::int16_t Quality, std::int32_t Options) {
  // DrawArc(50, 50, 20) runs from 0 to 360 with a ratio of 1. Six floats are checked; Pie, Quality
  // and Options are only forwarded, so limits on Quality have to be kept by QuireImpl.
  return PublicCall(
      *impl, "DrawArc",
      [&] { return impl->DrawArc(X, Y, Ray, StartAngle, EndAngle, Ratio, Pie, Quality, Options); },
      X, Y, Ray, StartAngle, EndAngle, Ratio);
}
void Quire::DrawCircle(float X, float Y, float Ray, std::int32_t Options) {
  PublicCall(
      *impl, "DrawCircle", [&] { return impl->DrawCircle(X, Y, Ray, Options); }, X, Y, Ray);
}
void Quire::DrawEllipse(float X, float Y, float XRay, float YRay, std::int32_t Options) {
  PublicCall(
      *impl, "DrawEllipse", [&] { return impl->DrawEllipse(X, Y, XRay, YRay, Options); }, X, Y,
      XRay, YRay);
}
bool Quire::DrawPolygon(float X, float Y, float Ray, std::int16_t Sides, std::int32_t Options) {
  // Sides is an integer and therefore not in the tail: a lower or upper limit on it has to be
  // enforced in QuireImpl::DrawPolygon.
  return PublicCall(
      *impl, "DrawPolygon", [&] { return impl->DrawPolygon(X, Y, Ray, Sides, Options); }, X, Y,
      Ray);
}
bool Quire::DrawPolyline(const std::vector<float>& Points, std::int32_t Options) {
  // The whole vector is passed as one argument to the check, so PublicCall has to accept a vector
  // of floats as well as single ones. The number of elements is not looked at here.
  return PublicCall(
      *impl, "DrawPolyline", [&] { return impl->DrawPolyline(Points, Options); }, Points);
}
void Quire::DrawRect(float X, float Y, float xDim, float YDim, std::int32_t Options,
                     std::int32_t Border, float Ray) {
  // DrawRect(10, 20, 30, 40, 1) forwards Options 1, Border 255 and Ray 0, and checks 10, 20, 30,
  // 40 and 0. Options and Border stand between the sizes and Ray in the call but are left out of
  // the tail.
  PublicCall(
      *impl, "DrawRect", [&] { return impl->DrawRect(X, Y, xDim, YDim, Options, Border, Ray); }, X,
      Y, xDim, YDim, Ray);
}
void Quire::BeginObject(const std::string& Alias, std::int32_t Options) {
  // BeginObject and EndObject are two independent calls at this level. Nothing here notes the open
  // object, so a missing or extra EndObject can only be noticed by the state behind impl.
  PublicCall(*impl, "BeginObject", [&] { return impl->BeginObject(Alias, Options); });
}
void Quire::EndObject() {
  PublicCall(*impl, "EndObject", [&] { return impl->EndObject(); });
}
void Quire::DrawObject(const std::string& Name) {
  PublicCall(*impl, "DrawObject", [&] { return impl->DrawObject(Name); });
}
void Quire::BeginTiling(const std::string& Alias, float XMin, float YMin, float XMax, float YMax,
                        float XStep, float YStep, std::int32_t Style) {
  // The four bounds come as both minimums and then both maximums, followed by the steps. The tail
  // repeats that order without Alias and Style.
  PublicCall(
      *impl, "BeginTiling",
      [&] { return impl->BeginTiling(Alias, XMin, YMin, XMax, YMax, XStep, YStep, Style); }, XMin,
      YMin, XMax, YMax, XStep, YStep);
}
void Quire::EndTiling() {
  PublicCall(*impl, "EndTiling", [&] { return impl->EndTiling(); });
}
void Quire::AddGradient(const std::string& Alias, std::int32_t Style, const std::string& StartColor,
                        const std::string& EndColor, float XStart, float YStart, float XEnd,
                        float YEnd, float RStart, float REnd, bool ExtendBefore, bool ExtendAfter) {
  // The two points and both radii are checked whatever Style is; radii that the caller leaves out
  // count as 0.
  PublicCall(
      *impl, "AddGradient",
      [&] {
        return impl->AddGradient(Alias, Style, StartColor, EndColor, XStart, YStart, XEnd, YEnd,
                                 RStart, REnd, ExtendBefore, ExtendAfter);
      },
      XStart, YStart, XEnd, YEnd, RStart, REnd);
}
std::string Quire::AddBookmark(const std::string& Caption, std::int16_t Level,
                               std::int32_t TypeOfBookmark, float Param1, float Param2,
                               float Param3, float Param4, const std::string& LinkParam,
                               const std::string& Color, std::int32_t FontStyle) {
  // QuireImpl::Abort calls its own AddBookmark with just the title to make outline entry 1,
  // bypassing this wrapper. The inner method therefore has to accept a caption alone and work
  // right after a reset, before a document is begun. Entries added through here come after that
  // root.
  return PublicCall(
      *impl, "AddBookmark",
      [&] {
        return impl->AddBookmark(Caption, Level, TypeOfBookmark, Param1, Param2, Param3, Param4,
                                 LinkParam, Color, FontStyle);
      },
      Param1, Param2, Param3, Param4);
}
void Quire::SetFont(const std::string& FontFamily, float Size, std::int32_t Style,
                    std::int32_t Encoding) {
  // Size is checked even when it is the default 0; Style and Encoding go on unchecked.
  PublicCall(
      *impl, "SetFont", [&] { return impl->SetFont(FontFamily, Size, Style, Encoding); }, Size);
}
void Quire::SetFontSize(float Points) {
  PublicCall(
      *impl, "SetFontSize", [&] { return impl->SetFontSize(Points); }, Points);
}
std::string Quire::AddFont(const std::string& TTFFile, const std::string& FontAlias, bool Embedded,
                           std::int32_t Encoding) {
  // There is no float to check, so the tail is empty; trouble with the font file can only show up
  // while the lambda runs.
  return PublicCall(*impl, "AddFont",
                    [&] { return impl->AddFont(TTFFile, FontAlias, Embedded, Encoding); });
}
float Quire::GetTextHeight() const {
  return PublicCall(*impl, "GetTextHeight", [&] { return impl->GetTextHeight(); });
}
float Quire::GetTextWidth(const std::string& Phrase) const {
  return PublicCall(*impl, "GetTextWidth", [&] { return impl->GetTextWidth(Phrase); });
}
void Quire::DrawText(float X, float Y, const std::string& Text, std::int32_t Align) {
  // Text goes on byte for byte, one character per byte in code page 1252. No conversion takes
  // place here, so a caller holding UTF-8 has to convert first.
  PublicCall(
      *impl, "DrawText", [&] { return impl->DrawText(X, Y, Text, Align); }, X, Y);
}
void Quire::DrawTextCircular(float X, float Y, float Ray, const std::string& Text, float StartAngle,
                             std::int32_t Align) {
  PublicCall(
      *impl, "DrawTextCircular",
      [&] { return impl->DrawTextCircular(X, Y, Ray, Text, StartAngle, Align); }, X, Y, Ray,
      StartAngle);
}
void Quire::WriteText(const std::string& Text, std::int32_t TextStyle, float PercenteSize) {
  // PercenteSize is a percentage and not a length, so it does not depend on SetScale; the default
  // is 66.
  PublicCall(
      *impl, "WriteText", [&] { return impl->WriteText(Text, TextStyle, PercenteSize); },
      PercenteSize);
}
void Quire::WriteTextLn(const std::string& Text) {
  PublicCall(*impl, "WriteTextLn", [&] { return impl->WriteTextLn(Text); });
}
void Quire::SetCharSpacing(float w) {
  PublicCall(
      *impl, "SetCharSpacing", [&] { return impl->SetCharSpacing(w); }, w);
}
void Quire::SetWordSpacing(float w) {
  PublicCall(
      *impl, "SetWordSpacing", [&] { return impl->SetWordSpacing(w); }, w);
}
void Quire::SetTextHorizontalScaling(float Percent) {
  PublicCall(
      *impl, "SetTextHorizontalScaling", [&] { return impl->SetTextHorizontalScaling(Percent); },
      Percent);
}
void Quire::SetTextMode(std::int32_t Mode) {
  PublicCall(*impl, "SetTextMode", [&] { return impl->SetTextMode(Mode); });
}
void Quire::SetTextTag(const std::string& TagName, const std::string& FontFamily, float FontSize,
                       std::int32_t FontStyle, std::int32_t Encoding, const std::string& FontColor,
                       const std::string& BackColor) {
  // Abort moves the text tags into the fresh state, so tags defined for one document are still
  // there for the next on the same instance. FontStyle defaults to -1 and not 0, which keeps a
  // style left out distinct from style 0.
  PublicCall(
      *impl, "SetTextTag",
      [&] {
        return impl->SetTextTag(TagName, FontFamily, FontSize, FontStyle, Encoding, FontColor,
                                BackColor);
      },
      FontSize);
}
std::string Quire::DrawTextRich(float X, float Y, float Width, float Height,
                                const std::string& Text, std::int32_t Align, std::int32_t Options) {
  return PublicCall(
      *impl, "DrawTextRich",
      [&] { return impl->DrawTextRich(X, Y, Width, Height, Text, Align, Options); }, X, Y, Width,
      Height);
}
void Quire::SetBoxStyle(float LineSpacing, float Indentation, float PaddingLeft, float PaddingTop,
                        float PaddingRight, float PaddingBottom, std::int32_t BoxBorder,
                        float Ray) {
  // Of these settings, Abort carries over the indentation, the four paddings and Ray, but not the
  // line spacing and the border. A caller that makes several documents has to set those two again
  // after each Abort.
  PublicCall(
      *impl, "SetBoxStyle",
      [&] {
        return impl->SetBoxStyle(LineSpacing, Indentation, PaddingLeft, PaddingTop, PaddingRight,
                                 PaddingBottom, BoxBorder, Ray);
      },
      LineSpacing, Indentation, PaddingLeft, PaddingTop, PaddingRight, PaddingBottom, Ray);
}
std::string Quire::DrawTextBox(float X, float Y, float Width, float Height, const std::string& Text,
                               std::int32_t Align, std::int32_t Options) {
  return PublicCall(
      *impl, "DrawTextBox",
      [&] { return impl->DrawTextBox(X, Y, Width, Height, Text, Align, Options); }, X, Y, Width,
      Height);
}
void Quire::BeginTableWith(float X, float Y, float RowsHeight,
                           const std::vector<float>& ColsWidth) {
  // The BeginTable template ends up here: BeginTable(10, 20, 5, 30, 40) becomes X 10, Y 20,
  // RowsHeight 5 and the widths {30, 40}. PublicCall is thus given the name BeginTableWith for
  // both forms. The widths are checked together with the three single numbers.
  PublicCall(
      *impl, "BeginTableWith", [&] { return impl->BeginTableWith(X, Y, RowsHeight, ColsWidth); }, X,
      Y, RowsHeight, ColsWidth);
}
std::array<float, 4> Quire::TableCell(std::int32_t Row, std::int32_t Col, std::int32_t RowSpan,
                                      std::int32_t ColSpan, std::int32_t Options,
                                      std::int32_t BoxBorder, float Ray) {
  // Ray is the only float, so rows, columns and spans reach QuireImpl unchecked and their ranges
  // have to be tested there, against the table that is open.
  return PublicCall(
      *impl, "TableCell",
      [&] { return impl->TableCell(Row, Col, RowSpan, ColSpan, Options, BoxBorder, Ray); }, Ray);
}
void Quire::TableRowHeight(float Value) {
  PublicCall(
      *impl, "TableRowHeight", [&] { return impl->TableRowHeight(Value); }, Value);
}
void Quire::EndTable() {
  // Abort keeps tables that are still open, so resetting the document does not replace this call.
  PublicCall(*impl, "EndTable", [&] { return impl->EndTable(); });
}

}  // namespace pdf
