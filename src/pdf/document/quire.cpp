// State, reset, construction and tear-down, errors and queries of the PDF writer.
#include <chrono>
#include <ctime>
#include <filesystem>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace {

QuireClock& ClockSlot() {
  static QuireClock clock;
  return clock;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long SecondsOf(const std::tm& t) {
  return DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                       static_cast<unsigned>(t.tm_mday)) * 86400LL +
         t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

QuireLocalTime SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  QuireLocalTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.utcOffsetMinutes = static_cast<int>((SecondsOf(local) - SecondsOf(utc)) / 60);
  return t;
}

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

void SetQuireClock(QuireClock clock) { ClockSlot() = std::move(clock); }

QuireLocalTime QuireImpl::Now() const {
  const QuireClock& clock = ClockSlot();
  return clock ? clock() : SystemNow();
}

double QuireImpl::Random() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

QuireImpl::QuireImpl() {
  // Seeded from the clock and the system's entropy, so instances made in the same instant
  // still draw different prefixes and identifiers.
  std::random_device device;
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                     device(), device(),
                     static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this))};
  random.seed(seed);
  Abort();
}

QuireImpl::~QuireImpl() { CloseOutput(false); }

void QuireImpl::CaptureError(std::string_view method, ErrorNumber number, std::string description,
                             std::string_view detail) {
  errNumber = NumberOf(number);
  errSource = "Quire." + std::string(method);
  if (!detail.empty()) description += " - " + std::string(detail);
  errDescription = std::move(description);
}

std::int64_t QuireImpl::FileSize() const { return outputFile != nullptr ? bytesWritten : finalFileSize; }

void QuireImpl::Abort() {
  CloseOutput(false);
  xrefOffsets.assign(1, 0);
  pageDictionaries.clear();
  pageDictionaryIndex.clear();
  outputPath.clear();
  outputFailed = false;
  documentFinished = false;
  documentBegun = false;
  bytesWritten = 0;
  finalFileSize = 0;
  memoryFactor = 1;
  versionIncrement = 0;
  docTitle = "(senza titolo)";
  viewerPreferences = 8192;
  docSubject.clear();
  docKeywords.clear();

  // Creation date with the machine's real offset from UTC: D:YYYYMMDDHHmmSS+HH'mm'
  creationTime = Now();
  const QuireLocalTime& t = creationTime;
  const int offset = t.utcOffsetMinutes;
  const int absOffset = offset < 0 ? -offset : offset;
  creationDate = "D:" + std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) +
                 TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second) +
                 (offset < 0 ? "-" : "+") + TwoDigits(absOffset / 60) + "'" +
                 TwoDigits(absOffset % 60) + "'";

  docAuthor.clear();
  docCreator = "movara";
  docProducer = "Quire Library " + Version();
  SetScale(0);
  SetPaperSize(0);
  docPageView = 0;
  pageView = 0;
  marginLeft = marginRight = marginTop = marginBottom = 0;
  clipPage = false;

  // The identifier is drawn at random, so two documents made in the same second differ.
  fileId.clear();
  for (int i = 0; i < 16; ++i) fileId.push_back(static_cast<char>(random() & 0xFF));

  precision = 3;
  pdfaMode = false;
  uncoloredTilingOpen = tilingOpen = formObjectOpen = pageOpen = reopenedPage = false;
  pageAnnots.clear();
  pageLabels.clear();
  textColor = "#0 0 0";
  fillColor = "#1 1 1";
  lineColor = "#0 0 0";
  fillNone = textNone = lineNone = false;
  fillColorSet = lineColorSet = false;
  currentX = currentY = 0;
  fontRecords.clear();
  fontFamily.clear();
  fontSize = 0;
  fontCharset = 0;
  currentFont = 0;  // the current font belongs to the document it was chosen in
  fontResourceName.clear();
  fontResources.clear();
  charSpacing = wordSpacing = 0;
  horizontalScaling = 100;
  lineSpacing = 1;
  errNumber = 0;
  extGStateResources.clear();
  alphaDefined.fill(false);
  alphaFillDefined.fill(false);
  alphaLineDefined.fill(false);
  blendDefined.fill(false);
  tilingAlias.clear();
  tilingHeader.clear();
  patternResources.clear();
  xobjectResources.clear();
  patternAliases.clear();
  drawnObjectNames.clear();
  lastObjectNumber = 0;
  pageCount = 0;
  stateStack.clear();
  currentPage = 0;
  pageRecords.clear();
  pageRecords.resize(1);
  pageOrder.assign(1, 0);
  pageContent.Reset();

  // Resource prefix: "A", 1 to 6 hexadecimal digits, "+".
  {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto n = static_cast<std::uint32_t>(Random() * 16777215.0 + 0.5);
    std::string hex;
    do {
      hex.insert(hex.begin(), kDigits[n & 15]);
      n >>= 4;
    } while (n != 0);
    resourcePrefix = "A" + hex + "+";
  }

  outlines.clear();
  AddBookmark(docTitle);
  boxBorder = 15;
  for (auto& s : eventScripts) s.clear();
  formObjects.clear();
  encryptionOn = false;
  imageCount = 0;
  images.clear();
  textFilter = imageFilter = embeddedFileFilter = codecs::FilterChoice{};
  ResetSources();
  ResetInteractive();
}

}  // namespace pdf::internal
