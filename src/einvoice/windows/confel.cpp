/*
 * Builds the electronic invoice import window and passes data between its controls and state_, the
 * ConfelState that the selecting, analysing, picking and importing functions work on. The
 * constructor lays out the controls and then wires their events; OnLoad starts a fresh state and
 * shows it. Push writes the state into the controls and Pull reads the numbered boxes back, so
 * typed text has to be pulled before work reads the state, and changed state has to be pushed
 * before the user sees it. Box texts are code page 1252 in the state and UTF-8 in the controls.
 * Printing does not use the state: it paints a picture of the window on a printer page or into a
 * PDF file.
 */
#include "einvoice/windows/confel.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <span>
#include <utility>

#include "einvoice/boxes.h"
#include "platform/codepage/codepage.h"
#include "platform/filedialog/filedialog.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"
#include "recordfiles/sharedareas.h"
#include "shell/registry.h"
#include "shell/windows/windowstyle.h"

namespace einvoice {
namespace {

using platform::Cp1252ToUtf8;
using platform::Rgb;
using platform::Utf8ToCp1252;

constexpr platform::Color kGreen = Rgb(0, 192, 0);
constexpr platform::Color kPanel = Rgb(224, 240, 255);
constexpr platform::Color kReadOnly = Rgb(240, 240, 240);
constexpr int kBoxHeight = 300;
// A box is 300 high, so this pitch leaves 45 between the rows. The frame heights are fixed numbers
// and do not follow a change here.
constexpr int kRowPitch = 345;
constexpr int kSmallButton = 300;

const platform::Font kLarge{"Tahoma", 12, true};

// A small search button beside a box, with its tooltip.
void PlaceSearchButton(platform::CommandButton& button, int left, int top, const std::string& toolTip) {
  // The button is a square of 300. Callers put the box 360 to the right of the button's left edge,
  // which leaves a gap of 60.
  button.Move(left, top, kSmallButton, kBoxHeight);
  button.SetPicture(platform::StandardPicture::Search);
  button.SetToolTipText(toolTip);
}

// The label and box places of a party frame: caption (none when empty), box, the box's left
// and width, the row, and the label's left and width.
struct PartyRow {
  // Must not be null: LayoutParties reads its first character to see whether there is a caption,
  // unlike the company and accounts tables, where nullptr stands for none.
  const char* caption;
  // The index of the box both in Tx and in state_.boxes.
  int box;
  int left, width;
  // Counted from 0 and multiplied by kRowPitch. Entries may share a row, as Cap and Citta' share
  // row 4; the second then gives its own label place.
  int row;
  // The default label ends at 120 + 1200 = 1320, where most of the boxes begin.
  int labelLeft = 120, labelWidth = 1200;
};
constexpr PartyRow kSellerRows[] = {
    {"Partita Iva", 1, 1320, 1500, 0},
    {"Codice Fiscale", 2, 1320, 2200, 1},
    {"Denominazione", 3, 1320, 3660, 2},
    {"Indirizzo", 4, 1320, 3660, 3},
    {"Cap", 5, 1320, 660, 4},
    {"Citta'", 6, 2460, 1860, 4, 2040, 420},
    {"Provincia", 7, 4380, 600, 5, 3540, 840},
    {"@mail", 8, 1320, 2700, 6},
    {"Regime Fiscale", 64, 1320, 600, 7},
    {"", 65, 1980, 3000, 7},
};
// The order here is the order on the screen and so the tab order; the box numbers do not follow it
// (16 comes second, 10 last).
constexpr PartyRow kBuyerRows[] = {
    {"Partita Iva", 9, 1320, 1500, 0},
    {"Codice Fiscale", 16, 1320, 2200, 1},
    {"Denominazione", 11, 1320, 3660, 2},
    {"Indirizzo", 12, 1320, 3660, 3},
    {"Cap", 13, 1320, 660, 4},
    {"Citta'", 14, 2460, 1860, 4, 2040, 420},
    {"Provincia", 15, 4380, 600, 5, 3540, 840},
    {"Codice destinatario", 10, 1680, 1500, 6, 120, 1560},
};

}  // namespace

// The handlers are set after Layout, so placing the controls cannot call them. No data is read
// here; that waits for OnLoad.
confel::confel() {
  SetCaption("Importa Fatture Elettroniche");
  SetClientSize(15960, 11205);
  SetBorderStyle(platform::BorderStyle::FixedSingle);
  SetMaxButton(false);
  SetStartPosition(platform::StartPosition::CenterScreen);
  SetFont({"Tahoma", 8.25});
  Layout();

  Tx.GotFocus = [this](int index) {
    // Brings what was typed in the box just left into the state before FocusBox looks at it.
    Pull();
    if (FocusBox(state_, index)) {
      // Just the focused box is written back. A change FocusBox made to another box would stay
      // unseen, and the next Pull would overwrite it with the control's text.
      Tx(index).SetText(Cp1252ToUtf8(state_.boxes[index]));
      Tx(index).SelectAll();
    }
    messaggi(index);
  };
  Command4.Click = [this] { Run([this] { SelectCompany(state_); }); };
  Command2.Click = [this] { Run([this] { AnalyseInvoice(state_); }); };
  Command1.Click = [this] { Run([this] { ImportInvoice(state_); }); };
  Command15.Click = [this] { Run([this] { PickPostingReason(state_); }); };
  Command17.Click = [this] { Run([this] { PickSaleType(state_); }); };
  Command18.Click = [this] { Run([this] { PickPurchaseType(state_); }); };
  // The button arrays count from 1, the Pick functions from 0: the button of row 1 passes row 0.
  // The two handlers below do the same.
  VatButton.Click = [this](int row) { Run([this, row] { PickVatCode(state_, row - 1); }); };
  SubAccountButton.Click = [this](int row) { Run([this, row] { PickSubAccount(state_, row - 1); }); };
  VentilationButton.Click = [this](int row) { Run([this, row] { PickVentilation(state_, row - 1); }); };
  Command3.Click = [this] { Run([this] { ShowImportedInvoices(state_); }); };
  Command16.Click = [this] { PrintWindow(); };
  Command19.Click = [this] { Unload(); };
}

// The form owns the label through labels_. Since the vector holds pointers, the returned reference
// stays valid when later labels make it grow.
platform::Label& confel::AddLabel(platform::Container* in, const std::string& caption, int left, int top, int width) {
  labels_.push_back(std::make_unique<platform::Label>(in));
  platform::Label& label = *labels_.back();
  label.SetCaption(caption);
  label.Move(left, top, width, 240);
  return label;
}

platform::TextBox& confel::PlaceBox(int index, platform::Container* in, int left, int top, int width) {
  platform::TextBox& box = Tx.Load(index, in);
  box.Move(left, top, width, kBoxHeight);
  // A limit of 0 means that none is set. SetBoxLimitsAndLocks later replaces the limit of some
  // boxes.
  if (const std::size_t limit = BoxMaxLength(index)) box.SetMaxLength(static_cast<int>(limit));
  return box;
}

// The window's layout, in the order the user reads it: the left panel from the title down,
// then the right panel. Controls are made in this order, which is also the tab order.
void confel::Layout() {
  LayoutTitle();
  LayoutCompanyFrame();
  LayoutFileButton();
  LayoutAccountsFrame();
  LayoutTools();
  LayoutParties();
  LayoutDocumentHead();
  LayoutLinesGrid();
  LayoutSummariesGrid();
  LayoutTotals();
  // Has to come last: it goes through all indexes of Tx, so the boxes must have been made by the
  // steps above.
  SetBoxLimitsAndLocks();
}

void confel::LayoutTitle() {
  // The caption is missing here because Push writes it from the state; the height leaves room for
  // a wrapped title.
  Label4.Move(120, 60, 5280, 1440);
  Label4.SetFont({"Arial", 15.75, true});
  Label4.SetWordWrap(true);
  Label4.SetForeColor(Rgb(0, 0, 128));
}

void confel::LayoutCompanyFrame() {
  FrameCompany.Move(120, 1560, 5280, 2160);
  FrameCompany.SetCaption("Azienda di contabilita'");
  Command4.Move(120, 240, 2160, 360);
  Command4.SetCaption("Seleziona Azienda");
  Command4.SetBackColor(kGreen);
  // Each label, then the box it names.
  const struct {
    // nullptr for a box without a label of its own: Text1 stands on the row of Text8, right after
    // it (960 + 480 + 60 = 1500).
    const char* caption;
    int labelLeft, labelTop, labelWidth;
    platform::TextBox* box;
    int left, top, width;
  } rows[] = {
      {"Esercizio", 2460, 300, 780, &Text3, 3240, 270, 660},
      {"Unita' ", 4080, 300, 540, &Text6, 4620, 270, 480},
      {"Archivio ", 120, 780, 840, &Text8, 960, 750, 480},
      {nullptr, 0, 0, 0, &Text1, 1500, 750, 3600},
      {"Partita Iva", 120, 1260, 1260, &Text2, 1500, 1230, 1800},
      {"Codice Fiscale", 120, 1740, 1260, &Text4, 1500, 1710, 2400},
  };
  for (const auto& r : rows) {
    if (r.caption) AddLabel(&FrameCompany, r.caption, r.labelLeft, r.labelTop, r.labelWidth);
    r.box->Move(r.left, r.top, r.width, kBoxHeight);
  }
}

void confel::LayoutFileButton() {
  Command2.Move(120, 3840, 2880, 420);
  Command2.SetCaption("Seleziona la Fattura Elettronica");
  Command2.SetFont({"Tahoma", 8.25, true});
  Command2.SetBackColor(kGreen);
  Text5.Move(3060, 3900, 2340, kBoxHeight);
}

void confel::LayoutAccountsFrame() {
  FrameAccounts.Move(120, 4380, 5280, 4200);
  FrameAccounts.SetCaption("Dati per la contabilita'");
  // The boxes in their rows; a row's label stands 30 twips below the row's top, at the left
  // unless given. The posting reason's label ends before its search button, which would
  // otherwise lie under it and miss clicks; the additional description's box is on a line
  // of its own under its label.
  constexpr int kLabelWidth = 1500;
  // The Causale label is 1680 - 360 - 120 - 60 = 1140 wide and ends at 1260; its search button
  // runs from 1320 to 1620 and the box starts at 1680.
  constexpr int kBoxLeft = 1680;
  const struct {
    const char* caption;  // none for a second box in the row
    int labelLeft, labelWidth;
    // -1 for an entry that is a label alone; its left and width are then not used.
    int box, left, top, width;
  } rows[] = {
      {"Documento", 120, kLabelWidth, kRegistrationKind, kBoxLeft, 300, 2400},
      {"Data Registr.", 120, kLabelWidth, kRegistrationDate, kBoxLeft, 780, 900},
      {"Causale", 120, kBoxLeft - 360 - 120 - 60, -1, 0, 1260, 0},
      {nullptr, 0, 0, kPostingReason, kBoxLeft, 1260, 540},
      {nullptr, 0, 0, kPostingReasonText, kBoxLeft + 600, 1260, 2880},
      {"Descrizione aggiuntiva", 120, 3000, -1, 0, 1740, 0},
      {nullptr, 0, 0, kExtraDescription, 120, 2040, 5040},
      {"N.Doc.", 120, kLabelWidth, kRegisterNumber, kBoxLeft, 2520, 1080},
      {"N.agg.", 3000, 660, kAdditionalNumber, 3660, 2520, 600},
      {"Cod.Cli. Forn.", 120, kLabelWidth, kPartyAccount, kBoxLeft, 3000, 900},
      {"Denominazione", 120, kLabelWidth, kPartyAccountName, kBoxLeft, 3480, 3480},
  };
  for (const auto& r : rows) {
    if (r.caption) AddLabel(&FrameAccounts, r.caption, r.labelLeft, r.top + 30, r.labelWidth);
    // The button belongs to the entry of the box, not to that of the label, so it is placed once
    // and at the box's top.
    if (r.box == kPostingReason) PlaceSearchButton(Command15, kBoxLeft - 360, r.top, "Causale contabile");
    if (r.box >= 0) PlaceBox(r.box, &FrameAccounts, r.left, r.top, r.width);
  }
}

void confel::LayoutTools() {
  const struct {
    platform::CommandButton* button;
    platform::StandardPicture picture;
    const char* tip;
  } tools[] = {
      {&Command1, platform::StandardPicture::Save, "Importa in Contabilita'"},
      {&Command3, platform::StandardPicture::Search, "Visualizza elenco fatture importate"},
      {&Command16, platform::StandardPicture::Print, "Stampa il documento"},
      {&Command19, platform::StandardPicture::Exit, "Esci"},
  };
  int x = 360;
  for (const auto& t : tools) {
    t.button->Move(x, 8880, 600, 600);
    t.button->SetPicture(t.picture);
    t.button->SetToolTipText(t.tip);
    x += 1260;
  }
  AddLabel(this, "Importa", 360, 9540, 900);
}

// The two parties side by side at the top of the right panel.
void confel::LayoutParties() {
  FrameSeller.Move(5520, 60, 5160, 3120);
  FrameSeller.SetCaption("Cedente Prestatore - Mittente");
  FrameBuyer.Move(10740, 60, 5100, 3120);
  FrameBuyer.SetCaption("Cessionario Committente -  Destinatario");
  const auto placeParty = [this](platform::Frame& frame, std::span<const PartyRow> rows) {
    for (const PartyRow& r : rows) {
      // Row 7, the lowest in use, gives 240 + 7 * 345 = 2655, so its box ends at 2955, inside the
      // frame's height of 3120.
      const int top = 240 + r.row * kRowPitch;
      if (*r.caption) AddLabel(&frame, r.caption, r.labelLeft, top + 30, r.labelWidth);
      PlaceBox(r.box, &frame, r.left, top, r.width);
    }
  };
  placeParty(FrameSeller, kSellerRows);
  placeParty(FrameBuyer, kBuyerRows);
}

// The document frame's header row and its operation-type row.
void confel::LayoutDocumentHead() {
  FrameDocument.Move(5520, 3240, 10320, 7560);
  FrameDocument.SetCaption("Documento");
  const struct {
    const char* caption;
    int box, left, width;
  } heads[] = {
      {"Tipo Documento", kDocumentType, 120, 600}, {"", kDocumentTypeText, 780, 2640},
      {"Data", kDocumentDate, 3540, 1140},        {"Numero", kDocumentNumber, 4800, 1620},
      {"Ritenuta Irpef", kWithholding, 6540, 1380}, {"Cassa Prev.", kPensionFund, 8040, 1380},
  };
  for (const auto& h : heads) {
    if (*h.caption) AddLabel(&FrameDocument, h.caption, h.left, 240, 1500);
    PlaceBox(h.box, &FrameDocument, h.left, 480, h.width);
  }
  const struct {
    const char* caption;
    int left, labelWidth;
    platform::CommandButton* button;
    const char* tip;
    // The code box and the box for its description, placed 360 and 840 to the right of the search
    // button.
    int code, text;
  } types[] = {
      {"Operaz.Vendita ", 120, 1500, &Command17, "Tipologia operazione di vendita", kSaleType, kSaleTypeText},
      {"Operaz.Acquisti", 4440, 1500, &Command18, "Tipologia operazione di acquisto", kPurchaseType,
       kPurchaseTypeText},
  };
  for (const auto& t : types) {
    AddLabel(&FrameDocument, t.caption, t.left, 900, t.labelWidth);
    PlaceSearchButton(*t.button, t.left, 1140, t.tip);
    PlaceBox(t.code, &FrameDocument, t.left + 360, 1140, 420);
    PlaceBox(t.text, &FrameDocument, t.left + 840, 1140, 3300);
  }
  AddLabel(&FrameDocument, "Filiale", 8760, 900, 900);
  PlaceBox(kBranch, &FrameDocument, 8760, 1140, 600);
}

void confel::LayoutLinesGrid() {
  FrameLines.Move(120, 1560, 10080, 2400);
  FrameLines.SetCaption("Righe di Dettaglio");
  Text7.Move(120, 240, 9840, kBoxHeight);
  // The column titles are one text, spaced with blanks to stand over the columns. The number of
  // blanks suits the form's font and the box places below, so a change to either needs a new
  // count.
  Text7.SetText("N. Linea  Descrizione" + std::string(118, ' ') + "Prezzo Totale  Aliquota Iva  Natura");
  Text7.SetSelStart(0);
  for (int i = 0; i < kGridRows; ++i) {
    const LineRowBoxes& r = kLineRows[static_cast<std::size_t>(i)];
    // The frame is 2400 high and takes five rows: the fifth ends at 600 + 4 * 345 + 300 = 2280, a
    // sixth would end at 2625.
    const int top = 600 + i * kRowPitch;
    AddLabel(&FrameLines, std::to_string(i + 1), 240, top + 30, 300);
    PlaceBox(r.description, &FrameLines, 600, top, 5640);
    PlaceBox(r.totalPrice, &FrameLines, 6360, top, 1320);
    PlaceBox(r.rate, &FrameLines, 7800, top, 1020);
    PlaceBox(r.nature, &FrameLines, 8940, top, 900);
  }
}

void confel::LayoutSummariesGrid() {
  FrameSummaries.Move(120, 4020, 10080, 2520);
  FrameSummaries.SetCaption("Dati di Riepilogo");
  Text9.Move(120, 240, 9840, kBoxHeight);
  Text9.SetText(
      "N. Codice Iva        Natura          Imponibile              Imposta    S/conto cont.   Ventilaz.           "
      "Descrizione");
  Text9.SetSelStart(0);
  for (int i = 0; i < kGridRows; ++i) {
    const SummaryRowBoxes& r = kSummaryRows[static_cast<std::size_t>(i)];
    const int top = 600 + i * kRowPitch;
    // The row as the user counts it. It is also the index of the three search buttons, from which
    // their handlers subtract 1.
    const int n = i + 1;
    AddLabel(&FrameSummaries, std::to_string(n), 120, top + 30, 240);
    PlaceSearchButton(VatButton.Load(n), 360, top, "Codice Iva");
    PlaceBox(r.vatCode, &FrameSummaries, 720, top, 600);
    PlaceBox(r.nature, &FrameSummaries, 1380, top, 660);
    PlaceBox(r.taxable, &FrameSummaries, 2100, top, 1380);
    PlaceBox(r.tax, &FrameSummaries, 3540, top, 1260);
    PlaceSearchButton(SubAccountButton.Load(n), 4860, top, "Sottoconto di contropartita");
    PlaceBox(r.subAccount, &FrameSummaries, 5220, top, 720);
    PlaceSearchButton(VentilationButton.Load(n), 6000, top, "Ventilazione corrispettivi");
    PlaceBox(r.ventilation, &FrameSummaries, 6360, top, 420);
    PlaceBox(r.description, &FrameSummaries, 6840, top, 3120);
  }
}

// The two totals in the large font, under the grids.
void confel::LayoutTotals() {
  const struct {
    const char* caption;
    int labelLeft, labelWidth, box, boxLeft;
  } totals[] = {
      {"Totale fattura", 1200, 1800, kInvoiceTotal, 3000},
      {"Totale documento", 5400, 2160, kDocumentTotal, 7560},
  };
  for (const auto& t : totals) {
    AddLabel(&FrameDocument, t.caption, t.labelLeft, 6780, t.labelWidth).SetFont(kLarge);
    PlaceBox(t.box, &FrameDocument, t.boxLeft, 6660, 1800).SetFont(kLarge);
    // PlaceBox gives the height of a normal box, 300, which is too low for the large font.
    Tx(t.box).Resize(1800, 480);
  }
}

void confel::SetBoxLimitsAndLocks() {
  for (int i = 0; i < kBoxCount; ++i) Tx(i).SetAlignment(platform::Alignment::Left);
  // Boxes the user completes hold no more than their field in the register.
  for (auto [box, width] : {std::pair{+kPostingReason, 3}, {+kRegisterNumber, 6}, {+kSaleType, 2},
                            {+kPurchaseType, 2}, {+kBranch, 3}}) {
    // Runs after PlaceBox, so these widths replace the limits from BoxMaxLength.
    Tx(box).SetMaxLength(width);
  }
  for (const SummaryRowBoxes& r : kSummaryRows) {
    Tx(r.subAccount).SetMaxLength(4);
    Tx(r.ventilation).SetMaxLength(1);
  }
  // Boxes that hold the window's state show it; only the work changes them.
  for (platform::TextBox* b : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9}) {
    // Text7 and Text9 are the headings of the two grids; Push leaves them out, so they keep the
    // text from the layout.
    b->SetLocked(true);
    b->SetBackColor(kReadOnly);
    b->SetTabStop(false);
  }
  for (platform::Frame* f : {&FrameCompany, &FrameAccounts}) f->SetBackColor(kPanel);
}

void confel::OnLoad() {
  // Replaces the whole state, so nothing from an earlier load of the window remains.
  state_ = ConfelState{};
  const std::string status = OpenConfel(state_);
  Push();
  Messaggio(status);
}

// Shows the outcome of work on the status bar; messaggi, one letter apart, shows the help text of
// a box in the same place.
void confel::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

void confel::messaggi(int index) { shell::style::ShowHelp(StatusBar1, BoxHelpText(index)); }

// Reads back just the numbered boxes. Text1 to Text8 are locked, so their values go one way, from
// the state to the window.
void confel::Pull() {
  for (int i = 0; i < kBoxCount; ++i) state_.boxes[i] = Utf8ToCp1252(Tx(i).Text());
}

// Overwrites all the numbered boxes; text typed since the last Pull is lost.
void confel::Push() {
  // Each box shows the start of its text.
  for (int i = 0; i < kBoxCount; ++i) {
    Tx(i).SetText(Cp1252ToUtf8(state_.boxes[i]));
    Tx(i).SetSelStart(0);
  }
  Text1.SetText(Cp1252ToUtf8(state_.Text1));
  Text2.SetText(Cp1252ToUtf8(state_.Text2));
  Text3.SetText(Cp1252ToUtf8(state_.Text3));
  Text4.SetText(Cp1252ToUtf8(state_.Text4));
  Text5.SetText(Cp1252ToUtf8(state_.Text5));
  Text6.SetText(Cp1252ToUtf8(state_.Text6));
  Text8.SetText(Cp1252ToUtf8(state_.Text8));
  Label4.SetCaption(Cp1252ToUtf8(WindowTitle(state_)));
}

namespace {

// Paints `image` on one page of `device`, as large as the page allows, keeping its shape.
bool PaintImage(QPagedPaintDevice& device, const QPixmap& image) {
  QPainter painter;
  // Fails when the device cannot be opened for painting; nothing is painted then.
  if (!painter.begin(&device)) return false;
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  painter.setWindow(image.rect());
  painter.drawPixmap(0, 0, image);
  // Ended here and not by the destructor, because the result counts and because ending the painter
  // completes the print job or the PDF data.
  return painter.end();
}

}  // namespace

void confel::PrintWindow() {
  platform::PrinterChoice proposed;
  // The window is wider than it is tall (15960 by 11205), so a landscape page shows it larger.
  proposed.landscape = true;
  const std::optional<platform::PrinterChoice> choice = platform::FileDialogs().ChoosePrinter(proposed);
  if (!choice) return;  // Cancel: nothing is printed

  // Taken after the dialog has closed. grab renders the widget itself, so other windows lying over
  // it do not appear in the picture.
  const QPixmap image = window()->grab();
  bool ok = false;
  std::string where;
  if (choice->outputFile.empty()) {
    where = "sulla stampante " + choice->printerName;
    QPrinter printer(QPrinter::HighResolution);
    // Without a name QPrinter stays on the default printer.
    if (!choice->printerName.empty()) printer.setPrinterName(QString::fromStdString(choice->printerName));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setCopyCount(choice->copies);
    ok = PaintImage(printer, image);
  } else {
    // A PDF file: the page is made in memory and written through the safe output file, so
    // it replaces an earlier file only when it is complete.
    const std::filesystem::path target(choice->outputFile);
    where = "nel file " + target.string();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      // The inner block destroys the writer before the buffer is read, so nothing can still write
      // to it.
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageOrientation(QPageLayout::Landscape);
      writer.setResolution(300);
      ok = PaintImage(writer, image);
    }
    // When painting failed the target is not opened at all, so an earlier file stays as it was.
    if (ok) {
      platform::OutputFile out = platform::OutputFile::ForHostPath(target);
      const QByteArray& bytes = buffer.data();
      // Each step runs only if the one before succeeded: opening, writing, then Commit, which puts
      // the file in place. A failure in any of them leads to the message below.
      ok = out && out.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) &&
           out.Commit();
    }
  }
  if (!ok) platform::MsgBox("Stampa non riuscita " + where, platform::kIconExclamation, "");
}

void ShowConfel() { platform::FormInstance<confel>().Show(platform::ShowMode::Modal); }

// Ties the name "confel" to ShowConfel, so it must run before the shell is asked to open the
// window by that name.
void RegisterEinvoiceWindows() { shell::RegisterWindowOpener("confel", ShowConfel); }

}  // namespace einvoice
