#pragma once
// What a window read from the archives at its load for its later actions (a print's set, a
// sheet's boxes). A read can be refused: another program holds the records past the wait
// and the user answers Annulla, or the set is not there. A refused read keeps nothing but
// its message, and the window that made it does not open; only a read that succeeded is
// kept and used.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace recordfiles {

template <class T>
class WindowRead {
 public:
  // The read: the value, or nothing with the reason in the message (UTF-8). A read that
  // succeeds may leave a message too (a warning the window shows once).
  using Reader = std::function<std::optional<T>(std::string* message)>;

  explicit WindowRead(Reader reader) : reader_(std::move(reader)) {}

  // Reads now (the window's load), in place of what was kept.
  const std::optional<T>& Read() {
    message_.clear();
    value_ = reader_(&message_);
    return value_;
  }
  // What the last read gave: the value, or nothing when it was refused.
  const std::optional<T>& value() const { return value_; }
  // The last read's message: why it was refused, or its warning; empty when there is none.
  const std::string& message() const { return message_; }

 private:
  Reader reader_;
  std::optional<T> value_;
  std::string message_;
};

}  // namespace recordfiles
