/*
 * Builds the fixed-position records A, B and Z and the headers of records C, D and G, starting
 * from blanks and putting values at 1-based positions, so a position that gets no value stays
 * blank. CutFrontFields runs first: it cuts and normalizes the front page into one array, and the
 * builders of A, B and the headers read that array rather than the raw record. Nothing is kept
 * between calls, so the builders themselves may run in any order.
 */
#include "telematic/records.h"

#include "platform/codepage/codepage.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "telematic/encodings.h"

using namespace recordfiles;

namespace telematic {
namespace {

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::string Blank() { return std::string(kDataEnd, ' '); }

// The first 17 bytes of C, D and G records: type and the agent's code, then "00000001".
std::string ElementHeaderStart(char type, const FrontFields& front) {
  std::string header(kHeaderLength, ' ');
  header[0] = type;
  PutField(header, 2, 16, front[3]);
  PutField(header, 18, 8, "00000001");
  return header;
}

void PutEmployeeTaxCode(std::string& header, std::string_view code) {
  ValueChars value;
  // The view points into the local `value`, so it is good only for this call and must not be kept.
  // When TaxCodeChars refuses the code, `code` itself goes in.
  PutField(header, 26, 16, TaxCodeChars(code, value) ? std::string_view(value.data(), value.size()) : code);
}

}  // namespace

FieldPlace FrontFieldPlace(int n) {
  // {0, 0} marks a number outside the table. Its position must not be used for cutting: position -
  // 1 would be -1, which becomes a huge size_t.
  if (n < 1 || n > 44) return {0, 0};
  return {kFrontPageFields[static_cast<size_t>(n)].position, kFrontPageFields[static_cast<size_t>(n)].width};
}

FrontFields CutFrontFields(std::string_view record) {
  FrontFields front;
  for (int n = 1; n <= 44; ++n) {
    FieldPlace place = FrontFieldPlace(n);
    size_t from = static_cast<size_t>(place.position - 1);
    // substr throws when its start lies beyond the end, so a field past a short record is taken as
    // empty and left to FitField.
    std::string_view cut = from < record.size() ? record.substr(from, place.width) : std::string_view();
    front[n] = FitField(cut, place.width);
  }
  // No representative: a role code left blank or given as zeros. Any other code that
  // reads as 0 ("AB") stays as stored, for the run's checks to refuse.
  if (front[10].find_first_not_of(std::string_view("0 \0", 3)) == std::string::npos) {
    front[10] = "00";
    front[9] = Blanks(16);
    front[12] = Blanks(24);
    front[13] = Blanks(24);
  }
  // This pass comes second because the role test above works on the stored characters. NULs become
  // blanks over the same width, so later positions do not shift.
  for (int n = 1; n <= 44; ++n) {
    std::string& field = front[n];
    if (field.find_first_not_of('\0') == std::string::npos) field.assign(field.size(), ' ');
    field = platform::Cp1252ToUpper(field);
  }
  return front;
}

// Only an exact "A" or "S" counts: "a", "A " and an empty box all give 'N'.
char SupplyKindLetter(std::string_view box) {
  if (box == "A") return 'A';
  if (box == "S") return 'S';
  return 'N';
}

std::string RecordA(const FrontFields& front) {
  std::string record = Blank();
  PutField(record, 1, 1, "A");
  PutField(record, 16, 5, kSupplyCode);
  PutField(record, 21, 2, front[19]);
  PutField(record, 23, 16, front[20]);
  return record;
}

std::string RecordB(const FrontFields& front, char supplyKind, std::string_view producerTaxCode) {
  std::string record = RecordB(front, supplyKind, producerTaxCode, 0);
  // Replaces the zero count that the other overload has just put at 402-409, so this line must
  // follow that call.
  PutField(record, 402, 8, ZeroFill(TrimBoth(front[14]), 8));
  return record;
}

std::string RecordB(const FrontFields& front, char supplyKind, std::string_view producerTaxCode,
                    long certifications) {
  std::string record = Blank();
  // The type of supplier decides which pair of name places is filled: 93 and 117 for "D",
  // otherwise 137 and 161. The other pair stays blank.
  const bool person = front[2] == "D";
  PutField(record, 1, 1, "B");
  PutField(record, 2, 16, front[3]);
  PutField(record, 18, 8, "00000001");
  PutField(record, 74, 16, AsciiCapitals(producerTaxCode));
  // At most one of the two flags is "1"; kind 'N' leaves both at "0".
  PutField(record, 91, 1, supplyKind == 'A' ? "1" : "0");
  PutField(record, 92, 1, supplyKind == 'S' ? "1" : "0");
  if (person) {
    PutField(record, 93, 24, front[5]);
    PutField(record, 117, 20, front[6]);
  } else {
    PutField(record, 137, 24, front[5]);
    PutField(record, 161, 24, front[6]);
  }
  PutField(record, 197, 35, front[8]);
  PutField(record, 297, 12, front[7]);
  PutField(record, 309, 1, "0");
  // A person has no representative here: code and names stay blank, with zeros in the two numeric
  // places. Otherwise fields 9, 10, 12 and 13 arrive already blanked by CutFrontFields when there
  // is no role.
  if (person) {
    PutField(record, 326, 2, "00");
    PutField(record, 372, 11, "00000000000");
  } else {
    PutField(record, 310, 16, front[9]);
    PutField(record, 326, 2, front[10]);
    PutField(record, 328, 24, front[12]);
    PutField(record, 352, 20, front[13]);
    PutField(record, 372, 11, TextToNumber(front[11]) == 0 ? std::string("00000000000") : front[11]);
  }
  PutField(record, 402, 8, CounterText(certifications, 8));
  PutField(record, 410, 1, front[16] == "X" ? "1" : "0");
  PutField(record, 411, 1, "1");
  PutField(record, 412, 16, front[20]);
  PutField(record, 428, 1, front[21]);
  PutField(record, 429, 8, front[22]);
  PutField(record, 437, 1, "1");
  return record;
}

std::string RecordZ(const RecordCounts& counts) {
  std::string record = Blank();
  PutField(record, 1, 1, "Z");
  // The counters are nine wide and adjoin: 16 + 9 = 25, 25 + 9 = 34, and so on up to position 69.
  // Changing one width moves all that follow.
  PutField(record, 16, 9, CounterText(counts.b, 9));
  PutField(record, 25, 9, CounterText(counts.c, 9));
  PutField(record, 34, 9, CounterText(counts.d, 9));
  PutField(record, 43, 9, CounterText(counts.g, 9));
  PutField(record, 52, 9, "000000000");
  PutField(record, 61, 9, "000000000");
  return record;
}

std::string CHeader(const FrontFields& front) { return ElementHeaderStart('C', front); }

std::string DHeader(const FrontFields& front, std::string_view employeeTaxCode, long progressive,
                    std::string_view protocolBox, std::string_view numberBox, char supplyKind) {
  std::string header = ElementHeaderStart('D', front);
  PutEmployeeTaxCode(header, employeeTaxCode);
  PutField(header, 42, 5, CounterText(progressive, 5));
  PutField(header, 47, 17, ZeroFill(protocolBox.substr(0, 17), 17));
  PutField(header, 64, 6, ZeroFill(numberBox.substr(0, 6), 6));
  // The view covers the one character of the parameter, which has no terminating NUL, hence the
  // explicit length 1.
  PutField(header, 84, 1, supplyKind == 'N' ? std::string_view(" ") : std::string_view(&supplyKind, 1));
  PutField(header, 89, 1, "1");
  return header;
}

std::string GHeader(const FrontFields& front, std::string_view employeeTaxCode, long progressive) {
  std::string header = ElementHeaderStart('G', front);
  PutEmployeeTaxCode(header, employeeTaxCode);
  PutField(header, 42, 5, CounterText(progressive, 5));
  return header;
}

}  // namespace telematic
