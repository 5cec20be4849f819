/*
 * Binds the mesh name and the material reference to their field names.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
  b.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material, "Material");
}

}  // namespace engine
