#pragma once
// The hand-over file through which the chosen set reaches the sibling programs and the
// Modello 770 and commitment prints: "$" followed by the set's code, 2 to 4 bytes, read
// as record 1 with record length 8.
#include <string>
#include <string_view>

namespace shell {

// dataDrive + "\tevo\dcu.dat": the one place every menu writes and every reader reads.
std::string HandOverPath();

// Replaces the file with one holding "$" + code, written whole under a temporary name
// first. False (after the record layer's message) when it could not be written; the old
// file is then as it was.
bool WriteHandOver(std::string_view code);

// The code the file names (characters 2 to 4 without blanks), or empty when the file is
// missing or names no set 1 to 499. The file is not created.
std::string ReadHandOverCode();

}  // namespace shell
