// Fuzz target of the invoice reader: any bytes must fill the boxes or be refused with a
// message, never read or write outside the input, and never leave a value longer than a
// box takes. What it accepts holds a seller with its VAT identifier and name, no control
// byte in any box, a date as dd/mm/yyyy and only amounts in the format's decimal form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "einvoice/readers.h"

namespace {

// An optional minus, 1 to 11 digits, a point and 2 to maxDecimals decimals.
bool IsAmount(std::string_view s, std::size_t maxDecimals) {
  std::size_t i = s.empty() || s[0] != '-' ? 0 : 1;
  std::size_t whole = 0, decimals = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++whole;
  if (i >= s.size() || s[i] != '.') return false;
  ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++decimals;
  return i == s.size() && whole >= 1 && whole <= 11 && decimals >= 2 && decimals <= maxDecimals;
}

bool IsBoxDate(std::string_view s) {
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace einvoice;
  InvoiceBoxes boxes;
  boxes[kBranch] = "001";
  const auto result = ReadInvoiceText(std::string_view(reinterpret_cast<const char*>(data), size), boxes);
  if (result.ok != result.message.empty()) __builtin_trap();  // a refusal always says why
  for (int i = 0; i < kBoxCount; ++i) {
    if (boxes[i].size() > kValueLimit + 1 + kValueLimit) __builtin_trap();
    if (!result.ok && i != kBranch && !boxes[i].empty()) __builtin_trap();  // nothing of a refused file
    for (const char c : boxes[i]) {
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();  // no control byte reaches a box
    }
  }
  if (boxes[kDocumentNumber].size() > 14) __builtin_trap();
  if (!result.ok) return 0;
  if (boxes[kSellerVat].empty() || boxes[kSellerName].empty()) __builtin_trap();  // an invoice has a seller
  if (!IsBoxDate(boxes[kDocumentDate])) __builtin_trap();
  auto amount = [&](int box, std::size_t maxDecimals) {
    if (!boxes[box].empty() && !IsAmount(boxes[box], maxDecimals)) __builtin_trap();
  };
  for (const int box : {+kInvoiceTotal, +kWithholding, +kPensionFund}) amount(box, 2);
  for (const auto& row : kLineRows) amount(row.totalPrice, 8);
  for (const auto& row : kSummaryRows) {
    amount(row.taxable, 2);
    amount(row.tax, 2);
  }
  return 0;
}
