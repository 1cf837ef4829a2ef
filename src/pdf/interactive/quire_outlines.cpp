// The outline tree: entries (the root first, named after the title) and their objects.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

// An outline item's colour is RGB: gray and CMYK colours are written as their RGB equal.
std::string OutlineRgb(const std::string& colour) {
  // The first character marks the colour space and is cut off before splitting, so the text must
  // not be empty; AddBookmark checks that. Empty parts from repeated blanks are skipped.
  std::vector<float> c;
  for (const std::string& part : SplitText(colour.substr(1), " "))
    if (!part.empty()) c.push_back(std::strtof(part.c_str(), nullptr));
  // Clamps to 0..1, rounds to three decimals and trims the tail: 0.5 goes from "0.500000" to
  // "0.5", and 1 from "1.000000" through "1." to "1".
  auto text = [](float v) {
    const float r = std::round(std::clamp(v, 0.0f, 1.0f) * 1000) / 1000;
    std::string t = std::to_string(r);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
  };
  if (colour[0] == '%' && c.size() == 1) return text(c[0]) + " " + text(c[0]) + " " + text(c[0]);
  if (colour[0] == '@' && c.size() == 4) {
    // Black scales down what each ink leaves: 0 1 1 0.5 gives k = 0.5 and so "0.5 0 0".
    const float k = 1 - c[3];
    return text((1 - c[0]) * k) + " " + text((1 - c[1]) * k) + " " + text((1 - c[2]) * k);
  }
  return colour.substr(1);
}

}  // namespace

std::string QuireImpl::AddBookmark(const std::string& Caption, std::int16_t Level,
                                   std::int32_t TypeOfBookmark, float Param1, float Param2,
                                   float Param3, float Param4, const std::string& LinkParam,
                                   const std::string& Color, std::int32_t FontStyle) {
  // The first entry becomes the root at level 0, whatever Level says. After that, -1 means a child
  // of the previous entry, 0 its sibling, and a positive level goes at most one deeper: 5 after an
  // entry of level 2 becomes 3. WriteOutlines relies on this to find a parent for each entry.
  std::int32_t level = 0;
  if (!outlines.empty()) {
    const std::int32_t previous = outlines.back().level;
    if (Level == -1) level = previous + 1;
    else if (Level == 0) level = previous;
    else level = Level > previous + 1 ? previous + 1 : Level;
    // Every entry below the root needs a parent: levels under 1 hang directly below it.
    if (level < 1) level = 1;
    // Keeps levels within the 256 slots that WriteOutlines uses; the empty result tells that
    // nothing was added.
    if (level >= 255) return std::string();
  }
  OutlineEntry e;
  e.destinationType = TypeOfBookmark;
  e.caption = Caption;
  e.level = static_cast<std::int16_t>(level);
  e.page = currentPage < 1 ? 1 : currentPage;
  const float s = scaleFactor, H = pageHeight;
  if (TypeOfBookmark >= 0 && TypeOfBookmark <= 4) {
    // FitH takes its height from Param1; the other views take x from Param1 and y from Param2.
    const float y = TypeOfBookmark == 2 ? H - Param1 * s : H - Param2 * s;
    // Param3 serves twice: scaled as the width for type 3, and unscaled as the zoom percentage for
    // type 4, where 150 is written as 1.5.
    e.destinationText = ViewText(TypeOfBookmark, Param1 * s, y, Param3 * s, Param4 * s, Param3);
  } else if (TypeOfBookmark == 5) {
    const bool file = LinkParam.rfind("file:", 0) == 0;
    const bool uri = LinkParam.rfind("http:", 0) == 0 || LinkParam.rfind("https:", 0) == 0 ||
                     LinkParam.rfind("mailto:", 0) == 0;
    const bool script = LinkParam.rfind("script:", 0) == 0;
    if (script && RefusedInPdfa("AddBookmark", "script")) return std::string();
    // Actions are written as objects at once, which needs an open document. Without one, or with
    // another prefix, the entry is still added but has no target, and a link to it draws nothing.
    if ((file || uri || script) && Writing()) {
      if (script) {
        const std::int32_t js = WriteJavaScript(LinkParam.substr(7));
        e.destinationText = "/A << /S /JavaScript /JS " + std::to_string(js) + " 0 R >>";
      } else {
        const std::int32_t n = NewObject();
        // A remote go-to opens the other document at its first page (index 0).
        WriteLine(file ? "<< /Type /Action /S /GoToR /F " + StringLiteral(LinkParam.substr(5)) +
                             " /D [0 /Fit] >> "
                       : "<< /S /URI /URI " + StringLiteral(LinkParam) + " >> ");
        WriteEndObj();
        e.destinationText = "/A " + std::to_string(n) + " 0 R ";
      }
    }
  }
  if (!Color.empty()) {
    std::string colour = Color, alternate;
    if (ParseColor(colour, alternate) && !colour.empty() &&
        (colour[0] == '#' || colour[0] == '@' || colour[0] == '%'))
      e.colour = OutlineRgb(colour);
    RequireVersion(1);
  }
  if (FontStyle != 0) {
    // The two bits change places, since the format has italic as 1 and bold as 2: FontStyle 1
    // gives 2, 2 gives 1, and 3 stays 3.
    e.style = static_cast<std::int16_t>(((FontStyle & 2) ? 1 : 0) + ((FontStyle & 1) ? 2 : 0));
    RequireVersion(1);
  }
  outlines.push_back(std::move(e));
  // The number counts from 1 with the root included, and "bookmark:" put before this result forms
  // a destination that LinkTo accepts.
  return std::string("@") + std::to_string(outlines.size());
}

std::int32_t QuireImpl::WriteOutlines() {
  const std::int32_t count = static_cast<std::int32_t>(outlines.size());
  // A root alone makes no outline, and 0 tells the caller so.
  if (count < 2) return 0;
  // Entries refer to later ones, so all numbers are fixed before writing: D for the outline
  // dictionary, D + i for entry i. No other object may take a number until the last entry is
  // written.
  const std::int32_t D = lastObjectNumber + 1;
  for (std::int32_t i = 1; i <= count; ++i) {
    OutlineEntry& o = outlines[static_cast<std::size_t>(i - 1)];
    o.self = D + i;
    o.firstChild = o.lastChild = o.nextSibling = o.previousSibling = 0;
  }
  outlines[0].parent = D;
  // Holds, for each level, the 1-based index of the latest entry there, 0 for none. Setting a
  // level clears the one below it, so children never attach to an earlier branch.
  std::array<std::int32_t, 256> lastAtLevel{};
  lastAtLevel[0] = 1;
  std::int32_t topItems = 0;
  for (std::int32_t j = 2; j <= count; ++j) {
    OutlineEntry& e = outlines[static_cast<std::size_t>(j - 1)];
    const std::int32_t L = e.level;
    lastAtLevel[static_cast<std::size_t>(L)] = j;
    if (L < 255) lastAtLevel[static_cast<std::size_t>(L) + 1] = 0;
    OutlineEntry& parent = outlines[static_cast<std::size_t>(lastAtLevel[static_cast<std::size_t>(L) - 1] - 1)];
    e.parent = parent.self;
    if (parent.firstChild == 0) parent.firstChild = e.self;
    parent.lastChild = e.self;
    if (L == 1) ++topItems;
    // Deeper entries are passed over as descendants, and a shallower one ends the search. With
    // levels 0, 1, 2, 1, entry 2 skips entry 3 and is joined to entry 4 in both directions.
    for (std::int32_t k = j + 1; k <= count; ++k) {
      OutlineEntry& next = outlines[static_cast<std::size_t>(k - 1)];
      if (next.level < L) break;
      if (next.level == L) {
        e.nextSibling = next.self;
        next.previousSibling = e.self;
        break;
      }
    }
  }
  NewObject(D);
  // The root is the dictionary's only child, hence both first and last.
  WriteLine("<< /Count 1 /First " + std::to_string(D + 1) + " 0 R /Last " + std::to_string(D + 1) + " 0 R >>");
  WriteEndObj();
  for (std::int32_t i = 1; i <= count; ++i) {
    const OutlineEntry& o = outlines[static_cast<std::size_t>(i - 1)];
    NewObject(D + i);
    std::string t = "<< /Title " + TextString(o.caption) + "\r/Parent " + std::to_string(o.parent) + " 0 R\r";
    if (o.firstChild) t += "/First " + std::to_string(o.firstChild) + " 0 R\r";
    if (o.lastChild) t += "/Last " + std::to_string(o.lastChild) + " 0 R\r";
    if (o.previousSibling) t += "/Prev " + std::to_string(o.previousSibling) + " 0 R\r";
    if (o.nextSibling) t += "/Next " + std::to_string(o.nextSibling) + " 0 R\r";
    // A positive count shows the root open, with its level 1 entries visible.
    if (i == 1 && topItems != 0) t += "/Count " + std::to_string(topItems) + "\r";
    if (!o.destinationText.empty()) {
      if (o.destinationType == 5) {
        t += o.destinationText + "\r";
      } else {
        // The stored page is a position, turned into an object through pageOrder only now, when
        // the order is known. A position outside the document falls back to page 1.
        const std::int32_t page = o.page >= 1 && o.page <= pageCount ? o.page : 1;
        const PageEntry& pe = pageRecords[static_cast<std::size_t>(pageOrder[static_cast<std::size_t>(page)])];
        t += "/Dest [" + std::to_string(pe.objectNumber) + " 0 R " + o.destinationText + "]\r";
      }
    }
    if (!o.colour.empty()) t += "/C [" + o.colour + "]\r";
    if (o.style != 0) t += "/F " + std::to_string(o.style) + "\r";
    WriteLine(t + ">>");
    WriteEndObj();
  }
  return D;
}

}  // namespace pdf::internal
