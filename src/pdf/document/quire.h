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
// (ErrNumber, ErrSource, ErrDescription) and writes nothing for it. The numbers are named in
// pdf/errors.h.
//
// This header holds the operations only; the state and the building blocks behind them sit
// in pdf/document/internal/ and are no concern of callers.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pdf {

namespace internal {
struct QuireImpl;
struct Access;
}  // namespace internal

// Local time as the clock gives it, with the offset of the local zone from UTC.
struct QuireLocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int utcOffsetMinutes = 0;
};
using QuireClock = std::function<QuireLocalTime()>;

// A value given as a number or as a text (DrawField's Param: a length, an item number or a
// push button's script).
struct QuireParam {
  QuireParam(std::int32_t n = 0) : number(n) {}
  QuireParam(double n) : number(n) {}
  QuireParam(const char* t) : text(t), isText(true) {}
  QuireParam(std::string t) : text(std::move(t)), isText(true) {}
  double number = 0;
  std::string text;
  bool isText = false;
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
  std::int32_t ErrNumber() const;
  const std::string& ErrSource() const;
  const std::string& ErrDescription() const;
  std::int64_t FileSize() const;
  static std::string Version();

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
  // Filters of content streams, of images and of embedded files and font programs. Each word:
  // bits 0-7 the filters (1 RunLength, 2 Flate, 4 LZW, 8 ASCII85, 16 ASCIIHex), bits 8-11 the
  // level of Flate (0-5) and LZW (0-3); higher levels act as the highest one.
  void SetCompression(std::int32_t ForText = 0, std::int32_t ForImage = 0, std::int32_t ForEmbeddedFile = 0);
  // Encrypts the document with the standard password handler: Mode 4096 for a 128-bit key
  // (else 40 bits) plus the permissions granted (4 print, 8 modify, 16 copy, 32 annotations;
  // with 128 bits also 256 fill forms, 512 accessibility, 1024 assemble, 2048 print in full
  // quality). Belongs before the first page; refused once an object has been written, and
  // in PDF/A mode. Passwords are code-page 1252 bytes; an owner password of blanks is the
  // user password.
  void SetProtection(std::int32_t Mode, const std::string& OwnerPwd = "", const std::string& UserPwd = "");

  // --- pages and geometry
  std::int32_t BeginPage(std::int32_t PageNumber = 0);
  void EndPage();
  void BeginOnPage(std::int32_t PageNumber);
  void EndOnPage();
  std::int32_t GetPage() const;
  std::int32_t GetPages() const;
  float GetPageWidth(bool KeepMargins = false) const;
  float GetPageHeight(bool KeepMargins = false) const;
  float GetX() const;
  float GetY() const;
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

  // --- links, named places, notes, attachments (the element drawn last is a link's area)
  // Destination: "page:n", "page:#FIRST|LAST|NEXT|PREV", "page:+n", "page:-n", "bookmark:@n"
  // (an AddBookmark result), "ref:name" (DefineRef), "http:", "https:", "mailto:", "file:name"
  // (another document), "script:js", "layer:ON(a,b) OFF(c) TOGGLE(d)".
  void LinkTo(const std::string& Destination, std::int16_t BorderWidth = 0, std::int32_t OnMouseDown = 0,
              std::int32_t TypeOfLink = 0, float X = 0, float Y = 0, float Width = 0, float Height = 0,
              float Zoom = 0);
  void DefineRef(const std::string& RefName, std::int32_t TypeOfBookmark = 0, float X = 0, float Y = 0,
                 float Width = 0, float Height = 0, float Zoom = 0);
  void DrawNote(const std::string& Text, float X, float Y, float Width, float Height,
                std::int32_t TextAlign = 1, std::int32_t Border = 0, float DashOn = 1, float DashOff = 1,
                std::int32_t Flag = 0);
  // 0-6 and others below 512 a note icon, 256-269 a stamp, 512 and above a file attachment
  // (Content: the path, or the path, "|" and a description; it is cut to the path).
  void DrawPlaceHolder(std::string& Content, std::int32_t PlaceHolder, float X = 0, float Y = 0,
                       float Width = 0, float Height = 0, std::int32_t Flag = 4);
  // Embeds a file in the document; an empty *Filename gets the file's own name.
  bool AddAttach(const std::string& FilePath, std::string* Filename = nullptr,
                 const std::string& Description = "");

  // --- form fields and scripts (PDF/A documents refuse what they may not hold)
  // FieldType: 0 text, 1 check box, 2 list, 3 combo, 4 radio button, 5 push button.
  void DrawField(const std::string& FieldName, std::int32_t FieldType, float X, float Y, float xDim,
                 float YDim, const std::string& Value, const QuireParam& Param = 0,
                 const std::string& Tooltip = "", std::int32_t Options = 0);
  void OnFieldEvent(std::int32_t OnEvent, const std::string& FieldName, const std::string& Action);
  void OnDocEvent(std::int32_t EventType, const std::string& Script, bool ResetScript = false);

  // --- optional-content layers
  void BeginLayer(const std::string& Layer, bool StartState = true, bool ShowInList = true,
                  const std::string& Parent = "");
  void EndLayer();
  void BeginConditionalLayer(const std::string& Layers, std::int32_t Visibility = 0);
  void EndConditionalLayer();

  // --- fonts
  void SetFont(const std::string& FontFamily, float Size = 0, std::int32_t Style = 0,
               std::int32_t Encoding = 0);
  void SetFontSize(float Points);
  // Reads a TrueType font file, embeds it whole and returns the family name for SetFont (the
  // alias, or the font's own name); empty when the file is missing, unreadable or damaged.
  std::string AddFont(const std::string& TTFFile, const std::string& FontAlias = "",
                      bool Embedded = true, std::int32_t Encoding = 0);

  // --- text lines
  float GetTextHeight() const;
  float GetTextWidth(const std::string& Phrase) const;
  void DrawText(float X, float Y, const std::string& Text, std::int32_t Align = 1);
  void DrawTextCircular(float X, float Y, float Ray, const std::string& Text,
                        float StartAngle = 0, std::int32_t Align = 1);
  void WriteText(const std::string& Text, std::int32_t TextStyle = 0, float PercenteSize = 66);
  void WriteTextLn(const std::string& Text);
  void SetCharSpacing(float w);
  void SetWordSpacing(float w);
  void SetTextHorizontalScaling(float Percent);
  void SetTextMode(std::int32_t Mode);

  // --- rich text and text boxes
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

  // --- tables: any number of column widths after the height of the rows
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

  // --- existing PDF files: information and page import
  // Registers the file (read once per document) and returns its page count; the optional
  // outputs get its title, subject, author (code page 1252) and flags. A missing file is
  // error 53, an encrypted or unreadable one error 321 (PDFEncrypted then tells which).
  std::int32_t GetInfo(const std::string& Filename, std::string* PDFTitle = nullptr,
                       std::string* PDFSubject = nullptr, std::string* PDFAuthor = nullptr,
                       bool* PDFEncrypted = nullptr, bool* PDFa = nullptr);
  // The same for a file the caller opened and read itself (a print template below the data
  // root, read through the safe file functions): the document reads these bytes and never
  // opens Filename, which names the source in errors and in the later GetInfo, GetInfoPage
  // and ImportPage calls. A name already registered keeps the contents it was read with.
  std::int32_t LoadSource(const std::string& Filename, std::string Bytes, std::string* PDFTitle = nullptr,
                          std::string* PDFSubject = nullptr, std::string* PDFAuthor = nullptr,
                          bool* PDFEncrypted = nullptr, bool* PDFa = nullptr);
  // Size of a page's MediaBox in user units (truncated to one decimal) and its rotation.
  bool GetInfoPage(const std::string& Filename, std::int32_t PageNumber, float* Width = nullptr,
                   float* Height = nullptr, std::int16_t* Rotate = nullptr);
  // Draws a page of the file with its top-left corner at (DestX, DestY), xDim wide and YDim
  // high in user units (0: from the page's own size and aspect). The page is written once
  // per document as a form object; later imports only place it.
  void ImportPage(const std::string& Filename, std::int32_t PageNumber, float DestX, float DestY,
                  float xDim = 0, float YDim = 0);

  // --- images
  // Registers an image given as the bytes of a file (the alias's extension, .JPG .PNG .GIF
  // .BMP or .TGA, tells the kind) and returns the alias; empty for another extension. Data
  // that does not load records an error and is never placed.
  std::string AddImage(const std::string& Alias, const std::string& ImgSample, std::int16_t FrameNumber = 1,
                       const std::string& ColorMask = "");
  // Registers raw samples: 24-bit RGB without a palette, else palette indices (1 bit for 2
  // entries, 4 for 16, 8 otherwise), rows from the top, each from a byte boundary.
  std::string AddImagePattern(const std::string& Alias, std::int32_t ImgWidth, std::int32_t ImgHeight,
                              const std::string& ImgSample, const std::string& ImgPalette,
                              const std::string& ColorMask = "");
  // Places an image file or a registered alias with its top-left corner at (DestX, DestY);
  // 0 for a size derives it (both 0: one point per pixel). EPS, AI and WMF files are drawn as
  // vector content each time. Files are read once per document, by the path as spelt.
  void DrawImage(const std::string& Filename, float DestX, float DestY, float ImgWidth = 0, float ImgHeight = 0,
                 std::int16_t FrameNumber = 1, const std::string& ColorMask = "");

  // --- barcodes
  // Draws a linear barcode with the top-left corner of its area (quiet zones included) at
  // (X, Y): 0 EAN-13, 1 Code 39, 2 Interleaved 2 of 5, 3 POSTNET, 4 Code 128, 5 EAN-8. Returns
  // its width in user units; 0 for another type and for a text the symbology cannot carry as
  // given (an error is then recorded and nothing drawn). ShowCode writes the text under the
  // bars; ZoomFactor (0.8 to 2) scales every size; Height (0: the symbology's own) holds bars
  // and text; AddCheck adds the optional check character of Code 39 and Interleaved 2 of 5.
  float DrawBarCode(std::int32_t BarCodeType, const std::string& code, float X, float Y,
                    bool ShowCode = true, float ZoomFactor = 1, float Height = 0,
                    bool AddCheck = false);

 private:
  friend struct internal::Access;
  std::unique_ptr<internal::QuireImpl> impl;
};

}  // namespace pdf
