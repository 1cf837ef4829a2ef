#pragma once
// RC4 stream cipher on raw bytes; encryption and decryption are the same operation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::codecs {

// The key schedule of one key, kept so that the strings and the stream of one object (which
// share their key) need one key setup.
class Rc4Cache {
 public:
  // The data run through RC4 under `key` (at least one byte; an empty key counts as one zero byte).
  std::string Apply(std::string_view key, std::string_view data);
  void Clear() { key_.clear(); ready_ = false; }

 private:
  std::string key_;
  bool ready_ = false;
  std::array<std::uint8_t, 256> schedule_{};
};

// One-off RC4.
std::string Rc4(std::string_view key, std::string_view data);

}  // namespace pdf::codecs
