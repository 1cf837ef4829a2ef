#pragma once
// The state and the building blocks of the PDF writer, behind the public class Quire.
//
// QuireImpl is one object per Quire. Its state is gathered from one struct per concept, each
// in its own header here (objects, output file, document information, pages, content and
// drawing state, resources, fonts, text layout, outlines, streams); its members are the
// public operations under the same names and signatures, and the primitives those share.
// Their operations sit in .cpp files here and in the concerns' own folders (text/, images/,
// barcodes/, interactive/, import/), which include this header. The state of the image
// registry, the interactive objects and the source documents belongs to its concern, in that
// folder's internal/ header: QuireImpl holds each through a pointer, so that no file of this
// folder includes a concern's header, nor the reader's that the source documents use.
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/codecs/filters.h"
#include "pdf/document/internal/content.h"
#include "pdf/document/internal/document_info.h"
#include "pdf/document/internal/fonts.h"
#include "pdf/document/internal/format.h"
#include "pdf/document/internal/objects.h"
#include "pdf/document/internal/outlines.h"
#include "pdf/document/internal/output_file.h"
#include "pdf/document/internal/pages.h"
#include "pdf/document/internal/resources.h"
#include "pdf/document/internal/streams.h"
#include "pdf/document/internal/text_layout.h"
#include "pdf/document/quire.h"
#include "pdf/errors.h"

// The image readers' types, which the image operations below take and give; their folder
// includes this header, so they are only named here. The same holds for the reader's.
namespace pdf::images {
struct KeyColor;
struct DecodedImage;
}  // namespace pdf::images
namespace pdf::reader {
class ByteSource;
class SourceReader;
}  // namespace pdf::reader

namespace pdf::internal {

// The concerns' state (images/internal/image_state.h, interactive/internal/interactive_state.h,
// import/internal/source_state.h) and the entries the operations below take and give.
struct ImageState;
struct ImageEntry;
struct InteractiveState;
struct SourceState;
struct SourceDocument;
struct ImportCopies;

// A concern's state is made and freed in the concern's own files, where its type is complete
// (quire_images.cpp, quire_scripts.cpp, quire_sources.cpp).
struct FreeConcernState {
  void operator()(ImageState* state) const;
  void operator()(InteractiveState* state) const;
  void operator()(SourceState* state) const;
};
template <typename State>
using ConcernState = std::unique_ptr<State, FreeConcernState>;
ConcernState<ImageState> FreshImageState();
ConcernState<InteractiveState> FreshInteractiveState();
ConcernState<SourceState> FreshSourceState();

// The state of one document, each struct with its defaults in its declaration: Abort gives the
// whole of it fresh values, keeping the few settings that outlive a document.
struct QuireState : ObjectState,
                    OutputFileState,
                    DocumentState,
                    StreamState,
                    PageState,
                    ContentState,
                    DrawingState,
                    ResourceState,
                    FontState,
                    TextLayoutState,
                    OutlineState {};

struct QuireImpl : QuireState {
  // The concerns' state, made afresh by Abort as the rest is.
  ConcernState<ImageState> imageState = FreshImageState();
  ConcernState<InteractiveState> interactive = FreshInteractiveState();
  ConcernState<SourceState> sourceState = FreshSourceState();

  QuireImpl();
  ~QuireImpl();
  QuireImpl(const QuireImpl&) = delete;
  QuireImpl& operator=(const QuireImpl&) = delete;

  // ==== Public operations, as Quire offers them (Quire forwards each call here).
  // --- life, errors, queries
  void Abort();
  std::int32_t ErrNumber() const { return errNumber; }
  const std::string& ErrSource() const { return errSource; }
  const std::string& ErrDescription() const { return errDescription; }
  std::int64_t FileSize() const;
  static std::string Version() { return kQuireVersion; }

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
  void SetCompression(std::int32_t ForText = 0, std::int32_t ForImage = 0, std::int32_t ForEmbeddedFile = 0);
  void SetProtection(std::int32_t Mode, const std::string& OwnerPwd = "", const std::string& UserPwd = "");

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

  // --- fonts
  void SetFont(const std::string& FontFamily, float Size = 0, std::int32_t Style = 0,
               std::int32_t Encoding = 0);
  void SetFontSize(float Points) { fontSize = Points; }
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
  std::int32_t FindSource(const std::string& Filename) const;  // 0: not registered
  std::int32_t LoadSource(const std::string& Filename, std::string Bytes, std::string* PDFTitle = nullptr,
                          std::string* PDFSubject = nullptr, std::string* PDFAuthor = nullptr,
                          bool* PDFEncrypted = nullptr, bool* PDFa = nullptr);
  // Reads a new source (found 0) from `source` and registers it, or looks up source `found`;
  // fills GetInfo's outputs.
  std::int32_t RegisterSource(const std::string& Filename, std::int32_t found,
                              std::shared_ptr<const reader::ByteSource> source, bool fromBytes, std::string* PDFTitle,
                              std::string* PDFSubject, std::string* PDFAuthor, bool* PDFEncrypted, bool* PDFa);
  std::int32_t GetInfo(const std::string& Filename, std::string* PDFTitle = nullptr,
                       std::string* PDFSubject = nullptr, std::string* PDFAuthor = nullptr,
                       bool* PDFEncrypted = nullptr, bool* PDFa = nullptr);
  bool GetInfoPage(const std::string& Filename, std::int32_t PageNumber, float* Width = nullptr,
                   float* Height = nullptr, std::int16_t* Rotate = nullptr);
  void ImportPage(const std::string& Filename, std::int32_t PageNumber, float DestX, float DestY,
                  float xDim = 0, float YDim = 0);

  // --- links, notes, attachments, fields, scripts, layers (pdf/interactive/quire_links.cpp,
  // quire_annotations.cpp, quire_fields.cpp, quire_scripts.cpp, quire_layers.cpp)
  void LinkTo(const std::string& Destination, std::int16_t BorderWidth = 0, std::int32_t OnMouseDown = 0,
              std::int32_t TypeOfLink = 0, float X = 0, float Y = 0, float Width = 0, float Height = 0,
              float Zoom = 0);
  void DefineRef(const std::string& RefName, std::int32_t TypeOfBookmark = 0, float X = 0, float Y = 0,
                 float Width = 0, float Height = 0, float Zoom = 0);
  void DrawNote(const std::string& Text, float X, float Y, float Width, float Height,
                std::int32_t TextAlign = 1, std::int32_t Border = 0, float DashOn = 1, float DashOff = 1,
                std::int32_t Flag = 0);
  void DrawPlaceHolder(std::string& Content, std::int32_t PlaceHolder, float X = 0, float Y = 0,
                       float Width = 0, float Height = 0, std::int32_t Flag = 4);
  bool AddAttach(const std::string& FilePath, std::string* Filename = nullptr,
                 const std::string& Description = "");
  void DrawField(const std::string& FieldName, std::int32_t FieldType, float X, float Y, float xDim,
                 float YDim, const std::string& Value, const QuireParam& Param = 0,
                 const std::string& Tooltip = "", std::int32_t Options = 0);
  void OnFieldEvent(std::int32_t OnEvent, const std::string& FieldName, const std::string& Action);
  void OnDocEvent(std::int32_t EventType, const std::string& Script, bool ResetScript = false);
  void BeginLayer(const std::string& Layer, bool StartState = true, bool ShowInList = true,
                  const std::string& Parent = "");
  void EndLayer();
  void BeginConditionalLayer(const std::string& Layers, std::int32_t Visibility = 0);
  void EndConditionalLayer();
  // Their building blocks.
  // True (and an error recorded under the method) when PDF/A mode forbids what the call
  // would write: scripts, embedded files, form fields, optional content.
  bool RefusedInPdfa(std::string_view method, std::string_view what);
  // Named places and links follow their pages when SwapPages exchanges two.
  void SwapLinkPages(std::int32_t first, std::int32_t second);
  // A layer ('L') or conditional section ('C') begun and ended in the content in use.
  void BeginMarkedSection(char kind, const std::string& mark);
  void EndMarkedSection(char kind, std::string_view method);
  std::int32_t WriteJavaScript(const std::string& script);
  // Completes and writes an annotation and lists it on the page or the form object being
  // recorded; with fileBytes, the file is embedded under the annotation (next object).
  void WriteAnnotation(std::string text, const std::string& contents, const std::string& title,
                       const std::string& appearance, const std::string& path,
                       const std::string* fileBytes, const std::string& fileName);
  // The view operands of a destination (0 FitB, 1 FitV, 2 FitH, 3 FitR, 4 XYZ) in page space.
  std::string ViewText(std::int32_t type, float x, float y, float width, float height, float zoom) const;
  std::string LayerOrder(const std::string& parentName);
  // Page end: writes the page's scripts and form fields (before the page's own objects) and
  // returns the entries they add to the page dictionary; pageObject is the page's number,
  // 0 for the next one after the widgets.
  std::string WritePageInteractive(std::int32_t pageObject);
  // Document end, after the outlines: writes destinations, layers, scripts and name trees and
  // returns the catalog's lines for them.
  std::string WriteDocumentInteractive();
  // Clears what belongs to the page being begun.
  void BeginPageInteractive();


  // --- images (pdf/images/quire_images.cpp)
  std::string AddImage(const std::string& Alias, const std::string& ImgSample, std::int16_t FrameNumber = 1,
                       const std::string& ColorMask = "");
  std::string AddImagePattern(const std::string& Alias, std::int32_t ImgWidth, std::int32_t ImgHeight,
                              const std::string& ImgSample, const std::string& ImgPalette,
                              const std::string& ColorMask = "");
  void DrawImage(const std::string& Filename, float DestX, float DestY, float ImgWidth = 0, float ImgHeight = 0,
                 std::int16_t FrameNumber = 1, const std::string& ColorMask = "");
  // Writes one image object (and its lookup table as the next object); returns its number.
  std::int32_t WriteImageObject(std::uint8_t objectKind, const std::string& samples, const std::string& palette,
                                std::int32_t pixelWidth, std::int32_t pixelHeight, std::uint8_t bitsPerComponent,
                                const std::string& resourceName, const std::string& colorSpace,
                                const std::string& filterName, const std::string& maskText,
                                const std::string& decodeText = {});
  void LoadJpeg(const std::string& sourceName, std::string& sourceBytes);
  void LoadPng(const std::string& sourceName, std::string& sourceBytes);
  void LoadTga(const std::string& sourceName, std::string& sourceBytes);
  void LoadBmp(const std::string& sourceName, const std::string& colorMask, std::string& sourceBytes);
  void LoadGif(const std::string& sourceName, std::string& sourceBytes, std::int16_t requestedFrame);
  void LoadWmf(const std::string& path, float x, float y, float width, float height);
  void LoadEps(const std::string& path, float x, float y, float width, float height);
  // Their building blocks.
  ImageEntry& NewImageEntry();
  images::KeyColor KeyColorOf(const std::string& colorMask) const;
  bool ReadImageSource(const std::string& sourceName, std::string& sourceBytes);
  void RegisterRasterImage(const std::string& sourceName, const images::DecodedImage& image,
                           std::uint8_t objectKind, std::uint8_t imageKind, std::uint8_t bits,
                           const std::string& filterName, std::int16_t frameNumber);
  void DrawPicture(bool wmf, const std::string& path, float x, float y, float width, float height);

  // --- barcodes (pdf/barcodes/quire_barcodes.cpp)
  float DrawBarCode(std::int32_t BarCodeType, std::string code, float X, float Y,
                    bool ShowCode = true, float ZoomFactor = 1, float Height = 0,
                    bool AddCheck = false);
  // The measures of one barcode in user units: module, text reserve, bar height, left edge.
  struct BarMeasures {
    float m = 0, r = 0, h = 0, x0 = 0;
  };
  // Limits the zoom in place and derives the measures from a base width and a default bar
  // height in points and the modules before the first bar.
  BarMeasures BarCodeMeasures(float X, bool ShowCode, float& zoom, float Height, float baseWidth,
                              float defaultHeight, float leftModules) const;
  void BarRect(float x, float y, float w, float h);
  void BarCodeText(float x, float y, const std::string& text, std::int32_t align, float zoom);
  float DrawEan(const std::string& code, float X, float Y, bool ShowCode, float& zoom, float Height,
                bool ean8);
  float DrawEan13(const std::string& code, float X, float Y, bool ShowCode, float& zoom, float Height);
  float DrawEan8(const std::string& code, float X, float Y, bool ShowCode, float& zoom, float Height);
  float DrawCode39(const std::string& code, float X, float Y, bool ShowCode, float& zoom, float Height,
                   bool AddCheck);
  float DrawCode128(const std::string& code, float X, float Y, bool ShowCode, float& zoom, float Height);
  float DrawInterleaved2of5(const std::string& code, float X, float Y, bool ShowCode, float& zoom,
                            float Height, bool AddCheck);
  float DrawPostnet(const std::string& code, float X, float Y, bool ShowCode, float& zoom);

  // ==== Errors and the clock (quire.cpp)
  // Records an error: number, "Quire." + method as its source, the description and the detail.
  void CaptureError(std::string_view method, ErrorNumber number, std::string description,
                    std::string_view detail = {});
  QuireLocalTime Now() const;  // the clock of SetQuireClock, else the system's
  double Random();
  std::int32_t errNumber = 0;
  std::string errSource, errDescription;
  std::mt19937_64 random;

  // ==== Output file (output_file.cpp): the only code that opens, finishes or removes it.
  // Creates the working file for a target ("" = a fresh file in the temporary folder); on
  // success outputFile, outputPath and workingPath are set, else the error is recorded
  // under BeginDoc and false returned.
  bool OpenOutput(const std::string& target, double random01);
  void WriteRaw(std::string_view bytes);
  // Writes the final header over the first bytes (when the version was raised), then
  // flushes, closes and renames the working file over the target. False (error recorded
  // under EndDoc, working file removed) when any step fails.
  bool FinishOutput(std::string_view header);
  // Closes an open output; an unfinished document is removed, never renamed.
  void CloseOutput(bool finished);

  // ==== Objects, numbers and texts of the output (quire_output.cpp)
  void WriteLine(std::string_view text);
  std::int32_t NewObject(std::int32_t number = 0);
  void WriteEndObj() { WriteLine("endobj"); }
  std::string XrefEntry(std::int32_t number) const;
  void RequireVersion(std::int32_t n) {
    if (versionIncrement < n) versionIncrement = n;
  }
  // Writes the rest of a stream object's dictionary, the stream and "endstream", applying
  // the filters of the stream's kind (0: the current object).
  void WriteStream(std::string data, std::int32_t objectNumber, std::string_view filterText,
                   std::int32_t length1, codecs::StreamKind kind);
  std::string NumberText(float x) const;
  std::string UnitText(float x) const;
  std::string ByteUnitText(std::uint8_t b) const;
  float RoundToPrecision(float x) const;
  std::string StringLiteral(std::string_view text) const;

  // ==== Encryption (quire_filters.cpp)
  // The RC4 key of an object (0: the current object, whose number is stored back).
  std::string ObjectKey(std::int32_t& objectNumber) const;
  // The bytes encrypted under the key of the object (0: the current one) when the document is
  // encrypted, else unchanged. Streams copied from elsewhere go through this too.
  std::string EncryptForObject(std::string_view bytes, std::int32_t objectNumber = 0) const;
  // Writes the encryption dictionary as an object of its own; returns its number.
  std::int32_t WriteEncryptionDictionary();
  // A text string for readers to show (document information, outline titles): the code page
  // 1252 text in PDFDocEncoding when that holds every character, else in UTF-16BE with its
  // byte-order mark; written through StringLiteral.
  std::string TextString(std::string_view text) const;

  // ==== Content (quire_content.cpp)
  void AppendContent(std::string_view text);
  void AppendContent(std::initializer_list<std::string_view> parts);  // one line of pieces
  ContentBuffer* ContentInUse();
  // The content collected so far for the buffer in use (page, form object or tiling).
  const std::string& PendingContent() const;
  // Closes the marked sections and local spaces left open in one content, so that its BDC
  // and EMC, q and Q balance; an open marked section is recorded as an error of `method`.
  void CloseSpaces(ContentBuffer& buffer, std::string_view method);

  // ==== Colours and graphic state (quire_graphics.cpp)
  // Colour strings (#rrggbb, %gray, @c;m;y;k, @r;g;b, names, pattern|alternate).
  bool ParseColor(std::string& colour, std::string& alternate) const;
  // A parsed colour of a device space (#rgb, %gray, @cmyk), not a pattern name.
  static bool IsDeviceColour(std::string_view colour) {
    return !colour.empty() && (colour[0] == '#' || colour[0] == '@' || colour[0] == '%');
  }
  // ParseColor for the colour setters: false, with the error recorded, for a text that is no
  // colour, or a pattern name that no tiling pattern or gradient defined so far has.
  bool DrawingColour(std::string_view method, std::string& colour, std::string& alternate);
  std::string HexColorText(std::string_view text, bool* ok) const;
  void FillColorOp(const std::string& colour, std::string& alternate);
  void StrokeColorOp(const std::string& colour, const std::string& alternate);
  void ColorOp(const std::string& colour, const std::string& alternate, bool stroke);
  void PushGraphicState();
  void PopGraphicState();
  void SetLastRect(float x1, float y1, float x2, float y2) { lastRect = {x1, y1, x2, y2}; }
  void WriteOpacity(std::string_view method, std::int32_t value, bool fill, bool line);
  void WritePageState();

  // ==== Paths (quire_paths.cpp)
  void PaintPath(std::int32_t options);
  // While a shape appends its segments they continue a path left open; any other content
  // line first ends that path with "n", since nothing but path segments and a painting
  // operator may follow an unpainted path (a later fill would otherwise paint it too).
  struct PathScope {
    explicit PathScope(QuireImpl& q) : quire(q) { ++quire.pathDepth; }
    ~PathScope() { --quire.pathDepth; }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
    QuireImpl& quire;
  };

  // ==== Pages (quire_pages.cpp, quire_objects.cpp)
  void DrawPageObjects(bool atEnd);
  void FinishReopenedPage();

  // ==== Document end (quire_document.cpp, quire_settings.cpp; pdf/interactive/quire_outlines.cpp)
  std::string WriteXmpMetadata() const;
  std::string ViewerPreferenceLines();
  void WriteMissingObjects();
  std::string PageLabelsText() const;
  std::int32_t WriteOutlines();
  std::string ResourceText() const;

  // ==== Source documents and page import (pdf/import/quire_sources.cpp, quire_import.cpp)
  void RecordReaderErrors(const reader::SourceReader& r, std::string_view method,
                          const std::string& fileName);
  bool FirstImport(SourceDocument& d, std::int32_t s, std::int32_t PageNumber);
  // Reads every object the text refers to (directly or through copies) that is not copied
  // yet into `copies`, and points the text's references at the copies; WriteCopies writes
  // them. Strings are encrypted (when the document is) with the key of the owner object.
  // False when an object the source lists does not read or parse: nothing is written then,
  // and the caller takes back the marks and numbers (`copies.marked`).
  bool CopyObjects(reader::SourceReader& r, SourceDocument& d, std::string& text, std::int32_t owner,
                   ImportCopies& copies);
  void WriteCopies(const ImportCopies& copies);
  std::string RenumberReferences(SourceDocument& d, std::string_view text,
                                 std::deque<std::int32_t>& pending, std::int32_t owner);
  // The marks of imported pages and copied objects belong to one document.
  void ClearImportMarks();

  // ==== Fonts and text (pdf/text/quire_fonts.cpp, quire_text.cpp, quire_textlines.cpp)
  std::int32_t WriteFontObject(const std::string& name, const std::string& fontFile = {},
                               std::int32_t fontLength = 0, const std::string& descriptor = {});
  float TextWidthIn(std::string_view text, std::int32_t fontIndex, float size) const;
  void OutTextLine(float X, float Y, float width, const std::string& text, float indentation,
                   std::int32_t flags, bool newLine);
};

// Replaces the clock behind creation dates and random seeds (empty: the system clock).
void SetQuireClock(QuireClock clock);

// The way from a Quire to its state, for the writer's own parts and the tests.
struct Access {
  static QuireImpl& Of(Quire& q) { return *q.impl; }
  static const QuireImpl& Of(const Quire& q) { return *q.impl; }
};

}  // namespace pdf::internal
