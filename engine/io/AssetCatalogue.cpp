/*
 * Keeps textures, sprites and materials by id and hands out plain pointers to them. A lookup by
 * kind goes through a table of resolvers, while typed calls reach the same maps directly. Textures
 * and sprites are made on first request from PNG files under the texture directory; materials must
 * be added or read from JSON beforehand. Reading materials calls back into the texture lookup, so
 * the texture directory has to be set first.
 */
#include "engine/io/AssetCatalogue.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/JsonValues.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// The resolvers capture `this`, so they are valid only while the catalogue stays at the same
// address.
AssetCatalogue::AssetCatalogue() {
  setResolver("Texture", [this](const std::string& id) -> Asset* { return texture(id); });
  setResolver("Sprite", [this](const std::string& id) -> Asset* { return sprite(id); });
  setResolver("Material", [this](const std::string& id) -> Asset* { return material(id); });
  // Render textures share the map with file textures; the cast gives null when the id belongs to
  // an ordinary texture, and no file is tried.
  setResolver("RenderTexture", [this](const std::string& id) -> Asset* {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : dynamic_cast<RenderTexture*>(it->second.get());
  });
}

// Although const, this can load a texture and grow the maps, because the resolvers call non-const
// methods through their captured pointer.
Asset* AssetCatalogue::find(const std::string& kind, const std::string& id) const {
  auto it = resolvers_.find(kind);
  return it == resolvers_.end() ? nullptr : it->second(id);
}

// Reusing an id replaces the texture held there, so register it before sprites or materials take
// its pointer.
Texture& AssetCatalogue::addTexture(const std::string& id, std::unique_ptr<Texture> t) {
  t->id = id;
  auto& slot = textures_[id];
  slot = std::move(t);
  return *slot;
}

Material& AssetCatalogue::addMaterial(const std::string& id, std::unique_ptr<Material> m) {
  m->id = id;
  auto& slot = materials_[id];
  slot = std::move(m);
  return *slot;
}

Texture* AssetCatalogue::texture(const std::string& id) {
  if (auto it = textures_.find(id); it != textures_.end()) return it->second.get();
  // An id may name a subfolder: "ui/button" becomes "ui/button.png" under the directory. Two dots
  // anywhere, even in "a..b", refuse it.
  if (textureDir_.empty() || id.find("..") != std::string::npos) return nullptr;
  const std::string path = textureDir_ + "/" + id + ".png";
  if (!std::filesystem::is_regular_file(path)) return nullptr;
  auto t = std::make_unique<Texture>();
  std::string error;
  // On failure the message is dropped and nothing is stored, so the next request tries the file
  // again.
  if (!(textureSizesOnly_ ? t->loadSize(path, error) : t->loadFileLater(path, error)))
    return nullptr;
  return &addTexture(id, std::move(t));
}

Sprite* AssetCatalogue::sprite(const std::string& id) {
  if (auto it = sprites_.find(id); it != sprites_.end()) return it->second.get();
  Texture* t = texture(id);
  if (!t) return nullptr;
  auto s = std::make_unique<Sprite>();
  s->id = id;
  s->texture = t;
  auto& slot = sprites_[id];
  slot = std::move(s);
  return slot.get();
}

Material* AssetCatalogue::material(const std::string& id) {
  auto it = materials_.find(id);
  return it == materials_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetCatalogue::materialIds() const {
  std::vector<std::string> out;
  for (const auto& [id, _] : materials_)
    out.push_back(id);
  return out;
}

bool AssetCatalogue::loadMaterials(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, caught below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  static const std::map<std::string, Shading> kShading = {
      {"Lit", Shading::Lit}, {"Unlit", Shading::Unlit}, {"Transparent", Shading::Transparent}};
  // Entries come in key order, not file order: material "a" can supply a render texture to "b",
  // but not the reverse. Those added before a failure remain.
  for (const auto& [id, v] : j.items()) {
    const std::string where = path + ": material \"" + id + "\": ";
    auto m = std::make_unique<Material>();
    for (const auto& [key, value] : v.items()) {
      std::string problem;
      if (key == "color") {
        if (!values::readColor(value, m->color))
          problem = "color must be [r, g, b] or [r, g, b, a]";
      } else if (key == "shading") {
        auto s = value.is_string() ? kShading.find(value.get<std::string>()) : kShading.end();
        if (s == kShading.end())
          problem = "shading must be Lit, Unlit or Transparent";
        else
          m->shading = s->second;
      } else if (key == "texture") {
        m->mainTexture = value.is_string() ? texture(value.get<std::string>()) : nullptr;
        if (!m->mainTexture) problem = "unknown texture " + value.dump();
      } else if (key == "renderTexture") {
        // A texture a camera draws into, under the material's id (a mirror's surface).
        int w = 0, h = 0;
        // The array and size tests must precede the indexing. Sides of 1 and 4096 pass; 0 and 4097
        // fail.
        if (!value.is_array() || value.size() != 2 || !values::readInt(value[0], w) ||
            !values::readInt(value[1], h) || w < 1 || h < 1 || w > 4096 || h > 4096)
          problem = "renderTexture must be [width, height] within 1..4096";
        else
          m->mainTexture = &addTexture(id, std::make_unique<RenderTexture>(w, h));
      } else if (key == "emission") {
        if (!value.is_number())
          problem = "emission must be a number";
        else
          m->emission = value.get<float>();
      } else {
        problem = "unknown key \"" + key + "\"";
      }
      if (!problem.empty()) {
        error = where + problem;
        return false;
      }
    }
    addMaterial(id, std::move(m));
  }
  return true;
}

}  // namespace engine
