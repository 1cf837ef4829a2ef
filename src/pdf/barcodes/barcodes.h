#pragma once
// Linear barcode symbols as element sequences, free of any drawing: the writer's DrawBarCode
// turns them into bars. Each encoder checks its text first and refuses, with an Italian
// message, any text the symbology cannot carry as given, so that no other number is drawn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf::barcodes {

// An encoder's verdict: ok, or the reason the text was refused.
struct Verdict {
  bool ok = true;
  std::string message;  // code page 1252
};

// EAN-13 (13 digits with the check digit) and EAN-8 (8 digits). The text holds 12 or 13
// digits (EAN-13), 7 or 8 (EAN-8); a check digit given must be the right one.
Verdict EanDigits(std::string_view text, bool ean8, std::string& digits);
// The check digit of the data digits (all but a trailing check digit).
char EanCheckDigit(std::string_view dataDigits);
// The modules of the symbol from its start guard to its end guard, "1" dark and "0" light:
// 95 for EAN-13, 67 for EAN-8.
std::string EanModules(std::string_view digits);
// True for the modules of the start, centre and end guards.
bool EanGuardModule(std::size_t module, bool ean8);

// Code 128 with code sets B and C: the symbol values from the start symbol to the check
// symbol. Characters are code page 1252 bytes 32 to 126; the text is not empty.
Verdict Code128Values(std::string_view text, std::vector<std::int32_t>& values);
// The modules of the values followed by the stop pattern.
std::string Code128Modules(const std::vector<std::int32_t>& values);
// The pattern of a symbol value (0 to 106), "1" dark and "0" light.
std::string_view Code128Pattern(std::int32_t value);

// Code 39 with full ASCII: the element text from the start to the stop character, "b"/"B"
// a narrow/wide bar, "w"/"W" a narrow/wide space, with the gaps between characters. Bytes
// 0 to 127 are taken; the 44 characters of the table ("$", "%", "/", "+" and "*" included)
// are written as themselves, any other as its shift pair. A "*" adds nothing to the check
// sum. The text is not empty.
Verdict Code39Elements(std::string_view text, bool addCheck, std::string& elements);
// The symbols (data characters) that stand for one byte (empty above 127).
std::string Code39Sequence(unsigned char c);
// The value of a data character (0 to 43, "*" being 43), or -1.
std::int32_t Code39Value(char c);
// The nine elements of a data character's value (0 to 43).
std::string Code39Pattern(std::int32_t value);

// Interleaved 2 of 5: the digits encoded (check digit and a leading zero added as asked)
// and the element text from the start to the stop pattern, in the letters of Code 39.
// The text holds digits only, at least one.
Verdict Interleaved2of5Elements(std::string_view text, bool addCheck, std::string& encoded,
                                std::string& elements);
// The modulo-10 check digit of Interleaved 2 of 5 (last digit weighted 3).
char Interleaved2of5CheckDigit(std::string_view digits);

// POSTNET: the bar text, "1" a full bar and "0" a half bar, frame bars and check digit
// included. The text is a ZIP code of 5 digits, a ZIP+4 of 9 and a delivery point of 11
// digits, with one blank or hyphen allowed after the fifth digit.
Verdict PostnetBars(std::string_view text, std::string& bars);

}  // namespace pdf::barcodes
