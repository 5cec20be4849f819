/*
 * Flattens a scene's node tree into world-space boxes and teleport spots. loadScenePlan parses the
 * file and hands its nodes to readNodes, which sends each entry to readNode or readPrefab; both
 * lead back to readNodes for children and included files. The parent's matrix, path and active
 * flag travel down as arguments, while one Reader carries the output, the error text and the
 * running limits through the whole recursion. The first failure sets the error and unwinds every
 * level with false, and whatever was collected until then stays in the plan.
 */
#include "collector/ScenePlan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/math/Rotation.h"

namespace collect {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The app's scene loader refuses scenes past these, so a plot needs no more; they keep the
// recursion off the end of the stack and prefabs including each other from multiplying.
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxNodes = 100'000;
constexpr std::size_t kMaxPrefabIncludes = 1'000;

// State of one load, shared by all levels of the recursion. `plan` and `error` are the caller's
// objects and must outlive it. `nodes` and `prefabIncludes` only grow, over the scene and its
// prefabs together, while `depth` and `including` are restored on the way back up.
struct Reader {
  fs::path sceneDir;
  ScenePlan& plan;
  std::string& error;
  std::vector<fs::path> including;  // prefab chain, to refuse a file that includes itself
  std::size_t depth = 0;
  std::size_t nodes = 0;
  std::size_t prefabIncludes = 0;
};

// A file that can be read as text: a folder opens as a stream too, and fails only on reading.
std::optional<json> readJson(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // Parsing without exceptions: malformed text comes back as a discarded value. It is returned as
  // a null json rather than nullopt, so callers can tell "not a scene file" from "cannot read".
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) return json();
  return doc;
}

// A text value of a node, "" when absent; false when present and not text.
bool readText(const json& node, const char* key, std::string& out) {
  out.clear();
  if (!node.contains(key)) return true;
  if (!node[key].is_string()) return false;
  out = node[key].get<std::string>();
  return true;
}

// A whole number that fits an int; a larger one would wrap, a fraction be cut.
std::optional<int> intOf(const json& v) {
  // Unsigned values are tested first because is_number_integer is true for them as well, and one
  // above the int64 range would wrap in the signed branch. A value written as 3.0 is a float to
  // the parser and is refused.
  if (v.is_number_unsigned())
    return v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
               ? std::optional<int>(v.get<int>())
               : std::nullopt;
  if (!v.is_number_integer()) return std::nullopt;
  const std::int64_t n = v.get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(n);
}

bool fail(Reader& r, const fs::path& file, const std::string& where, const std::string& what) {
  r.error = file.string() + ": " + (where.empty() ? "" : "node \"" + where + "\": ") + what;
  return false;
}

// An absent key gives the fallback and counts as success. On false, `out` may already hold some of
// the new components, so callers must not use it.
bool readVec3(const json& node, const char* key, glm::vec3 fallback, glm::vec3& out) {
  out = fallback;
  if (!node.contains(key)) return true;
  const json& v = node[key];
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number()) return false;
    const double d = v[i].get<double>();
    // Checked as a double, since 1e39 is a valid JSON number but does not fit a float. The negated
    // form would refuse NaN too.
    if (!(std::abs(d) <= std::numeric_limits<float>::max())) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

// Positive when the way from o over a to b turns counter-clockwise, zero when the three lie on a
// line. (0,0), (1,0), (1,1) gives 1.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Monotone chain: the floor outline of a box that may be turned about any axis.
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> pts) {
  // Sorting by x and then y puts equal points side by side. An upright box projects its eight
  // corners onto four places, two on each, and the hull loops drop the repeats because their cross
  // product is 0.
  std::sort(pts.begin(), pts.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  std::vector<glm::vec2> hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
      --k;
    hull[k++] = pts[i];
  }
  // The way back along the other side. `t` protects the finished first half: points can be popped
  // only while at least one was added after it.
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0)
      --k;
    hull[k++] = pts[i - 1];
  }
  // The second pass ends on the point the first began with, so the last entry is a repeat and is
  // cut off.
  hull.resize(k - 1);
  return hull;
}

// Transforms all eight corners instead of just two, because a turned box can have its extremes at
// any of them. The bits of `i` choose the signs: 5 is binary 101, the corner at +x, -y, +z. The
// hull uses x and z; y only feeds bottom and top.
PlanBox boxOf(const glm::mat4& world, glm::vec3 centre, glm::vec3 size) {
  PlanBox box;
  std::vector<glm::vec2> corners;
  box.bottom = 1e30f;
  box.top = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local =
        centre +
        0.5f * size * glm::vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    const glm::vec4 p = world * glm::vec4(local, 1.f);
    corners.emplace_back(p.x, p.z);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
  }
  box.outline = convexHull(std::move(corners));
  return box;
}

bool readNodes(Reader& r, const fs::path& file, const json& nodes, const std::string& parentPath,
               const glm::mat4& parent, bool parentActive);

bool readComponents(Reader& r, const fs::path& file, const json& node, const std::string& path,
                    const glm::mat4& world, bool active) {
  if (!node.contains("components")) return true;
  if (!node["components"].is_array()) return fail(r, file, path, "\"components\" is not a list");
  // The results can be ignored here: readNode has already refused a node whose name or tag is not
  // text.
  std::string name, tag;
  readText(node, "name", name);
  readText(node, "tag", tag);
  for (const json& c : node["components"]) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return fail(r, file, path, "a component without a type");
    const std::string type = c["type"];
    std::optional<PlanBox> box;
    if (type == "BoxCollider") {
      glm::vec3 centre, size;
      if (!readVec3(c, "center", glm::vec3(0), centre) || !readVec3(c, "size", glm::vec3(1), size))
        return fail(r, file, path, "BoxCollider: \"center\" and \"size\" must be [x, y, z]");
      box = boxOf(world, centre, size);
      box->trigger = c.contains("isTrigger") && c["isTrigger"].is_boolean() && c["isTrigger"];
    } else if (type == "MeshRenderer" && c.contains("mesh") && c["mesh"] == "Cube") {
      // The cube mesh is taken as one unit wide around the node's origin, so the node's scale
      // alone gives its size. Such a box is never a trigger.
      box = boxOf(world, glm::vec3(0), glm::vec3(1));
    } else if (type == "GazeTeleport") {
      const std::optional<int> number =
          c.contains("arrow_number") ? intOf(c["arrow_number"]) : std::nullopt;
      if (!number)
        return fail(r, file, path, "GazeTeleport: \"arrow_number\" must be a whole number");
      const glm::vec4 at = world * glm::vec4(0, 0, 0, 1);
      // Spots are recorded whether or not the node is active, since PlanSpot has no flag for it.
      r.plan.spots.push_back({name, *number, {at.x, at.z}});
    }
    if (box) {
      box->name = name;
      box->tag = tag;
      box->active = active;
      r.plan.boxes.push_back(std::move(*box));
    }
  }
  return true;
}

bool readNode(Reader& r, const fs::path& file, const json& node, const std::string& parentPath,
              const glm::mat4& parent, bool parentActive) {
  if (!node.is_object()) return fail(r, file, parentPath, "a node is not an object");
  std::string name, tag;
  if (!readText(node, "name", name) || !readText(node, "tag", tag))
    return fail(r, file, parentPath, "\"name\" and \"tag\" must be text");
  // Counted before the children are read, so a file that goes past the limit stops at that node
  // rather than after its whole subtree.
  if (++r.nodes > kMaxNodes)
    return fail(r, file, parentPath,
                "more than " + std::to_string(kMaxNodes) + " nodes in one scene");
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  glm::vec3 position, rotation, scale;
  if (!readVec3(node, "position", glm::vec3(0), position) ||
      !readVec3(node, "rotation", glm::vec3(0), rotation) ||
      !readVec3(node, "scale", glm::vec3(1), scale))
    return fail(r, file, path, "\"position\", \"rotation\" and \"scale\" must be [x, y, z]");
  // Only a literal false switches a node off, and it switches off everything below it as well.
  // Inactive nodes are still read, as their triggers appear on the plan.
  const bool active = parentActive && !(node.contains("active") && node["active"] == false);
  // Applied from right to left: scale, then rotation, then translation, then the parent. Another
  // order would let the scale stretch the node's own position or skew its rotation.
  const glm::mat4 world = glm::translate(parent, position) *
                          glm::mat4_cast(engine::math::fromEuler(rotation)) *
                          glm::scale(glm::mat4(1), scale);
  if (!readComponents(r, file, node, path, world, active)) return false;
  if (!node.contains("children")) return true;
  if (!node["children"].is_array()) return fail(r, file, path, "\"children\" is not a list");
  if (node["children"].empty()) return true;
  // The top level is depth 0, so 64 levels are allowed. An empty "children" list on the deepest
  // one has already returned above.
  if (r.depth + 1 >= kMaxDepth)
    return fail(r, file, path,
                "nodes nested more than " + std::to_string(kMaxDepth) + " levels deep");
  ++r.depth;
  const bool ok = readNodes(r, file, node["children"], path, world, active);
  --r.depth;
  return ok;
}

bool readPrefab(Reader& r, const fs::path& file, const json& entry, const std::string& parentPath,
                const glm::mat4& parent, bool parentActive) {
  if (!entry["prefab"].is_string()) return fail(r, file, parentPath, "\"prefab\" is not a path");
  const std::string relative = entry["prefab"];
  std::error_code ec;
  // Paths are relative to the scene's folder, also for a prefab named inside another prefab. Links
  // and ".." are resolved first, so that the comparisons below work on real locations.
  const fs::path target = fs::weakly_canonical(r.sceneDir / relative, ec);
  if (ec) return fail(r, file, parentPath, "cannot read prefab \"" + relative + "\"");
  // Compares whole path components, not characters: a folder "scenes2" does not pass as lying
  // inside "scenes".
  const auto [dirEnd, _] =
      std::mismatch(r.sceneDir.begin(), r.sceneDir.end(), target.begin(), target.end());
  if (dirEnd != r.sceneDir.end())
    return fail(r, file, parentPath, "prefab \"" + relative + "\" is outside the scene folder");
  // `including` holds only the files being read at this moment. The same prefab may thus appear
  // many times side by side, but not within itself.
  if (std::find(r.including.begin(), r.including.end(), target) != r.including.end())
    return fail(r, file, parentPath, "prefab \"" + relative + "\" includes itself");
  if (++r.prefabIncludes > kMaxPrefabIncludes)
    return fail(
        r, file, parentPath,
        "more than " + std::to_string(kMaxPrefabIncludes) + " prefab includes in one scene");
  const std::optional<json> read = readJson(target);
  if (!read) return fail(r, file, parentPath, "cannot read prefab \"" + relative + "\"");
  const json& prefab = *read;
  if (!prefab.is_object() || !prefab.contains("nodes") || !prefab["nodes"].is_array())
    return fail(r, target, "", "not a prefab file ({\"nodes\": [...]})");
  // A copy, because the entry's own values are written over the root node. They replace the
  // prefab's values rather than add to them: a root at [1, 0, 0] with an entry at [5, 0, 0] stands
  // at 5. With several roots, the entry's values are not used.
  json nodes = prefab["nodes"];
  if (nodes.size() == 1) {
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
      if (entry.contains(key)) nodes[0][key] = entry[key];
  }
  r.including.push_back(target);
  const bool ok = readNodes(r, target, nodes, parentPath, parent, parentActive);
  r.including.pop_back();
  return ok;
}

bool readNodes(Reader& r, const fs::path& file, const json& nodes, const std::string& parentPath,
               const glm::mat4& parent, bool parentActive) {
  for (const json& node : nodes) {
    const bool ok = node.is_object() && node.contains("prefab")
                        ? readPrefab(r, file, node, parentPath, parent, parentActive)
                        : readNode(r, file, node, parentPath, parent, parentActive);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The middle of the bounding rectangle. An outline spanning x 1 to 3 and z 4 to 8 gives (2, 6); an
// empty one gives the origin.
glm::vec2 PlanBox::centre() const {
  if (outline.empty()) return glm::vec2(0);
  glm::vec2 lo = outline.front(), hi = outline.front();
  for (glm::vec2 p : outline) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return 0.5f * (lo + hi);
}

bool loadScenePlan(const std::string& sceneFile, ScenePlan& plan, std::string& error) {
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(sceneFile, ec);
  const std::optional<json> read = ec ? std::nullopt : readJson(file);
  if (!read) {
    error = sceneFile + ": cannot read the scene file";
    return false;
  }
  const json& scene = *read;
  if (!scene.is_object() || !scene.contains("nodes") || !scene["nodes"].is_array()) {
    error = sceneFile + ": not a scene file (JSON with a \"nodes\" list)";
    return false;
  }
  // The chain starts with the scene file itself, so a prefab entry that names the scene is refused
  // as well. sceneDir comes from the resolved path, which the folder check in readPrefab depends
  // on.
  Reader r{file.parent_path(), plan, error, {file}};
  return readNodes(r, file, scene["nodes"], "", glm::mat4(1), true);
}

}  // namespace collect
