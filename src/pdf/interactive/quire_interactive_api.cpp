// The public operations of the interactive objects: links, notes, attachments, form fields,
// scripts and layers, each framed by PublicCall.
#include "pdf/document/internal/public_call.h"

namespace pdf {

using internal::PublicCall;

// Forwards each public operation to the method of the same name on impl, through PublicCall, which
// receives the operation's name and a lambda that does the work. The lambdas capture by reference,
// so PublicCall has to run them before it returns, while the arguments still exist. Coordinates,
// sizes, zoom and dash lengths are also handed over after the lambda, so a new float argument
// belongs in both places. AddAttach alone passes a result back to its caller.
void Quire::LinkTo(const std::string& Destination, std::int16_t BorderWidth, std::int32_t OnMouseDown,
                   std::int32_t TypeOfLink, float X, float Y, float Width, float Height, float Zoom) {
  PublicCall(
      *impl, "LinkTo",
      [&] { return impl->LinkTo(Destination, BorderWidth, OnMouseDown, TypeOfLink, X, Y, Width, Height, Zoom); },
      X, Y, Width, Height, Zoom);
}
// An X or Y of exactly 0 stands for the current position, not the page edge. Defining a name again
// replaces its earlier destination, so links to it lead to the latest place.
void Quire::DefineRef(const std::string& RefName, std::int32_t TypeOfBookmark, float X, float Y, float Width,
                      float Height, float Zoom) {
  PublicCall(
      *impl, "DefineRef", [&] { return impl->DefineRef(RefName, TypeOfBookmark, X, Y, Width, Height, Zoom); }, X,
      Y, Width, Height, Zoom);
}
void Quire::DrawNote(const std::string& Text, float X, float Y, float Width, float Height, std::int32_t TextAlign,
                     std::int32_t Border, float DashOn, float DashOff, std::int32_t Flag) {
  PublicCall(
      *impl, "DrawNote",
      [&] { return impl->DrawNote(Text, X, Y, Width, Height, TextAlign, Border, DashOn, DashOff, Flag); }, X, Y,
      Width, Height, DashOn, DashOff);
}
void Quire::DrawPlaceHolder(std::string& Content, std::int32_t PlaceHolder, float X, float Y, float Width,
                            float Height, std::int32_t Flag) {
  PublicCall(
      *impl, "DrawPlaceHolder",
      [&] { return impl->DrawPlaceHolder(Content, PlaceHolder, X, Y, Width, Height, Flag); }, X, Y, Width,
      Height);
}
bool Quire::AddAttach(const std::string& FilePath, std::string* Filename, const std::string& Description) {
  return PublicCall(*impl, "AddAttach", [&] { return impl->AddAttach(FilePath, Filename, Description); });
}
void Quire::DrawField(const std::string& FieldName, std::int32_t FieldType, float X, float Y, float xDim,
                      float YDim, const std::string& Value, const QuireParam& Param, const std::string& Tooltip,
                      std::int32_t Options) {
  PublicCall(
      *impl, "DrawField",
      [&] { return impl->DrawField(FieldName, FieldType, X, Y, xDim, YDim, Value, Param, Tooltip, Options); }, X,
      Y, xDim, YDim);
}
void Quire::OnFieldEvent(std::int32_t OnEvent, const std::string& FieldName, const std::string& Action) {
  PublicCall(*impl, "OnFieldEvent", [&] { return impl->OnFieldEvent(OnEvent, FieldName, Action); });
}
void Quire::OnDocEvent(std::int32_t EventType, const std::string& Script, bool ResetScript) {
  PublicCall(*impl, "OnDocEvent", [&] { return impl->OnDocEvent(EventType, Script, ResetScript); });
}
// StartState, ShowInList and Parent count only when the name is new. A name already known,
// compared without regard to case, reopens that layer with its first settings.
void Quire::BeginLayer(const std::string& Layer, bool StartState, bool ShowInList, const std::string& Parent) {
  PublicCall(*impl, "BeginLayer", [&] { return impl->BeginLayer(Layer, StartState, ShowInList, Parent); });
}
// Layers and conditional sections nest in one stack per content, so the innermost must be closed
// first, by the End call of its own kind.
void Quire::EndLayer() {
  PublicCall(*impl, "EndLayer", [&] { return impl->EndLayer(); });
}
// Layers is a comma-separated list looked up when the layers are written, so it may name layers
// begun later. Visibility 0 to 3 selects AnyOn, AnyOff, AllOn or AllOff.
void Quire::BeginConditionalLayer(const std::string& Layers, std::int32_t Visibility) {
  PublicCall(*impl, "BeginConditionalLayer", [&] { return impl->BeginConditionalLayer(Layers, Visibility); });
}
void Quire::EndConditionalLayer() {
  PublicCall(*impl, "EndConditionalLayer", [&] { return impl->EndConditionalLayer(); });
}

}  // namespace pdf
