// Links and named destinations: the element drawn last becomes a link area; places inside
// the document are named destinations, resolved to their pages when the document ends.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "pdf/document/internal/quire_impl.h"
#include "pdf/interactive/internal/interactive_state.h"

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

// The steps of LinkTo.

// Destinations of these forms lead out of the page: a file, a web or mail address, a named
// reference, a script or a layer switch.
bool LeadsOutside(std::string_view d) {
  return StartsWith(d, "file:") || StartsWith(d, "ref:") || StartsWith(d, "script:") || StartsWith(d, "mailto:") ||
         StartsWith(d, "layer:") || StartsWith(d, "http:") || StartsWith(d, "https:");
}

// A page or a bookmark of this document.
bool LeadsInside(std::string_view d) { return StartsWith(d, "page:") || StartsWith(d, "bookmark:@"); }

// The link area's rectangle: the element drawn last.
std::string LinkRect(const QuireImpl& q) {
  return q.NumberText(q.lastRect.x1) + " " + q.NumberText(q.lastRect.y1) + " " + q.NumberText(q.lastRect.x2) +
         " " + q.NumberText(q.lastRect.y2);
}

// The border entry and the highlighting mode of a click.
std::string LinkBorder(std::int16_t BorderWidth, std::int32_t OnMouseDown) {
  std::string border = BorderWidth != 0 ? "/Border [ 0 0 " + std::to_string(BorderWidth) + "]\r"
                                        : std::string("/Border [ 0 0 0] ");
  static constexpr const char* kHighlight[4] = {" /H /N", " /H /I", " /H /O", " /H /P"};
  if (OnMouseDown >= 0 && OnMouseDown <= 3) border += std::string(kHighlight[OnMouseDown]) + "\r";
  return border;
}

// "page:" with a number, or with a rule resolved when the document ends ("#FIRST", "+2"),
// and the view at the page. False (error recorded) when the number does not read.
bool PageTarget(QuireImpl& q, const std::string& d, LinkEntry& e, std::int32_t TypeOfLink, float X, float Y,
                float Width, float Height, float Zoom) {
  const std::string rest = d.substr(5);
  if (!rest.empty() && (rest[0] == '#' || rest[0] == '-' || rest[0] == '+')) {
    std::int32_t ignored = 0;
    if (rest[0] != '#' && !WholeNumber(rest, ignored)) {
      q.CaptureError("LinkTo", ErrorNumber::kTypeMismatch, "Tipo non corrispondente: numero di pagina non valido",
                     d);
      return false;
    }
    e.page = q.currentPage;
    e.pageRule = rest;
  } else if (!WholeNumber(rest, e.page)) {
    q.CaptureError("LinkTo", ErrorNumber::kTypeMismatch, "Tipo non corrispondente: numero di pagina non valido",
                   d);
    return false;
  }
  const float s = q.scaleFactor;
  const std::string view = q.ViewText(TypeOfLink, X * s, q.pageHeight - Y * s, Width * s, Height * s, Zoom);
  if (!view.empty()) e.view = " " + view;
  return true;
}

enum class BookmarkTarget { kRefused, kNone, kFound };

// "bookmark:@n": the target of the n-th bookmark, as a destination in e or as the action
// the bookmark runs. kRefused (error recorded) for no such bookmark, kNone for one without
// a target.
BookmarkTarget BookmarkLinkTarget(QuireImpl& q, const std::string& d, LinkEntry& e, std::string& action) {
  std::int32_t n = 0;
  if (!WholeNumber(d.substr(10), n) || n < 1 || n > static_cast<std::int32_t>(q.outlines.size())) {
    q.CaptureError("LinkTo", ErrorNumber::kSubscriptOutOfRange, "Segnalibro inesistente", d);
    return BookmarkTarget::kRefused;
  }
  const OutlineEntry& o = q.outlines[static_cast<std::size_t>(n - 1)];
  if (o.destinationText.empty()) return BookmarkTarget::kNone;
  if (o.destinationType == 5) {
    action = o.destinationText;  // the entry's action runs from the link too
  } else {
    e.page = o.page;
    e.view = " " + o.destinationText;
  }
  return BookmarkTarget::kFound;
}

// The script of a "layer:" link: ON(), OFF() and TOGGLE() around the layers' names. False
// (error recorded) when a list is not closed.
bool LayerSwitchScript(QuireImpl& q, const std::string& d, std::string& script) {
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
      q.CaptureError("LinkTo", ErrorNumber::kInvalidArgument, "Argomento non valido: manca la parentesi di chiusura",
                     d);
      return false;
    }
    // Layers are matched without regard to case, as BeginLayer matches them, and without
    // their blanks, which the link's text has lost, so that "Livello A" is found too.
    for (const std::string& name : SplitText(states.substr(from, close - from), ","))
      lines += "if (ocgArray[i].name.split(' ').join('').toUpperCase() == '" + ScriptString(UpperAscii(name)) +
               "') { ocgArray[i]." + change + " };\r";
  }
  script = "var ocgArray = this.getOCGs();for (var i=0; i < ocgArray.length; i++) {\r" + lines + "}";
  return true;
}

// A link to a page or a bookmark of this document: a named destination resolved when the
// document ends, or the bookmark's action.
void LinkInside(QuireImpl& q, const std::string& d, const std::string& rect, const std::string& border,
                std::int32_t TypeOfLink, float X, float Y, float Width, float Height, float Zoom) {
  LinkEntry e;
  std::string action;
  if (StartsWith(d, "page:")) {
    if (!PageTarget(q, d, e, TypeOfLink, X, Y, Width, Height, Zoom)) return;
  } else if (BookmarkLinkTarget(q, d, e, action) != BookmarkTarget::kFound) {
    return;  // no such bookmark, or one without a target: no link
  }
  std::string text = "<< /Type /Annot\r/Subtype /Link\r/Rect [" + rect + "]\r" + border;
  if (!action.empty()) {
    text += action;
  } else {
    e.name = NameText(q.resourcePrefix + "LINK_" + std::to_string(q.interactive->links.size() + 1));
    text += "/Dest /" + e.name;
    q.interactive->links.push_back(std::move(e));
  }
  q.WriteAnnotation(std::move(text), {}, {}, {}, {}, nullptr, {});
}

// A link out of the page: an address or file the viewer opens, a script, a layer switch or
// a named reference.
void LinkOutside(QuireImpl& q, const std::string& d, const std::string& rect, const std::string& border) {
  std::string text = "<< /Type /Annot\r/Subtype /Link /Rect [" + rect + "]\r" + border + "\r";
  std::string path;
  if (StartsWith(d, "mailto:") || StartsWith(d, "http:") || StartsWith(d, "https:") || StartsWith(d, "file:")) {
    path = d;
  } else if (StartsWith(d, "script:")) {
    text += "/A << /S /JavaScript /JS " + std::to_string(q.WriteJavaScript(d.substr(7))) + " 0 R >>";
  } else if (StartsWith(d, "layer:")) {
    std::string script;
    if (!LayerSwitchScript(q, d, script)) return;
    text += "/A << /S /JavaScript /JS " + std::to_string(q.WriteJavaScript(script)) + " 0 R >> ";
  } else {  // ref:
    text += "/Dest /" + NameText(q.resourcePrefix + "REF_" + d.substr(4));
  }
  q.WriteAnnotation(std::move(text), {}, {}, {}, path, nullptr, {});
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
  const bool inside = LeadsInside(d);
  if (!inside && !LeadsOutside(d)) return;
  if ((StartsWith(d, "script:") || StartsWith(d, "layer:")) && RefusedInPdfa("LinkTo", "script")) return;
  if (StartsWith(d, "ref:") && !NameFits(d.substr(4), kLongestPrefix + 4)) {
    CaptureError("LinkTo", ErrorNumber::kInvalidArgument, "Nome della destinazione troppo lungo", Destination);
    return;
  }
  if (!Writing()) {
    CaptureError("LinkTo", ErrorNumber::kNoDocument, "Nessun documento aperto", Destination);
    return;
  }
  const std::string rect = LinkRect(*this);
  const std::string border = LinkBorder(BorderWidth, OnMouseDown);
  if (inside) LinkInside(*this, d, rect, border, TypeOfLink, X, Y, Width, Height, Zoom);
  else LinkOutside(*this, d, rect, border);
}

void QuireImpl::SwapLinkPages(std::int32_t first, std::int32_t second) {
  for (LinkEntry& l : interactive->links) {
    if (l.page == first) l.page = second;
    else if (l.page == second) l.page = first;
  }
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
  std::vector<LinkEntry>& links = interactive->links;
  const auto same = std::find_if(links.begin(), links.end(), [&](const LinkEntry& l) { return l.name == e.name; });
  if (same != links.end()) *same = std::move(e);
  else links.push_back(std::move(e));
}

std::int32_t WriteDests(QuireImpl& q) {
  if (q.interactive->links.empty()) return 0;
  const std::int32_t n = q.NewObject();
  q.WriteLine("<<");
  for (LinkEntry& e : q.interactive->links) {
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
