#pragma once
// The fiscal-data, tax-assistance and TFR pages in the shell's window registry. No menu
// opens them; each chain is entered by the name of its first page (and any page by its own
// name): "datifiscali1" to "datifiscali6", "asfiscale1" to "asfiscale4", "tfr1" to "tfr4".
// The pages that read the set's files say so when no set is chosen.

namespace employee {

void RegisterFiscalWindows();

}  // namespace employee
