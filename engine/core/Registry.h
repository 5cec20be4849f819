#pragma once
// The type registry: every component type under its system name, with a factory, its serialised
// fields and its operations (with literal parameters: number, whole number, true/false, text). The
// scene loader, the participant script and the scene controls reach components only through this
// table.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <typeindex>
#include <unordered_map>
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Watched.h"

namespace engine {

class Component;
class Node;

enum class FieldKind {
  Float,
  Int,
  Bool,
  String,
  OptString,
  Vec3,
  Color,
  NodeRef,
  ComponentRef,
  AssetRef,
};

const char* toString(FieldKind kind);

// One serialised field. `address` yields the member inside a component instance; the C++ type at
// that address is fixed by kind and isArray (float, int, bool, std::string,
// std::optional<std::string>, glm::vec3, glm::vec4, Node*, or std::vector of one of these).
// Component and asset references are assigned through `assign`, which checks the referenced type.
struct FieldInfo {
  std::string name;
  FieldKind kind;
  bool isArray = false;
  std::function<void*(Component&)> address;
  // For ComponentRef / AssetRef: set (or append, for arrays) a reference; false when the object is
  // not of the field's type. A null pointer stores "none".
  std::function<bool(Component&, Component*)> assignComponent;
  std::function<bool(Component&, Asset*)> assignAsset;
  std::string refTypeName;  // human-readable type for messages ("AudioSource", "AudioClip")
  // For reference lists: empties the list, so a scene's list replaces the initial one.
  std::function<void(Component&)> clearArray;
  // For ComponentRef: whether a component is of the field's type.
  std::function<bool(Component*)> acceptsComponent;
};

// One argument of an operation, already of its parameter's kind (Float, Int, Bool or String).
using OperationArg = std::variant<float, int, bool, std::string>;

struct OperationInfo {
  std::string name;
  std::vector<FieldKind> params;
  // `args` must match `params` in number and kind; callers check them first.
  std::function<void(Component&, const std::vector<OperationArg>&)> call;
  void invoke(Component& c) const { call(c, {}); }
};

namespace detail {
template <class A>
struct ParamKindOf;
template <>
struct ParamKindOf<float> : std::integral_constant<FieldKind, FieldKind::Float> {};
template <>
struct ParamKindOf<int> : std::integral_constant<FieldKind, FieldKind::Int> {};
template <>
struct ParamKindOf<bool> : std::integral_constant<FieldKind, FieldKind::Bool> {};
template <>
struct ParamKindOf<std::string> : std::integral_constant<FieldKind, FieldKind::String> {};
}  // namespace detail

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::function<bool(const Component&)> isInstance;

  const FieldInfo* field(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& field(const std::string& name, float T::*m) {
    return plain(name, FieldKind::Float, m);
  }
  TypeBuilder& field(const std::string& name, int T::*m) { return plain(name, FieldKind::Int, m); }
  TypeBuilder& field(const std::string& name, bool T::*m) {
    return plain(name, FieldKind::Bool, m);
  }
  TypeBuilder& field(const std::string& name, std::string T::*m) {
    return plain(name, FieldKind::String, m);
  }
  TypeBuilder& field(const std::string& name, std::optional<std::string> T::*m) {
    return plain(name, FieldKind::OptString, m);
  }
  TypeBuilder& field(const std::string& name, glm::vec3 T::*m) {
    return plain(name, FieldKind::Vec3, m);
  }
  TypeBuilder& color(const std::string& name, glm::vec4 T::*m) {
    return plain(name, FieldKind::Color, m);
  }
  TypeBuilder& field(const std::string& name, Node* T::*m) {
    return plain(name, FieldKind::NodeRef, m);
  }
  TypeBuilder& field(const std::string& name, std::vector<int> T::*m) {
    return plain(name, FieldKind::Int, m, true);
  }
  TypeBuilder& field(const std::string& name, std::vector<float> T::*m) {
    return plain(name, FieldKind::Float, m, true);
  }
  TypeBuilder& field(const std::string& name, std::vector<std::string> T::*m) {
    return plain(name, FieldKind::String, m, true);
  }
  TypeBuilder& field(const std::string& name, std::vector<glm::vec3> T::*m) {
    return plain(name, FieldKind::Vec3, m, true);
  }
  TypeBuilder& field(const std::string& name, std::vector<Node*> T::*m) {
    return plain(name, FieldKind::NodeRef, m, true);
  }
  // Watched fields: `address` hands out the value itself and counts as a change.
  TypeBuilder& field(const std::string& name, Watched<float> T::*m) {
    return watched(name, FieldKind::Float, m);
  }
  TypeBuilder& field(const std::string& name, Watched<bool> T::*m) {
    return watched(name, FieldKind::Bool, m);
  }
  TypeBuilder& field(const std::string& name, Watched<glm::vec3> T::*m) {
    return watched(name, FieldKind::Vec3, m);
  }

  // A reference to a component (U derives from Component) or an asset (U derives from Asset).
  template <class U>
  TypeBuilder& field(const std::string& name, U* T::*m, const std::string& refType) {
    FieldInfo f = base(name, m);
    f.refTypeName = refType;
    bindRef<U>(f, [m](T& t, U* u) { t.*m = u; });
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class U>
  TypeBuilder& field(const std::string& name, std::vector<U*> T::*m, const std::string& refType) {
    FieldInfo f = base(name, m);
    f.isArray = true;
    f.refTypeName = refType;
    f.clearArray = [m](Component& c) { (static_cast<T&>(c).*m).clear(); };
    bindRef<U>(f, [m](T& t, U* u) { (t.*m).push_back(u); });
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Parameters are taken by value or const reference, each a float, int, bool or std::string.
  template <class... A>
  TypeBuilder& operation(const std::string& name, void (T::*op)(A...)) {
    info_.operations.push_back({name,
                                {detail::ParamKindOf<std::remove_cvref_t<A>>::value...},
                                [op](Component& c, const std::vector<OperationArg>& args) {
                                  callWith(static_cast<T&>(c), op, args,
                                           std::index_sequence_for<A...>{});
                                }});
    return *this;
  }

 private:
  template <class... A, std::size_t... I>
  static void callWith(T& t, void (T::*op)(A...), const std::vector<OperationArg>& args,
                       std::index_sequence<I...>) {
    (t.*op)(std::get<std::remove_cvref_t<A>>(args[I])...);
  }
  // Reference assignment with a type check; `store` sets or appends the checked pointer.
  template <class U, class Store>
  static void bindRef(FieldInfo& f, Store store) {
    auto checked = [store](Component& c, auto* ref) {
      U* u = ref ? dynamic_cast<U*>(ref) : nullptr;
      if (ref && !u) return false;
      store(static_cast<T&>(c), u);
      return true;
    };
    if constexpr (std::is_base_of_v<Asset, U>) {
      f.kind = FieldKind::AssetRef;
      f.assignAsset = [checked](Component& c, Asset* a) { return checked(c, a); };
    } else {
      f.kind = FieldKind::ComponentRef;
      f.assignComponent = [checked](Component& c, Component* o) { return checked(c, o); };
      f.acceptsComponent = [](Component* o) { return dynamic_cast<U*>(o) != nullptr; };
    }
  }
  template <class M>
  FieldInfo base(const std::string& name, M T::*m) {
    FieldInfo f;
    f.name = name;
    f.address = [m](Component& c) -> void* { return &(static_cast<T&>(c).*m); };
    return f;
  }
  template <class M>
  TypeBuilder& plain(const std::string& name, FieldKind kind, M T::*m, bool array = false) {
    FieldInfo f = base(name, m);
    f.kind = kind;
    f.isArray = array;
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class M>
  TypeBuilder& watched(const std::string& name, FieldKind kind, Watched<M> T::*m) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.address = [m](Component& c) -> void* { return &(static_cast<T&>(c).*m).writable(); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeInfo& info_;
};

class Registry {
 public:
  // Registers T under `name`; T provides `static void describe(TypeBuilder<T>&)`.
  template <class T>
  void add(const std::string& name) {
    TypeInfo info;
    info.name = name;
    info.create = [] {
      auto c = std::make_unique<T>();
      c->setHooks(hooksOf<T>());
      return std::unique_ptr<Component>(std::move(c));
    };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> b(info);
    T::describe(b);
    types_[name] = std::move(info);
    byType_[std::type_index(typeid(T))] = &types_[name];
  }

  template <class T>
  const TypeInfo* of() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    return it == byType_.end() ? nullptr : it->second;
  }
  const TypeInfo* of(const Component& c) const;

  const TypeInfo* find(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, TypeInfo> types_;  // node-based: pointers into it stay valid
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace engine
