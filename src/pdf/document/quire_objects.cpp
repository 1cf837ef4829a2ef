// Form objects, tiling patterns and gradients.
#include <algorithm>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

// Starts recording a form object. The entry joins formObjects at once, which reserves the alias
// and lets EndObject and DrawObject find the open object at the back of the list.
void QuireImpl::BeginObject(const std::string& Alias, std::int32_t Options) {
  if (formObjectOpen) return;  // objects do not nest
  const bool used = std::any_of(formObjects.begin(), formObjects.end(),
                                [&](const FormObjectEntry& e) { return e.alias == Alias; });
  if (used || !IsResourceName(Alias)) {
    CaptureError("BeginObject", ErrorNumber::kInvalidArgument,
                 "Nome dell'oggetto vuoto, non valido o gi\xE0 usato", Alias);
    return;
  }
  formObjectOpen = true;
  FormObjectEntry e;
  e.alias = Alias;
  e.options = Options;
  formObjects.push_back(std::move(e));
  objectContent.Reset();
}

// Writes the recorded content as a form XObject, registers it in xobjectResources, then fills in
// the annotation references that pages had to leave open. When no document is being written the
// entry is removed, so its alias becomes free again.
void QuireImpl::EndObject() {
  if (!formObjectOpen) return;
  CloseSpaces(objectContent, "EndObject");
  formObjectOpen = false;
  FormObjectEntry& e = formObjects.back();
  if (!Writing()) {
    CaptureError("EndObject", ErrorNumber::kNoDocument, "Nessun documento aperto", e.alias);
    formObjects.pop_back();
    return;
  }
  const std::int32_t n = NewObject();
  // The box reaches two page sizes each way from the origin, so content placed somewhat outside
  // the page is not cut off: a 612 by 792 page gives [-1224 -1584 1224 1584]. The dictionary stays
  // unclosed here because WriteStream adds the length and then the closing brackets.
  WriteLine("<< /Type /XObject /Subtype /Form /FormType 1 /Name /" + resourcePrefix + e.alias +
            "\r/BBox [" + NumberText(-2 * pageWidth) + " " + NumberText(-2 * pageHeight) + " " +
            NumberText(2 * pageWidth) + " " + NumberText(2 * pageHeight) + "]\r/Matrix [1 0 0 1 0 0]");
  WriteStream(objectContent.Text(), n, "", 0, codecs::StreamKind::Content);
  WriteEndObj();
  objectContent.Reset();
  xobjectResources += "/" + resourcePrefix + e.alias + " " + std::to_string(n) + " 0 R \r";
  e.ended = true;
  const std::string placeholder = "##" + e.alias + "##";
  // Records are numbered from 1, so entry 0 is skipped. The placeholders flag spares a search
  // through pages whose annotations never held a ## mark.
  for (std::size_t k = 1; k < pageRecords.size(); ++k) {
    PageEntry& page = pageRecords[k];
    if (page.placeholders && page.Annotations().find(placeholder) != std::string::npos)
      page.MutableExtras().annotations = ReplaceText(page.Annotations(), placeholder, e.annotationRefs, 1, 1);
  }
  // A page still open that placed the object before it ended gets the references too.
  if (pageOpen) pageAnnots = ReplaceText(pageAnnots, placeholder, e.annotationRefs);
}

// Places an object by name, even one not defined yet: the content stream refers to the resource
// name, which EndObject can register later. What cannot wait is the list of annotation references,
// so a mark stands in for it until the object ends.
void QuireImpl::DrawObject(const std::string& Name) {
  if (!IsResourceName(Name)) {
    CaptureError("DrawObject", ErrorNumber::kInvalidArgument, "Nome dell'oggetto vuoto o non valido", Name);
    return;
  }
  if (formObjectOpen && formObjects.back().alias == Name) {
    CaptureError("DrawObject", ErrorNumber::kInvalidArgument, "Un oggetto non pu\xF2 contenere se stesso", Name);
    return;
  }
  // EndObject replaces the mark without its trailing space, so that space remains as the separator
  // before the next reference.
  std::string text = "##" + Name + "## ";
  for (const FormObjectEntry& e : formObjects) {
    if (e.alias == Name) {
      if (e.ended) text = e.annotationRefs;
      break;
    }
  }
  AppendContent("q /" + resourcePrefix + Name + " Do Q");
  pageAnnots += text;
  if (std::find(drawnObjectNames.begin(), drawnObjectNames.end(), Name) == drawnObjectNames.end())
    drawnObjectNames.push_back(Name);
}

// Starts recording a pattern cell. The header text is fixed now, with the scale in force at this
// call, and is written only by EndTiling, so a later SetScale does not alter the box or the steps.
void QuireImpl::BeginTiling(const std::string& Alias, float XMin, float YMin, float XMax, float YMax,
                            float XStep, float YStep, std::int32_t Style) {
  if (!tilingOpen) {
    // Pattern names are trimmed and put in upper case, so "sky" and " SKY " count as the same
    // name. Form object aliases are compared exactly as given.
    const std::string alias = UpperAscii(TrimBlanks(Alias));
    if (!IsResourceName(alias) ||
        std::find(patternAliases.begin(), patternAliases.end(), alias) != patternAliases.end()) {
      CaptureError("BeginTiling", ErrorNumber::kInvalidArgument,
                   "Nome del motivo vuoto, non valido o gi\xE0 usato", Alias);
      return;
    }
    // A step of 0 would put every copy of the cell in one place: readers refuse the pattern.
    if (XStep == 0 || YStep == 0) {
      CaptureError("BeginTiling", ErrorNumber::kInvalidArgument, "Passo del motivo nullo", Alias);
      return;
    }
    tilingOpen = true;
    tilingAlias = alias;
    // UnitText turns user units into points: with a scale factor of 72, an XStep of 0.5 is written
    // as 36. Style 0 makes a pattern that carries its own colours; any other value makes one that
    // takes its colour when it is painted with.
    tilingHeader = std::string("<< /Type /Pattern /PatternType 1 /PaintType ") + (Style == 0 ? "1" : "2") +
                   "\r/TilingType 1\r/BBox [" + UnitText(XMin) + " " + UnitText(YMin) + " " +
                   UnitText(XMax) + " " + UnitText(YMax) + "]\r/Resources 3 0 R\r/XStep " +
                   UnitText(XStep) + " /YStep " + UnitText(YStep) + "\r/Matrix [1 0 0 1 0 0]";
    tilingContent.Reset();
    // Turns the y axis downwards inside the cell, as on pages. For a cell from 0 to 10 at scale 1,
    // y = 0 lands at 10 and y = 10 at 0.
    tilingContent.Append("1 0 0 -1 0 " + UnitText(YMax - YMin) + " cm");
  }
  uncoloredTilingOpen = Style == 1;
}

void QuireImpl::EndTiling() {
  if (!tilingOpen) return;
  CloseSpaces(tilingContent, "EndTiling");
  tilingOpen = false;
  uncoloredTilingOpen = false;
  if (!Writing()) {
    CaptureError("EndTiling", ErrorNumber::kNoDocument, "Nessun documento aperto", tilingAlias);
    return;
  }
  const std::int32_t n = NewObject();
  WriteLine(tilingHeader);
  WriteStream(tilingContent.Text(), n, "", 0, codecs::StreamKind::Content);
  WriteEndObj();
  tilingContent.Reset();
  // The alias is registered only once the object is written, so a pattern that failed for want of
  // a document does not block its name. Gradients use the same list because both kinds go into
  // patternResources.
  patternAliases.push_back(tilingAlias);
  patternResources += "/" + resourcePrefix + tilingAlias + " " + std::to_string(n) + " 0 R \r";
}

void QuireImpl::AddGradient(const std::string& Alias, std::int32_t Style, const std::string& StartColor,
                            const std::string& EndColor, float XStart, float YStart, float XEnd,
                            float YEnd, float RStart, float REnd, bool ExtendBefore, bool ExtendAfter) {
  const std::string alias = UpperAscii(TrimBlanks(Alias));
  // ParseColor works on copies and leaves a kind mark followed by the components, while the error
  // message still shows the caller's own text.
  std::string start = StartColor, end = EndColor, ignored;
  const bool parsed = ParseColor(start, ignored) && ParseColor(end, ignored);
  // Both ends need one colour space of their own: RGB, CMYK or gray.
  const bool sameKind = parsed && !start.empty() && !end.empty() && start[0] == end[0] &&
                        (start[0] == '#' || start[0] == '@' || start[0] == '%');
  if (!sameKind) {
    CaptureError("AddGradient", ErrorNumber::kInvalidArgument, "Colori della sfumatura non validi o di tipo diverso",
                 StartColor + " / " + EndColor);
    return;
  }
  // The alias of a tiling pattern still being recorded is taken too: it is registered when
  // the pattern ends.
  if (!IsResourceName(alias) ||
      std::find(patternAliases.begin(), patternAliases.end(), alias) != patternAliases.end() ||
      (tilingOpen && alias == tilingAlias)) {
    CaptureError("AddGradient", ErrorNumber::kInvalidArgument,
                 "Nome della sfumatura vuoto, non valido o gi\xE0 usato", Alias);
    return;
  }
  if (!Writing()) {
    CaptureError("AddGradient", ErrorNumber::kNoDocument, "Nessun documento aperto", Alias);
    return;
  }
  std::string t = "<</Type /Pattern /PatternType 2 /Matrix [ 1 0 0 -1 0 " + NumberText(pageHeight) +
                  "] /Shading <<\r\n/ColorSpace ";
  // The earlier check leaves just three marks, so the last branch can only be gray. A start of "#0
  // 0 0" selects DeviceRGB here, and substr(1) later drops the mark to give /C0 [0 0 0].
  t += start[0] == '#' ? "/DeviceRGB" : start[0] == '@' ? "/DeviceCMYK" : "/DeviceGray";
  t += "\r";
  // The pattern matrix flips y with the page height, so inside a form object the y values are
  // mirrored beforehand. With height 842, no margins and scale 1, y = 100 becomes 742 and the
  // matrix brings it back to 100.
  if (formObjectOpen) {
    YStart = GetPageHeight(true) - YStart;
    YEnd = GetPageHeight(true) - YEnd;
  }
  // Style 1 is a radial gradient between two circles. Any other style is linear along the line
  // between the two points and ignores both radii.
  if (Style == 1) {
    t += "/ShadingType 3 /Coords [" + UnitText(XStart) + " " + UnitText(YStart) + " " + UnitText(RStart) +
         " " + UnitText(XEnd) + " " + UnitText(YEnd) + " " + UnitText(REnd) + "]";
  } else {
    t += "/ShadingType 2 /Coords [" + UnitText(XStart) + " " + UnitText(YStart) + " " + UnitText(XEnd) +
         " " + UnitText(YEnd) + "]";
  }
  // A single linear function is wrapped in a stitching function with no inner bounds: halfway
  // between 0 0 0 and 1 0 0 the colour is 0.5 0 0. The last brackets close the shading and the
  // pattern, as no stream follows to do it.
  t += "\r/Extend [" + BoolText(ExtendBefore) + " " + BoolText(ExtendAfter) + "] \r/Function \r" +
       "<< /FunctionType 3 /Domain [0.000 1.000] /Bounds [] /Encode [0 1 ] \r/Functions [\r" +
       "<< /FunctionType 2 /Domain [0.000 1.000] /C0 [" + start.substr(1) + "] /C1 [" + end.substr(1) +
       "] /N 1 >>]\r>>\r>>\r>>";
  const std::int32_t n = NewObject();
  WriteLine(t);
  WriteEndObj();
  patternAliases.push_back(alias);
  patternResources += "/" + resourcePrefix + alias + " " + std::to_string(n) + " 0 R \r";
}

}  // namespace pdf::internal
