/*
 * Builds a Scene from JSON in three passes: nodes are created and components attached while each
 * component's entry is queued, then the queued fields are written, then action texts are checked.
 * Splitting the work lets a reference name a node or component that appears later, or inside a
 * prefab. The passes share one Build, which carries the queue, the limits' counters and the parsed
 * documents the queue points into. A problem found on the way is thrown by fail(), and load()
 * turns it into the error text and drops the half-built scene. The scene table reader reports its
 * errors the same way.
 */
#include "engine/io/SceneLoader.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/io/JsonDocuments.h"
#include "engine/io/JsonValues.h"
#include "engine/math/Rotation.h"

namespace engine {

namespace {

using nlohmann::json;

// Thrown inside the loader only, to unwind to load() with one message.
struct LoadError {
  std::string message;
};

// A component that is already attached but whose fields wait until the whole tree exists. `fields`
// points into a document held by Build::docs, so an entry must not outlive its Build.
struct PendingComponent {
  Component* component;
  const TypeInfo* type;
  const json* fields;  // the component's entry; "type" and "enabled" are not fields
  std::string file;
  std::string nodePath;
};

// A file can only nest, include and multiply nodes this far: deep nesting would otherwise drive
// the recursion past the stack, and prefabs including each other twice grow exponentially.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxNodes = 100'000;
constexpr std::size_t kMaxPrefabIncludes = 1'000;

// State of a single load. `prefabStack` holds the files open on the current include path, not the
// files seen so far, so one prefab may be used many times side by side.
struct Build {
  App& app;
  const AssetCatalogue& assets;
  const SceneFileOptions& opt;
  Scene& scene;
  std::vector<PendingComponent> pending;
  std::vector<std::string> prefabStack;
  std::vector<std::shared_ptr<const json>> docs;  // alive until the load ends
  std::size_t nodes = 0;
  std::size_t prefabIncludes = 0;
};

// Empty parts are left out of the message. With all of them given it reads: a.json: node
// "Rig/Head": component GazeTeleport: field "x": unknown field.
[[noreturn]] void fail(const std::string& file, const std::string& nodePath,
                       const std::string& component, const std::string& field,
                       const std::string& problem) {
  std::string m = file;
  if (!nodePath.empty()) m += ": node \"" + nodePath + "\"";
  if (!component.empty()) m += ": component " + component;
  if (!field.empty()) m += ": field \"" + field + "\"";
  throw LoadError{m + ": " + problem};
}

// Parses afresh instead of going through the cache, and gives the caller a document of its own.
json readJsonFile(const std::string& path) {
  std::string why;
  std::optional<json> doc = JsonDocuments::parseFile(path, why);
  if (!doc) fail(path, "", "", "", why);
  return std::move(*doc);
}

// Declared ahead because buildPrefab and buildNodes call each other.
void buildNodes(Build& b, const json& list, Node* parent, const std::string& file, int depth);

// The cache drops or replaces its entry when the file changes on disk. The shared pointer added to
// `docs` keeps this version alive, and with it the returned reference and the `fields` pointers
// queued from it.
const json& readDocument(Build& b, const std::string& path) {
  std::string why;
  auto doc = b.app.state<JsonDocuments>().read(path, why);
  if (!doc) fail(path, "", "", "", why);
  b.docs.push_back(doc);
  return *doc;
}

// An absent key leaves that part of the node as it was. For prefab overrides this means the
// prefab's own value stays.
void applyTransform(const json& j, Node& n, const std::string& file, const std::string& path) {
  glm::vec3 v;
  if (j.contains("position")) {
    if (!values::readVec3(j["position"], v)) fail(file, path, "", "position", "expected [x, y, z]");
    n.setLocalPosition(v);
  }
  if (j.contains("rotation")) {
    if (!values::readVec3(j["rotation"], v))
      fail(file, path, "", "rotation", "expected [x, y, z] Euler degrees");
    n.setLocalRotation(math::fromEuler(v));
  }
  if (j.contains("scale")) {
    if (!values::readVec3(j["scale"], v)) fail(file, path, "", "scale", "expected [x, y, z]");
    n.setLocalScale(v);
  }
}

// Serves both a fresh node and the overrides on a prefab's root. "name", "components", "children"
// and "prefab" pass the key check but are not acted on here; the callers handle them.
void applyNodeKeys(const json& j, Node& n, const std::string& file) {
  static const std::set<std::string> kKeys = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale", "components",
                                              "children", "prefab"};
  const std::string path = n.path();
  for (const auto& [key, _] : j.items())
    if (!kKeys.count(key)) fail(file, path, "", key, "unknown node key");
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) fail(file, path, "", "tag", "expected text");
    n.tag = j["tag"].get<std::string>();
  }
  if (j.contains("layer")) {
    int layer = 0;
    if (!values::readInt(j["layer"], layer) || layer < 0 || layer > 31)
      fail(file, path, "", "layer", "expected a whole number 0..31");
    n.layer = layer;
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) fail(file, path, "", "active", "expected true or false");
    n.setActive(j["active"].get<bool>());
  }
  applyTransform(j, n, file, path);
}

void addComponents(Build& b, const json& list, Node& n, const std::string& file) {
  const std::string path = n.path();
  if (!list.is_array()) fail(file, path, "", "components", "expected a list");
  for (const auto& c : list) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      fail(file, path, "", "components", "each component needs a \"type\" text");
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = b.app.registry.find(typeName);
    if (!type) fail(file, path, typeName, "", "unknown component type");
    // Attached now although its fields are unset, so that by the time references are resolved the
    // component can be found on its node.
    Component& comp = n.attach(type->create());
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean())
        fail(file, path, typeName, "enabled", "expected true or false");
      comp.setEnabled(c["enabled"].get<bool>());
    }
    // `&c` is the entry inside the kept document, not a copy, so `list` must come from a document
    // in `docs`.
    b.pending.push_back({&comp, type, &c, file, path});
  }
}

// Builds the prefab's nodes directly under `parent`, then applies the remaining keys of the entry
// to the root it added. `depth` is passed on unchanged because the prefab's roots take the place
// of the entry itself.
void buildPrefab(Build& b, const json& j, Node* parent, const std::string& file, int depth) {
  if (!j["prefab"].is_string()) fail(file, "", "", "prefab", "expected a file path");
  // A prefab entry does not count as a node, so files made up of includes are bounded here: two
  // includes per file, nine levels deep, already make 2 + 4 + ... + 512 = 1022.
  if (++b.prefabIncludes > kMaxPrefabIncludes)
    fail(file, parent ? parent->path() : "", "", "prefab",
         "more than " + std::to_string(kMaxPrefabIncludes) + " prefab includes in one scene");
  const std::string rel = j["prefab"].get<std::string>();
  // Any ".." is refused, even within a file name such as "a..b.json".
  if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/'))
    fail(file, "", "", "prefab", "prefab paths stay inside the scene folder: " + rel);
  const std::string path = b.opt.baseDir + "/" + rel;
  // Compares the path texts. A file already open further up would include itself without end.
  for (const auto& open : b.prefabStack)
    if (open == path) fail(file, "", "", "prefab", "prefab includes itself: " + rel);
  const json& doc = readDocument(b, path);
  if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array())
    fail(path, "", "", "", "a prefab file is {\"nodes\": [...]}");
  // Also the index at which the prefab's first root will land, since new nodes are expected at the
  // end of the child list.
  const std::size_t before = parent ? parent->childCount() : b.scene.root().childCount();
  b.prefabStack.push_back(path);
  buildNodes(b, doc["nodes"], parent, path, depth);
  b.prefabStack.pop_back();
  json overrides = j;
  overrides.erase("prefab");
  // Without overrides the prefab may have any number of roots, including none.
  if (overrides.empty()) return;
  Node& holder = parent ? *parent : b.scene.root();
  // With 3 children before, there must now be 4, and the prefab's root is child 3. With several
  // roots it would be unclear which one the overrides mean.
  if (holder.childCount() != before + 1)
    fail(file, "", "", "prefab", "overrides need a prefab with exactly one root node");
  Node& root = holder.child(before);
  // Renamed before applyNodeKeys takes the path for its messages, and before bindFields looks up
  // references, so these use the new name.
  if (overrides.contains("name")) {
    if (!overrides["name"].is_string()) fail(file, root.path(), "", "name", "expected text");
    root.setName(overrides["name"].get<std::string>());
  }
  // applyNodeKeys accepts both keys without acting on them, so unless refused here they would be
  // silently ignored.
  for (const char* k : {"components", "children"})
    if (overrides.contains(k)) fail(file, root.path(), "", k, "cannot be overridden on a prefab");
  applyNodeKeys(overrides, root, file);
}

void buildNodes(Build& b, const json& list, Node* parent, const std::string& file, int depth) {
  if (!list.is_array()) fail(file, parent ? parent->path() : "", "", "children", "expected a list");
  // The scene's top list has depth 0, so lists at depths 0..63 may hold nodes, which makes 64
  // levels. An empty list one level further down still passes.
  if (!list.empty() && depth >= kMaxDepth)
    fail(file, parent ? parent->path() : "", "", "children",
         "nodes nested more than " + std::to_string(kMaxDepth) + " levels deep");
  for (const auto& j : list) {
    if (!j.is_object()) fail(file, parent ? parent->path() : "", "", "", "a node is an object");
    if (j.contains("prefab")) {
      buildPrefab(b, j, parent, file, depth);
      continue;
    }
    // Counted before the node is created: number 100000 is built, the next one fails.
    if (++b.nodes > kMaxNodes)
      fail(file, parent ? parent->path() : "", "", "",
           "more than " + std::to_string(kMaxNodes) + " nodes in one scene");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      fail(file, parent ? parent->path() : "", "", "name", "every node needs a non-empty name");
    const std::string name = j["name"].get<std::string>();
    // References separate the steps of a node path with "/", so a name holding one could not be
    // told from two steps.
    if (name.find('/') != std::string::npos)
      fail(file, parent ? parent->path() : "", "", "name", "a name cannot hold \"/\": " + name);
    Node& n = b.scene.createNode(name, parent);
    applyNodeKeys(j, n, file);
    if (j.contains("components")) addComponents(b, j["components"], n, file);
    if (j.contains("children")) buildNodes(b, j["children"], &n, file, depth + 1);
  }
}

// ---- fields -------------------------------------------------------------------------------

struct FieldCtx {
  Build& b;
  const PendingComponent& pc;
  const FieldInfo& f;
  // Never returns, which is why the resolvers below can use a pointer right after testing it, with
  // no return of their own.
  [[noreturn]] void bad(const std::string& problem) const {
    fail(pc.file, pc.nodePath, pc.type->name, f.name, problem);
  }
};

// Null is a valid value and gives an empty reference; a path that matches nothing is an error.
Node* resolveNode(const FieldCtx& c, const json& v) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) c.bad("expected a node path");
  Node* n = c.b.scene.find(v.get<std::string>());
  if (!n) c.bad("no node at path \"" + v.get<std::string>() + "\"");
  return n;
}

// Takes "Rig/Head", or {"node": "Rig/Head", "component": "GazeTeleport"} when the node holds
// several components that would fit.
Component* resolveComponent(const FieldCtx& c, const json& v) {
  if (v.is_null()) return nullptr;
  std::string path, type;
  if (v.is_string()) {
    path = v.get<std::string>();
  } else if (v.is_object() && v.contains("node") && v["node"].is_string()) {
    path = v["node"].get<std::string>();
    if (v.contains("component")) {
      if (!v["component"].is_string()) c.bad("\"component\" must be a type name");
      type = v["component"].get<std::string>();
    }
  } else {
    c.bad("expected a node path or {\"node\": path, \"component\": type}");
  }
  Node* n = c.b.scene.find(path);
  if (!n) c.bad("no node at path \"" + path + "\"");
  const TypeInfo* want = type.empty() ? nullptr : c.b.app.registry.find(type);
  if (!type.empty() && !want) c.bad("unknown component type " + type);
  // The first match in the node's list wins. A named type narrows the choice, but the field must
  // still accept the component, so naming an unsuitable type ends in the error below.
  for (const auto& comp : n->components()) {
    if (want && !want->isInstance(*comp)) continue;
    if (c.f.acceptsComponent(comp.get())) return comp.get();
  }
  c.bad("node \"" + path + "\" has no " + (type.empty() ? c.f.refTypeName : type) + " usable as " +
        c.f.refTypeName);
}

Asset* resolveAsset(const FieldCtx& c, const json& v) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) c.bad("expected an asset id");
  // Asked separately because find() returns nullptr both for an unknown kind and for an unknown
  // id, and the two need different messages.
  if (!c.b.assets.knowsKind(c.f.refTypeName))
    c.bad("no catalogue for assets of kind " + c.f.refTypeName);
  Asset* a = c.b.assets.find(c.f.refTypeName, v.get<std::string>());
  if (!a) c.bad("unknown " + c.f.refTypeName + " \"" + v.get<std::string>() + "\"");
  return a;
}

// T must be exactly the type stored in the field: address() is cast to T, or to a vector of T for
// a list, with nothing to check it. setField keeps T and the kind in step.
template <class T, class Read>
void setPlain(const FieldCtx& c, const json& v, Read read) {
  void* at = c.f.address(*c.pc.component);
  if (c.f.isArray) {
    if (!v.is_array()) c.bad(std::string("expected a list of ") + toString(c.f.kind));
    auto& vec = *static_cast<std::vector<T>*>(at);
    // The file's list replaces whatever the component's constructor put there.
    vec.clear();
    for (const auto& e : v) {
      T item{};
      if (!read(e, item)) c.bad(std::string("expected a list of ") + toString(c.f.kind));
      vec.push_back(item);
    }
  } else {
    // Read into a local first, so a refused value never reaches the component.
    T item{};
    if (!read(v, item)) c.bad(std::string("expected ") + toString(c.f.kind));
    *static_cast<T*>(at) = item;
  }
}

// References go through the field's own assign functions, which can still refuse the object,
// rather than through a cast address. A list is cleared once, then assignOne runs for each entry
// in file order.
void setRef(const FieldCtx& c, const json& v) {
  auto assignOne = [&](const json& e) {
    if (c.f.kind == FieldKind::ComponentRef) {
      if (!c.f.assignComponent(*c.pc.component, resolveComponent(c, e)))
        c.bad("referenced component is not a " + c.f.refTypeName);
    } else if (!c.f.assignAsset(*c.pc.component, resolveAsset(c, e))) {
      c.bad("referenced asset is not a " + c.f.refTypeName);
    }
  };
  if (!c.f.isArray) return assignOne(v);
  if (!v.is_array()) c.bad("expected a list of references");
  c.f.clearArray(*c.pc.component);
  for (const auto& e : v)
    assignOne(e);
}

void setField(const FieldCtx& c, const json& v) {
  switch (c.f.kind) {
    case FieldKind::Float:
      return setPlain<float>(c, v, values::readFloat);
    case FieldKind::Int:
      return setPlain<int>(c, v, values::readInt);
    case FieldKind::Bool:
      return setPlain<bool>(c, v, [](const json& e, bool& o) {
        if (!e.is_boolean()) return false;
        o = e.get<bool>();
        return true;
      });
    case FieldKind::String:
      return setPlain<std::string>(c, v, [](const json& e, std::string& o) {
        if (!e.is_string()) return false;
        o = e.get<std::string>();
        return true;
      });
    case FieldKind::OptString:
      return setPlain<std::optional<std::string>>(c, v,
                                                  [](const json& e, std::optional<std::string>& o) {
                                                    // The comma expression clears the value and then
                                                    // returns true. Null thus means no text, while "" is
                                                    // a text that is present but empty.
                                                    if (e.is_null()) return o = std::nullopt, true;
                                                    if (!e.is_string()) return false;
                                                    o = e.get<std::string>();
                                                    return true;
                                                  });
    case FieldKind::Vec3:
      return setPlain<glm::vec3>(c, v, values::readVec3);
    case FieldKind::Color:
      return setPlain<glm::vec4>(c, v, values::readColor);
    case FieldKind::NodeRef:
      // resolveNode either gives a result or throws, so this reader has no failure of its own to
      // return.
      return setPlain<Node*>(c, v, [&](const json& e, Node*& o) {
        o = resolveNode(c, e);
        return true;
      });
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef:
      return setRef(c, v);
  }
}

// Needs the finished tree, as references are looked up by path. nlohmann::json keeps object keys
// sorted, so a component's fields are set in alphabetical order, not in file order.
void bindFields(Build& b) {
  for (const auto& pc : b.pending) {
    for (const auto& [key, value] : pc.fields->items()) {
      if (key == "type" || key == "enabled") continue;
      const FieldInfo* f = pc.type->field(key);
      if (!f) fail(pc.file, pc.nodePath, pc.type->name, key, "unknown field");
      setField(FieldCtx{b, pc, *f}, value);
    }
  }
}

// Action lists are checked once every node exists, so a button may name a later node.
void checkActions(Build& b) {
  if (!b.opt.validateAction) return;
  for (const auto& pc : b.pending) {
    for (const auto& [key, value] : pc.fields->items()) {
      if (key != "onClick" && key != "onValueChanged") continue;
      // Iterating a json that is a single string visits that string once, so a lone action is
      // checked as well as a list.
      for (const auto& e : value) {
        if (!e.is_string()) continue;
        if (auto problem = b.opt.validateAction(b.scene, e.get<std::string>()))
          fail(pc.file, pc.nodePath, pc.type->name, key, *problem);
      }
    }
  }
}

}  // namespace

// The scene is handed out after all passes succeed; on a failure the unique_ptr destroys what was
// built. The scene's name is the file name without its extension: "rooms/menu.json" gives "menu".
std::unique_ptr<Scene> SceneLoader::load(const std::string& path, int index,
                                         const SceneFileOptions& opt, std::string& error) const {
  const std::string name = std::filesystem::path(path).stem().string();
  auto scene = std::make_unique<Scene>(app_, index, name);
  try {
    // The scene file opens the prefab stack, so a prefab that names it by the same path is refused
    // as including itself.
    Build b{app_, assets_, opt, *scene, {}, {path}, {}};
    const json& doc = readDocument(b, path);
    if (!doc.is_object() || !doc.contains("nodes"))
      fail(path, "", "", "", "a scene file is {\"nodes\": [...]}");
    for (const auto& [key, _] : doc.items())
      if (key != "nodes" && key != "comment") fail(path, "", "", key, "unknown top-level key");
    buildNodes(b, doc["nodes"], nullptr, path, 0);
    // Must follow buildNodes, which fills the queue and creates the nodes that references name.
    // The action check comes last, so its callback sees a scene with its fields set.
    bindFields(b);
    checkActions(b);
  } catch (const LoadError& e) {
    error = e.message;
    return nullptr;
  }
  return scene;
}

// An entry "menu.json" in "data/scenes.json" becomes "data/menu.json". After a bad entry `scenes`
// holds the ones before it, so use it when the result is true.
bool readBuildTable(const std::string& path, std::vector<std::string>& scenes, std::string& error) {
  try {
    json doc = readJsonFile(path);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
      fail(path, "", "", "", "the scene table is {\"scenes\": [\"file.json\", ...]}");
    const std::string dir = std::filesystem::path(path).parent_path().string();
    scenes.clear();
    for (const auto& s : doc["scenes"]) {
      if (!s.is_string()) fail(path, "", "", "scenes", "each entry is a file name");
      scenes.push_back(dir + "/" + s.get<std::string>());
    }
  } catch (const LoadError& e) {
    error = e.message;
    return false;
  }
  return true;
}

}  // namespace engine
