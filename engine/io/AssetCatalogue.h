#pragma once
// Assets by catalogue id, per kind ("AudioClip", "Material", "Texture", "Sprite"). Each kind has a
// resolver that the layer owning the kind installs; scenes refer to assets only through here.
// Assets are owned by their layer's store and outlive scenes.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class AssetCatalogue {
 public:
  using Resolver = std::function<Asset*(const std::string& id)>;

  void setResolver(const std::string& kind, Resolver r) { resolvers_[kind] = std::move(r); }
  bool knowsKind(const std::string& kind) const { return resolvers_.count(kind) != 0; }
  // The asset, or nullptr when the kind or the id is unknown.
  Asset* find(const std::string& kind, const std::string& id) const;

  // Textures, sprites and materials are kept here (the render data has no store of its own).
  // Textures load lazily from `textureDir`/<id>.png; a sprite id names a texture.
  void setTextureDir(std::string dir) { textureDir_ = std::move(dir); }
  // Faces that never draw read pictures for their size only.
  void setTextureSizesOnly(bool on) { textureSizesOnly_ = on; }
  Texture& addTexture(const std::string& id, std::unique_ptr<Texture> t);
  Material& addMaterial(const std::string& id, std::unique_ptr<Material> m);
  Texture* texture(const std::string& id);
  Sprite* sprite(const std::string& id);
  Material* material(const std::string& id);
  // Reads a materials file: {"id": {"color": [r,g,b,a], "shading": "Lit|Unlit|Transparent",
  // "texture": "texture id", "emission": 0.5}, ...}. An entry with "renderTexture": [w, h] shows a
  // texture a camera draws into, kept under the same id (asset kind "RenderTexture"). False and
  // `error` on a bad entry.
  bool loadMaterials(const std::string& path, std::string& error);
  std::vector<std::string> materialIds() const;

  AssetCatalogue();

 private:
  std::map<std::string, Resolver> resolvers_;
  std::string textureDir_;
  bool textureSizesOnly_ = false;
  std::map<std::string, std::unique_ptr<Texture>> textures_;
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::map<std::string, std::unique_ptr<Material>> materials_;
};

}  // namespace engine
