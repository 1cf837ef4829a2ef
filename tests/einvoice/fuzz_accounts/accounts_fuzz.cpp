// Fuzz target of the accounting archives' readers and of the registration record: any bytes
// as a chart of accounts, a company file, the posting reasons, the VAT codes and the import
// register, and any box texts, must give lines of their fixed widths, places inside the
// register and a record of exactly 600 bytes, never reading outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/accounts.h"
#include "einvoice/boxes.h"
#include "einvoice/import_record.h"
#include "support/fuzz_parts.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace einvoice;
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const auto p = test_support::FuzzParts(data, 8);
  const int direction = p[0].empty() ? 0 : static_cast<unsigned char>(p[0][0]) % 3 - 1;

  bool more = false;
  const auto subAccounts = SubAccountLines(p[1], &more);
  Check(subAccounts.size() <= static_cast<std::size_t>(kPickListSlots));
  Check(!more || subAccounts.size() == static_cast<std::size_t>(kPickListSlots));
  for (const auto& line : subAccounts) Check(line.size() == 39);
  if (auto account = FindPartyAccount(p[1], p[7], direction)) {
    Check(account->record >= 1 && account->record <= kMaxLookupSubAccounts);
    Check(static_cast<std::size_t>(account->record) * kSubAccountRecordLength <=
          p[1].size() + kSubAccountRecordLength);
    Check(account->description.size() == 34 && account->counterAccount.size() == 3);
  }

  if (auto company = ReadCompanyData(p[2])) {
    Check(company->name.size() == 34 && company->vat.size() == 11 && company->taxCode.size() == 16);
    Check(company->chartNamingMode >= kNoChart && company->chartNamingMode <= kChartWithoutExtension);
    Check(CompanyPickLine(499, p[2])->size() == 38);
  } else {
    Check(!CompanyPickLine(1, p[2]));
  }

  for (const auto& line : PostingReasonLines(p[3])) {
    Check(line.size() <= 18 && PostingReasonCode(line).size() == 3 && PostingReasonDescription(line).size() == 13);
  }
  const auto vat = VatCodeLines(p[4]);
  Check(vat.size() == 15);
  for (const auto& line : vat) Check(line.size() == 18 && IsVatCode(line.substr(0, 3)));
  Check(AccountingYearOf(p[0]).empty() || AccountingYearOf(p[0]).size() == 4);

  // Boxes from the last part, one per line.
  InvoiceBoxes boxes;
  std::string_view rest = p[6];
  for (int i = 0; i < kBoxCount && !rest.empty(); ++i) {
    const std::size_t nl = rest.find('\n');
    boxes[i] = std::string(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  }
  RecordInputs inputs;
  inputs.direction = direction < 0 ? 1 : direction;
  inputs.fileName = std::string(p[7]);
  inputs.fileNameLossy = p[0].size() > 1 && (p[0][1] & 1) != 0;  // the key then proves nothing alone
  inputs.importDate = ImportDate{2019, 12, 31};
  const std::string record = BuildInvoiceImportRecord(boxes, inputs);
  Check(record.size() == static_cast<std::size_t>(kImportRecordLength) && record[0] == '$');
  Check(record.find_first_not_of('\0', kImportRecordTextLength) == std::string::npos);
  Check(record.substr(289, 10) == "12-31-2019");

  const InvoiceIdentity identity = IdentityOf(boxes, inputs);
  Check(identity.record == record);
  // A record is always a registration of itself, found in a register that holds it.
  Check(MatchOf(record, identity, p[7]) == RegisterMatch::kSame);
  Check(FindRegisterPlace(record, identity, p[7]).duplicate == 1);
  const auto place = FindRegisterPlace(p[5], identity, p[7]);
  const long count = static_cast<long>(p[5].size() / kImportRecordLength);
  Check(place.duplicate >= 0 && place.duplicate <= count);
  Check(place.duplicate != 0 || (place.place >= 1 && place.place <= count + 1));
  for (const long n : place.possible) Check(n >= 1 && n <= count && (place.duplicate == 0 || n < place.duplicate));
  Check(FindRegisterPlace(p[5], identity, p[7], place.possible).possible.empty());
  for (int width : {1, 3, 12}) Check(NumberField(p[7], width).size() == static_cast<std::size_t>(width));
  return 0;
}
