#pragma once
// The sibling accounting product's archives, built byte by byte below a test's own
// MOVARA_HOME, with scripted message boxes, picks and file dialogs, and the invoice
// files the tests choose.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "einvoice/confel_work.h"
#include "fixtures.h"
#include "invoice_builder.h"
#include "platform/filedialog/filedialog.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/temp_home.h"
#include "shell/pick.h"

namespace einvoice_test {

inline const std::string kCoge = "drive_c/tevo/coge/";

// Puts `text` into `record` at the 1-based `position`.
inline void Put(std::string& record, int position, const std::string& text) {
  record.replace(static_cast<std::size_t>(position - 1), text.size(), text);
}

// A company file: record 1 (live, name, tax code, VAT number) and, unless `mode` is
// nothing, records 2 to 10 with the chart naming mode byte at 178 of record 10.
inline std::string CompanyFile(const std::string& name, const std::string& vat, const std::string& taxCode,
                               std::optional<char> mode = '\0', char mark = '$') {
  std::string first(600, ' ');
  first[0] = mark;
  Put(first, 3, name);
  Put(first, 134, taxCode);
  Put(first, 150, vat);
  if (!mode) return first;
  std::string file = first + std::string(600 * 9, ' ');
  file[9 * 600 + 177] = *mode;
  return file;
}

// A sub-account record: live, description, kind byte (0 ordinary, 1 customer, 2 supplier),
// VAT number at 77 and default counter-account at 436.
inline std::string SubAccount(const std::string& description, char kind, const std::string& vat = "",
                              const std::string& counter = "", char mark = '$') {
  std::string r(500, ' ');
  r[0] = mark;
  Put(r, 4, description);
  r[61] = kind;
  Put(r, 77, vat);
  Put(r, 436, counter);
  return r;
}

inline std::string PostingReason(const std::string& description, char mark = '$') {
  std::string r(100, ' ');
  r[0] = mark;
  Put(r, 2, description);
  return r;
}

// Record 1 of the VAT-code table: the 14-character description of code 200 + i at 15i - 13.
inline std::string VatTable() {
  std::string r(600, ' ');
  for (int i = 1; i <= 15; ++i) {
    std::string d = "IVA COD " + std::to_string(200 + i) + " XYZ";
    d.resize(14, '.');
    Put(r, 15 * i - 13, d);
  }
  return r;
}

// The invoice of the end-to-end tests: seller ALPHA (the company's VAT number), buyer
// BETA, 2019, one 22% summary, one N2 summary.
inline Invoice SaleInvoice() {
  Invoice inv;
  inv.seller = AlphaSeller();
  inv.buyer = BetaBuyer();
  Body b;
  b.date = "2019-03-05";
  b.number = "FT/123";
  b.total = "1320.00";
  b.lines = {{"1", "CONSULENZA TECNICA PER IL PROGETTO DI RISTRUTTURAZIONE DEL CAPANNONE", "1.00", "1000.00",
              "1000.00", "22.00", ""},
             {"2", "RIMBORSO SPESE", "1.00", "100.00", "100.00", "0.00", "N2.2"}};
  b.summaries = {{"22.00", "", "1000.00", "220.00"}, {"0.00", "N2.2", "100.00", "0.00"}};
  inv.bodies = {b};
  return inv;
}

class ConfelFixture : public ::testing::Test {
 public:
  void SetUp() override {
    home_.emplace();
    recordfiles::ResetSharedAreas();
    home_->Write("drive_c/disco.ute", "C:        ");
    home_->Write("drive_c/Wtevo/anno1.dat", "2019");
    boxes_.emplace();
    picks_.emplace();
    dialogs_.emplace();
  }
  void TearDown() override {
    recordfiles::CloseAllChannels();
    dialogs_.reset();
    picks_.reset();
    boxes_.reset();
    home_.reset();
  }

  void Write(const std::string& rel, const std::string& bytes) const { home_->Write(rel, bytes); }
  std::string Read(const std::string& rel) const { return home_->Read(rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(home_->root() / rel); }
  std::filesystem::path Host(const std::string& rel) const { return home_->root() / rel; }

  // The standard archives: companies 3 and 12 (12 is ALPHA, the seller of SaleInvoice),
  // the chart of company 12 (named with the extension), posting reasons and VAT codes.
  void WriteArchives() {
    Write(kCoge + "3/dittg3.019", CompanyFile("GAMMA SNC", "05555555551", "05555555551"));
    Write(kCoge + "12/dittg12.019",
          CompanyFile("SOCIETA' ALPHA SRL - SEDE DI SASSARI", "01234567890", "01234567890"));
    std::string chart;
    chart += SubAccount("CASSA", '\0');
    chart += SubAccount("CLIENTE BETA", '\1', "09876543210", "401");
    chart += SubAccount("FORNITORE BETA", '\2', "09876543210", "601");
    chart += SubAccount("RICAVI", '\0');
    chart += SubAccount("VECCHIO CONTO", '\0', "", "", ' ');
    chart += SubAccount("SECONDO CLIENTE BETA", '\1', "09876543210", "402");
    Write(kCoge + "12/sottg12.019", chart);
    std::string reasons;
    for (int r = 1; r <= 12; ++r) {
      reasons += PostingReason(r == 5 ? "" : "CAUSALE N." + std::to_string(r) + "XYZ", r == 5 ? ' ' : '$');
    }
    Write(kCoge + "causa", reasons);
    Write(kCoge + "peivg", VatTable());
  }

  // An invoice file in the test's home, outside the data drive.
  std::string InvoiceFile(const std::string& name, const Invoice& invoice) const {
    const std::string rel = "invoices/" + name;
    Write(rel, WriteInvoice(invoice));
    return (home_->root() / rel).string();
  }

  platform::ScriptedMessageBoxes& Boxes() { return **boxes_; }
  shell::ScopedScriptedPicks& Picks() { return *picks_; }
  platform::ScriptedFileDialogs& Dialogs() { return **dialogs_; }
  std::vector<std::string> Prompts() { return Boxes().Prompts(); }

 protected:
  std::optional<TempHome> home_;
  std::optional<platform::ScopedScriptedMessageBoxes> boxes_;
  std::optional<shell::ScopedScriptedPicks> picks_;
  std::optional<platform::ScopedScriptedFileDialogs> dialogs_;
};

}  // namespace einvoice_test
