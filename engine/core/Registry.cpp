/*
 * Answers lookups in the type table by registered name, by a component's runtime type, and by
 * field or operation name; a miss gives nullptr.
 */
#include "engine/core/Registry.h"

namespace engine {

const char* toString(FieldKind kind) {
  switch (kind) {
    case FieldKind::Float:
      return "number";
    case FieldKind::Int:
      return "whole number";
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::String:
      return "text";
    case FieldKind::OptString:
      return "text or null";
    case FieldKind::Vec3:
      return "[x, y, z]";
    case FieldKind::Color:
      return "[r, g, b, a]";
    case FieldKind::NodeRef:
      return "node path";
    case FieldKind::ComponentRef:
      return "component reference";
    case FieldKind::AssetRef:
      return "asset id";
  }
  return "?";
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  // The first match wins. The pointer leads into the vector, so it holds only while no fields are
  // added.
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

const TypeInfo* Registry::find(const std::string& name) const {
  // Uses find rather than operator[], which would insert an empty type for an unknown name.
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

const TypeInfo* Registry::of(const Component& c) const {
  // typeid gives the object's most derived type, so an unregistered subclass of a registered type
  // is not found.
  auto it = byType_.find(std::type_index(typeid(c)));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  // The map is ordered, so names come out sorted.
  for (const auto& [n, _] : types_)
    out.push_back(n);
  return out;
}

}  // namespace engine
