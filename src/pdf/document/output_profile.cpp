/*
 * Builds an ICC profile in memory as a 128-byte header, a tag table and the tag data, with numbers
 * stored most significant byte first. The tag data is made before the rest, because the table
 * records each tag's offset and size and the header records the total length. The Put helpers
 * append to the string they are given, so the order of the calls is the byte layout.
 */
#include "pdf/document/output_profile.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pdf {
namespace {

void Put32(std::string& s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v >> 8));
  s.push_back(static_cast<char>(v & 0xFF));
}
// Stores a signed 16.16 fixed-point number: 0.9642 becomes 63190, or 0x0000F6D6.
void PutFixed(std::string& s, double v) {
  Put32(s, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0))));
}
void Pad4(std::string& s) {
  while (s.size() % 4 != 0) s.push_back('\0');
}

std::string XyzTag(double x, double y, double z) {
  std::string t = "XYZ ";
  Put32(t, 0);
  PutFixed(t, x);
  PutFixed(t, y);
  PutFixed(t, z);
  return t;
}

}  // namespace

std::string RgbOutputProfile() {
  struct Tag {
    const char* signature;
    std::string data;
  };
  std::string desc = "desc";
  Put32(desc, 0);
  const std::string_view name = kRgbOutputProfileName;
  // The count includes the closing zero byte: 13 characters give 14.
  Put32(desc, static_cast<std::uint32_t>(name.size() + 1));
  desc.append(name);
  desc.push_back('\0');
  Put32(desc, 0);  // no Unicode description
  Put32(desc, 0);
  Put16(desc, 0);  // no script-code description
  desc.push_back('\0');
  desc.append(67, '\0');
  std::string cprt = "text";
  Put32(cprt, 0);
  cprt.append("No copyright, use freely");
  cprt.push_back('\0');
  std::string curve = "curv";
  Put32(curve, 0);
  // A count of 1 means one gamma value instead of a sampled curve; 0x0233 is 563/256, about 2.199.
  Put32(curve, 1);
  Put16(curve, 0x0233);  // gamma 2.2 in u8Fixed8
  const std::vector<Tag> tags = {
      {"desc", desc},
      {"cprt", cprt},
      {"wtpt", XyzTag(0.9642, 1.0, 0.8249)},
      {"rXYZ", XyzTag(0.4361, 0.2225, 0.0139)},
      {"gXYZ", XyzTag(0.3851, 0.7169, 0.0971)},
      {"bXYZ", XyzTag(0.1431, 0.0606, 0.7141)},
      {"rTRC", curve},
      {"gTRC", curve},
      {"bTRC", curve},
  };
  std::string body;
  std::string table;
  Put32(table, static_cast<std::uint32_t>(tags.size()));
  // Nine tags give 128 + 4 + 108 = 240, a multiple of 4, so padding body alone keeps each tag
  // aligned in the file.
  const std::size_t dataStart = 128 + 4 + 12 * tags.size();
  for (const Tag& tag : tags) {
    table.append(tag.signature, 4);
    Put32(table, static_cast<std::uint32_t>(dataStart + body.size()));
    // The size is taken before padding: cprt holds 33 bytes but takes up 36.
    Put32(table, static_cast<std::uint32_t>(tag.data.size()));
    body += tag.data;
    Pad4(body);
  }
  std::string header;
  Put32(header, static_cast<std::uint32_t>(128 + table.size() + body.size()));
  Put32(header, 0);           // preferred colour engine
  Put32(header, 0x02100000);  // version 2.1
  header += "mntrRGB XYZ ";
  Put16(header, 2000);  // date of the profile: 2000-01-01 00:00:00
  Put16(header, 1);
  Put16(header, 1);
  Put16(header, 0);
  Put16(header, 0);
  Put16(header, 0);
  header += "acsp";
  header.append(4 * 4 + 8 + 4, '\0');  // platform, flags, maker, model, attributes, intent
  PutFixed(header, 0.9642);  // D50 illuminant
  PutFixed(header, 1.0);
  PutFixed(header, 0.8249);
  header.append(128 - header.size(), '\0');  // creator, id and reserved bytes
  return header + table + body;
}

}  // namespace pdf
