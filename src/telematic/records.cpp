#include "telematic/records.h"

#include "frontpage/frontpage_record.h"
#include "platform/codepage/codepage.h"
#include "recordfiles/fields.h"
#include "telematic/encodings.h"

namespace telematic {
namespace {


std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Writes `text`, fitted to `width`, at 1-based `position` of a record of blanks.
void Put(std::string& record, int position, int width, std::string_view text) {
  record.replace(static_cast<size_t>(position - 1), static_cast<size_t>(width), Fit(text, width));
}

std::string Blank() { return std::string(kDataEnd, ' '); }

// The first 17 bytes of C, D and G records: type and the agent's code, then "00000001".
std::string ElementHeaderStart(char type, const FrontFields& front) {
  std::string header(kHeaderLength, ' ');
  header[0] = type;
  Put(header, 2, 16, front[3]);
  Put(header, 18, 8, "00000001");
  return header;
}

}  // namespace

FieldPlace FrontFieldPlace(int n) {
  if (n < 1 || n > 44) return {0, 0};
  return {kFrontPageFields[static_cast<size_t>(n)].position, kFrontPageFields[static_cast<size_t>(n)].width};
}

FrontFields CutFrontFields(std::string_view record) {
  FrontFields front;
  for (int n = 1; n <= 44; ++n) {
    FieldPlace place = FrontFieldPlace(n);
    size_t from = static_cast<size_t>(place.position - 1);
    std::string_view cut = from < record.size() ? record.substr(from, place.width) : std::string_view();
    front[n] = Fit(cut, place.width);
  }
  if (TextToNumber(front[10]) == 0) {
    front[10] = "00";
    front[9] = Blanks(16);
    front[12] = Blanks(24);
    front[13] = Blanks(24);
  }
  for (int n = 1; n <= 44; ++n) {
    std::string& field = front[n];
    if (field.find_first_not_of('\0') == std::string::npos) field.assign(field.size(), ' ');
    field = platform::Cp1252ToUpper(field);
  }
  return front;
}

char SupplyKindLetter(std::string_view box) {
  if (box == "A") return 'A';
  if (box == "S") return 'S';
  return 'N';
}

std::string RecordA(const FrontFields& front) {
  std::string record = Blank();
  Put(record, 1, 1, "A");
  Put(record, 16, 5, kSupplyCode);
  Put(record, 21, 2, front[19]);
  Put(record, 23, 16, front[20]);
  return record;
}

std::string RecordB(const FrontFields& front, char supplyKind, std::string_view producerTaxCode) {
  std::string record = Blank();
  const bool person = front[2] == "D";
  Put(record, 1, 1, "B");
  Put(record, 2, 16, front[3]);
  Put(record, 18, 8, "00000001");
  Put(record, 74, 16, producerTaxCode);
  Put(record, 91, 1, supplyKind == 'A' ? "1" : "0");
  Put(record, 92, 1, supplyKind == 'S' ? "1" : "0");
  if (person) {
    Put(record, 93, 24, front[5]);
    Put(record, 117, 20, front[6]);
  } else {
    Put(record, 137, 24, front[5]);
    Put(record, 161, 24, front[6]);
  }
  Put(record, 197, 35, front[8]);
  Put(record, 297, 12, front[7]);
  Put(record, 309, 1, "0");
  if (person) {
    Put(record, 326, 2, "00");
    Put(record, 372, 11, "00000000000");
  } else {
    Put(record, 310, 16, front[9]);
    Put(record, 326, 2, front[10]);
    Put(record, 328, 24, front[12]);
    Put(record, 352, 20, front[13]);
    Put(record, 372, 11, TextToNumber(front[11]) == 0 ? std::string("00000000000") : front[11]);
  }
  Put(record, 402, 8, ZeroFill(TrimBoth(front[14]), 8));
  Put(record, 410, 1, front[16] == "X" ? "1" : "0");
  Put(record, 411, 1, "1");
  Put(record, 412, 16, front[20]);
  Put(record, 428, 1, front[21]);
  Put(record, 429, 8, front[22]);
  Put(record, 437, 1, "1");
  return record;
}

std::string RecordZ(const RecordCounts& counts) {
  std::string record = Blank();
  Put(record, 1, 1, "Z");
  Put(record, 16, 9, CounterText(counts.b, 9));
  Put(record, 25, 9, CounterText(counts.c, 9));
  Put(record, 34, 9, CounterText(counts.d, 9));
  Put(record, 43, 9, CounterText(counts.g, 9));
  Put(record, 52, 9, "000000000");
  Put(record, 61, 9, "000000000");
  return record;
}

std::string CHeader(const FrontFields& front) { return ElementHeaderStart('C', front); }

std::string DHeader(const FrontFields& front, std::string_view employeeTaxCode, long progressive,
                    std::string_view protocolBox, std::string_view numberBox, char supplyKind) {
  std::string header = ElementHeaderStart('D', front);
  Put(header, 26, 16, employeeTaxCode);
  Put(header, 42, 5, CounterText(progressive, 5));
  Put(header, 47, 17, ZeroFill(protocolBox.substr(0, 17), 17));
  Put(header, 64, 6, ZeroFill(numberBox.substr(0, 6), 6));
  Put(header, 84, 1, supplyKind == 'N' ? std::string_view(" ") : std::string_view(&supplyKind, 1));
  Put(header, 89, 1, "1");
  return header;
}

std::string GHeader(const FrontFields& front, std::string_view employeeTaxCode, long progressive) {
  std::string header = ElementHeaderStart('G', front);
  Put(header, 26, 16, employeeTaxCode);
  Put(header, 42, 5, CounterText(progressive, 5));
  return header;
}

}  // namespace telematic
