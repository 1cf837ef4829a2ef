// The registration record and the register scan.
#include "einvoice/import_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "einvoice/accounts.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"

namespace einvoice {
namespace {

using recordfiles::CutField;
using recordfiles::FitField;
using recordfiles::IsLiveRecord;
using recordfiles::TrimBoth;

std::string TextField(std::string_view text, int width) { return FitField(text, width); }

std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
  return buffer;
}

}  // namespace

std::string PlainNumber(double value) {
  if (!std::isfinite(value) || value == 0.0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  // buffer: d.dddddddddddddde[+-]xx
  std::string digits(1, buffer[0]);
  digits.append(buffer + 2, 14);
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int point = exponent + 1;  // digits before the decimal point
  const int count = static_cast<int>(digits.size());
  std::string out;
  if (point <= 0) {
    out = "." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= count) {
    out = digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else {
    out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return value < 0 ? "-" + out : out;
}

std::string NumberField(std::string_view text, int width, bool* fits) {
  const std::string plain = PlainNumber(recordfiles::TextToNumber(text));
  if (fits) *fits = plain.size() <= static_cast<std::size_t>(width);
  return FitField(plain, width);
}

ImportDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ImportDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool IsBoxDate(std::string_view t) {
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

std::string BuildInvoiceImportRecord(const InvoiceBoxes& b, const RecordInputs& in) {
  const bool sale = in.direction == 0;
  std::string r = "$";
  r += NumberField(b[kPostingReason], 3);
  r += TextField(b[kExtraDescription], 45);
  r += TextField(b[kRegistrationDate], 6);
  const std::string& date = b[kDocumentDate];
  r += FitField(std::string(CutField(date, 1, 2)) + std::string(CutField(date, 4, 2)) + std::string(CutField(date, 9, 2)), 6);
  r += NumberField(b[kRegisterNumber], 6);
  r += TextField(b[kAdditionalNumber], 3);
  r += TextField(b[kDocumentNumber], 14);
  r += TextField(b[kBranch], 3);
  r += NumberField(b[kPartyAccount], 4);
  r += NumberField(b[kDocumentTotal], 12);
  for (const SummaryRowBoxes& row : kSummaryRows) {
    r += NumberField(b[row.vatCode], 3);
    r += NumberField(b[row.ventilation], 1);
    r += NumberField(b[row.taxable], 12);
    r += NumberField(b[row.tax], 12);
    r += NumberField(b[row.subAccount], 4);
  }
  r += sale ? "0" : "1";
  r += TextField(in.fileName, kFileNameWidth);
  r += TwoDigits(in.importDate.month) + "-" + TwoDigits(in.importDate.day) + "-" +
       FitField(std::to_string(in.importDate.year), 4);
  r += "0";
  r += NumberField(b[kSaleType], 2);
  r += NumberField(b[kPurchaseType], 2);
  r += TextField(b[sale ? kBuyerVat : kSellerVat], 11);
  r += TextField(b[sale ? kBuyerTaxCode : kSellerTaxCode], 16);
  r += TextField(b[sale ? kBuyerName : kSellerName], 34);
  r += TextField(b[sale ? kBuyerAddress : kSellerAddress], 26);
  r += TextField(b[sale ? kBuyerPostcode : kSellerPostcode], 5);
  r += TextField(b[sale ? kBuyerTown : kSellerTown], 24);
  r += TextField(b[sale ? kBuyerProvince : kSellerProvince], 2);
  r += "0000";
  r += "00000";
  r.resize(kImportRecordLength, '\0');
  return r;
}

namespace {

// A field of the record: 1-based position and width.
struct Span {
  int position, width;
};
constexpr Span kFileKey{265, kFileNameWidth};
constexpr Span kDocumentDateSpan{56, 6};
constexpr Span kInvoiceNumber{71, 14};
constexpr Span kDirection{264, 1};
constexpr Span kRegisterNumberSpan{62, 6};
constexpr Span kCounterpartyVat{305, 11};

// What else the record keeps of the invoice, to tell apart two invoices whose identifying
// texts were cut alike: the document total, the taxable and tax amounts of the five summary
// rows, the direction and the counterparty's VAT number, tax code and name. The VAT codes,
// accounts, flags, dates and descriptions the user completes are left out, so that a copy
// completed otherwise is still found; the N.Doc. is weighed apart (MatchOf).
constexpr Span kCorroborating[] = {{92, 12},  {108, 24}, {140, 24}, {172, 24},
                                   {204, 24}, {236, 24}, {264, 1},  {305, 61}};

std::string_view FieldOf(std::string_view record, Span span) { return CutField(record, span.position, span.width); }

// The seller as the record stores it: the counterparty of a purchase, the company itself
// for a sale (every sale in a company's register was issued by that company); fitted to
// the 11 characters of the field either way.
std::string StoredSeller(std::string_view record, std::string_view companyVat) {
  if (FieldOf(record, kDirection) == "1") return std::string(FieldOf(record, kCounterpartyVat));
  return FitField(TrimBoth(companyVat), kCounterpartyVat.width);
}

}  // namespace

std::string RegisterNumberOf(std::string_view number) {
  // The one run of digits of the whole number; none, or a second one, leaves it to the user.
  const std::size_t start = number.find_first_of("0123456789");
  if (start == std::string_view::npos) return {};
  std::size_t end = number.find_first_not_of("0123456789", start);
  if (end == std::string_view::npos) end = number.size();
  if (number.find_first_of("0123456789", end) != std::string_view::npos || end - start > 6) return {};
  return std::string(number.substr(start, end - start));
}

InvoiceIdentity IdentityOf(const InvoiceBoxes& boxes, const RecordInputs& inputs) {
  // Told from the whole texts, not from the record: a text cut where a blank stands looks
  // in its field like a shorter one.
  const auto longer = [](std::string_view text, Span span) {
    return text.size() > static_cast<std::size_t>(span.width);
  };
  InvoiceIdentity identity;
  identity.record = BuildInvoiceImportRecord(boxes, inputs);
  identity.fileKeyCut = longer(inputs.fileName, kFileKey);
  identity.fileKeyLossy = inputs.fileNameLossy;
  // The number box keeps at most the field's 14 characters: a full one may be the start of
  // a longer number.
  identity.numberCut = boxes[kDocumentNumber].size() >= static_cast<std::size_t>(kInvoiceNumber.width);
  identity.sellerCut = inputs.direction != 0 && longer(boxes[kSellerVat], kCounterpartyVat);
  const std::string proposed = RegisterNumberOf(boxes.documentNumberAsWritten);
  identity.registerNumberFromInvoice =
      !proposed.empty() && NumberField(proposed, kRegisterNumberSpan.width) ==
                               FieldOf(identity.record, kRegisterNumberSpan);
  return identity;
}

RegisterMatch MatchOf(std::string_view stored, const InvoiceIdentity& id, std::string_view companyVat) {
  const std::string_view mine = id.record;
  const auto same = [&](Span span) { return FieldOf(stored, span) == FieldOf(mine, span); };
  if (same(kFileKey) && !id.fileKeyCut && !id.fileKeyLossy) return RegisterMatch::kSame;
  const bool sameInvoice = StoredSeller(stored, companyVat) == StoredSeller(mine, companyVat) &&
                           same(kDocumentDateSpan) && same(kInvoiceNumber);
  if (!sameInvoice) return RegisterMatch::kOther;
  if (!id.numberCut && !id.sellerCut) return RegisterMatch::kSame;
  for (const Span span : kCorroborating) {
    if (!same(span)) return RegisterMatch::kOther;
  }
  if (same(kRegisterNumberSpan)) return RegisterMatch::kSame;
  return id.registerNumberFromInvoice ? RegisterMatch::kOther : RegisterMatch::kPossiblySame;
}

RegisterPlace FindRegisterPlace(std::string_view registerBytes, const InvoiceIdentity& id, std::string_view companyVat,
                                const std::vector<long>& confirmed) {
  RegisterPlace result;
  const long count = static_cast<long>(registerBytes.size() / kImportRecordLength);
  for (long n = 1; n <= count; ++n) {
    const std::string_view record = RecordOf(registerBytes, kImportRecordLength, n);
    if (!IsLiveRecord(record)) {
      if (result.place == 0) result.place = n;
      continue;
    }
    const RegisterMatch match = MatchOf(record, id, companyVat);
    if (match == RegisterMatch::kSame) {
      result.duplicate = n;
      return result;
    }
    if (match == RegisterMatch::kPossiblySame && std::find(confirmed.begin(), confirmed.end(), n) == confirmed.end()) {
      result.possible.push_back(n);
    }
  }
  if (result.place == 0) result.place = count + 1;
  return result;
}

}  // namespace einvoice
