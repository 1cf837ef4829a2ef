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
  QuireState fresh;
  // What outlives a document on the same instance: the settings a caller gives once for
  // several documents (the document's page transition, the text-box style but for its line
  // spacing and border, the text tags, the colours' alternates, the line width and whether one
  // was set), the tables left open, the last rectangle drawn and the number of the last
  // object written; and the count of the shapes that are appending a path right now.
  fresh.docTransition = std::move(docTransition);
  fresh.docTransitionTime = docTransitionTime;
  fresh.pageTransition = std::move(pageTransition);
  fresh.pageTransitionTime = pageTransitionTime;
  fresh.boxIndentation = boxIndentation;
  fresh.boxPaddingLeft = boxPaddingLeft;
  fresh.boxPaddingTop = boxPaddingTop;
  fresh.boxPaddingRight = boxPaddingRight;
  fresh.boxPaddingBottom = boxPaddingBottom;
  fresh.boxRay = boxRay;
  fresh.textTags = std::move(textTags);
  fresh.fontStyle = fontStyle;
  fresh.fillAlternate = std::move(fillAlternate);
  fresh.lineAlternate = std::move(lineAlternate);
  fresh.textAlternate = std::move(textAlternate);
  fresh.lineWidth = lineWidth;
  fresh.lineWidthSet = lineWidthSet;
  fresh.tables = std::move(tables);
  fresh.lastRect = lastRect;
  fresh.currentObjectNumber = currentObjectNumber;
  fresh.pathDepth = pathDepth;
  static_cast<QuireState&>(*this) = std::move(fresh);
  imageState = FreshImageState();
  interactive = FreshInteractiveState();
  sourceState = FreshSourceState();
  // The last error's source and description stay until the next error.
  errNumber = 0;

  // Creation date with the machine's real offset from UTC: D:YYYYMMDDHHmmSS+HH'mm'
  creationTime = Now();
  const QuireLocalTime& t = creationTime;
  const int offset = t.utcOffsetMinutes;
  const int absOffset = offset < 0 ? -offset : offset;
  creationDate = "D:" + std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) +
                 TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second) +
                 (offset < 0 ? "-" : "+") + TwoDigits(absOffset / 60) + "'" +
                 TwoDigits(absOffset % 60) + "'";

  // The identifier is drawn at random, so two documents made in the same second differ.
  for (int i = 0; i < 16; ++i) fileId.push_back(static_cast<char>(random() & 0xFF));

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

  // Outline entry 1, the root, named after the title.
  AddBookmark(docTitle);
}

}  // namespace pdf::internal
