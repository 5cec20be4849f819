/*
 * The camera draws into the texture and the surface's material samples it. start() makes these
 * links once, and lateUpdate() then redraws the picture.
 */
#include "MY MIRROR/MyMirror.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"

namespace evacvr {

namespace {
// The negative x flips the picture left to right, as a mirror does.
constexpr glm::vec3 kMirrorScale{-1.135914f, 1.676156f, 1.676156f};
}  // namespace

void MyMirror::describe(engine::TypeBuilder<MyMirror>& b) {
  b.field("mirrorCamera", &MyMirror::mirrorCamera, "Camera")
      .field("mirrorTexture", &MyMirror::mirrorTexture, "RenderTexture");
}

void MyMirror::start() {
  rend = node().getComponent<engine::MeshRenderer>();
  if (!mirrorCamera || !mirrorTexture) return;
  // The camera is linked before the renderer is checked, so it still draws into the texture when
  // the surface has no material to show it.
  mirrorCamera->targetTexture = mirrorTexture;
  node().setLocalScale(kMirrorScale);
  if (!rend || !rend->material) {
    app().log.warning("MyMirror on " + node().path() +
                      " has no renderer material to show the mirror texture");
    return;
  }
  rend->material->mainTexture = mirrorTexture;
}

// Rendering here lets the picture include movement made in this frame's update() calls.
void MyMirror::lateUpdate() {
  if (mirrorCamera) mirrorCamera->render();
}

}  // namespace evacvr
