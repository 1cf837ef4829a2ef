#include "employee/windows/datifiscali6.h"

#include "employee/windows/page_style.h"

namespace employee {

// Styles a bare window of 13020 by 4230 twips; Messaggio writes to its status bar.
datifiscali6::datifiscali6() { StylePage(*this, "CU - Dati Fiscali - Pagina 6", 13020, 4230); }

void datifiscali6::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

}  // namespace employee
