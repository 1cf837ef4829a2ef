/*
 * Checks the fixed-width records A, B and Z and the C, D and G headers against expected text at
 * known positions. Agent data goes through MakeFront, which joins it into a front page and cuts it
 * back, so the builders receive fields as they would come from a file. Framed then runs a
 * builder's content through TelematicWriter into a string, and CheckRecord compares slices of that
 * string. The headers are compared directly, without framing.
 */
#include "telematic/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recordfiles/frontpage_record.h"
#include "telematic/encodings.h"

using namespace recordfiles;

namespace telematic {
namespace {

// Blanks for expected text. n must not be negative, since the cast would turn it into a huge
// length.
std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

// One expected slice: position counts from 1, and the length of text sets how many bytes are
// compared. Bytes that no slice covers go unchecked.
struct Expect {
  int position;
  std::string text;
};

// Frames a positional record as the file holds it.
std::string Framed(std::string_view content) {
  StringSink sink;
  TelematicWriter writer(sink);
  writer.WritePositional(content);
  return sink.bytes;
}

// The ASSERT on the size leaves only this helper, so the calling test goes on with its next
// record. It has to come first because substr throws when its start lies past the end. Offset 1897
// is position 1898: the closing A, then CR and LF, end at 1900.
void CheckRecord(const std::string& record, const std::vector<Expect>& expects, const std::string& label) {
  ASSERT_EQ(record.size(), 1900u) << label;
  EXPECT_EQ(record.substr(1897), "A\r\n") << label;
  for (const Expect& e : expects) {
    EXPECT_EQ(record.substr(static_cast<size_t>(e.position - 1), e.text.size()), e.text)
        << label << " at " << e.position;
  }
}

struct Agent {
  std::string label;
  bool person;
  bool intermediary;
  std::string role;
};

// The join and cut at the end pad each value to its field width and turn it into capitals, which
// is why the tests expect "ROSSI" from "Rossi".
FrontFields MakeFront(const Agent& a) {
  FrontPageFields f;
  for (auto& s : f) s.clear();
  f[1] = "0";
  f[2] = a.person ? "d" : "S";  // lower case too: the builder upper-cases
  f[3] = a.person ? "RSSMRA80A01H501U" : "01234567890";
  // The company name runs on from field 5 into field 6. The first part has 22 characters in a
  // 24-wide field, so two blanks stay between "RI" and "UNITE" in the record.
  f[5] = a.person ? "Rossi" : "Officine Meccaniche Ri";
  f[6] = a.person ? "Mario Giuseppe Antonio Maria" : "unite di Bergamo Srl";
  f[7] = "035123456";
  f[8] = "info@esempio.it";
  f[9] = "BNCLRA70B41A794K";
  f[10] = a.role;
  f[11] = a.person ? "" : "98765432109";
  f[12] = "Bianchi";
  f[13] = "Laura Francesca Giovanna";
  f[14] = "12";
  f[16] = "x";
  f[19] = a.intermediary ? "10" : "01";
  f[20] = a.intermediary ? "VRDGPP60C10F205X" : (a.person ? "RSSMRA80A01H501U" : "01234567890");
  f[21] = "2";
  f[22] = "15022019";
  return CutFrontFields(JoinFrontPageFields(f));
}

TEST(TelematicRecords, FrontFieldsFollowTheFrontPageTable) {
  EXPECT_EQ(FrontFieldPlace(3).position, 4);
  EXPECT_EQ(FrontFieldPlace(41).width, 45);
  EXPECT_EQ(FrontFieldPlace(44).position, 411);
  // NUL bytes read as blanks in field 5 but as "00" in field 10, so an unset role has a numeric
  // form.
  std::string record = "$" + std::string(1199, '\0');
  FrontFields nul = CutFrontFields(record);
  EXPECT_EQ(nul[5], B(24));
  EXPECT_EQ(nul[10], "00");
  // The record ends inside field 3: the three letters present are kept and 13 blanks fill it to
  // 16. Field 44 lies wholly past the end and comes back blank at its full width.
  FrontFields shortRecord = CutFrontFields("$0Sabc");
  EXPECT_EQ(shortRecord[3], "ABC" + B(13));
  EXPECT_EQ(shortRecord[44], B(3));
}

TEST(TelematicRecords, RecordAAndBForEachAgentAndKind) {
  const Agent agents[] = {
      {"company with intermediary", false, true, "01"},
      {"company without role", false, false, "  "},
      {"person with intermediary", true, true, "01"},
      {"person alone", true, false, ""},
  };
  struct Kind {
    std::string box;
    std::string flags;  // positions 91-92
  } kinds[] = {{"N", "00"}, {"A", "10"}, {"S", "01"}, {"T", "00"}};

  for (const Agent& a : agents) {
    const FrontFields front = MakeFront(a);
    std::string recA = Framed(RecordA(front));
    // The slices join up: 1 to 22, 23 to 38, and 39 + 1859 - 1 = 1897, so every byte before the
    // closing A is checked.
    CheckRecord(recA,
                {{1, "A" + B(14) + "CUR19" + (a.intermediary ? "10" : "01")},
                 {23, FitField(front[20], 16)},
                 {39, B(1859)}},
                a.label + " A");

    for (const Kind& k : kinds) {
      std::string label = a.label + " B " + k.box;
      std::string rec = Framed(RecordB(front, SupplyKindLetter(k.box), "PRDCOD00A00A000A"));
      // These slices leave 93 to 184 and 310 to 382 open, because their content depends on the
      // agent; the branches below fill them. The last slice ends at 438 + 1460 - 1 = 1897.
      std::vector<Expect> e = {
          {1, "B" + FitField(front[3], 16) + "00000001" + B(48) + "PRDCOD00A00A000A" + " " + k.flags},
          {185, B(12)},
          {197, FitField("INFO@ESEMPIO.IT", 35) + B(65) + FitField("035123456", 12) + "0"},
          {383, B(19) + "00000012" + "1" + "1" + FitField(front[20], 16) + "2" + "15022019" + "1"},
          {438, B(1460)},
      };
      if (a.person) {
        // The first name is cut to 20 characters, so "MARIO GIUSEPPE ANTONIO MARIA" ends at
        // "ANTON". A person's slice runs to 196 and overlaps the blanks already expected at 185.
        e.push_back({93, FitField("ROSSI", 24) + "MARIO GIUSEPPE ANTON" + B(60)});
        e.push_back({310, B(16) + "00" + B(44) + "00000000000"});
      } else {
        e.push_back({93, B(44) + FitField("OFFICINE MECCANICHE RI", 24) + FitField("UNITE DI BERGAMO SRL", 24)});
        // MakeFront fills fields 9, 12 and 13 for each agent, but they are expected only for a
        // company with role "01". Otherwise blanks and a "00" role stand there, while the
        // company's field 11 is still sent.
        if (a.role == "01") {
          e.push_back({310, "BNCLRA70B41A794K01" + FitField("BIANCHI", 24) + "LAURA FRANCESCA GIOV" + "98765432109"});
        } else {
          e.push_back({310, B(16) + "00" + B(44) + "98765432109"});
        }
      }
      CheckRecord(rec, e, label);
    }
  }
}

TEST(TelematicRecords, ShortCommitmentFromTheWindowKeepsPositions) {
  FrontFields front = MakeFront({"c", false, true, "01"});
  // Set after the cut, these values have no padding, so RecordB must restore the widths itself:
  // one blank at 428, "1502" plus four blanks at 429 to 436, and the "1" still at 437.
  front[21] = "";
  front[22] = "1502";
  std::string rec = Framed(RecordB(front, 'N', ""));
  CheckRecord(rec, {{74, B(16)}, {428, " 1502    1"}}, "short");
}

TEST(TelematicRecords, TheProducersCodeIsSentInCapitals) {
  const FrontFields front = MakeFront({"c", false, true, "01"});
  CheckRecord(Framed(RecordB(front, 'N', "prdcod00a00a000a")), {{74, "PRDCOD00A00A000A"}}, "producer");
}

TEST(TelematicRecords, RecordZCountsAndHeaders) {
  // Each count takes nine digits from position 16 on, so the four given here start at 16, 25, 34
  // and 43. The 123456789 in the next check fills its nine places completely.
  CheckRecord(Framed(RecordZ({1, 0, 1, 1})),
              {{1, "Z" + B(14) + "000000001000000000000000001000000001000000000000000000"}, {70, B(1828)}}, "Z");
  CheckRecord(Framed(RecordZ({1, 1, 2, 123456789})), {{16, "000000001000000001000000002123456789"}}, "Z2");

  FrontFields front = MakeFront({"c", false, true, "01"});
  const std::string agent = FitField(front[3], 16);
  EXPECT_EQ(CHeader(front), "C" + agent + "00000001" + B(64));
  struct D {
    std::string protocol, number, kind, out;
  } ds[] = {
      {"", "", "N", std::string(17, '0') + "000000" + B(14) + " " + B(4) + "1"},
      {" ", "", "N", std::string(17, '0') + "000000" + B(14) + " " + B(4) + "1"},
      {"19021512345678901999", "12", "A", "19021512345678901" + std::string("000012") + B(14) + "A" + B(4) + "1"},
      {" 123 ", "7", "S", "00000000000000123000007" + B(14) + "S" + B(4) + "1"},
  };
  for (const D& d : ds) {
    std::string header = DHeader(front, "RSSMRA80A01H501U", 3, d.protocol, d.number, SupplyKindLetter(d.kind));
    EXPECT_EQ(header, "D" + agent + "00000001" + "RSSMRA80A01H501U" + "00003" + d.out) << d.protocol;
  }
  EXPECT_EQ(GHeader(front, "RSSMRA80A01H501U", 12), "G" + agent + "00000001RSSMRA80A01H501U00012" + B(43));
}

}  // namespace
}  // namespace telematic
