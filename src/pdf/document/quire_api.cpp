// The public operations of the writer: each one hands its call to the writer's state.
#include "pdf/document/internal/quire_impl.h"

namespace pdf {

using internal::QuireImpl;

Quire::Quire() : impl(std::make_unique<QuireImpl>()) {}
Quire::~Quire() = default;

void Quire::SetClock(QuireClock clock) { internal::SetQuireClock(std::move(clock)); }
std::string Quire::Version() { return QuireImpl::Version(); }

void Quire::Abort() { impl->Abort(); }
std::int32_t Quire::ErrNumber() const { return impl->ErrNumber(); }
const std::string& Quire::ErrSource() const { return impl->ErrSource(); }
const std::string& Quire::ErrDescription() const { return impl->ErrDescription(); }
std::int64_t Quire::FileSize() const { return impl->FileSize(); }
std::string Quire::BeginDoc(const std::string& strFileName) { return impl->BeginDoc(strFileName); }
void Quire::EndDoc() { impl->EndDoc(); }
bool Quire::OpenDoc() { return impl->OpenDoc(); }
void Quire::SetDocProperty(const std::string& DocTitle, const std::string& DocSubject,
                           const std::string& DocAuthor, const std::string& DocCreator,
                           const std::string& DocProducer, const std::string& DocKeywords) {
  impl->SetDocProperty(DocTitle, DocSubject, DocAuthor, DocCreator, DocProducer, DocKeywords);
}
void Quire::SetLabel(std::int32_t PageLabel, const std::string& LabelPrefix,
                     std::int16_t FirstValue) {
  impl->SetLabel(PageLabel, LabelPrefix, FirstValue);
}
void Quire::SetMemoryUsage(std::int16_t Value) { impl->SetMemoryUsage(Value); }
void Quire::SetPageTransition(std::int32_t Transition, float ShowTime, float TransTime) {
  impl->SetPageTransition(Transition, ShowTime, TransTime);
}
void Quire::SetPDFa(bool Value) { impl->SetPDFa(Value); }
void Quire::SetPrecision(std::int32_t w) { impl->SetPrecision(w); }
void Quire::SetViewerPreferences(std::int32_t Mode) { impl->SetViewerPreferences(Mode); }
std::int32_t Quire::BeginPage(std::int32_t PageNumber) { return impl->BeginPage(PageNumber); }
void Quire::EndPage() { impl->EndPage(); }
void Quire::BeginOnPage(std::int32_t PageNumber) { impl->BeginOnPage(PageNumber); }
void Quire::EndOnPage() { impl->EndOnPage(); }
std::int32_t Quire::GetPage() const { return impl->GetPage(); }
std::int32_t Quire::GetPages() const { return impl->GetPages(); }
float Quire::GetPageWidth(bool KeepMargins) const { return impl->GetPageWidth(KeepMargins); }
float Quire::GetPageHeight(bool KeepMargins) const { return impl->GetPageHeight(KeepMargins); }
float Quire::GetX() const { return impl->GetX(); }
float Quire::GetY() const { return impl->GetY(); }
void Quire::SetXY(float X, float Y) { impl->SetXY(X, Y); }
void Quire::SetMargins(float Left, float Right, float Top, float Bottom, bool ClipPage) {
  impl->SetMargins(Left, Right, Top, Bottom, ClipPage);
}
void Quire::SetPageView(std::int32_t ViewMode) { impl->SetPageView(ViewMode); }
void Quire::SetPaperSize(std::int32_t PaperSize, float UserWidth, float UserHeight) {
  impl->SetPaperSize(PaperSize, UserWidth, UserHeight);
}
void Quire::SetScale(std::int32_t ScaleMode, float UserFactor) {
  impl->SetScale(ScaleMode, UserFactor);
}
void Quire::SwapPages(std::int32_t FirstPage, std::int32_t SecondPage) {
  impl->SwapPages(FirstPage, SecondPage);
}
void Quire::SetColorFill(const std::string& Color) { impl->SetColorFill(Color); }
void Quire::SetColorLine(const std::string& Color) { impl->SetColorLine(Color); }
void Quire::SetColorText(const std::string& Color) { impl->SetColorText(Color); }
void Quire::SetLineWidth(float Width) { impl->SetLineWidth(Width); }
void Quire::SetLineStyle(std::int32_t Style, float MiterLimit) {
  impl->SetLineStyle(Style, MiterLimit);
}
void Quire::SetDash(const std::string& Pattern, float Phase) { impl->SetDash(Pattern, Phase); }
void Quire::SetAlpha(std::int16_t Value) { impl->SetAlpha(Value); }
void Quire::SetAlphaFill(std::int16_t Value) { impl->SetAlphaFill(Value); }
void Quire::SetAlphaLine(std::int16_t Value) { impl->SetAlphaLine(Value); }
void Quire::SetBlend(std::int32_t Mode) { impl->SetBlend(Mode); }
void Quire::AxisRotation(float Angle) { impl->AxisRotation(Angle); }
void Quire::AxisScaling(float ScaleX, float ScaleY) { impl->AxisScaling(ScaleX, ScaleY); }
void Quire::AxisSkewing(float AngleX, float AngleY) { impl->AxisSkewing(AngleX, AngleY); }
void Quire::AxisTranslation(float TranslateX, float TranslateY) {
  impl->AxisTranslation(TranslateX, TranslateY);
}
void Quire::BeginSpace(float NewX, float NewY, float ScaleX, float ScaleY, float Angle) {
  impl->BeginSpace(NewX, NewY, ScaleX, ScaleY, Angle);
}
void Quire::EndSpace() { impl->EndSpace(); }
void Quire::MoveTo(float X, float Y) { impl->MoveTo(X, Y); }
void Quire::DrawLineTo(float X, float Y, std::int32_t Options) { impl->DrawLineTo(X, Y, Options); }
void Quire::DrawCurve(std::int16_t CurveType, float X1, float Y1, float X2, float Y2, float X3,
                      float Y3, std::int32_t Options) {
  impl->DrawCurve(CurveType, X1, Y1, X2, Y2, X3, Y3, Options);
}
void Quire::DrawLine(float X1, float Y1, float X2, float Y2, std::int32_t Options) {
  impl->DrawLine(X1, Y1, X2, Y2, Options);
}
bool Quire::DrawArc(float X, float Y, float Ray, float StartAngle, float EndAngle, float Ratio,
                    bool Pie, std::int16_t Quality, std::int32_t Options) {
  return impl->DrawArc(X, Y, Ray, StartAngle, EndAngle, Ratio, Pie, Quality, Options);
}
void Quire::DrawCircle(float X, float Y, float Ray, std::int32_t Options) {
  impl->DrawCircle(X, Y, Ray, Options);
}
void Quire::DrawEllipse(float X, float Y, float XRay, float YRay, std::int32_t Options) {
  impl->DrawEllipse(X, Y, XRay, YRay, Options);
}
bool Quire::DrawPolygon(float X, float Y, float Ray, std::int16_t Sides, std::int32_t Options) {
  return impl->DrawPolygon(X, Y, Ray, Sides, Options);
}
bool Quire::DrawPolyline(const std::vector<float>& Points, std::int32_t Options) {
  return impl->DrawPolyline(Points, Options);
}
void Quire::DrawRect(float X, float Y, float xDim, float YDim, std::int32_t Options,
                     std::int32_t Border, float Ray) {
  impl->DrawRect(X, Y, xDim, YDim, Options, Border, Ray);
}
void Quire::BeginObject(const std::string& Alias, std::int32_t Options) {
  impl->BeginObject(Alias, Options);
}
void Quire::EndObject() { impl->EndObject(); }
void Quire::DrawObject(const std::string& Name) { impl->DrawObject(Name); }
void Quire::BeginTiling(const std::string& Alias, float XMin, float YMin, float XMax, float YMax,
                        float XStep, float YStep, std::int32_t Style) {
  impl->BeginTiling(Alias, XMin, YMin, XMax, YMax, XStep, YStep, Style);
}
void Quire::EndTiling() { impl->EndTiling(); }
void Quire::AddGradient(const std::string& Alias, std::int32_t Style, const std::string& StartColor,
                        const std::string& EndColor, float XStart, float YStart, float XEnd,
                        float YEnd, float RStart, float REnd, bool ExtendBefore, bool ExtendAfter) {
  impl->AddGradient(Alias, Style, StartColor, EndColor, XStart, YStart, XEnd, YEnd, RStart, REnd,
                    ExtendBefore, ExtendAfter);
}
std::string Quire::AddBookmark(const std::string& Caption, std::int16_t Level,
                               std::int32_t TypeOfBookmark, float Param1, float Param2,
                               float Param3, float Param4, const std::string& LinkParam,
                               const std::string& Color, std::int32_t FontStyle) {
  return impl->AddBookmark(Caption, Level, TypeOfBookmark, Param1, Param2, Param3, Param4,
                           LinkParam, Color, FontStyle);
}
void Quire::SetFont(const std::string& FontFamily, float Size, std::int32_t Style,
                    std::int32_t Encoding) {
  impl->SetFont(FontFamily, Size, Style, Encoding);
}
void Quire::SetFontSize(float Points) { impl->SetFontSize(Points); }
std::string Quire::AddFont(const std::string& TTFFile, const std::string& FontAlias, bool Embedded,
                           std::int32_t Encoding) {
  return impl->AddFont(TTFFile, FontAlias, Embedded, Encoding);
}
float Quire::GetTextHeight() const { return impl->GetTextHeight(); }
float Quire::GetTextWidth(const std::string& Phrase) const { return impl->GetTextWidth(Phrase); }
void Quire::DrawText(float X, float Y, const std::string& Text, std::int32_t Align) {
  impl->DrawText(X, Y, Text, Align);
}
void Quire::DrawTextCircular(float X, float Y, float Ray, const std::string& Text, float StartAngle,
                             std::int32_t Align) {
  impl->DrawTextCircular(X, Y, Ray, Text, StartAngle, Align);
}
void Quire::WriteText(const std::string& Text, std::int32_t TextStyle, float PercenteSize) {
  impl->WriteText(Text, TextStyle, PercenteSize);
}
void Quire::WriteTextLn(const std::string& Text) { impl->WriteTextLn(Text); }
void Quire::SetCharSpacing(float w) { impl->SetCharSpacing(w); }
void Quire::SetWordSpacing(float w) { impl->SetWordSpacing(w); }
void Quire::SetTextHorizontalScaling(float Percent) { impl->SetTextHorizontalScaling(Percent); }
void Quire::SetTextMode(std::int32_t Mode) { impl->SetTextMode(Mode); }
void Quire::SetTextTag(const std::string& TagName, const std::string& FontFamily, float FontSize,
                       std::int32_t FontStyle, std::int32_t Encoding, const std::string& FontColor,
                       const std::string& BackColor) {
  impl->SetTextTag(TagName, FontFamily, FontSize, FontStyle, Encoding, FontColor, BackColor);
}
std::string Quire::DrawTextRich(float X, float Y, float Width, float Height,
                                const std::string& Text, std::int32_t Align, std::int32_t Options) {
  return impl->DrawTextRich(X, Y, Width, Height, Text, Align, Options);
}
void Quire::SetBoxStyle(float LineSpacing, float Indentation, float PaddingLeft, float PaddingTop,
                        float PaddingRight, float PaddingBottom, std::int32_t BoxBorder,
                        float Ray) {
  impl->SetBoxStyle(LineSpacing, Indentation, PaddingLeft, PaddingTop, PaddingRight, PaddingBottom,
                    BoxBorder, Ray);
}
std::string Quire::DrawTextBox(float X, float Y, float Width, float Height, const std::string& Text,
                               std::int32_t Align, std::int32_t Options) {
  return impl->DrawTextBox(X, Y, Width, Height, Text, Align, Options);
}
void Quire::BeginTableWith(float X, float Y, float RowsHeight,
                           const std::vector<float>& ColsWidth) {
  impl->BeginTableWith(X, Y, RowsHeight, ColsWidth);
}
std::array<float, 4> Quire::TableCell(std::int32_t Row, std::int32_t Col, std::int32_t RowSpan,
                                      std::int32_t ColSpan, std::int32_t Options,
                                      std::int32_t BoxBorder, float Ray) {
  return impl->TableCell(Row, Col, RowSpan, ColSpan, Options, BoxBorder, Ray);
}
void Quire::TableRowHeight(float Value) { impl->TableRowHeight(Value); }
void Quire::EndTable() { impl->EndTable(); }

}  // namespace pdf
