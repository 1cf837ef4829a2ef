#pragma once
// The registration record of an imported invoice (InvoiceImportRecord, 600 bytes) and the
// scan of the import register for a duplicate and a free place.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/boxes.h"

namespace einvoice {

inline constexpr int kImportRecordLength = 600;
inline constexpr int kImportRecordTextLength = 431;  // the rest is bytes of value 0
inline constexpr int kFileNameWidth = 25;

// A number in plain decimal form: at most 15 significant digits, "-" before a negative
// value, decimals only for a fraction (trailing zeros dropped), no "0" before the point
// between -1 and 1, no blank; "0" for zero or a value that is not finite.
std::string PlainNumber(double value);
// A box's value as a number field of `width` (rule N): the number the text begins with,
// in plain form, blank-filled on the right or cut. `fits` tells whether nothing was cut.
std::string NumberField(std::string_view text, int width, bool* fits = nullptr);

// The date the record is written, for positions 290-299.
struct ImportDate {
  int year = 0, month = 0, day = 0;
};
ImportDate Today();

// Whether a date box holds dd/mm/yyyy (digits and slashes).
bool IsBoxDate(std::string_view text);

// What the record takes besides the boxes.
struct RecordInputs {
  int direction = 0;      // 0 sale, 1 purchase
  std::string fileName;   // Text5, code page 1252
  // The file's name held characters that code page 1252 cannot hold: Text5 has "?" for them.
  bool fileNameLossy = false;
  ImportDate importDate;
};

// The record: "$", the fields in order, each by its rule, then bytes of value 0 to 600.
// The counterparty is the buyer for a sale and the seller for a purchase.
std::string BuildInvoiceImportRecord(const InvoiceBoxes& boxes, const RecordInputs& inputs);

// The register's number for an invoice number as written, whole: its digits when they form
// one run of one to six ("123", "FT0006" gives "0006"), else empty, so that the user types
// it ("FPR 16/20", "INV/2021/10/0001", "1234567"). No part of a number is ever taken.
std::string RegisterNumberOf(std::string_view invoiceNumber);

// An invoice as the register would hold it: the record it would get, which is also what
// its duplicate test compares, field by field on the characters the record keeps.
struct InvoiceIdentity {
  std::string record;        // as BuildInvoiceImportRecord gives it
  bool fileKeyCut = false;   // the file name is longer than the key's 25 characters
  bool fileKeyLossy = false; // the key has "?" for characters of the name 1252 cannot hold
  bool numberCut = false;    // the invoice number may be longer than its 14
  bool sellerCut = false;    // a purchase whose seller's VAT number is longer than its 11
  // The register's number (N.Doc.) is the one the whole invoice number gives, so it tells
  // this invoice from another whose number was cut alike.
  bool registerNumberFromInvoice = false;
};
InvoiceIdentity IdentityOf(const InvoiceBoxes& boxes, const RecordInputs& inputs);

enum class RegisterMatch {
  kOther,          // another invoice
  kSame,           // a registration of this invoice
  kPossiblySame,   // alike in all the register keeps of it but the N.Doc. the user typed
};
// Whether the live record `stored` is a registration of the invoice: the same file key, or
// the same seller, document date and invoice number. A key that was cut, or that lost
// characters to the code page, proves nothing alone: two names may give it. Where the
// number or the seller's VAT number was cut to its field, equal characters may stand for
// two texts: the match counts only when the stored record also agrees on the document
// total, the summaries' amounts, the direction and the counterparty, and on the N.Doc. A
// record that differs in the N.Doc. alone is another invoice when this one's N.Doc. comes
// from its whole number; when the user typed it, it may be a copy given a new one, and only
// the user can tell (kPossiblySame).
RegisterMatch MatchOf(std::string_view stored, const InvoiceIdentity& identity, std::string_view companyVat);

struct RegisterPlace {
  long duplicate = 0;  // the record number of an earlier registration of the invoice, or 0
  std::vector<long> possible;  // the records that may be one (kPossiblySame), in order
  long place = 0;      // where the new record goes: the first free record, or count + 1
};
// Every live record is compared, by MatchOf, before the first free one is chosen. The
// records in `confirmed` (the user said the invoice is none of them) are not possible ones.
RegisterPlace FindRegisterPlace(std::string_view registerBytes, const InvoiceIdentity& identity,
                                std::string_view companyVat, const std::vector<long>& confirmed = {});

}  // namespace einvoice
