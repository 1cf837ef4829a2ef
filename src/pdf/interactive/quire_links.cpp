// Links and named destinations: the element drawn last becomes a link area; places inside
// the document are named destinations, resolved to their pages when the document ends.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// A whole number written as text (blanks around it, a sign, decimals rounded to even).
bool WholeNumber(std::string_view text, std::int32_t& value) {
  std::string t(text);
  const std::size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  t = t.substr(a, t.find_last_not_of(' ') - a + 1);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  if (t.find_first_of("xXpPnN") != std::string::npos) return false;  // no hex, inf or nan forms
  const double r = std::nearbyint(v);
  if (r < -2147483648.0 || r > 2147483647.0) return false;
  value = static_cast<std::int32_t>(r);
  return true;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A layer name inside a single-quoted script string.
std::string ScriptString(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '\'') out.push_back('\\');
    if (c == '\r' || c == '\n') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string QuireImpl::ViewText(std::int32_t type, float x, float y, float width, float height,
                                float zoom) const {
  switch (type) {
    case 0: return "/FitB";
    case 1: return "/FitV " + NumberText(x);
    case 2: return "/FitH " + NumberText(y);
    case 3:
      // left, bottom, right, top: the order of the format
      return "/FitR " + NumberText(x) + " " + NumberText(y - height) + " " + NumberText(x + width) + " " +
             NumberText(y);
    case 4: return "/XYZ " + NumberText(x) + " " + NumberText(y) + " " + NumberText(zoom / 100);
    default: return std::string();
  }
}

void QuireImpl::LinkTo(const std::string& Destination, std::int16_t BorderWidth, std::int32_t OnMouseDown,
                       std::int32_t TypeOfLink, float X, float Y, float Width, float Height, float Zoom) {
  const std::string& d = Destination;
  const bool external = StartsWith(d, "file:") || StartsWith(d, "ref:") || StartsWith(d, "script:") ||
                        StartsWith(d, "mailto:") || StartsWith(d, "layer:") || StartsWith(d, "http:") ||
                        StartsWith(d, "https:");
  const bool internalTarget = StartsWith(d, "page:") || StartsWith(d, "bookmark:@");
  if (!external && !internalTarget) return;
  if ((StartsWith(d, "script:") || StartsWith(d, "layer:")) && RefusedInPdfa("LinkTo", "script")) return;
  if (StartsWith(d, "ref:") && !NameFits(d.substr(4), kLongestPrefix + 4)) {
    CaptureError("LinkTo", ErrorNumber::kInvalidArgument, "Nome della destinazione troppo lungo", Destination);
    return;
  }
  if (!Writing()) {
    CaptureError("LinkTo", ErrorNumber::kNoDocument, "Nessun documento aperto", Destination);
    return;
  }
  const std::string rect = NumberText(lastRect.x1) + " " + NumberText(lastRect.y1) + " " +
                           NumberText(lastRect.x2) + " " + NumberText(lastRect.y2);
  std::string border = BorderWidth != 0 ? "/Border [ 0 0 " + std::to_string(BorderWidth) + "]\r"
                                        : std::string("/Border [ 0 0 0] ");
  static constexpr const char* kHighlight[4] = {" /H /N", " /H /I", " /H /O", " /H /P"};
  if (OnMouseDown >= 0 && OnMouseDown <= 3) border += std::string(kHighlight[OnMouseDown]) + "\r";

  if (internalTarget) {
    LinkEntry e;
    std::string action;
    if (StartsWith(d, "page:")) {
      const std::string rest = d.substr(5);
      if (!rest.empty() && (rest[0] == '#' || rest[0] == '-' || rest[0] == '+')) {
        std::int32_t ignored = 0;
        if (rest[0] != '#' && !WholeNumber(rest, ignored)) {
          CaptureError("LinkTo", ErrorNumber::kTypeMismatch,
                       "Tipo non corrispondente: numero di pagina non valido", Destination);
          return;
        }
        e.page = currentPage;
        e.pageRule = rest;
      } else if (!WholeNumber(rest, e.page)) {
        CaptureError("LinkTo", ErrorNumber::kTypeMismatch,
                     "Tipo non corrispondente: numero di pagina non valido", Destination);
        return;
      }
      const float s = scaleFactor;
      const std::string view = ViewText(TypeOfLink, X * s, pageHeight - Y * s, Width * s, Height * s, Zoom);
      if (!view.empty()) e.view = " " + view;
    } else {
      std::int32_t n = 0;
      if (!WholeNumber(d.substr(10), n) || n < 1 || n > static_cast<std::int32_t>(outlines.size())) {
        CaptureError("LinkTo", ErrorNumber::kSubscriptOutOfRange, "Segnalibro inesistente", Destination);
        return;
      }
      const OutlineEntry& o = outlines[static_cast<std::size_t>(n - 1)];
      if (o.destinationText.empty()) return;  // an entry without a target gives none
      if (o.destinationType == 5) {
        action = o.destinationText;  // the entry's action runs from the link too
      } else {
        e.page = o.page;
        e.view = " " + o.destinationText;
      }
    }
    std::string text = "<< /Type /Annot\r/Subtype /Link\r/Rect [" + rect + "]\r" + border;
    if (!action.empty()) {
      text += action;
    } else {
      e.name = NameText(resourcePrefix + "LINK_" + std::to_string(links.size() + 1));
      text += "/Dest /" + e.name;
      links.push_back(std::move(e));
    }
    WriteAnnotation(std::move(text), {}, {}, {}, {}, nullptr, {});
    return;
  }

  std::string text = "<< /Type /Annot\r/Subtype /Link /Rect [" + rect + "]\r" + border + "\r";
  std::string path;
  if (StartsWith(d, "mailto:") || StartsWith(d, "http:") || StartsWith(d, "https:") || StartsWith(d, "file:")) {
    path = d;
  } else if (StartsWith(d, "script:")) {
    text += "/A << /S /JavaScript /JS " + std::to_string(WriteJavaScript(d.substr(7))) + " 0 R >>";
  } else if (StartsWith(d, "layer:")) {
    std::string states = ReplaceText(d.substr(6), " ", "");
    std::string lines;
    static constexpr std::pair<const char*, const char*> kWords[3] = {
        {"ON(", "state = true;"}, {"OFF(", "state = false;"}, {"TOGGLE(", "state = !ocgArray[i].state;"}};
    for (const auto& [word, change] : kWords) {
      const std::size_t at = states.find(word);
      if (at == std::string::npos) continue;
      const std::size_t from = at + std::string_view(word).size();
      const std::size_t close = states.find(')', from);
      if (close == std::string::npos) {
        CaptureError("LinkTo", ErrorNumber::kInvalidArgument,
                     "Argomento non valido: manca la parentesi di chiusura", Destination);
        return;
      }
      // Layers are matched without regard to case, as BeginLayer matches them, and without
      // their blanks, which the link's text has lost, so that "Livello A" is found too.
      for (const std::string& name : SplitText(states.substr(from, close - from), ","))
        lines += "if (ocgArray[i].name.split(' ').join('').toUpperCase() == '" + ScriptString(UpperAscii(name)) +
                 "') { ocgArray[i]." + change + " };\r";
    }
    const std::string script =
        "var ocgArray = this.getOCGs();for (var i=0; i < ocgArray.length; i++) {\r" + lines + "}";
    text += "/A << /S /JavaScript /JS " + std::to_string(WriteJavaScript(script)) + " 0 R >> ";
  } else {  // ref:
    text += "/Dest /" + NameText(resourcePrefix + "REF_" + d.substr(4));
  }
  WriteAnnotation(std::move(text), {}, {}, {}, path, nullptr, {});
}

void QuireImpl::DefineRef(const std::string& RefName, std::int32_t TypeOfBookmark, float X, float Y,
                          float Width, float Height, float Zoom) {
  // The name is written as the prefix, "REF_" and the caller's name.
  if (!NameFits(RefName, kLongestPrefix + 4)) {
    CaptureError("DefineRef", ErrorNumber::kInvalidArgument, "Nome della destinazione troppo lungo", RefName);
    return;
  }
  const float s = scaleFactor;
  const float x = X == 0 ? currentX : X * s;
  const float y = Y == 0 ? pageHeight - currentY : pageHeight - Y * s;
  LinkEntry e;
  e.page = currentPage;
  e.name = NameText(resourcePrefix + "REF_" + RefName);
  e.view = ViewText(TypeOfBookmark, x, y, Width * s, Height * s, Zoom);
  // A name is one key of the destinations: a later definition moves it.
  const auto same = std::find_if(links.begin(), links.end(), [&](const LinkEntry& l) { return l.name == e.name; });
  if (same != links.end()) *same = std::move(e);
  else links.push_back(std::move(e));
}

std::int32_t WriteDests(QuireImpl& q) {
  if (q.links.empty()) return 0;
  const std::int32_t n = q.NewObject();
  q.WriteLine("<<");
  for (LinkEntry& e : q.links) {
    std::int32_t page = e.page;
    if (!e.pageRule.empty()) {
      if (e.pageRule[0] == '#') {
        std::string word = e.pageRule.substr(1);
        for (char& c : word)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (word == "FIRST") page = 1;
        else if (word == "LAST") page = q.pageCount;
        else if (word == "NEXT") page = page + 1;
        else if (word == "PREV") page = page - 1;
      } else {
        std::int32_t delta = 0;
        if (WholeNumber(e.pageRule, delta)) page = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(page) + delta, -2147483647, 2147483647));
      }
    }
    if (page >= q.pageCount) page = q.pageCount;
    else if (page == -1) page = q.pageCount;
    else if (page < 1) page = 1;
    const PageEntry& record =
        q.pageRecords[static_cast<std::size_t>(q.pageOrder[static_cast<std::size_t>(page)])];
    q.WriteLine("/" + e.name + " [" + std::to_string(record.objectNumber) + " 0 R " + e.view + "] ");
  }
  q.WriteLine(">>");
  q.WriteEndObj();
  return n;
}

}  // namespace pdf::internal
