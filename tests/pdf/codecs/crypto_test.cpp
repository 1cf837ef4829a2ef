// MD5 against RFC 1321 and md5sum, RC4 against RFC 6229, and the standard security handler's
// entries against files that qpdf encrypted with the same passwords, permissions and ID.
#include <gtest/gtest.h>

#include <regex>

#include "oracle.h"
#include "pdf/codecs/filters.h"
#include "pdf/codecs/md5.h"
#include "pdf/codecs/rc4.h"
#include "pdf/codecs/security.h"

namespace pdf::codecs {
namespace {
using namespace test;

// Lower case, to compare with the digests and keys as md5sum, qpdf and the tables here write them.
// The cast matters because tolower is undefined for negative values.
std::string Hex(std::string_view bytes) {
  std::string h = AsciiHexText(bytes);
  for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return h;
}

// Takes two digits at a time and ignores an odd last one; std::stoi throws if a pair does not
// start with a hex digit.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(Md5, Rfc1321Suite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  for (auto [text, digest] : suite) EXPECT_EQ(Hex(Md5(text)), digest) << text;
}

TEST(Md5, AgreesWithMd5sumAtEveryLengthUpTo200) {
  // Bytes of every value, 0 and those above 127 included; one md5sum run for all lengths.
  TempDir dir;
  std::string command = "cd " + Quoted(dir.path()) + " && md5sum";
  std::vector<std::string> ours;
  for (std::size_t n = 0; n <= 200; ++n) {
    const std::string data = RandomBytes(n, static_cast<std::uint32_t>(n) + 100);
    // Each file is named after its length, so the name md5sum prints beside a digest is also the
    // index into the vector of our digests.
    WriteAll(dir.path() / std::to_string(n), data);
    command += " " + std::to_string(n);
    ours.push_back(Hex(Md5(data)));
  }
  std::string out;
  ASSERT_EQ(RunTool(command, &out), 0) << out;
  std::istringstream lines(out);
  std::string digest, name;
  std::size_t checked = 0;
  while (lines >> digest >> name) {
    EXPECT_EQ(ours[std::stoul(name)], digest) << "length " << name;
    ++checked;
  }
  // Without this count the test would pass if the output held no lines or stopped early, since the
  // loop checks only what it reads.
  EXPECT_EQ(checked, 201u);
}

TEST(Rc4, Rfc6229Vectors) {
  struct Vector {
    const char* key;
    std::size_t offset;
    const char* stream;
  };
  const Vector vectors[] = {
      {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
      {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
      {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
      {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
      {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
      {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
      {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
  };
  // One cache serves all the vectors, so the change from the 5-byte to the 16-byte key also tests
  // that a new key replaces the kept schedule.
  Rc4Cache cache;
  for (const Vector& v : vectors) {
    // RC4 XORs its key stream with the data, so zeros give the stream itself. The input reaches 16
    // bytes past the offset, and the part from the offset on is the 16 bytes of the vector.
    const std::string zeros(v.offset + 16, '\0');
    // Twice with the same key: the cached schedule is not advanced by a call.
    for (int round = 0; round < 2; ++round)
      EXPECT_EQ(Hex(cache.Apply(FromHex(v.key), zeros).substr(v.offset)), v.stream) << v.key << " at " << v.offset;
  }
  EXPECT_EQ(Rc4("k", ""), "");
  // Encryption and decryption are the same XOR, so applying the key twice gives back the text.
  EXPECT_EQ(Rc4("k", Rc4("k", "testo")), "testo");
}

// The arguments start with the user password, the owner password and the key length, as qpdf
// expects them. The mode is our request for the same permissions, and the last field is the signed
// /P value both must reach.
struct KnownAnswer {
  const char* qpdfArgs;
  std::uint32_t mode;
  std::int32_t p;
};

TEST(StandardSecurity, SameEntriesAsQpdf) {
  TempDir dir;
  // The first two cases differ only in printing, and their values by its bit: -4 - 4 = -8. In the
  // fifth, 3900 is 60 + 3840, the eight permission bits from 4 to 32 and from 256 to 2048.
  const KnownAnswer cases[] = {
      {"utente proprietario 40 --print=n", kAllowModify | kAllowCopy | kAllowAnnotations, -8},
      {"utente proprietario 40", kAllowPrint | kAllowModify | kAllowCopy | kAllowAnnotations, -4},
      {"'' proprietario 40 --print=n --modify=n --extract=n --annotate=n", 0, -64},
      {"utente proprietario 128 --use-aes=n --print=none --modify=none", kProtect128Bit | kAllowCopy | kAllowAccessibility, -3376},
      {"utente proprietario 128 --use-aes=n", kProtect128Bit | 3900, -4},
      {"'' '' 128 --use-aes=n --print=low --modify=form --extract=n",
       kProtect128Bit | kAllowPrint | kAllowFillForms | kAllowAccessibility | kAllowAssemble, -2108},
  };
  for (const KnownAnswer& c : cases) {
    const fs::path out = dir.path() / "e.pdf";
    std::string log;
    ASSERT_EQ(RunTool("qpdf --empty --allow-weak-crypto --encrypt " + std::string(c.qpdfArgs) + " -- " + Quoted(out), &log), 0) << log;
    const std::string args = c.qpdfArgs;
    // The shell turns '' into an empty argument, so the same empty password must be given to our
    // side. The longer prefix on the next line marks the case where both passwords are empty.
    const std::string user = args.starts_with("''") ? "" : "utente";
    const std::string owner = args.starts_with("'' ''") ? "" : "proprietario";
    std::string trailer, dict;
    RunTool("qpdf --password=" + owner + " --show-object=trailer " + Quoted(out), &trailer);
    // The trailer only refers to the encryption dictionary, so its object number is taken from
    // there and the object is printed by a second qpdf run. Exit codes of these runs are not
    // tested; a failure shows up as a pattern that is not found.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(trailer, m, std::regex("/Encrypt (\\d+) 0 R"))) << trailer;
    RunTool("qpdf --password=" + owner + " --show-object=" + m[1].str() + " " + Quoted(out), &dict);
    std::smatch id, o, u, p;
    ASSERT_TRUE(std::regex_search(trailer, id, std::regex("/ID \\[ <([0-9a-f]+)>")));
    ASSERT_TRUE(std::regex_search(dict, o, std::regex("/O <([0-9a-f]+)>"))) << dict;
    ASSERT_TRUE(std::regex_search(dict, u, std::regex("/U <([0-9a-f]+)>"))) << dict;
    ASSERT_TRUE(std::regex_search(dict, p, std::regex("/P (-?\\d+)"))) << dict;
    // The first ID string of the file goes into the computation, because the entries depend on it;
    // ours can match only when made with the same ID.
    const StandardSecurity s = MakeStandardSecurity(c.mode, owner, user, FromHex(id[1].str()));
    EXPECT_EQ(std::stoi(p[1].str()), s.permissionValue) << args;
    EXPECT_EQ(s.permissionValue, c.p) << args;
    EXPECT_EQ(Hex(s.ownerEntry), o[1].str()) << args;
    // Revision 2 defines all 32 bytes of the user entry. In revision 3 only the first 16, 32 hex
    // digits, are computed and the rest is arbitrary padding, so only those are compared.
    if (s.Revision() == 2) {
      EXPECT_EQ(Hex(s.userEntry), u[1].str()) << args;
    } else {
      EXPECT_EQ(Hex(s.userEntry).substr(0, 32), u[1].str().substr(0, 32)) << args;
    }
  }
}

TEST(StandardSecurity, PermissionsAndPasswords) {
  const std::string id(16, '\x11');
  // Bits the format fixes are kept whatever the mode holds.
  EXPECT_EQ(MakeStandardSecurity(0, "", "", id).permissionValue, -64);
  // 60 is the four bits 4, 8, 16 and 32, and -64 + 60 = -4.
  EXPECT_EQ(MakeStandardSecurity(60, "", "", id).permissionValue, -4);
  // Without 4096 the bits from 256 to 2048 have no effect, and neither do 1, 2, 64 and 128, so the
  // value stays that of mode 0.
  EXPECT_EQ(MakeStandardSecurity(1 | 2 | 64 | 128 | 3840, "", "", id).permissionValue, -64);
  // With 4096 the bits from 256 to 2048 count as permissions too and are cleared when not granted:
  // -64 - 3840 = -3904. Granting all eight on the next line adds 3900 and gives -4.
  EXPECT_EQ(MakeStandardSecurity(4096, "", "", id).permissionValue, -3904);
  EXPECT_EQ(MakeStandardSecurity(4096 + 3900 + 1 + 2 + 64 + 128 + 8192, "", "", id).permissionValue, -4);
  // An owner password of blanks is the user password; only 32 bytes of a password count.
  EXPECT_EQ(MakeStandardSecurity(4, "   ", "u", id).ownerEntry, MakeStandardSecurity(4, "u", "u", id).ownerEntry);
  const std::string longPwd(40, 'p');
  EXPECT_EQ(MakeStandardSecurity(4096, longPwd, longPwd, id).fileKey,
            MakeStandardSecurity(4096, longPwd.substr(0, 32), longPwd.substr(0, 32), id).fileKey);
  // Object keys: 10 or 16 bytes, from the low three bytes of the number.
  const StandardSecurity r2 = MakeStandardSecurity(0, "o", "u", id);
  // The 4096 bit selects the 16-byte file key; without it the key has 5 bytes. An object key is
  // five bytes longer than the file key but at most 16, hence 10 and 16 below.
  const StandardSecurity r3 = MakeStandardSecurity(4096, "o", "u", id);
  EXPECT_EQ(r2.fileKey.size(), 5u);
  EXPECT_EQ(r3.fileKey.size(), 16u);
  EXPECT_EQ(ObjectKey(r2, 7).size(), 10u);
  EXPECT_EQ(ObjectKey(r3, 7).size(), 16u);
  EXPECT_EQ(ObjectKey(r3, 7 + (1u << 24)), ObjectKey(r3, 7));
  EXPECT_NE(ObjectKey(r3, 8), ObjectKey(r3, 7));
  // Accented passwords are their code-page 1252 bytes as given.
  EXPECT_NE(MakeStandardSecurity(4096, "", "citt\xE0", id).fileKey, MakeStandardSecurity(4096, "", "citta", id).fileKey);
}

}  // namespace
}  // namespace pdf::codecs
