// Form fields: one widget per field of the page, written when the page ends, and the
// document's form dictionary.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "pdf/document/internal/quire_impl.h"
#include "pdf/interactive/field_options.h"
#include "pdf/interactive/internal/interactive_state.h"

namespace pdf::internal {
namespace {

// Param as a whole number: a number rounded to even, a text that reads as one, else 0.
std::int32_t WholeParam(const QuireParam& p) {
  double v = p.number;
  if (p.isText) {
    char* end = nullptr;
    v = std::strtod(p.text.c_str(), &end);
    if (end == p.text.c_str()) return 0;
  }
  if (!std::isfinite(v)) return 0;
  v = std::nearbyint(v);
  if (v < -2147483648.0 || v > 2147483647.0) return 0;
  return static_cast<std::int32_t>(v);
}

// A size in plain decimals with as many digits as it needs.
std::string PlainNumber(float v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string ScriptAction(std::int32_t number) {
  return "<< /S /JavaScript /JS " + std::to_string(number) + " 0 R";
}

// The steps of DrawField.

// The field flags (/Ff) that the options ask for; those of later versions raise the
// document's version.
std::int32_t FieldFlags(QuireImpl& q, std::uint32_t o) {
  std::int32_t ff = 0;
  if (o & field_option::kReadOnly) ff += field_flag::kReadOnly;
  if (o & field_option::kMultiline) ff += field_flag::kMultiline;
  if (o & field_option::kPassword) ff += field_flag::kPassword;
  if (o & field_option::kMultipleSelection) ff += field_flag::kMultiSelect;
  if (o & field_option::kNoSpellCheck) {
    ff += field_flag::kDoNotSpellCheck;
    q.RequireVersion(1);
  }
  if (o & field_option::kNoScroll) {
    ff += field_flag::kDoNotScroll;
    q.RequireVersion(1);
  }
  if (o & field_option::kComb) {
    ff += field_flag::kComb;
    q.RequireVersion(2);
  }
  return ff;
}

// The start of the widget's dictionary: its rectangle, in points, and its annotation flags.
std::string WidgetStart(const QuireImpl& q, float X, float Y, float xDim, float YDim, std::uint32_t o) {
  const float s = q.scaleFactor;
  const float x = X * s, y = q.pageHeight - Y * s;
  std::string w = "<< /Type /Annot /Subtype /Widget \r /Rect [ " + q.NumberText(x) + " " + q.NumberText(y) + " " +
                  q.NumberText(x + xDim * s) + " " + q.NumberText(y - YDim * s) + "]";
  const std::int32_t f = ((o & field_option::kHidden) ? annotation_flag::kHidden : 0) +
                         ((o & field_option::kNotPrinted) ? 0 : annotation_flag::kPrint);
  if (f != 0) w += " /F " + std::to_string(f) + " ";
  return w;
}

// The inner /MK entries: the border and background colours and the rotation. The border
// style goes into the widget's dictionary w.
std::string AppearanceCharacteristics(const QuireImpl& q, std::uint32_t o, std::string& w) {
  std::string mk;
  if (!(o & field_option::kNoBackground) && !q.fillNone && !q.fillColor.empty() &&
      (q.fillColor[0] == '#' || q.fillColor[0] == '@' || q.fillColor[0] == '%'))
    mk = " /BG [ " + q.fillColor.substr(1) + " ] ";
  if (!q.lineColor.empty() && q.lineColor[0] == '#' && !(o & field_option::kNoBorder) && !q.lineNone) {
    w += "\r/BS << /Type /Border /W ";
    w += (o & field_option::kBorderWidth2) ? "2 " : (o & field_option::kBorderWidth3) ? "3 " : "1 ";
    w += (o & field_option::kBorderDashed)       ? "/S /D /D [ 1 1 ]"
         : (o & field_option::kBorderInset)      ? "/S /I"
         : (o & field_option::kBorderBevelled)   ? "/S /B"
         : (o & field_option::kBorderUnderlined) ? "/S /U"
                                                 : "/S /S";
    w += ">>";
    mk = " /BC [ " + q.lineColor.substr(1) + " ] " + mk;
  }
  if (o & field_option::kRotate90) mk += "/R 90 ";
  else if (o & field_option::kRotate180) mk += "/R 180 ";
  else if (o & field_option::kRotate270) mk += "/R 270 ";
  return mk;
}

// The mark of a check box, a glyph of the form's symbol font.
std::string CheckMark(std::uint32_t o) {
  return (o & field_option::kMarkCross)        ? "5"
         : (o & field_option::kMarkFourPoints) ? "F"
         : (o & field_option::kMarkCircle)     ? "l"
         : (o & field_option::kMarkStar)       ? "H"
         : (o & field_option::kMarkSquare)     ? "n"
                                               : "4";
}

// A check box's or radio button's type, flags and state: on when Value is "true" in any case.
void ButtonPart(std::string& w, FormFieldEntry& e, std::int32_t ff, const std::string& Value) {
  w += " /FT /Btn /Ff " + std::to_string(ff);
  std::string lower = Value;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  e.checked = lower == "true";
  // One on-state name for the value, the default value and the appearance state.
  w += e.checked ? " /V /Yes /DV /Yes /AS /Yes " : " /V /Off /AS /Off ";
}

// The default appearance: the current font (the form's own while none is chosen), the
// size and the text colour.
std::string AppearanceString(QuireImpl& q, std::uint32_t o) {
  std::string font;
  if (q.HasCurrentFont()) {
    font = "/" + q.resourcePrefix + q.fontResourceName;
  } else {
    font = "/Helv";  // the form's own font while none has been chosen
    q.interactive->defaultFontUsed = true;
  }
  std::string a = font + " " + ((o & field_option::kAutoFontSize) ? std::string("0") : PlainNumber(q.fontSize)) +
                  " Tf ";
  if (!q.textColor.empty()) {
    const std::string c = q.textColor.substr(1);
    if (q.textColor[0] == '#') a += c + " rg ";
    else if (q.textColor[0] == '@') a += c + " k ";
    else if (q.textColor[0] == '%') a += c + " g ";
  }
  return a;
}

}  // namespace

void QuireImpl::DrawField(const std::string& FieldName, std::int32_t FieldType, float X, float Y, float xDim,
                          float YDim, const std::string& Value, const QuireParam& Param,
                          const std::string& Tooltip, std::int32_t Options) {
  // Fields without appearance streams need the viewer to make them, which PDF/A forbids.
  if (RefusedInPdfa("DrawField", "campi modulo")) return;
  // A field needs a type of its own: readers take a field dictionary without one for a
  // field that groups others, and then refuse it for being a widget too.
  if (FieldType < field_type::kTextBox || FieldType > field_type::kPushButton) {
    CaptureError("DrawField", ErrorNumber::kInvalidArgument, "Tipo di campo non valido", FieldName);
    return;
  }
  const auto o = static_cast<std::uint32_t>(Options);
  FormFieldEntry e;
  std::int32_t ff = FieldFlags(*this, o);
  std::string w = WidgetStart(*this, X, Y, xDim, YDim, o);
  std::string mk = AppearanceCharacteristics(*this, o, w);
  switch (FieldType) {
    case field_type::kTextBox: {
      w += " /FT /Tx /Ff " + std::to_string(ff) + " ";
      if (o & field_option::kAlignRight) w += "\r/Q 2 ";
      else if (o & field_option::kAlignCentre) w += "\r/Q 1 ";
      const std::int32_t maxLength = WholeParam(Param);
      if (maxLength > 0) w += " /MaxLen " + std::to_string(maxLength) + " ";
      e.value = Value;
      break;
    }
    case field_type::kCheckBox:
      e.caption = CheckMark(o);
      ButtonPart(w, e, ff, Value);
      interactive->symbolFontUsed = true;
      break;
    case field_type::kListBox:
    case field_type::kComboBox: {
      if (FieldType == field_type::kComboBox) ff += field_flag::kCombo;
      w += " /FT /Ch /Ff " + std::to_string(ff) + " ";
      e.value = Value;
      const std::int32_t item = WholeParam(Param);
      if (item >= 1) e.defaultItem = static_cast<std::int16_t>(item > 32767 ? 32767 : item);
      break;
    }
    case field_type::kRadioButton:
      ff += field_flag::kRadio + field_flag::kNoToggleToOff;
      e.caption = "l";
      ButtonPart(w, e, ff, Value);
      interactive->symbolFontUsed = true;
      break;
    case field_type::kPushButton:
      w += " /FT /Btn /Ff " + std::to_string(ff + field_flag::kPushButton);
      e.caption = Value;
      // Only a script given as a text is a button's action: no script, no action.
      if (Param.isText && !Param.text.empty()) {
        if (!Writing()) {
          CaptureError("DrawField", ErrorNumber::kNoDocument, "Nessun documento aperto", FieldName);
          return;
        }
        e.activationAction = " /A " + ScriptAction(WriteJavaScript(Param.text)) + " >> ";
      }
      break;
    default: break;  // not reached: the type was checked above
  }
  e.appearanceString = AppearanceString(*this, o);
  e.name = FieldName;
  e.widgetText = std::move(w);
  e.appearanceCharacteristics = std::move(mk);
  e.tooltip = Tooltip;
  e.fieldType = FieldType;
  interactive->formFields.push_back(std::move(e));
  pdfaForbiddenWritten = true;
}

void QuireImpl::OnFieldEvent(std::int32_t OnEvent, const std::string& FieldName, const std::string& Action) {
  static constexpr const char* kKeys[10] = {"", " /D ", " /E ", " /X ", " /Fo ", " /Bl ", " /K ", " /V ", " /C ", " /F "};
  if (Action.empty() || interactive->formFields.empty() || OnEvent < 0 || OnEvent > 9) return;
  if (RefusedInPdfa("OnFieldEvent", "script")) return;
  const std::int32_t js = WriteJavaScript(Action);
  const std::string group = FieldName + ".";
  for (FormFieldEntry& f : interactive->formFields) {
    if (f.name != FieldName && f.name.rfind(group, 0) != 0) continue;
    if (OnEvent == 0) {
      f.activationAction = " /A " + ScriptAction(js) + " >> ";
      continue;
    }
    // Scripts for one event run one after the other under its one key.
    FieldEventActions* slot = nullptr;
    for (FieldEventActions& a : f.eventActions)
      if (a.key == kKeys[OnEvent]) slot = &a;
    if (slot == nullptr) {
      f.eventActions.push_back({kKeys[OnEvent], {}});
      slot = &f.eventActions.back();
    }
    slot->actions.push_back(js);
    if (OnEvent == 8) f.calculated = true;
  }
}

void WritePageFields(QuireImpl& q, std::int32_t pageObject) {
  InteractiveState& s = *q.interactive;
  if (s.formFields.empty()) return;
  // The page object follows its widgets unless it exists already (a reopened page).
  const std::int32_t page =
      pageObject != 0 ? pageObject : q.lastObjectNumber + static_cast<std::int32_t>(s.formFields.size()) + 1;
  for (const FormFieldEntry& f : s.formFields) {
    const std::int32_t g = q.NewObject();
    std::string t = " /DA " + q.StringLiteral(f.appearanceString) + " /T " + q.TextString(f.name);
    if (!f.tooltip.empty()) t += " /TU " + q.TextString(f.tooltip);
    switch (f.fieldType) {
      case field_type::kTextBox: {
        const std::string v = q.TextString(f.value);
        t += " /MK <<" + f.appearanceCharacteristics + ">> \r /V " + v + " /DV " + v + " ";
        break;
      }
      case field_type::kListBox:
      case field_type::kComboBox: {
        const std::vector<std::string> items = SplitText(f.value, "|");
        t += " /MK <<" + f.appearanceCharacteristics + ">> /Opt [ ";
        for (const std::string& item : items) t += q.TextString(item);
        t += " ] ";
        // An item number past the list names no item: the field then has no value.
        if (f.defaultItem >= 1 && static_cast<std::size_t>(f.defaultItem) <= items.size()) {
          const std::string v = q.TextString(items[static_cast<std::size_t>(f.defaultItem) - 1]);
          t += " /DV " + v + " /V " + v;
        }
        break;
      }
      case field_type::kCheckBox:
      case field_type::kRadioButton:
      case field_type::kPushButton:
        t += " /MK << /CA " + q.StringLiteral(f.caption) + " " + f.appearanceCharacteristics + ">> ";
        break;
      default: break;
    }
    if (!f.eventActions.empty()) {
      t += " /AA << ";
      for (const FieldEventActions& a : f.eventActions) {
        t += a.key + ScriptAction(a.actions.front());
        if (a.actions.size() > 1) {
          t += " /Next [ ";
          for (std::size_t k = 1; k < a.actions.size(); ++k) t += ScriptAction(a.actions[k]) + " >> ";
          t += "]";
        }
        t += " >>";
      }
      t += " >> ";
      if (f.calculated) s.calculationOrder += std::to_string(g) + " 0 R ";
    }
    t += f.activationAction;
    q.WriteLine(f.widgetText + t + " /P " + std::to_string(page) + " 0 R >>");
    s.formFieldRefs += std::to_string(g) + " 0 R ";
    q.WriteEndObj();
    if (!q.formObjectOpen) q.pageAnnots += std::to_string(g) + " 0 R ";
  }
  s.formFields.clear();
}

std::string AcroFormText(QuireImpl& q) {
  const InteractiveState& s = *q.interactive;
  if (s.formFieldRefs.empty() && !s.notesDrawn) return {};
  std::string t = "/AcroForm <<";
  if (!s.formFieldRefs.empty()) t += "/NeedAppearances true ";
  t += "/Fields [" + s.formFieldRefs + "] /CO [" + s.calculationOrder + "] /DR << /Font <<\r" + q.fontResources;
  if (s.defaultFontUsed)
    t += "/Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> ";
  // Viewers draw the mark of a check box or radio button (its /CA glyph) with the form's ZaDb.
  if (s.symbolFontUsed) t += "/ZaDb << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >> ";
  return t + ">> >> >>";
}

}  // namespace pdf::internal
