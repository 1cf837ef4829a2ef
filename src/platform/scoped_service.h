#pragma once
// A platform service swapped for a scripted one while an object lives (tests): the
// message boxes and the common dialogs are installed the same way.
#include <memory>

namespace platform {

// Installs a fresh `Scripted` through `install` for the life of the object and puts back
// the service it replaced; `*` and `->` reach the scripted service.
template <class Scripted, class Service, std::unique_ptr<Service> (*install)(std::unique_ptr<Service>)>
class ScopedService {
 public:
  ScopedService() {
    auto scripted = std::make_unique<Scripted>();
    scripted_ = scripted.get();
    previous_ = install(std::move(scripted));
  }
  ~ScopedService() { install(std::move(previous_)); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;
  Scripted& operator*() { return *scripted_; }
  Scripted* operator->() { return scripted_; }

 private:
  Scripted* scripted_;
  std::unique_ptr<Service> previous_;
};

}  // namespace platform
