/*
 * Gives the length limits of single boxes and empties the texts that belong to one invoice.
 */
#include "einvoice/boxes.h"

namespace einvoice {

std::size_t BoxMaxLength(int box) {
  switch (box) {
    case kAdditionalNumber: return 3;
    case kDocumentNumber: return 14;
    case kRegistrationDate: return 6;
    case kExtraDescription: return 45;
    case kPartyAccountName: return 45;
    default: return 0;
  }
}

void ClearInvoiceBoxes(InvoiceBoxes& boxes) {
  // Relies on the numbering: only boxes numbered below kBranch (89) are emptied, so one an invoice
  // fills must stay below it.
  for (int i = 0; i < kBranch; ++i) boxes[i].clear();
  boxes.invoiceCaption.clear();
  boxes.documentNumberAsWritten.clear();
}

}  // namespace einvoice
