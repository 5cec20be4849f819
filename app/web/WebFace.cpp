/*
 * Runs the app on a browser canvas. runWebFace() prepares the app and loads the first scene, then
 * open() creates the WebGL2 context, replaces the app's runtime and device with the page's own and
 * registers the input callbacks. Those callbacks write pointer, gaze and head state between
 * frames; frame() then updates size and modes and steps the scene, whose Output slot calls draw().
 * The browser and the page hold raw pointers to the WebFace, so it has to stay alive once open()
 * has succeeded.
 */
#include "app/web/WebFace.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/FaceSetup.h"
#include "app/HeadTracker.h"
#include "app/web/HeadSensor.h"
#include "app/web/WebDevice.h"
#include "app/web/WebSound.h"
#include "app/window/DesktopVrRuntime.h"
#include "app/window/FaceView.h"
#include "app/window/HeadLook.h"
#include "app/window/ViewerChooser.h"
#include "engine/audio/SceneMixer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/gl/CanvasUi.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/ViewerOverlay.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPointer.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/GazePointer.h"
#include "engine/vr/ScreenRaySource.h"
#include "engine/vr/Vr.h"
#include "engine/vr/VrRuntime.h"

// clang-format off
EM_JS(double, evacvr_screen_angle, (), {
  const o = screen.orientation;
  return o && typeof o.angle === "number" ? o.angle : (window.orientation || 0);
});
EM_JS(void, evacvr_page_text_input, (int on), {
  if (Module.evacvrTextInput) Module.evacvrTextInput(!!on);
});
// The page keeps this pointer and passes it back to the exported functions at the end of the file.
EM_JS(void, evacvr_page_face, (void* face), { Module.evacvrFace = face; });
EM_JS(void, evacvr_page_frame_drawn, (int stereo), {
  if (Module.evacvrFrameDrawn) Module.evacvrFrameDrawn(!!stereo);
});
// clang-format on

namespace evacvr {

namespace {

// Longest step a scene is given: after a 5 second pause, as when the tab was hidden, the scene
// advances 0.1 seconds, not 5.
constexpr float kMaxFrameSeconds = 0.1f;
// Counted in canvas pixels, not CSS pixels: at a device pixel ratio of 2, a drag of 50 CSS pixels
// is 100 pixels and turns the head 20 degrees.
constexpr float kDragDegreesPerPixel = 0.2f;
constexpr char kCanvas[] = "#canvas";
// Viewer profiles live in the browser's storage (the page mounts and syncs this folder).
constexpr char kConfigDir[] = "/persist/evacvr";

class WebFace {
 public:
  WebFace(std::unique_ptr<engine::App> app) : app_(std::move(app)), renderer_(*app_) {}

  bool open(std::string& error);
  void frame();
  engine::App& app() { return *app_; }
  // The path of the node the gaze rests on, for the page and its tests ("" when none).
  const char* gazeTarget();
  void typeText(const char* text);
  void typeKey(int key);

 private:
  void installServices();
  void onSceneLoaded();
  void refreshSize();
  void touch(glm::vec2 pixel);
  void drag(glm::vec2 pixel);
  void sensed(const EmscriptenDeviceOrientationEvent& e);
  void updateModes();
  void draw();
  bool vrView() {
    engine::VrRuntime* r = engine::vrRuntime(*app_);
    return r && r->isRunning();
  }
  // Null when there is no runtime or it is of another type, so callers check before use.
  DesktopVrRuntime* viewer() { return dynamic_cast<DesktopVrRuntime*>(engine::vrRuntime(*app_)); }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* self);
  static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* self);

  // Declared before renderer_, which is constructed from *app_.
  std::unique_ptr<engine::App> app_;
  engine::gl::Renderer renderer_;
  std::unique_ptr<engine::SceneMixer> mixer_;
  std::unique_ptr<WebSound> sound_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  HeadLook look_;
  HeadSensor sensor_;
  // sensorSeen_ turns true at the first usable reading and stays so; from then on the sensor, not
  // look_, sets the head. textInput_ is what the page was last told.
  bool sensorSeen_ = false, textInput_ = false;
  // Last position of a held touch or mouse button, in canvas pixels; empty when nothing is held.
  std::optional<glm::vec2> lastDrag_;
  // Owns the text that gazeTarget() returns a pointer to.
  std::string gazeAnswer_;
  // Zero until the first refreshSize(), which yields at least 1 by 1 and so cannot mistake the
  // first size for an unchanged one.
  int width_ = 0, height_ = 0;
  double lastMs_ = 0;
  float frameDt_ = 0;
  engine::Connection drawHook_, loadedHook_;
};

// The steps that can fail come before the callbacks are registered, because the caller deletes the
// face on false and a registered callback would still point to it. The context must be current
// before the renderer starts. Missing sound is only a warning.
bool WebFace::open(std::string& error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.depth = EM_FALSE;  // views that test depth draw in targets of their own
  attrs.antialias = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_TRUE;  // screenshots of the canvas see the last frame
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    error = "this browser offers no WebGL2";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  if (!renderer_.init(error)) return false;
  installServices();
  mixer_ = std::make_unique<engine::SceneMixer>(*app_);
  sound_ = std::make_unique<WebSound>(*mixer_);
  if (!sound_->open()) app_->log.warning("this browser offers no Web Audio; running without sound");
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebFace::onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebFace::onTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebFace::onTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebFace::onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, &WebFace::onMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, &WebFace::onMouse);
  emscripten_set_deviceorientation_callback(this, EM_TRUE, &WebFace::onOrientation);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebFace::onKey);
  refreshSize();
  // The first scene was loaded before loadedHook_ was connected, so its handling is called by
  // hand.
  onSceneLoaded();
  // Set last, so that the first frame's time does not include the set-up above.
  lastMs_ = emscripten_get_now();
  return true;
}

void WebFace::installServices() {
  engine::App& app = *app_;
  engine::installRender(app);
  engine::installUi(app);
  engine::gl::installCanvasUi(app);
  installHeadTracker(app);
  // The running state is read before setVrRuntime() replaces the old runtime, and the new one is
  // started to match, so a viewer already on stays on.
  engine::VrRuntime* old = engine::vrRuntime(app);
  const bool wasRunning = old && old->isRunning();
  auto runtime = std::make_unique<DesktopVrRuntime>(app.log, kConfigDir);
  if (wasRunning) {
    runtime->initializeLoader();
    runtime->startSubsystems();
  }
  engine::setVrRuntime(app, std::move(runtime));
  engine::setDevice(app, std::make_unique<WebDevice>(app));
  engine::installVr(app);
  // Reads the size at each call through `this`, so the ray follows a resized canvas.
  app.state<engine::ScreenRaySource>().screenRay = [this](engine::App& a) {
    return pointerRay(a, width_, height_);
  };
  // Drawing thus happens inside scenes().frame(), not as a separate step of frame().
  drawHook_ = app.hooks.connect(engine::FrameSlot::Output, [this](engine::Scene&) { draw(); });
  loadedHook_ = app.scenes().loaded.connect([this](engine::Scene&) { onSceneLoaded(); });
}

// Points both head sources along the new scene's camera. If the camera's heading is 90 degrees and
// the next sensor reading's is 30, the sensor adds 60 from then on. Once a sensor has been seen,
// HeadTracker keeps its last value until that next reading. A scene without a main camera leaves
// both sources as they were.
void WebFace::onSceneLoaded() {
  engine::Scene* scene = app_->scenes().current();
  if (scene)
    if (engine::Node* head = mainCamera(*scene)) {
      look_.setFrom(head->rotation());
      sensor_.recentre(engine::math::yawOf(head->rotation() * glm::vec3(0, 0, 1)));
    }
  if (!sensorSeen_) app_->state<HeadTracker>().orientation = look_.orientation();
}

void WebFace::refreshSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  // CSS size times pixel ratio gives the real pixels: 360 at ratio 3 becomes 1080. A canvas with
  // no area counts as 1 by 1.
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  // Setting a canvas's size clears it, even to the same value, so that is done only on a change.
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  emscripten_set_canvas_element_size(kCanvas, w, h);
  auto& screen = app_->state<engine::Screen>();
  screen.width = w;
  screen.height = h;
}

// A touch is the viewer's trigger in stereo (its gear and close buttons aside), a pointer press
// on a flat screen.
void WebFace::touch(glm::vec2 pixel) {
  auto& gaze = app_->state<engine::GazeInput>();
  DesktopVrRuntime* vr = viewer();
  // An open chooser takes the whole touch: one outside its rows does nothing, and neither the gaze
  // nor the pointer hears of it.
  if (vr && vr->chooserOpen()) {
    if (auto row = chooserRowAt(width_, height_, pixel)) vr->choose(*row);
    return;
  }
  if (!vrView()) {
    auto& pointer = app_->state<engine::UiPointer>();
    pointer.present = true;
    // Moved before pressing, so that the press lands where the finger is and not at the last
    // position.
    pointer.moveTo(pixel);
    pointer.press();
    gaze.reportTouch();
    return;
  }
  const auto button = engine::gl::viewerButtonAt(width_, height_, static_cast<int>(pixel.x),
                                                 static_cast<int>(pixel.y));
  if (button == engine::gl::ViewerButton::Gear && vr) vr->pressGear();
  if (button == engine::gl::ViewerButton::Close && vr) vr->pressClose();
  // Reported for button touches too, with true to mark them as such.
  gaze.reportTouch(button != engine::gl::ViewerButton::None);
}

// Without an orientation sensor a drag turns the head.
void WebFace::drag(glm::vec2 pixel) {
  // On a flat screen only the pointer moves; the head does not turn.
  if (!vrView()) {
    app_->state<engine::UiPointer>().moveTo(pixel);
    return;
  }
  if (sensorSeen_ || !lastDrag_) return;
  const glm::vec2 d = pixel - *lastDrag_;
  // Only x is negated: 50 pixels to the right pass -10 as the first angle, 50 pixels down pass 10
  // as the second.
  look_.turn(-d.x * kDragDegreesPerPixel, d.y * kDragDegreesPerPixel);
}

void WebFace::sensed(const EmscriptenDeviceOrientationEvent& e) {
  // Browsers without a sensor may still send one event with no angles.
  if (std::isnan(e.alpha) || std::isnan(e.beta) || std::isnan(e.gamma)) return;
  // Reached only with three real angles, so an empty event does not switch off turning the head by
  // dragging.
  sensorSeen_ = true;
  app_->state<HeadTracker>().orientation =
      sensor_.orientation(static_cast<float>(e.alpha), static_cast<float>(e.beta),
                          static_cast<float>(e.gamma), static_cast<float>(evacvr_screen_angle()));
}

// Uses only the first touch point of an event. Returning EM_TRUE stops the browser's default
// handling, which would otherwise follow a tap with mouse events that onMouse() would count as a
// second press.
EM_BOOL WebFace::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto& face = *static_cast<WebFace*>(self);
  if (e->numTouches < 1) return EM_TRUE;
  const double ratio = emscripten_get_device_pixel_ratio();
  const EmscriptenTouchPoint& t = e->touches[0];
  // Target coordinates are CSS pixels from the canvas's corner; the ratio brings them to the scale
  // of width_ and height_.
  const glm::vec2 pixel{static_cast<float>(t.targetX * ratio),
                        static_cast<float>(t.targetY * ratio)};
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
    face.touch(pixel);
    face.lastDrag_ = pixel;
  } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
    // drag() measures from lastDrag_, so the new position is stored only afterwards.
    face.drag(pixel);
    face.lastDrag_ = pixel;
  } else {
    face.lastDrag_.reset();
  }
  return EM_TRUE;
}

EM_BOOL WebFace::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto& face = *static_cast<WebFace*>(self);
  const double ratio = emscripten_get_device_pixel_ratio();
  const glm::vec2 pixel{static_cast<float>(e->targetX * ratio),
                        static_cast<float>(e->targetY * ratio)};
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    face.touch(pixel);
    face.lastDrag_ = pixel;
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // On a flat screen the pointer follows the mouse with no button held, so hovering works; in
    // stereo only a held button turns the head. lastDrag_ advances only if set, so plain movement
    // never starts a drag.
    if (face.lastDrag_ || !face.vrView()) face.drag(pixel);
    if (face.lastDrag_) face.lastDrag_ = pixel;
  } else {
    face.lastDrag_.reset();
  }
  return EM_TRUE;
}

EM_BOOL WebFace::onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* self) {
  static_cast<WebFace*>(self)->sensed(*e);
  return EM_TRUE;
}

// Backspace and Enter are consumed here whether or not a field has the focus; typeKey() then
// ignores them if none has.
EM_BOOL WebFace::onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
  auto& face = *static_cast<WebFace*>(self);
  const std::string key = e->key;
  if (key == "Backspace" || key == "Enter") {
    face.typeKey(key == "Enter" ? '\n' : '\b');
    return EM_TRUE;
  }
  return EM_FALSE;  // characters arrive through the page's text field
}

// Text that arrives while no field is focused is dropped.
void WebFace::typeText(const char* text) {
  auto& pointer = app_->state<engine::UiPointer>();
  if (pointer.focused()) pointer.typeText(text);
}

void WebFace::typeKey(int key) {
  auto& pointer = app_->state<engine::UiPointer>();
  if (!pointer.focused()) return;
  if (key == '\b') pointer.backspace();
  if (key == '\n') pointer.submit();
}

// Runs before the scene's step, so a drag made since the last frame counts in this one. The page
// is told about text input only when the focus state changes, not on each frame.
void WebFace::updateModes() {
  if (!sensorSeen_) app_->state<HeadTracker>().orientation = look_.orientation();
  const bool wantText = app_->state<engine::UiPointer>().focused() != nullptr;
  if (wantText != textInput_) {
    evacvr_page_text_input(wantText ? 1 : 0);
    textInput_ = wantText;
  }
}

// The pointer is good until the next call, which overwrites gazeAnswer_; the caller must copy the
// text before then. No scene, no gaze pointer and no object under it all give "".
const char* WebFace::gazeTarget() {
  engine::Scene* scene = app_->scenes().current();
  auto* pointer = scene ? scene->findComponent<engine::GazePointer>() : nullptr;
  engine::Node* n = pointer ? pointer->currentObject() : nullptr;
  gazeAnswer_ = n ? n->path() : std::string();
  return gazeAnswer_.c_str();
}

// Relies on frameDt_ and the size that frame() set earlier in the same frame.
void WebFace::draw() {
  engine::gl::ViewOptions view = viewOptionsFor(*app_, frameDt_, width_, height_);
  renderer_.render(app_->scenes().current(), width_, height_, 0, view);
  evacvr_page_frame_drawn(view.stereo ? 1 : 0);
}

// Order matters: time and size first, then modes, then the scene's step, which also draws.
void WebFace::frame() {
  const double now = emscripten_get_now();
  const float real = static_cast<float>((now - lastMs_) / 1000.0);
  lastMs_ = now;
  frameDt_ = std::clamp(real, 0.0f, kMaxFrameSeconds);
  // The statistics get the unclamped time: a gap of 250 ms is reported as 250 although the scene
  // advances by 0.1 seconds.
  app_->state<engine::RenderStats>().frameMs = real * 1000;
  refreshSize();
  updateModes();
  app_->scenes().frame(frameDt_);
  // Asked after the step, so the frame in which the app quits is still completed. Only the loop
  // ends; the face is not deleted.
  if (engine::Device* d = engine::device(*app_); d && d->quitRequested())
    emscripten_cancel_main_loop();
}

void frameCallback(void* face) {
  static_cast<WebFace*>(face)->frame();
}

}  // namespace

// Returns non-zero through failFace() when the app, the scene or the canvas cannot be set up. On
// success it returns 0 while the app goes on running from the browser's frame callbacks.
int runWebFace(const Options& o) {
  auto app = std::make_unique<engine::App>();
  app->log.addSink(std::make_unique<engine::ConsoleSink>());
  std::string error;
  if (!prepareFace(*app, o, error, {.sound = true, .drawing = true})) return failFace(2, error);
  // Seeded before the scene loads, so that random draws made during loading also follow a given
  // seed.
  app->random.seed(o.seed ? *o.seed : engine::seedFromClock());
  const int scene = o.scene.value_or(0);
  if (!app->scenes().loadNow(scene, &error))
    return failFace(2, "scene " + std::to_string(scene) + " did not load: " + error);
  // Lives as long as the page; the page holds it for its calls.
  auto* face = new WebFace(std::move(app));
  if (!face->open(error)) {
    delete face;
    return failFace(2, error);
  }
  // Handed over only after open() has succeeded, so the page never gets a pointer to a deleted
  // face.
  evacvr_page_face(face);
  // A rate of 0 runs the loop at the browser's own animation frames, and EM_FALSE makes this call
  // return at once.
  emscripten_set_main_loop_arg(&frameCallback, face, 0, EM_FALSE);
  return 0;
}

}  // namespace evacvr

extern "C" {

// `face` must be the pointer given to the page as Module.evacvrFace; it is cast without a check,
// here and in the functions below.
EMSCRIPTEN_KEEPALIVE const char* evacvr_gaze_target(void* face) {
  return static_cast<evacvr::WebFace*>(face)->gazeTarget();
}

EMSCRIPTEN_KEEPALIVE int evacvr_scene_index(void* face) {
  return static_cast<evacvr::WebFace*>(face)->app().scenes().currentIndex();
}

EMSCRIPTEN_KEEPALIVE void evacvr_type_text(void* face, const char* text) {
  static_cast<evacvr::WebFace*>(face)->typeText(text);
}

}  // extern "C"
