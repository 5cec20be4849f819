/*
 * Installs the layers into one App in a fixed order, then connects the asset catalogue to the
 * audio clips; component types are registered separately.
 */
#include "engine/Engine.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioLayer.h"
#include "engine/device/Device.h"
#include "engine/input/InputActions.h"
#include "engine/io/AssetCatalogue.h"
#include "engine/net/Net.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Ui.h"
#include "engine/vr/Vr.h"

namespace engine {

void installEngine(App& app) {
  auto& assets = app.state<AssetCatalogue>();
  installPhysics(app);
  installAudio(app);
  installInput(app);
  installNet(app);
  installUi(app);
  installRender(app);
  installVr(app);
  installDevice(app);
  // The resolver holds a reference to `clips`, so that state has to live for as long as the
  // catalogue may call it.
  auto& clips = app.state<AudioClips>();
  assets.setResolver("AudioClip",
                     [&clips](const std::string& id) -> Asset* { return clips.resolve(id); });
}

void registerEngineTypes(Registry& r) {
  registerPhysicsTypes(r);
  registerAudioTypes(r);
  registerVrTypes(r);
  registerUiTypes(r);
  registerRenderTypes(r);
}

}  // namespace engine
