#pragma once
// The positional records A, B and Z, the headers of the element records C, D and G, and
// the builder's upper-cased copy of the front page.
#include <array>
#include <string>
#include <string_view>

namespace telematic {

inline constexpr std::string_view kSupplyCode = "CUR19";

// Front-page fields 1 to 44 as the builder holds them (index 0 and 45-50 unused).
using FrontFields = std::array<std::string, 51>;

struct FieldPlace {
  int position;
  int width;
};
// Position and width of front-page field n in record 1 of the front-page file (n = 1..44).
FieldPlace FrontFieldPlace(int n);

// Cuts fields 1-44 from record 1 of the front-page file. When field 10 is blank or zeros
// (no representative role) field 10 becomes "00", field 9 16 blanks, fields 12 and 13 24
// blanks each; a role code that only reads as 0, such as "AB", is kept as stored. A field
// made only of NUL characters becomes blanks; every field is upper-cased. A short record
// gives blanks for what it lacks.
FrontFields CutFrontFields(std::string_view record);

// The supply kind the run works with: 'N', 'A' or 'S' (kind T is 'N' with single mode).
char SupplyKindLetter(std::string_view box);

// Record contents up to position 1897 (the writer frames them).
std::string RecordA(const FrontFields& front);
// `producerTaxCode` is the installation's setting (positions 74-89, fitted to 16).
// Positions 402-409 carry `certifications`, the number of D records the file holds; the
// form without it writes front-page field 14 there.
std::string RecordB(const FrontFields& front, char supplyKind, std::string_view producerTaxCode);
std::string RecordB(const FrontFields& front, char supplyKind, std::string_view producerTaxCode,
                    long certifications);

struct RecordCounts {
  long b = 0, c = 0, d = 0, g = 0;
};
std::string RecordZ(const RecordCounts& counts);

// 89-byte headers.
std::string CHeader(const FrontFields& front);
// The headers of records D and G carry the employee's code as its element DA002001 does,
// in the tax-code encoding (small letters as capitals); a code of another length, which the
// run's control refuses, as stored. `protocolBox` and `numberBox` are the window's texts:
// cut to 17 and 6, trimmed and zero-filled. Position 84 carries the kind letter, a blank
// for 'N'.
std::string DHeader(const FrontFields& front, std::string_view employeeTaxCode, long progressive,
                    std::string_view protocolBox, std::string_view numberBox, char supplyKind);
std::string GHeader(const FrontFields& front, std::string_view employeeTaxCode, long progressive);

}  // namespace telematic
