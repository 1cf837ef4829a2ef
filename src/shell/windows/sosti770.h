#pragma once
// A layout page of the agent's data on the Modello 770 front page.
#include "shell/windows/page770.h"

namespace shell {

class sosti770 : public AgentPage770 {};

}  // namespace shell
