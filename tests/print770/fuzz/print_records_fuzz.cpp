// Any bytes as the records a print reads: the first byte chooses the reader, the rest is the
// record. Every text a page draws keeps its width (amounts: at least their width, whole
// digits), and nothing reads outside the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "print770/print_records.h"

namespace {
// Turns arbitrary input into calls of the print770 formatters and record readers, and aborts as
// soon as a result breaks a width or content rule, which the fuzzer reports as a crash. The first
// byte modulo 5 picks the branch and the remaining bytes are passed on as a view into the input,
// without a copy. Reads outside the record need a sanitizer build to be noticed reliably.
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no selector, and size - 1 would wrap around.
  if (size == 0) return 0;
  const std::string_view record(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace print770;
  switch (data[0] % 5) {
    case 0: {
      const std::string a = FormatPrintAmount(record);
      const std::string b = FormatStandaloneAmount(record);
      Require(a.size() >= 12 && b.size() >= 12);
      // Twelve blanks are accepted from FormatPrintAmount only; the stand-alone form must contain
      // a point for every input.
      Require(a == std::string(12, ' ') || a.find('.') != std::string::npos);
      Require(b.find('.') != std::string::npos);
      break;
    }
    case 1: {
      const WithholdingPaymentRecord r = SplitWithholdingPaymentRecord(record);
      for (int i = 1; i <= kWithholdingFieldCount; ++i) {
        const std::size_t width = static_cast<std::size_t>(kWithholdingFields[static_cast<std::size_t>(i)].width);
        const std::size_t got = r.field[static_cast<std::size_t>(i)].size();
        // Fields 3, 7, 8 and 9 may outgrow their width; the others must match it exactly.
        Require(i == 3 || i == 7 || i == 8 || i == 9 ? got >= width : got == width);
      }
      break;
    }
    case 2:
    case 3: {
      // Remainder 2 tests the Print770 form, 3 the StandAlone one, under the same rules.
      const SxFields f = PrepareSxFields(record, data[0] % 5 == 2 ? SxForm::Print770 : SxForm::StandAlone);
      for (const SxValue& v : kSxDrawingTable) Require(!f[static_cast<std::size_t>(v.field)].empty());
      Require(f[22].size() == 5 && f[23].size() >= 9 && f[24].size() >= 9);
      break;
    }
    default: {
      // An odd length gives uneven halves: 7 bytes split into 3 and 4.
      const std::size_t half = record.size() / 2;
      const FrontPageFieldArray slots = ReadFrontPageFields(record.substr(0, half), record.substr(half));
      Require(slots[3].size() == 16 && slots[5].size() == 24 && AgentName(slots).size() == 48);
      for (int i = 50; i <= 101; ++i) {
        Require(slots[static_cast<std::size_t>(i)].size() ==
                static_cast<std::size_t>(kSupplementFields[static_cast<std::size_t>(i)].width));
      }
      // 16 characters with two blanks for each make 16 × 3 = 48.
      Require(SpacedTaxCode(slots[3], 2).size() == 48);
      break;
    }
  }
  return 0;
}
