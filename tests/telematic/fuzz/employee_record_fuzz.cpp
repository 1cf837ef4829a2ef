// Any bytes as an employee record: the run's control never reads outside it, and a
// record that passes it composes D and G records that are whole, framed, in printable
// ASCII, with a real birth date, the employee's code in the headers as in its element, and
// whose every element value is of its element's form (no file is written that the control
// would refuse); plain amounts compose as through their number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "recordfiles/checks.h"
#include "recordfiles/fields.h"
#include "telematic/build.h"
#include "telematic/control.h"
#include "telematic/employee_records.h"
#include "telematic/records.h"
#include "telematic/split.h"
#include "../compose_employee.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telematic;
  using namespace recordfiles;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first 6000 bytes are the record; with a shorter input the record ends early.
  const std::string_view record = input.substr(0, 6000);

  const std::vector<std::string> problems = EmployeeRecordProblems(1, record);
  for (const std::string& line : problems) Check(line.rfind("Dipendente record 1 (", 0) == 0);

  // The same bytes as record 1 of a front page: every field at its width, and a role code
  // made "00" only from blanks, zeros or NULs; one the checks pass is a code of the list.
  // What record B then carries of the representative's company, and of a producer's code
  // made of the first bytes, is blank or zeros or a code with its check digit or character;
  // the agent's province two capitals or blank.
  {
    const std::string_view page = input.substr(0, 1200);
    const FrontFields front = CutFrontFields(page);
    for (int n = 1; n <= 44; ++n) Check(front[static_cast<std::size_t>(n)].size() == static_cast<std::size_t>(FrontFieldPlace(n).width));
    const std::string_view role = page.size() > 131 ? page.substr(131, 2) : std::string_view();
    if (front[10] == "00") Check(role.find_first_not_of(std::string_view("0 \0", 3)) == std::string_view::npos);
    // The producer's code as the run reads it from codprod.ute's text: no byte-order mark
    // before it, nothing of a second line.
    std::string producer(input.substr(0, input.size() > 3 && (input[3] & 1) ? 11 : 16));
    if (input.size() > 3 && (input[3] & 2)) {
      const std::string_view text = input.substr(0, 40);
      producer = ProducerCodeOfText(text);
      Check(producer.size() >= 16 && producer.find_first_of("\r\n") == std::string::npos);
      const std::string_view mark = "\xEF\xBB\xBF";
      Check(!producer.starts_with(mark) || text.substr(3).starts_with(mark));
    }
    bool roleRefused = false, companyRefused = false, producerRefused = false, provinceRefused = false;
    for (const std::string& line : FrontPageProblems(front, true, producer)) {
      const bool installation = line.rfind("Installazione, codice fiscale del produttore (codprod.ute) = ", 0) == 0;
      Check(line.rfind("Frontespizio, campo ", 0) == 0 || installation);
      roleRefused = roleRefused || line.rfind("Frontespizio, campo 10 ", 0) == 0;
      companyRefused = companyRefused || line.rfind("Frontespizio, campo 11 ", 0) == 0;
      provinceRefused = provinceRefused || line.rfind("Frontespizio, campo 29 ", 0) == 0;
      producerRefused = producerRefused || installation;
    }
    if (front[2] != "D" && !roleRefused) {
      Check(front[10].size() == 2 && front[10][0] >= '0' && front[10][0] <= '1' && front[10][1] >= '0' && front[10][1] <= '9' &&
            (front[10][0] == '0' || front[10][1] <= '5'));
    }
    const std::string b = RecordB(front, 'N', producer, 1);
    if (!companyRefused) {
      const std::string_view company = std::string_view(b).substr(371, 11);
      Check(company == "00000000000" || (front[2] != "D" && VatNumberFault(company).empty()));
    }
    if (!producerRefused) {
      const std::string_view code = TrimRight(std::string_view(b).substr(73, 16));
      Check(code.empty() || (code.size() == 16 && FiscalCodeFault(code).empty()) ||
            (code.size() == 11 && VatNumberFault(code).empty()));
      for (char c : code) Check(AsciiCapital(c) == c);
    }
    if (!provinceRefused) {
      const std::string& province = front[29];
      Check(province == "  " || (province[0] >= 'A' && province[0] <= 'Z' && province[1] >= 'A' && province[1] <= 'Z'));
    }
  }

  // Plain amounts: the same decision, cents and value as through the number.
  for (std::size_t at = 0; at + 12 <= record.size() && at < 240; at += 12) {
    const std::string_view text = record.substr(at, 12);
    std::int64_t cents = 0;
    bool written = false;
    ValueChars value;
    if (!PlainAmountChars(text, cents, written, value)) continue;
    const std::optional<std::string> expected = AmountValue(TextToNumber(text));
    Check(written == expected.has_value());
    if (written) Check(std::string_view(value.data(), value.size()) == *expected && ValueCents(*expected) == cents);
  }

  // The live mark and a birth date are what the run asks before it exports a record.
  if (record.empty() || record[0] != '$') return 0;
  std::vector<std::string> fields, extras;
  SplitEmployeeRecord(record, fields, extras);
  if (!(TextToNumber(fields[5]) != 0)) return 0;
  FrontFields front;
  for (int n = 1; n <= 44; ++n) front[static_cast<std::size_t>(n)] = std::string(static_cast<std::size_t>(FrontFieldPlace(n).width), 'F');
  // The builder's form, reading the record where it stands, and the field arrays' form
  // compose the same bytes and the same totals.
  auto compose = [&](ElementSources& sources, StringSink& sink, ReportTotals& totals) {
    Check(ComposeEmployee(sources, front, fields[1], sink, totals));
  };
  ReportTotals totals{};
  StringSink sink;
  ElementSources fromRecord(front);
  fromRecord.SetRecord(record);
  compose(fromRecord, sink, totals);
  ReportTotals arrayTotals{};
  StringSink arraySink;
  ElementSources fromArrays{fields, extras, front};
  compose(fromArrays, arraySink, arrayTotals);
  Check(sink.bytes == arraySink.bytes && totals == arrayTotals);

  const std::string& bytes = sink.bytes;
  Check(bytes.size() % kRecordLength == 0 && bytes.size() >= 2 * kRecordLength);
  for (std::size_t at = 0; at < bytes.size(); at += kRecordLength) {
    const std::string_view r(bytes.data() + at, kRecordLength);
    Check(r.substr(kDataEnd) == "A\r\n");
    Check(r.substr(1889, 8) == std::string_view("        "));
    Check(r[0] == 'D' || r[0] == 'G');
    if (!problems.empty()) continue;
    for (char c : r.substr(0, kDataEnd)) Check(IsTransmittableByte(c));
  }
  if (problems.empty()) {
    // DA002005 carries the birth date: the element of record D with that code (a text
    // value may hold the same eight characters).
    std::size_t at = std::string::npos;
    for (std::size_t slot = kHeaderLength; slot + kElementLength <= kRecordLength - 11; slot += kElementLength) {
      if (bytes.compare(slot, kCodeLength, "DA002005") == 0) at = slot;
    }
    Check(at != std::string::npos && IsRealDate(std::string_view(bytes).substr(at + 16, 8)));
    // The headers of records D and G carry the employee's code as DA002001 does.
    std::size_t code = std::string::npos;
    for (std::size_t slot = kHeaderLength; slot + kElementLength <= kRecordLength - 11; slot += kElementLength) {
      if (bytes.compare(slot, kCodeLength, "DA002001") == 0) code = slot + kCodeLength;
    }
    Check(code != std::string::npos);
    for (std::size_t record = 0; record < bytes.size(); record += kRecordLength) {
      Check(bytes.compare(record + 25, 16, bytes, code, 16) == 0);
    }
    // Every element the records carry is of its element's form; a long text's later
    // pieces follow its first under the same code.
    for (std::size_t record = 0; record < bytes.size(); record += kRecordLength) {
      std::string_view last;
      for (std::size_t slot = record + kHeaderLength; slot + kElementLength <= record + 1889; slot += kElementLength) {
        const std::string_view code = std::string_view(bytes).substr(slot, kCodeLength);
        if (code == "        ") break;
        const std::string_view value = std::string_view(bytes).substr(slot + kCodeLength, kValueLength);
        // The front page's elements (here a page of "F"s) are the front page's control's.
        const bool front = code.substr(0, 5) == "DA001" || code.substr(0, 5) == "DA003";
        Check(front || ComposedValueFault(code, value, code == last).empty());
        last = code;
      }
    }
  }
  for (std::size_t t = 2; t < totals.size(); ++t) Check(totals[t] >= 0);
  return 0;
}
