/*
 * Derives the encryption entries from two passwords, the mode bits and the file identifier. The
 * steps form a chain: the owner entry is made first, the file key hashes it together with the
 * permissions, and the user entry is made with the file key. Object keys are later derived from
 * that file key alone.
 */
#include "pdf/codecs/security.h"

#include "pdf/codecs/md5.h"
#include "pdf/codecs/rc4.h"

namespace pdf::codecs {
namespace {

// The published password padding of the standard handler.
constexpr char kPadding[33] =
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A";

std::string Padded(std::string_view password) {
  std::string p(password.substr(0, 32));
  // Fills up to exactly 32 bytes; a longer password was already cut. The explicit count matters
  // because the padding contains zero bytes.
  p.append(kPadding, 32 - p.size());
  return p;
}

std::string XorKey(std::string_view key, unsigned i) {
  std::string k(key);
  for (char& c : k) c = static_cast<char>(static_cast<unsigned char>(c) ^ i);
  return k;
}

// Applied to an MD5 result, this makes 51 hashes in all.
std::string Rehash50(std::string h) {
  for (int i = 0; i < 50; ++i) h = Md5(h);
  return h;
}

std::string LittleEndian(std::int32_t p) {
  const auto u = static_cast<std::uint32_t>(p);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

}  // namespace

StandardSecurity MakeStandardSecurity(std::uint32_t mode, std::string_view ownerPassword,
                                      std::string_view userPassword, std::string_view fileId) {
  // An empty owner password also gives npos, so it falls back to the user password too.
  const std::size_t first = ownerPassword.find_first_not_of(' ');
  const std::string_view owner = first == std::string_view::npos ? userPassword : ownerPassword;
  const std::string u32 = Padded(userPassword);
  const std::string o32 = Padded(owner);
  const std::string padding(kPadding, 32);
  StandardSecurity s;
  if (mode & kProtect128Bit) {
    constexpr std::uint32_t kPermissions = kAllowPrint | kAllowModify | kAllowCopy | kAllowAnnotations |
                                           kAllowFillForms | kAllowAccessibility | kAllowAssemble |
                                           kAllowPrintHighQuality;
    s.objectKeyLength = 16;
    // The subtraction sets the fixed high bits. -3904 is 0xFFFFF0C0, which has none of the
    // permission bits set, so adding them cannot carry: print and copy give 20 - 3904 = -3884.
    s.permissionValue = static_cast<std::int32_t>(mode & kPermissions) - 3904;
    const std::string ownerKey = Rehash50(Md5(o32));
    std::string x = Rc4(ownerKey, u32);
    // Each pass XORs the pass number into the original key, not into the previous pass's key.
    for (unsigned i = 1; i <= 19; ++i) x = Rc4(XorKey(ownerKey, i), x);
    s.ownerEntry = x;
    // Needs ownerEntry and permissionValue already final, as both are hashed.
    s.fileKey = Rehash50(Md5(u32 + s.ownerEntry + LittleEndian(s.permissionValue) + std::string(fileId)));
    std::string y = Rc4(s.fileKey, Md5(padding + std::string(fileId)));
    for (unsigned i = 1; i <= 19; ++i) y = Rc4(XorKey(s.fileKey, i), y);
    // The cipher result is 16 bytes; blanks fill the entry to 32.
    s.userEntry = y + std::string(16, ' ');
  } else {
    constexpr std::uint32_t kPermissions = kAllowPrint | kAllowModify | kAllowCopy | kAllowAnnotations;
    s.objectKeyLength = 10;
    // Same scheme with four permissions: all of them give 60 - 64 = -4.
    s.permissionValue = static_cast<std::int32_t>(mode & kPermissions) - 64;
    s.ownerEntry = Rc4(Md5(o32).substr(0, 5), u32);
    s.fileKey = Md5(u32 + s.ownerEntry + LittleEndian(s.permissionValue) + std::string(fileId)).substr(0, 5);
    s.userEntry = Rc4(s.fileKey, padding);
  }
  return s;
}

std::string ObjectKey(const StandardSecurity& security, std::uint32_t objectNumber) {
  std::string material = security.fileKey;
  material.push_back(static_cast<char>(objectNumber));
  material.push_back(static_cast<char>(objectNumber >> 8));
  material.push_back(static_cast<char>(objectNumber >> 16));
  // Two zero bytes stand for generation 0. The material is five bytes longer than the file key: a
  // 5-byte key gives 10 bytes, matching the 10 kept from the hash, while a 16-byte key gives 21
  // and the whole 16-byte hash is kept.
  material.append(2, '\0');
  return Md5(material).substr(0, security.objectKeyLength);
}

}  // namespace pdf::codecs
