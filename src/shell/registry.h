#pragma once
// Windows of other modules that the shell's menus open, reached by name so that the shell
// library depends on none of them. The modules (or the program's start-up) register them;
// an unregistered window shows "Funzione non disponibile in questa versione".
#include <functional>
#include <string>
#include <string_view>

namespace shell {

// Registers (or, with an empty function, removes) the action that shows window `name`
// ("bascu", "anagrafica1", "createl", "laser770", "ImpeCU") modally.
void RegisterWindowOpener(std::string name, std::function<void()> open);
bool HasWindowOpener(std::string_view name);

// Runs the registered action for `name` and returns true; without one, shows the
// message above and returns false.
bool OpenRegisteredWindow(std::string_view name);

inline constexpr std::string_view kNotAvailableMessage = "Funzione non disponibile in questa versione";

// The front page, which the main window and the company choice open by name.
inline constexpr std::string_view kFrontPageWindow = "bascu";

}  // namespace shell
