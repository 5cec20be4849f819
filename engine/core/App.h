#pragma once
// The application context: what the system treats as process-wide (the participant record, game
// time, the random generator, the log, settings, platform services). One per process in evacvr,
// a fresh one per test, so there are no mutable globals.

#include <cassert>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;
class SceneManager;

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Log log;
  Random random;
  Time time;
  Settings settings;
  Registry registry;
  FrameHooks hooks;

  SceneManager& scenes() { return *scenes_; }
  // A subscription that lasts as long as the context (a layer's install).
  void keep(Connection c) { kept_.push_back(std::move(c)); }

  // Type-keyed services and shared state of layers above the core (VR runtime, device, HTTP
  // client, the participant record). Created by emplace, once per type: a second emplace throws
  // std::logic_error, since replacing a service would destroy an object others may still hold.
  // Destroyed with the context in reverse order of creation.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    auto key = std::type_index(typeid(T));
    if (index_.count(key))
      throw std::logic_error(std::string("service installed twice: ") + typeid(T).name());
    auto holder = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
    T& ref = holder->value;
    index_[key] = services_.size();
    byAddress_[&typeid(T)] = services_.size();
    services_.push_back(std::move(holder));
    return ref;
  }
  // Only reads: the window's drawing and the sound thread look services up at the same time.
  template <class T>
  T* find() {
    const std::type_info* type = &typeid(T);
    std::size_t at = 0;
    if (auto known = byAddress_.find(type); known != byAddress_.end()) {
      at = known->second;
    } else if (auto it = index_.find(std::type_index(*type)); it != index_.end()) {
      at = it->second;  // the same type seen through another type_info object
    } else {
      return nullptr;
    }
    return &static_cast<Holder<T>*>(services_[at].get())->value;
  }
  template <class T>
  T& get() {
    T* p = find<T>();
    assert(p && "service not installed");
    return *p;
  }
  // The service, default-constructed on first use (plain shared state such as a record).
  template <class T>
  T& state() {
    if (T* p = find<T>()) return *p;
    return emplace<T>();
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder : HolderBase {
    template <class... Args>
    explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };
  // Scenes go before services: components may still talk to services while unloading.
  std::vector<std::unique_ptr<HolderBase>> services_;
  std::unordered_map<std::type_index, std::size_t> index_;
  // In front of index_: hashing a type_index hashes the type's name, on every call. Written
  // only by emplace, so that find never writes.
  std::unordered_map<const std::type_info*, std::size_t> byAddress_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Connection> kept_;
};

}  // namespace engine
