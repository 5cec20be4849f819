/*
 * On activation, looks up the participant's language in the record and puts one chosen texture on
 * the bound materials.
 */
#include "Scripts/LanguagePicture.h"

#include "Scripts/Record.h"
#include "engine/render/Material.h"

namespace evacvr {

void LanguagePicture::describe(engine::TypeBuilder<LanguagePicture>& b) {
  b.field("materials", &LanguagePicture::materials, "Material")
      .field("pictures", &LanguagePicture::pictures, "Texture");
}

void LanguagePicture::onEnable() {
  if (pictures.empty()) return;
  const int language = languageIndex(record(*this).Language);
  const auto index = static_cast<std::size_t>(language);
  // The sign is tested before the cast index is used. For Spanish, index 2, a list of two pictures
  // gives the front one.
  engine::Texture* shown = language >= 0 && index < pictures.size() && pictures[index]
                               ? pictures[index]
                               : pictures.front();
  if (!shown) return;
  for (engine::Material* m : materials)
    if (m) m->mainTexture = shown;
}

}  // namespace evacvr
