#pragma once
// The steps of one opening of a pick dialog on the shared pick areas, used by the windows
// `scrol` and `scrol2` and by the scripted picks of the tests.
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Opening: pickedItem emptied; returns pickList(1..pickCount) in order.
std::vector<std::string> OpenPick();

// A line chosen (clicked or reached with the keys): pickedItem := the line.
void ChoosePickLine(std::string_view line);

// Confirm: outcome := 0. With nothing chosen, shows "Scegli un elemento oppure clicca
// Annulla" and returns false (the dialog stays open); otherwise returns true.
bool ConfirmPick();

// Cancel, and the close box: outcome := 1, pickedItem := as many blanks as it had
// characters.
void CancelPick();

// The filter of `scrol2`: the lines of pickList(1..pickCount) whose text from position 6
// on begins with `filter` (trimmed) without regard to letter case. An empty filter shows
// "Devi inserire la descrizione, o parte di essa, per poter effettuare la ricerca" and
// gives no line.
std::vector<std::string> FilterPickLines(std::string_view filter);

// Installs (or, with nullptr, removes) the scripted pick of the tests, which PickFromList runs
// instead of showing a window while it is installed; returns the one it replaces.
using ScriptedPick = void (*)();
ScriptedPick SetScriptedPick(ScriptedPick pick);

}  // namespace shell
