// The check report is read in a desktop text viewer: UTF-8, while the archives stay in
// code page 1252.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telematic/report.h"
#include "telematic_fixture.h"

namespace telematic {
namespace {

using telematic_test::kDati;

class ReportEncoding : public telematic_test::TelematicFixture {};

TEST_F(ReportEncoding, BothReportsAreWrittenInUtf8) {
  FrontFields front{};
  front[5] = "CAFF\xC8 DEL PORTO";  // "CAFFÈ" in code page 1252
  front[6] = "SRL";
  ReportTotals totals{};
  const ReportInputs in{"7", "N", "C:\\tevo\\brask\\2018\\dati\\TCU7.019", &front, &totals};

  ASSERT_TRUE(WriteTelematicReport(in, "C:\\tevo\\brask\\2018\\dati\\reptel_TCU7.txt"));
  const std::string report = Read(kDati + "reptel_TCU7.txt");
  EXPECT_NE(report.find("CAFF\xC3\x88 DEL PORTO"), std::string::npos);
  EXPECT_EQ(report.find("CAFF\xC8"), std::string::npos);

  ASSERT_TRUE(WriteCheckReport(in, {"Dipendente 1: cognome \"D\xD2RIA\""}, "C:\\tevo\\brask\\2018\\dati\\reptel_TCU8.txt"));
  const std::string check = Read(kDati + "reptel_TCU8.txt");
  EXPECT_NE(check.find("CAFF\xC3\x88 DEL PORTO"), std::string::npos);
  EXPECT_NE(check.find("D\xC3\x92RIA"), std::string::npos);
  // Line ends and the layout of plain text are as before.
  EXPECT_NE(check.find("Certificazione      :7\r\n"), std::string::npos);
}

}  // namespace
}  // namespace telematic
