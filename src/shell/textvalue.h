#pragma once
// The numeric value of a text as the windows read codes and sizes: blanks anywhere are
// ignored, reading stops at the first character that cannot continue a number, and a text
// that does not begin with a number is 0 (" 7" and "7abc" are 7, "abc" is 0).
#include <string_view>

double TextValue(std::string_view text);
