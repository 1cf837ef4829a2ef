#pragma once
// The field types and option bits of DrawField, and the flag values a form field's widget
// carries in the file (/Ff of the field, /F of the annotation) as PDF readers take them.
#include <cstdint>

namespace pdf {

// DrawField's FieldType.
namespace field_type {
inline constexpr std::int32_t kTextBox = 0;
inline constexpr std::int32_t kCheckBox = 1;
inline constexpr std::int32_t kListBox = 2;
inline constexpr std::int32_t kComboBox = 3;
inline constexpr std::int32_t kRadioButton = 4;
inline constexpr std::int32_t kPushButton = 5;
}  // namespace field_type

// DrawField's Options: any sum of these.
namespace field_option {
inline constexpr std::uint32_t kHidden = 1u;
inline constexpr std::uint32_t kNotPrinted = 2u;
inline constexpr std::uint32_t kNoBackground = 4u;
inline constexpr std::uint32_t kReadOnly = 8u;
inline constexpr std::uint32_t kMultiline = 16u;
inline constexpr std::uint32_t kPassword = 32u;
// 64 has no effect.
inline constexpr std::uint32_t kMultipleSelection = 128u;
inline constexpr std::uint32_t kNoSpellCheck = 256u;
inline constexpr std::uint32_t kNoScroll = 512u;
inline constexpr std::uint32_t kComb = 1024u;
inline constexpr std::uint32_t kAlignRight = 2048u;
inline constexpr std::uint32_t kAlignCentre = 4096u;  // when kAlignRight is clear
inline constexpr std::uint32_t kAutoFontSize = 8192u;
inline constexpr std::uint32_t kNoBorder = 16384u;
inline constexpr std::uint32_t kBorderWidth2 = 32768u;
inline constexpr std::uint32_t kBorderWidth3 = 65536u;  // when kBorderWidth2 is clear
inline constexpr std::uint32_t kBorderDashed = 131072u;
inline constexpr std::uint32_t kBorderBevelled = 262144u;
inline constexpr std::uint32_t kBorderInset = 524288u;
inline constexpr std::uint32_t kBorderUnderlined = 1048576u;
// The mark of a check box, a glyph of the form's symbol font; with none of them, a tick ("4").
inline constexpr std::uint32_t kMarkCircle = 2097152u;     // "l"
inline constexpr std::uint32_t kMarkCross = 4194304u;      // "5"
inline constexpr std::uint32_t kMarkFourPoints = 8388608u; // "F", a four-pointed star
inline constexpr std::uint32_t kMarkStar = 16777216u;      // "H"
inline constexpr std::uint32_t kMarkSquare = 33554432u;    // "n"
inline constexpr std::uint32_t kRotate90 = 67108864u;
inline constexpr std::uint32_t kRotate180 = 134217728u;
inline constexpr std::uint32_t kRotate270 = 268435456u;
}  // namespace field_option

// A field's /Ff flags.
namespace field_flag {
inline constexpr std::int32_t kReadOnly = 1;
inline constexpr std::int32_t kMultiline = 4096;
inline constexpr std::int32_t kPassword = 8192;
inline constexpr std::int32_t kNoToggleToOff = 16384;
inline constexpr std::int32_t kRadio = 32768;
inline constexpr std::int32_t kPushButton = 65536;
inline constexpr std::int32_t kCombo = 131072;
inline constexpr std::int32_t kMultiSelect = 2097152;
inline constexpr std::int32_t kDoNotSpellCheck = 4194304;
inline constexpr std::int32_t kDoNotScroll = 8388608;
inline constexpr std::int32_t kComb = 16777216;
}  // namespace field_flag

// A widget annotation's /F flags.
namespace annotation_flag {
inline constexpr std::int32_t kHidden = 2;
inline constexpr std::int32_t kPrint = 4;
}  // namespace annotation_flag

}  // namespace pdf
