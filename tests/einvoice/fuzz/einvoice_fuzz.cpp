// Fuzz target of the invoice reader: any bytes must fill the boxes or be refused with a
// message, never read or write outside the input, and never leave a value longer than a
// box takes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "einvoice/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  einvoice::InvoiceBoxes boxes;
  boxes[einvoice::kBranch] = "001";
  const auto result = einvoice::ReadInvoiceText(std::string_view(reinterpret_cast<const char*>(data), size), boxes);
  if (result.ok != result.message.empty()) __builtin_trap();  // a refusal always says why
  for (int i = 0; i < einvoice::kBoxCount; ++i) {
    if (boxes[i].size() > einvoice::kValueLimit + 1 + einvoice::kValueLimit) __builtin_trap();
    if (!result.ok && i != einvoice::kBranch && !boxes[i].empty()) __builtin_trap();  // nothing of a refused file
  }
  if (boxes[einvoice::kDocumentNumber].size() > 14) __builtin_trap();
  return 0;
}
