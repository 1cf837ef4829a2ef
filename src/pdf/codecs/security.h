#pragma once
// The standard password security handler: the file key and the /O, /U and /P entries of the
// encryption dictionary (revision 2 with a 40-bit key, revision 3 with a 128-bit key), and
// the key of each object. Passwords are raw single-byte (code page 1252) strings.
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::codecs {

// Mode bits: revision 3 (128-bit key), and the permissions a reader grants.
enum ProtectionBit : std::uint32_t {
  kProtect128Bit = 4096,
  kAllowPrint = 4,
  kAllowModify = 8,
  kAllowCopy = 16,
  kAllowAnnotations = 32,
  kAllowFillForms = 256,       // revision 3 only, as the four below
  kAllowAccessibility = 512,
  kAllowAssemble = 1024,
  kAllowPrintHighQuality = 2048,
};

struct StandardSecurity {
  std::string fileKey;         // 5 or 16 bytes
  std::string ownerEntry;      // /O, 32 bytes
  std::string userEntry;       // /U, 32 bytes
  std::int32_t permissionValue = 0;  // /P
  std::uint8_t objectKeyLength = 0;  // 10 (revision 2) or 16 (revision 3)
  int Revision() const { return objectKeyLength == 16 ? 3 : 2; }
};

// Computes the handler's entries. Mode bits other than the permissions of the revision (and
// kProtect128Bit) are ignored, so /P keeps the fixed bits the format asks for. An owner
// password of blanks only is the user password.
StandardSecurity MakeStandardSecurity(std::uint32_t mode, std::string_view ownerPassword,
                                      std::string_view userPassword, std::string_view fileId);

// The RC4 key of one object (generation 0): the file key, the low three bytes of the number.
std::string ObjectKey(const StandardSecurity& security, std::uint32_t objectNumber);

}  // namespace pdf::codecs
