#pragma once
// The numeric locale switched, for one test, to an installed one that writes numbers with a
// decimal comma (as an Italian window layer takes it); the locale before comes back on
// Restore() or at the end of the scope.
#include <clocale>
#include <string>

class CommaLocale {
 public:
  CommaLocale() : before_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "it_IT", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        name_ = name;
        break;
      }
    }
  }
  ~CommaLocale() { Restore(); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // The locale in use, or nullptr when none with a decimal comma is installed.
  const char* name() const { return name_; }
  void Restore() { std::setlocale(LC_NUMERIC, before_.c_str()); }

 private:
  std::string before_;
  const char* name_ = nullptr;
};
