/*
 * Encrypts by XORing the data with a keystream drawn from a 256-byte permutation. The permutation
 * is built from the key only when the key changes, and each call works on a copy of it, so equal
 * inputs give equal outputs whatever was called before.
 */
#include "pdf/codecs/rc4.h"

#include <utility>

namespace pdf::codecs {

std::string Rc4Cache::Apply(std::string_view key, std::string_view data) {
  // ready_ tells a fresh or cleared cache from one set up for the empty key, since key_ is empty
  // in both.
  if (!ready_ || key != key_) {
    // Substituting one byte also keeps the modulo by k.size() below from dividing by zero.
    const std::string_view k = key.empty() ? std::string_view("\0", 1) : key;
    for (unsigned i = 0; i < 256; ++i) schedule_[i] = static_cast<std::uint8_t>(i);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
      j = (j + schedule_[i] + static_cast<unsigned char>(k[i % k.size()])) & 255;
      std::swap(schedule_[i], schedule_[j]);
    }
    key_ = std::string(key);
    ready_ = true;
  }
  // The cached schedule is never advanced: each call starts from it afresh.
  std::array<std::uint8_t, 256> s = schedule_;
  std::string out(data.size(), '\0');
  unsigned i = 0, j = 0;
  for (std::size_t k = 0; k < data.size(); ++k) {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    std::swap(s[i], s[j]);
    out[k] = static_cast<char>(static_cast<unsigned char>(data[k]) ^ s[(s[i] + s[j]) & 255]);
  }
  return out;
}

std::string Rc4(std::string_view key, std::string_view data) {
  Rc4Cache cache;
  return cache.Apply(key, data);
}

}  // namespace pdf::codecs
