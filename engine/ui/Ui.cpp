/*
 * Connects the UI layer to an application: it creates the pointer and screen state, hooks the
 * pointer into the frame and keeps it from holding nodes that are destroyed. A scene already
 * current is watched at once, later ones as they load.
 */
#include "engine/ui/Ui.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiPointer.h"

namespace engine {

namespace {

// Its presence in the app also marks the installation as done, so a second installUi does not hook
// the pointer twice.
struct UiInstalled {
  Connection watching;  // the current scene's destroys
};

void watchScene(App& app, Scene& scene) {
  // Needs UiInstalled to exist already, so installUi must emplace it before watching a scene.
  app.get<UiInstalled>().watching =
      scene.onNodeDestroying.connect([&app](Node& n) { app.state<UiPointer>().forget(n); });
}

}  // namespace

void installUi(App& app) {
  if (app.find<UiInstalled>()) return;
  app.emplace<UiInstalled>();
  app.state<Screen>();
  app.state<UiPointer>().bindClock(&app.time);
  if (Scene* s = app.scenes().current()) watchScene(app, *s);
  app.hooks.install(FrameSlot::UiPointer, [&app](Scene& s) { app.state<UiPointer>().step(s); });
  app.keep(app.scenes().loaded.connect([&app](Scene& s) {
    // The old scene's nodes are gone already.
    app.state<UiPointer>().reset();
    watchScene(app, s);
  }));
}

void registerUiTypes(Registry& registry) {
  registry.add<RectTransform>("RectTransform");
  registry.add<Canvas>("Canvas");
  registry.add<CanvasScaler>("CanvasScaler");
  registry.add<Image>("Image");
  registry.add<Text>("Text");
  registry.add<InputField>("InputField");
  registry.add<Toggle>("Toggle");
  registry.add<ToggleGroup>("ToggleGroup");
  registry.add<Button>("Button");
}

}  // namespace engine
