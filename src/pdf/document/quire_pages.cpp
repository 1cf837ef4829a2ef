// Pages and page geometry.
#include <algorithm>
#include <utility>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

// Sizes are in points, so SetPaperSize stores them without applying the scale factor.
struct PaperSize {
  std::int32_t code;
  float width, height;
};
// The codes include negative values and are not positions in the table, so an entry is found by
// searching for its code.
constexpr PaperSize kPaperSizes[] = {
    {0, 596, 842},    {1, 842, 596},    {2, 421, 596},    {3, 596, 421},    {4, 298, 421},
    {5, 421, 298},    {6, 210, 298},    {7, 298, 210},    {8, 612, 792},    {9, 792, 612},
    {10, 792, 1224},  {11, 1224, 792},  {12, 612, 1008},  {13, 1008, 612},  {14, 396, 612},
    {15, 612, 396},   {16, 522, 756},   {17, 756, 522},   {-2, 842, 1192},  {-1, 1192, 842},
    {-4, 1192, 1685}, {-3, 1685, 1192}, {-6, 1685, 2384}, {-5, 2384, 1685}, {-8, 2384, 3371},
    {-7, 3371, 2384}};

}  // namespace

void QuireImpl::WritePageState() {
  // Every page's content starts from the PDF defaults (black, width 1); the colours and the
  // width the caller chose are written again so the page paints as the instance believes.
  if (lineColorSet && !lineNone && !lineColor.empty() && lineColor != "#0 0 0")
    StrokeColorOp(lineColor, lineAlternate);
  if (fillColorSet && !fillNone && !fillColor.empty() && fillColor != "#0 0 0") {
    // A copy is passed, so fillAlternate cannot be changed through this argument.
    std::string alternate = fillAlternate;
    FillColorOp(fillColor, alternate);
  }
  if (lineWidthSet && lineWidth != 1) AppendContent(NumberText(lineWidth) + " w");
}

// Opens a new page at a position, ending any open page first. With three pages, BeginPage(2) moves
// the old pages 2 and 3 to 3 and 4, while BeginPage(9) simply appends page 4. Records stay in
// creation order; only pageOrder follows the reading order.
std::int32_t QuireImpl::BeginPage(std::int32_t PageNumber) {
  if (pageOpen) EndPage();
  ++pageCount;
  // A number past the end would leave pages without a record: such a page is appended.
  if (PageNumber <= 0 || PageNumber > pageCount) PageNumber = pageCount;
  // Both vectors need pageCount + 1 entries because index 0 is unused. The spare room grows with
  // the document: 100 pages and a memoryFactor of 1 reserve 100 + 10 + 20 = 130.
  if (pageOrder.capacity() <= static_cast<std::size_t>(pageCount)) {
    const std::size_t n = static_cast<std::size_t>(pageCount);
    const std::size_t room = n + 10 + (n * memoryFactor + 2) / 5;
    pageOrder.reserve(room);
    pageRecords.reserve(room);
  }
  pageOrder.resize(static_cast<std::size_t>(pageCount) + 1, 0);
  if (PageNumber < pageCount) {
    // The shift runs from the end down, so no entry is overwritten before it has been copied.
    for (std::int32_t j = pageCount - 1; j >= PageNumber; --j)
      pageOrder[static_cast<std::size_t>(j) + 1] = pageOrder[static_cast<std::size_t>(j)];
    // Zero marks a page that has not been closed yet. EndPage puts the record number here, and
    // BeginOnPage refuses the page until then.
    pageOrder[static_cast<std::size_t>(PageNumber)] = 0;
  }
  currentPage = PageNumber;
  pageAnnots.clear();
  BeginPageInteractive();  // the page's scripts and form fields start empty
  pageContent.Reset();
  pageOpen = true;
  reopenedPage = false;
  // The state comes after the content is reset, which would otherwise discard it, and before the
  // page objects and the caller's own drawing.
  WritePageState();
  if (!formObjects.empty()) DrawPageObjects(false);
  pageView = docPageView;
  charSpacing = 0;
  wordSpacing = 0;
  horizontalScaling = 100;
  currentX = currentY = 0;
  lineSpacing = 1;
  pageTransition = docTransition;
  pageTransitionTime = docTransitionTime;
  return currentPage;
}

// Draws the objects that repeat by themselves, at the start or the end of a page. Page 1 needs bit
// 1 or 4 and must not have bit 8; later pages need bit 2 when even and bit 4 when odd. So 7
// selects every page, 14 all but the first, and 20 the odd pages, with bit 16 moving the drawing
// to the end.
void QuireImpl::DrawPageObjects(bool atEnd) {
  const std::int32_t p = currentPage;
  for (const FormObjectEntry& e : formObjects) {
    const std::int32_t o = e.options;
    if (o == 0 || ((o & 16) != 0) != atEnd) continue;
    const bool selected = p == 1 ? (o & 8) == 0 && (o & 5) != 0
                                 : (o & 7) == 7 || ((o & 2) && p % 2 == 0) || ((o & 4) && p % 2 == 1);
    if (!selected) continue;
    AppendContent("q /" + resourcePrefix + e.alias + " Do Q");
    pageAnnots += e.annotationRefs;
    if (std::find(drawnObjectNames.begin(), drawnObjectNames.end(), e.alias) == drawnObjectNames.end())
      drawnObjectNames.push_back(e.alias);
  }
}

// Writes the content of a new page and files its record; a reopened page goes to
// FinishReopenedPage instead. The page object itself only gets its number here, and its dictionary
// text is kept in pageDictionaries.
void QuireImpl::EndPage() {
  if (!pageOpen) return;
  if (reopenedPage) {
    FinishReopenedPage();
    return;
  }
  CloseSpaces(pageContent, "EndPage");  // what is left open closes with its page
  // Drawn after the open states are closed, so these objects lie over the caller's content and do
  // not inherit its leftover transformations.
  if (!formObjects.empty()) DrawPageObjects(true);
  pageOpen = false;

  // Puts the origin at the top left corner inside the margins, with y going down. With height 842,
  // top margin 42 and left margin 50, the point (10, 100) lands at (60, 700). Size and margins are
  // read only now, so changes made while the page was open affect all of it.
  std::string data = "1 0 0 -1 " + NumberText(marginLeft) + " " + NumberText(pageHeight - marginTop) + " cm \r";
  if (clipPage) {
    data += "0 0 " + NumberText(pageWidth - marginRight - marginLeft) + " " +
            NumberText(pageHeight - marginBottom - marginTop) + " re W n\r";
  }
  data += pageContent.Text();
  pageContent.Reset();

  // The page's scripts and widgets come first; the page object takes the next number.
  const std::string interactive = WritePageInteractive(0);
  // Skips one number for the page object: if the last object was 10, the page gets 11 and its
  // content 12. WritePageInteractive has to run before this, since objects it writes would
  // otherwise fall inside the content object and shift the numbering.
  const std::int32_t n = NewObject(lastObjectNumber + 2);
  if (pageRecords.size() <= static_cast<std::size_t>(pageCount))
    pageRecords.resize(static_cast<std::size_t>(pageCount) + 1);
  // The page being ended is the latest one begun, so its record is number pageCount even when it
  // was inserted earlier. A page inserted at position 2 of three gets record 4, and pageOrder[2]
  // becomes 4.
  PageEntry& record = pageRecords[static_cast<std::size_t>(pageCount)];
  record.objectNumber = n - 1;
  pageOrder[static_cast<std::size_t>(currentPage)] = pageCount;
  WriteLine("<<");
  WriteStream(std::move(data), 0, "", 0, codecs::StreamKind::Content);
  WriteEndObj();

  const std::string w = NumberText(pageWidth);
  const std::string h = NumberText(pageHeight);
  std::string d = "/Parent 1 0 R \r";
  if (pageView == 1) d += "/Rotate 270\r";
  else if (pageView == 2) d += "/Rotate 180\r";
  else if (pageView == 3) d += "/Rotate 90\r";
  d += "/MediaBox [0 0 " + w + " " + h + "]\r/CropBox [0 0 " + w + " " + h + "]\r/BleedBox [0 0 " +
       w + " " + h + "]\r/Resources 2 0 R" + interactive;
  if (!pageTransition.empty())
    d += "\r/Dur " + NumberText(pageTransitionTime) + " /Trans " + pageTransition;
  d += ">>";
  // Pages with identical text share one dictionary entry. The size offered to emplace is the index
  // the new text will get, and it is ignored when the text is already known.
  const auto [slot, added] =
      pageDictionaryIndex.emplace(d, static_cast<std::int32_t>(pageDictionaries.size()));
  if (added) pageDictionaries.push_back(std::move(d));
  record.dictionary = slot->second;
  record.extras.reset();
  if (!pageAnnots.empty()) record.MutableExtras().annotations = pageAnnots;
  record.placeholders = pageAnnots.find("##") != std::string::npos;
}

// Reopens a closed page to add content to it. An open page is ended first, so it can be reopened
// straight away, and it stays ended even if the requested number is refused.
void QuireImpl::BeginOnPage(std::int32_t PageNumber) {
  if (pageOpen) EndPage();
  if (PageNumber < 1 || PageNumber > pageCount || pageOrder[static_cast<std::size_t>(PageNumber)] == 0) {
    CaptureError("BeginOnPage", ErrorNumber::kSubscriptOutOfRange,
                 "La pagina indicata non esiste o non \xE8 stata chiusa",
                 std::to_string(PageNumber));
    return;
  }
  currentPage = PageNumber;
  pageContent.Reset();
  pageOpen = true;
  reopenedPage = true;
  // The earlier content may have left other colours in force, so black is set explicitly rather
  // than assumed.
  SetColorFill("Black");
  SetColorLine("Black");
  SetColorText("Black");
  charSpacing = wordSpacing = 0;
  horizontalScaling = 100;
  currentX = currentY = 0;
  lineSpacing = 1;
  pageAnnots.clear();
  BeginPageInteractive();
}

void QuireImpl::FinishReopenedPage() {
  CloseSpaces(pageContent, "EndOnPage");
  pageOpen = false;
  reopenedPage = false;
  PageEntry& reopened = pageRecords[static_cast<std::size_t>(pageOrder[static_cast<std::size_t>(currentPage)])];
  // A dictionary can hold only one /AA entry, so the scripts already there win and new ones are
  // dropped before they are written.
  if (pageDictionaries[static_cast<std::size_t>(reopened.dictionary)].find("/AA <<") != std::string::npos) {
    eventScripts[0].clear();  // the page has its scripts already
    eventScripts[1].clear();
  }
  const std::string interactive = WritePageInteractive(reopened.objectNumber);
  if (!interactive.empty()) {
    // Page scripts given on a reopened page join its dictionary.
    std::string d = pageDictionaries[static_cast<std::size_t>(reopened.dictionary)];
    // The new entries go just before the closing brackets. The edit is made on a copy because
    // other pages may share the same dictionary text.
    d.insert(d.size() - 2, interactive);
    const auto [slot, added] =
        pageDictionaryIndex.emplace(d, static_cast<std::int32_t>(pageDictionaries.size()));
    if (added) pageDictionaries.push_back(std::move(d));
    reopened.dictionary = slot->second;
  }
  // No matrix or clip is written here: a page's content streams run as one, so those set by the
  // first stream still apply.
  const std::int32_t n = NewObject();
  WriteLine("<<");
  WriteStream(pageContent.Text(), 0, "", 0, codecs::StreamKind::Content);
  WriteEndObj();
  pageContent.Reset();
  PageEntry& record = pageRecords[static_cast<std::size_t>(pageOrder[static_cast<std::size_t>(currentPage)])];
  record.MutableExtras().annotations += pageAnnots;
  if (pageAnnots.find("##") != std::string::npos) record.placeholders = true;
  // Each reopening appends its stream, so additions are painted in the order they were made.
  record.MutableExtras().furtherContents += std::to_string(n) + " 0 R ";
}

void QuireImpl::EndOnPage() {
  if (!pageOpen) return;
  if (!reopenedPage) {
    EndPage();  // a page begun with BeginPage ends as such
    return;
  }
  FinishReopenedPage();
}

void QuireImpl::SwapPages(std::int32_t FirstPage, std::int32_t SecondPage) {
  if (FirstPage < 1 || SecondPage < 1 || FirstPage > pageCount || SecondPage > pageCount ||
      FirstPage == SecondPage)
    return;
  // Only the positions change places; the records and written objects stay where they are.
  std::swap(pageOrder[static_cast<std::size_t>(FirstPage)], pageOrder[static_cast<std::size_t>(SecondPage)]);
  // An open page moves with its slot: EndPage files it at currentPage, which must be its new
  // place, or it would overwrite the other page and leave its own slot empty.
  if (pageOpen) {
    if (currentPage == FirstPage) currentPage = SecondPage;
    else if (currentPage == SecondPage) currentPage = FirstPage;
  }
  if (outlines.size() > 1) {
    for (OutlineEntry& o : outlines) {
      // Outlines store page positions, so they must follow the swap. The else keeps an entry just
      // moved to SecondPage from being moved straight back.
      if (o.page == FirstPage) o.page = SecondPage;
      else if (o.page == SecondPage) o.page = FirstPage;
    }
  }
  SwapLinkPages(FirstPage, SecondPage);
}

// Returns user units, with the margins taken off when KeepMargins is true: a width of 612 with
// margins of 36 on each side and a scale factor of 72 gives 7.5.
float QuireImpl::GetPageWidth(bool KeepMargins) const {
  return (pageWidth - (KeepMargins ? marginLeft + marginRight : 0)) / scaleFactor;
}

float QuireImpl::GetPageHeight(bool KeepMargins) const {
  return (pageHeight - (KeepMargins ? marginTop + marginBottom : 0)) / scaleFactor;
}

// The position is stored in points, so a later SetScale does not move it.
void QuireImpl::SetXY(float X, float Y) {
  currentX = X * scaleFactor;
  currentY = Y * scaleFactor;
}

void QuireImpl::SetMargins(float Left, float Right, float Top, float Bottom, bool ClipPage) {
  marginLeft = Left * scaleFactor;
  marginRight = Right * scaleFactor;
  marginTop = Top * scaleFactor;
  marginBottom = Bottom * scaleFactor;
  clipPage = ClipPage;
}

// On an open page the view applies to that page alone; otherwise it becomes the default that
// BeginPage copies for each new page.
void QuireImpl::SetPageView(std::int32_t ViewMode) {
  if (pageOpen) pageView = ViewMode;
  else docPageView = ViewMode;
}

void QuireImpl::SetPaperSize(std::int32_t PaperSize, float UserWidth, float UserHeight) {
  if (PaperSize == 255) {
    pageWidth = UserWidth * scaleFactor;
    pageHeight = UserHeight * scaleFactor;
    return;
  }
  // The parameter hides the type of the same name here, hence auto. An unknown code leaves the
  // current size as it is.
  for (const auto& p : kPaperSizes) {
    if (p.code == PaperSize) {
      pageWidth = p.width;
      pageHeight = p.height;
      return;
    }
  }
}

// scaleFactor is the number of points in a user unit, so in mode 1 a length of 2 becomes 144.
// Unknown modes keep the current factor, and lengths already stored in points are not converted
// again.
void QuireImpl::SetScale(std::int32_t ScaleMode, float UserFactor) {
  switch (ScaleMode) {
    case 0: scaleFactor = 1.0f; break;
    case 1: scaleFactor = 72.0f; break;
    case 2: scaleFactor = 2.8346455f; break;
    case 3: scaleFactor = 28.346457f; break;
    case 255:
      if (UserFactor > 0) scaleFactor = UserFactor;  // a zero or negative unit would divide by 0
      break;
    default: break;
  }
}

}  // namespace pdf::internal
