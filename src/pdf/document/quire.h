#pragma once
// Quire: the program's own PDF writer. One instance writes one document straight into one
// file, object by object, in the order the caller's operations arrive; only short page
// records and resource texts wait in memory for EndDoc.
//
// Lengths given to public operations are user units (SetScale); the instance keeps points.
// Drawing coordinates run from the top-left corner of the margin box, x right, y down.
// Texts are byte strings, one character per byte of the output (code page 1252).
//
// Errors are never thrown: an operation that fails or refuses its input records the error
// (ErrNumber, ErrSource, ErrDescription) and writes nothing for it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/filters/filters.h"
#include "pdf/metrics/metrics.h"

namespace pdf {

// Local time as the clock gives it, with the offset of the local zone from UTC.
struct QuireLocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int utcOffsetMinutes = 0;
};
using QuireClock = std::function<QuireLocalTime()>;

// A growable byte buffer with amortised appends (page, form object and tiling content).
struct ContentBuffer {
  std::string text;
  bool pathOpen = false;  // a path was begun and not painted yet (painting bits 1 or 3, MoveTo)
  std::int32_t spaceDepth = 0;  // BeginSpace brackets ("q") opened in this content and not closed
  void Reset() {
    text.clear();
    pathOpen = false;
    spaceDepth = 0;
  }
  void Append(std::string_view s) { text.append(s); }
  const std::string& Text() const { return text; }
};

// One font of the document in one style and charset: the record the metric loaders fill
// (key, isTrueType, baseName, widths, lineHeight, descent, charset, differences).
using FontRecord = metrics::FontRecord;

// One ended page, waiting for EndDoc to write its page object.
struct PageEntry {
  std::int32_t objectNumber = 0;  // page object; its first content stream is this + 1
  std::int32_t dictionary = 0;    // index of its dictionary text (from /Parent to ">>")
  bool placeholders = false;      // annotations still hold "##alias##" of an open object
  // Further content streams ("n 0 R " each, added by EndOnPage) and annotation references;
  // kept apart so that a page without them costs a few bytes only.
  struct Extras {
    std::string furtherContents;
    std::string annotations;
  };
  std::unique_ptr<Extras> extras;

  const std::string& FurtherContents() const { return extras ? extras->furtherContents : kNone; }
  const std::string& Annotations() const { return extras ? extras->annotations : kNone; }
  Extras& MutableExtras() {
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
  }

 private:
  static inline const std::string kNone;
};

struct FormObjectEntry {
  std::string alias;
  std::string annotationRefs;
  std::int32_t options = 0;
  bool ended = false;
};

struct GraphicStateEntry {
  float scaleFactor = 1;
  float currentX = 0, currentY = 0;
  std::string fillColor, fillAlternate, lineColor, lineAlternate, textColor, textAlternate;
  bool fillNone = false, lineNone = false, textNone = false;
  std::string fontFamily;
  std::int32_t fontStyle = 0;
  float fontSize = 0;
  std::int32_t fontCharset = 0;
  float lineWidth = 0;
};

struct OutlineEntry {
  std::int32_t destinationType = 0;
  std::string caption;
  std::int16_t level = 0;
  std::int32_t page = 1;
  std::string colour;
  std::int16_t style = 0;
  std::string destinationText;
  std::int32_t parent = 0, self = 0, firstChild = 0, lastChild = 0, nextSibling = 0,
               previousSibling = 0;
};

struct LastRect {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class Quire {
 public:
  Quire();
  ~Quire();  // closes an open file; an unfinished document is removed, never renamed
  Quire(const Quire&) = delete;
  Quire& operator=(const Quire&) = delete;

  // Replaces the clock behind creation dates and random seeds (empty: the system clock).
  static void SetClock(QuireClock clock);

  // --- life, errors, queries
  void Abort();
  std::int32_t ErrNumber() const { return errNumber; }
  const std::string& ErrSource() const { return errSource; }
  const std::string& ErrDescription() const { return errDescription; }
  std::int64_t FileSize() const;
  static std::string Version() { return "2017.1"; }

  // --- document
  // Opens the output and writes the header. The document is written under a temporary name
  // in the same folder and takes strFileName only when EndDoc completes. With no name, a new
  // file of its own is created in the system's temporary folder. Returns the path, or an
  // empty text when the file could not be created (the error is recorded). A further
  // document on the same instance needs Abort first: without it BeginDoc is refused.
  std::string BeginDoc(const std::string& strFileName = "");
  void EndDoc();
  // Shows the finished document with the desktop's handler; refuses an unfinished one.
  bool OpenDoc();

  // --- settings and metadata
  void SetDocProperty(const std::string& DocTitle = "", const std::string& DocSubject = "",
                      const std::string& DocAuthor = "", const std::string& DocCreator = "",
                      const std::string& DocProducer = "", const std::string& DocKeywords = "");
  void SetLabel(std::int32_t PageLabel, const std::string& LabelPrefix = "",
                std::int16_t FirstValue = -1);
  void SetMemoryUsage(std::int16_t Value);
  void SetPageTransition(std::int32_t Transition, float ShowTime = 1, float TransTime = 1);
  void SetPDFa(bool Value);
  void SetPrecision(std::int32_t w);
  void SetViewerPreferences(std::int32_t Mode);

  // --- pages and geometry
  std::int32_t BeginPage(std::int32_t PageNumber = 0);
  void EndPage();
  void BeginOnPage(std::int32_t PageNumber);
  void EndOnPage();
  std::int32_t GetPage() const { return currentPage; }
  std::int32_t GetPages() const { return pageCount; }
  float GetPageWidth(bool KeepMargins = false) const;
  float GetPageHeight(bool KeepMargins = false) const;
  float GetX() const { return currentX / scaleFactor; }
  float GetY() const { return currentY / scaleFactor; }
  void SetXY(float X, float Y);
  void SetMargins(float Left = 0, float Right = 0, float Top = 0, float Bottom = 0,
                  bool ClipPage = true);
  void SetPageView(std::int32_t ViewMode);
  void SetPaperSize(std::int32_t PaperSize, float UserWidth = 0, float UserHeight = 0);
  void SetScale(std::int32_t ScaleMode, float UserFactor = 1);
  void SwapPages(std::int32_t FirstPage, std::int32_t SecondPage);

  // --- colours and graphic state
  void SetColorFill(const std::string& Color = "");
  void SetColorLine(const std::string& Color = "");
  void SetColorText(const std::string& Color = "");
  void SetLineWidth(float Width);
  void SetLineStyle(std::int32_t Style, float MiterLimit = 0);
  void SetDash(const std::string& Pattern = "", float Phase = 0);
  void SetAlpha(std::int16_t Value);
  void SetAlphaFill(std::int16_t Value);
  void SetAlphaLine(std::int16_t Value);
  void SetBlend(std::int32_t Mode);

  // --- transforms and local spaces
  void AxisRotation(float Angle);
  void AxisScaling(float ScaleX, float ScaleY);
  void AxisSkewing(float AngleX, float AngleY);
  void AxisTranslation(float TranslateX, float TranslateY);
  void BeginSpace(float NewX = 0, float NewY = 0, float ScaleX = 1, float ScaleY = 1,
                  float Angle = 0);
  void EndSpace();

  // --- paths and shapes
  void MoveTo(float X, float Y);
  void DrawLineTo(float X, float Y, std::int32_t Options = 0);
  void DrawCurve(std::int16_t CurveType, float X1, float Y1, float X2, float Y2, float X3 = 0,
                 float Y3 = 0, std::int32_t Options = 0);
  void DrawLine(float X1, float Y1, float X2, float Y2, std::int32_t Options = 0);
  bool DrawArc(float X, float Y, float Ray, float StartAngle = 0, float EndAngle = 360,
               float Ratio = 1, bool Pie = false, std::int16_t Quality = 1,
               std::int32_t Options = 0);
  void DrawCircle(float X, float Y, float Ray, std::int32_t Options = 0);
  void DrawEllipse(float X, float Y, float XRay, float YRay, std::int32_t Options = 0);
  bool DrawPolygon(float X, float Y, float Ray, std::int16_t Sides, std::int32_t Options = 0);
  bool DrawPolyline(const std::vector<float>& Points, std::int32_t Options = 0);
  void DrawRect(float X, float Y, float xDim, float YDim, std::int32_t Options = 0,
                std::int32_t Border = 255, float Ray = 0);

  // --- form objects, tiling patterns, gradients
  void BeginObject(const std::string& Alias, std::int32_t Options = 0);
  void EndObject();
  void DrawObject(const std::string& Name);
  void BeginTiling(const std::string& Alias, float XMin, float YMin, float XMax, float YMax,
                   float XStep, float YStep, std::int32_t Style = 0);
  void EndTiling();
  void AddGradient(const std::string& Alias, std::int32_t Style, const std::string& StartColor,
                   const std::string& EndColor, float XStart, float YStart, float XEnd,
                   float YEnd, float RStart = 0, float REnd = 0, bool ExtendBefore = false,
                   bool ExtendAfter = false);

  // --- outlines
  std::string AddBookmark(const std::string& Caption, std::int16_t Level = 0,
                          std::int32_t TypeOfBookmark = 0, float Param1 = 0, float Param2 = 0,
                          float Param3 = 0, float Param4 = 0, const std::string& LinkParam = "",
                          const std::string& Color = "", std::int32_t FontStyle = 0);

  // --- fonts and text (quire_fonts.cpp, quire_text.cpp)
  void SetFont(const std::string& FontFamily, float Size = 0, std::int32_t Style = 0,
               std::int32_t Encoding = 0);
  void SetFontSize(float Points) { fontSize = Points; }
  float GetTextHeight() const;
  float GetTextWidth(const std::string& Phrase) const;
  void DrawText(float X, float Y, const std::string& Text, std::int32_t Align = 1);

  // Read-only views for tests and for the other parts of the writer.
  const std::string& OutputPath() const { return outputPath; }
  const std::string& ResourcePrefix() const { return resourcePrefix; }
  const std::string& CreationDate() const { return creationDate; }
  const std::string& FileId() const { return fileId; }
  const LastRect& GetLastRect() const { return lastRect; }
  float ScaleFactor() const { return scaleFactor; }
  std::int32_t Precision() const { return precision; }
  const std::string& FillColor() const { return fillColor; }
  const std::string& LineColor() const { return lineColor; }
  const std::string& TextColor() const { return textColor; }
  bool FillNone() const { return fillNone; }
  std::int32_t OutlineCount() const { return static_cast<std::int32_t>(outlines.size()); }
  const OutlineEntry& Outline(std::int32_t n) const { return outlines.at(n - 1); }
  // The content collected so far for the buffer in use (page, form object or tiling).
  const std::string& PendingContent() const;

  // --- output primitives, numbers and texts (also used by the writer's other parts)
  std::string NumberText(float x) const;
  std::string UnitText(float x) const;
  std::string ByteUnitText(std::uint8_t b) const;
  float RoundToPrecision(float x) const;
  static std::string BoolText(bool b) { return b ? "true" : "false"; }
  static std::string EscapeText(std::string_view text);
  std::string StringLiteral(std::string_view text) const;
  static std::string ReplaceText(std::string_view text, std::string_view find,
                                 std::string_view replacement, std::int32_t start = 1,
                                 std::int32_t count = 2147483647);
  static std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
  static std::string HexToBytes(std::string_view hex);
  // Big- and little-endian readers; empty when the bytes run out or the value does not fit.
  static std::optional<std::int32_t> ReadBigEndian(std::string_view bytes, std::size_t i,
                                                   int size, bool isUnsigned);
  static std::optional<std::int32_t> ReadLittleEndian(std::string_view bytes, std::size_t i,
                                                      int size);
  // Colour strings (#rrggbb, %gray, @c;m;y;k, @r;g;b, names, pattern|alternate).
  bool ParseColor(std::string& colour, std::string& alternate) const;

 private:
  friend class QuireTestAccess;

  // output
  void WriteLine(std::string_view text);
  void WriteRaw(std::string_view bytes);
  std::int32_t NewObject(std::int32_t number = 0);
  void WriteEndObj() { WriteLine("endobj"); }
  std::string XrefEntry(std::int32_t number) const;
  void RequireVersion(std::int32_t n) {
    if (versionIncrement < n) versionIncrement = n;
  }
  void WriteStream(std::string data, std::int32_t objectNumber, std::string_view filterText,
                   std::int32_t length1, filters::StreamKind kind);
  void CaptureError(std::string_view method, std::int32_t number, std::string description,
                    std::string_view detail = {});
  void CloseOutput(bool finished);
  bool Writing() const { return outputFile != nullptr; }

  // A name that can follow "/" in the output as it is: printable, no blanks or delimiters.
  static bool IsPlainName(std::string_view name);

  // content
  void AppendContent(std::string_view text);
  void AppendContent(std::initializer_list<std::string_view> parts);  // one line of pieces
  ContentBuffer* ContentInUse();

  // colours and state
  std::string HexColorText(std::string_view text, bool* ok) const;
  void FillColorOp(const std::string& colour, std::string& alternate);
  void StrokeColorOp(const std::string& colour, const std::string& alternate);
  void ColorOp(const std::string& colour, const std::string& alternate, bool stroke);
  void PushGraphicState();
  void PopGraphicState();
  void SetLastRect(float x1, float y1, float x2, float y2) { lastRect = {x1, y1, x2, y2}; }
  void PaintPath(std::int32_t options);
  // While a shape appends its segments they continue a path left open; any other content
  // line first ends that path with "n", since nothing but path segments and a painting
  // operator may follow an unpainted path (a later fill would otherwise paint it too).
  struct PathScope {
    explicit PathScope(Quire& q) : quire(q) { ++quire.pathDepth; }
    ~PathScope() { --quire.pathDepth; }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
    Quire& quire;
  };
  std::int32_t pathDepth = 0;
  void WriteOpacity(std::string_view method, std::int32_t value, bool fill, bool line);
  void WritePageState();

  // pages
  void DrawPageObjects(bool atEnd);
  void FinishReopenedPage();

  // document end
  std::string WriteXmpMetadata() const;
  std::string ViewerPreferenceLines();
  void WriteMissingObjects();
  std::string PageLabelsText() const;
  std::int32_t WriteOutlines();
  std::string ResourceText() const;

  // fonts and text
  std::int32_t WriteFontObject(const std::string& name, const std::string& fontFile = {},
                               std::int32_t fontLength = 0, const std::string& descriptor = {});
  float TextWidthIn(std::string_view text, std::int32_t fontIndex, float size) const;
  void OutTextLine(float X, float Y, float width, const std::string& text, float indentation,
                   std::int32_t flags, bool newLine);

  QuireLocalTime Now() const;
  double Random();

  // Output and object numbering
  std::FILE* outputFile = nullptr;
  std::string outputPath;     // the path the finished document takes
  std::string workingPath;    // the file being written until EndDoc renames it
  bool outputFailed = false;  // a write failed: later writes do nothing, EndDoc refuses
  bool documentFinished = false;
  bool documentBegun = false;  // a document was begun since the last Abort
  std::int64_t bytesWritten = 0;
  std::int64_t finalFileSize = 0;
  std::int32_t lastObjectNumber = 0;
  std::int32_t currentObjectNumber = 0;
  // Byte offset of each object's header, by object number; the 20-byte cross-reference
  // entries are formed from them at the end.
  std::vector<std::int64_t> xrefOffsets;
  std::int32_t versionIncrement = 0;

  // Document information
  std::string docTitle, docSubject, docKeywords, docAuthor, docCreator, docProducer;
  std::string creationDate;
  QuireLocalTime creationTime;
  std::string fileId;
  std::string resourcePrefix;

  // Settings
  float scaleFactor = 1;
  std::int32_t precision = 3;
  std::uint8_t memoryFactor = 1;
  std::int32_t viewerPreferences = 8192;
  bool pdfaMode = false;
  std::int32_t docPageView = 0;
  std::string docTransition;
  float docTransitionTime = 0;
  filters::FilterChoice textFilter, imageFilter, embeddedFileFilter;

  // Page geometry
  float pageWidth = 596, pageHeight = 842;
  float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  bool clipPage = false;

  // Drawing state
  float currentX = 0, currentY = 0;
  std::string fillColor = "#1 1 1", fillAlternate;
  bool fillNone = false;
  std::string lineColor = "#0 0 0", lineAlternate;
  bool lineNone = false;
  std::string textColor = "#0 0 0", textAlternate;
  bool textNone = false;
  float lineWidth = 0;
  // Set by the caller since the reset: only these are written again at each new page, so
  // content that relies on the initial black (an imported page) keeps it otherwise.
  bool lineWidthSet = false, fillColorSet = false, lineColorSet = false;
  float charSpacing = 0, wordSpacing = 0, horizontalScaling = 100;
  std::string fontFamily;
  std::int32_t fontStyle = 0, fontCharset = 0;
  float fontSize = 0;
  std::string fontResourceName;
  std::int32_t currentFont = 0;
  float lineSpacing = 1;
  float boxIndentation = 0, boxPaddingLeft = 0, boxPaddingTop = 0, boxPaddingRight = 0,
        boxPaddingBottom = 0;
  std::int32_t boxBorder = 15;
  float boxRay = 0;
  LastRect lastRect;

  // Page and recording state
  bool pageOpen = false;
  bool reopenedPage = false;  // the open page came from BeginOnPage
  std::int32_t currentPage = 0, pageCount = 0;
  std::int32_t pageView = 0;
  std::string pageTransition;
  float pageTransitionTime = 0;
  std::string pageAnnots;
  ContentBuffer pageContent;
  bool formObjectOpen = false;
  ContentBuffer objectContent;
  bool tilingOpen = false, uncoloredTilingOpen = false;
  ContentBuffer tilingContent;
  std::string tilingAlias, tilingHeader;
  std::array<std::string, 9> eventScripts;
  struct LabelRange {
    std::int32_t index;
    std::string style;
    std::string prefix;
    std::int32_t firstValue;
  };
  std::vector<LabelRange> pageLabels;

  // Page dictionary texts: most pages share one, so each distinct text is kept once.
  std::vector<std::string> pageDictionaries;
  std::unordered_map<std::string, std::int32_t> pageDictionaryIndex;

  // Lists (pageRecords and pageOrder keep index 0 unused: page numbers count from 1)
  std::vector<PageEntry> pageRecords;
  std::vector<std::int32_t> pageOrder;
  std::vector<OutlineEntry> outlines;
  std::vector<FormObjectEntry> formObjects;
  std::vector<FontRecord> fontRecords;  // record n at index n - 1
  std::vector<GraphicStateEntry> stateStack;
  std::vector<std::string> patternAliases;  // tiling and gradient aliases in use
  std::vector<std::string> drawnObjectNames;
  std::int32_t linkCount = 0, layerCount = 0, conditionalLayerCount = 0, imageCount = 0;
  std::int32_t formFieldCount = 0;
  std::int32_t sourceCount = 0, currentSource = 0, sourceFile = 0;
  // Closes the local spaces left open in one content, so that its q and Q balance.
  void CloseSpaces(ContentBuffer& buffer);

  // Resource and catalog texts
  std::string fontResources, xobjectResources, extGStateResources, patternResources;
  std::string embeddedFiles, formFieldRefs, calculationOrder;
  std::array<bool, 101> alphaDefined{}, alphaFillDefined{}, alphaLineDefined{};
  std::array<bool, 16> blendDefined{};

  // Encryption state (filled by the security handler)
  bool encryptionOn = false;

  // Errors
  std::int32_t errNumber = 0;
  std::string errSource, errDescription;

  std::mt19937_64 random;

  // ==== Text side: TrueType fonts, text lines, rich text, text boxes and tables
  // (quire_truetype.cpp, quire_textlines.cpp, quire_richtext.cpp, quire_textbox.cpp,
  // quire_table.cpp)
 public:
  // Reads a TrueType font file, embeds it whole and returns the family name for SetFont (the
  // alias, or the font's own name); empty when the file is missing, unreadable or damaged.
  std::string AddFont(const std::string& TTFFile, const std::string& FontAlias = "",
                      bool Embedded = true, std::int32_t Encoding = 0);

  void DrawTextCircular(float X, float Y, float Ray, const std::string& Text,
                        float StartAngle = 0, std::int32_t Align = 1);
  void WriteText(const std::string& Text, std::int32_t TextStyle = 0, float PercenteSize = 66);
  void WriteTextLn(const std::string& Text);
  void SetCharSpacing(float w);
  void SetWordSpacing(float w);
  void SetTextHorizontalScaling(float Percent);
  void SetTextMode(std::int32_t Mode);

  void SetTextTag(const std::string& TagName = "", const std::string& FontFamily = "",
                  float FontSize = 0, std::int32_t FontStyle = -1, std::int32_t Encoding = 0,
                  const std::string& FontColor = "", const std::string& BackColor = "");
  // Returns the text that did not fit in the box, ready for a further call (empty: all drawn).
  std::string DrawTextRich(float X, float Y, float Width, float Height, const std::string& Text,
                           std::int32_t Align = 9, std::int32_t Options = 1);

  void SetBoxStyle(float LineSpacing = 1, float Indentation = 0, float PaddingLeft = 0,
                   float PaddingTop = 0, float PaddingRight = 0, float PaddingBottom = 0,
                   std::int32_t BoxBorder = 15, float Ray = 0);
  std::string DrawTextBox(float X, float Y, float Width, float Height, const std::string& Text,
                          std::int32_t Align = 9, std::int32_t Options = 1);

  // Tables: any number of column widths after the height of the rows.
  template <typename... Widths>
  void BeginTable(float X, float Y, float RowsHeight, Widths... ColsWidth) {
    BeginTableWith(X, Y, RowsHeight, {static_cast<float>(ColsWidth)...});
  }
  void BeginTableWith(float X, float Y, float RowsHeight, const std::vector<float>& ColsWidth);
  // x, y, width and height of the cell drawn, in user units (all 0 when nothing was drawn).
  std::array<float, 4> TableCell(std::int32_t Row, std::int32_t Col, std::int32_t RowSpan = 1,
                                 std::int32_t ColSpan = 1, std::int32_t Options = 1,
                                 std::int32_t BoxBorder = 15, float Ray = 0);
  void TableRowHeight(float Value);
  void EndTable();
  std::int32_t TableDepth() const { return static_cast<std::int32_t>(tables.size()); }

 private:
  // A font or alias name as a PDF name: blanks, delimiters and bytes outside the printable
  // range become #xx.
  static std::string FontNameText(std::string_view name);
  bool HasCurrentFont() const {
    return currentFont >= 1 && currentFont <= static_cast<std::int32_t>(fontRecords.size());
  }

  struct TextTagEntry {
    std::string name, family;
    std::int32_t style = -1, fontIndex = 0;
    float size = 0;
    std::int32_t charset = 0;
    std::string textColor, backColor;
  };
  std::vector<TextTagEntry> textTags;  // at most 255

  struct TableEntry {
    float originX = 0, originY = 0;
    std::int32_t columnCount = 0;
    float rowHeight = 0;
    std::vector<float> columnX, rowY;  // edges: columnCount + 1 and rows defined + 1
    std::int32_t lastRow = 0, lastColumn = 0, lastRowSpan = 0, lastColumnSpan = 0;
  };
  std::vector<TableEntry> tables;  // innermost open table last
  // ==== end of the text side
};

}  // namespace pdf
