#include "app/window/WindowedFace.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <future>
#include <memory>
#include <mutex>

#include "app/HeadTracker.h"
#include "app/window/DesktopDevice.h"
#include "app/window/DesktopVrRuntime.h"
#include "app/window/FaceView.h"
#include "app/window/HeadLook.h"
#include "app/window/Screenshot.h"
#include "app/window/SoundOutput.h"
#include "app/window/ViewerChooser.h"
#include "engine/audio/SceneMixer.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/gl/CanvasUi.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/PreferredSamples.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/ViewerOverlay.h"
#include "engine/input/InputActions.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPointer.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/ScreenRaySource.h"
#include "engine/vr/Vr.h"
#include "engine/vr/VrRuntime.h"

namespace evacvr {

namespace {

// Longest step the scene is given: after a two second stall it still advances by 0.1 seconds only.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr float kMouseDegreesPerPixel = 0.15f;
constexpr float kKeyDegreesPerSecond = 90;

// Controller axes to the input actions the hands listen to.
struct AxisAction {
  SDL_GameControllerAxis axis;
  const char* action;
};
constexpr AxisAction kAxisActions[] = {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, "LeftTrigger"},
                                       {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "RightTrigger"}};
struct ButtonAction {
  SDL_GameControllerButton button;
  const char* action;
};
// Game controllers have no grip axis; the shoulder buttons stand in for the grips.
constexpr ButtonAction kButtonActions[] = {{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftGrip"},
                                           {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RightGrip"}};

class Face {
 public:
  Face(engine::App& app, const WindowedOptions& opt) : app_(app), opt_(opt), renderer_(app) {}
  ~Face();

  // Opens the window while `setUp` readies the app on another core; false and `error` when
  // either fails.
  bool open(const AppSetUp& setUp, std::string& error);
  // A window of the options' size and flags with a current context of `samples` per pixel; false
  // (and nothing kept) when either cannot be made.
  bool makeWindow(int samples, Uint32 flags);
  int run();

 private:
  bool openWindow(std::string& error);
  void installServices();
  void onSceneLoaded();
  void handle(const SDL_Event& e);
  void handleKey(const SDL_KeyboardEvent& k);
  void handleClick(glm::vec2 pixel);
  void handleAxis(const SDL_ControllerAxisEvent& a);
  void handleButton(const SDL_ControllerButtonEvent& b, bool down);
  void pollKeys(float dt);
  void updateModes();
  void draw();
  void writeScreenshot();
  void refreshSize();
  glm::vec2 toPixels(int x, int y) const;

  bool vrView() {
    engine::VrRuntime* r = engine::vrRuntime(app_);
    return r && r->isRunning();
  }
  DesktopVrRuntime* desktopVr() { return dynamic_cast<DesktopVrRuntime*>(engine::vrRuntime(app_)); }

  engine::App& app_;
  WindowedOptions opt_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  engine::gl::Renderer renderer_;
  std::unique_ptr<engine::SceneMixer> mixer_;
  std::unique_ptr<SoundOutput> sound_;
  std::mutex frameMutex_;
  std::unique_lock<std::mutex> frameLock_{frameMutex_, std::defer_lock};
  std::vector<SDL_GameController*> pads_;
  HeadLook look_;
  int width_ = 0, height_ = 0;  // drawable pixels
  bool quit_ = false, captured_ = false, wasVr_ = false, screenshotDue_ = false;
  bool textInput_ = false;
  bool remainingLinked_ = false;
  float frameMs_ = 0, frameDt_ = 0;
  engine::Connection drawHook_, loadedHook_;
};

// Also runs after an open() that failed halfway, hence the null checks. GL objects are released
// while the context exists, and the context goes before its window.
Face::~Face() {
  // frameMutex_ is declared after sound_ and is destroyed before it, so the callback has to be
  // stopped here, while mutex and mixer still exist.
  if (sound_) sound_->close();
  for (SDL_GameController* p : pads_)
    SDL_GameControllerClose(p);
  if (context_) {
    renderer_.release();
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  // Video stays up with its GL library (see keepGlLibraryLoaded).
  SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER);
}

bool Face::makeWindow(int samples, Uint32 flags) {
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  SDL_Window* w = SDL_CreateWindow("evacvr", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(opt_.width, 160), std::max(opt_.height, 120), flags);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!c) {
    if (w) SDL_DestroyWindow(w);
    return false;
  }
  window_ = w;
  context_ = c;
  return true;
}

bool Face::open(const AppSetUp& setUp, std::string& error) {
  // Nothing here touches the app until the set-up is done: it shares no state with the window
  // system, which wants the main thread.
  std::string setUpError;
  std::future<bool> ready =
      std::async(std::launch::async, [&setUp, &setUpError] { return setUp(setUpError); });
  renderer_.prepareFont();
  const bool opened = openWindow(error);
  if (!ready.get()) {
    error = setUpError;
    return false;
  }
  if (!opened) return false;
  installServices();
  refreshSize();
  onSceneLoaded();
  // Last: from here the sound thread mixes, and the app is touched only under the frame lock.
  std::string soundError;
  mixer_ = std::make_unique<engine::SceneMixer>(app_);
  sound_ = std::make_unique<SoundOutput>(*mixer_, frameMutex_);
  if (!sound_->open(soundError)) app_.log.warning(soundError + "; running without sound");
  return true;
}

bool Face::openWindow(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the window system: ") + SDL_GetError();
    return false;
  }
  engine::gl::keepGlLibraryLoaded();
  engine::gl::requestGlAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opt_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A plain window first, hidden. Edges are smoothed where that is cheap, on a GPU with desktop
  // OpenGL: there the window is made again with four samples (software GL pays more for them than
  // for the rest of the frame, and never makes a window it does not keep).
  if (makeWindow(0, flags | SDL_WINDOW_HIDDEN) && engine::gl::preferredSamples() > 1) {
    SDL_Window* plain = window_;
    SDL_GLContext plainContext = context_;
    if (makeWindow(4, flags | SDL_WINDOW_HIDDEN)) {
      SDL_GL_DeleteContext(plainContext);
      SDL_DestroyWindow(plain);
    } else {
      window_ = plain;
      context_ = plainContext;
      SDL_GL_MakeCurrent(window_, context_);
    }
  }
  if (!window_) {
    error = std::string("cannot open a window with an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  SDL_ShowWindow(window_);
  // Adaptive vsync where offered, else plain vsync; the frame times stay real either way.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  return renderer_.init(error);
}

void Face::installServices() {
  engine::installRender(app_);
  engine::installUi(app_);
  engine::gl::installCanvasUi(app_);
  installHeadTracker(app_);
  // The scene already loaded may have started the runtime; the desktop one takes over its state.
  engine::VrRuntime* old = engine::vrRuntime(app_);
  const bool wasRunning = old && old->isRunning();
  auto runtime = std::make_unique<DesktopVrRuntime>(app_.log, defaultConfigDir());
  if (wasRunning) {
    runtime->initializeLoader();
    runtime->startSubsystems();
  }
  engine::setVrRuntime(app_, std::move(runtime));
  engine::setDevice(app_, std::make_unique<DesktopDevice>(app_.log));
  engine::installVr(app_);
  app_.state<engine::ScreenRaySource>().screenRay = [this](engine::App& app) {
    return pointerRay(app, width_, height_);
  };
  // Made now, not on the first draw: the draw runs outside the frame lock while the sound thread
  // looks services up, and making a service writes the table it reads.
  app_.state<ReticleState>();
  drawHook_ = app_.hooks.connect(engine::FrameSlot::Output, [this](engine::Scene&) { draw(); });
  loadedHook_ = app_.scenes().loaded.connect([this](engine::Scene&) { onSceneLoaded(); });
}

// Takes the look direction from the new scene's main camera; a scene without one keeps the
// direction from before. The tracker is set at once instead of waiting for the next pass of run().
void Face::onSceneLoaded() {
  engine::Scene* scene = app_.scenes().current();
  const std::string name = scene ? scene->name() : std::string("no scene");
  SDL_SetWindowTitle(window_, ("evacvr \u2014 " + name).c_str());
  if (scene)
    if (engine::Node* head = mainCamera(*scene)) look_.setFrom(head->rotation());
  app_.state<HeadTracker>().orientation = look_.orientation();
}

void Face::refreshSize() {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  auto& screen = app_.state<engine::Screen>();
  screen.width = width_;
  screen.height = height_;
}

// SDL gives mouse positions in window units. With a 1280 wide window and 2560 drawable pixels, x
// 100 becomes 200. The max keeps a zero window size from dividing by zero.
glm::vec2 Face::toPixels(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  return {x * static_cast<float>(width_) / std::max(ww, 1),
          y * static_cast<float>(height_) / std::max(wh, 1)};
}

void Face::handle(const SDL_Event& e) {
  auto& pointer = app_.state<engine::UiPointer>();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer.present = false;
      if (e.window.event == SDL_WINDOWEVENT_ENTER) pointer.present = true;
      break;
    case SDL_KEYDOWN:
      handleKey(e.key);
      break;
    case SDL_TEXTINPUT:
      pointer.typeText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      // SDL also turns touches into mouse events; the finger cases below handle touches, so the
      // copies are dropped.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // yrel grows downwards, so it is negated to make an upward move raise the view.
      if (captured_ || (e.motion.state & SDL_BUTTON_RMASK))
        look_.turn(e.motion.xrel * kMouseDegreesPerPixel, -e.motion.yrel * kMouseDegreesPerPixel);
      if (!captured_) pointer.moveTo(toPixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        handleClick(toPixels(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
      // Finger positions are fractions of the window: 0.5 in a 1280 pixel width is 640, with no
      // need for toPixels().
      handleClick({e.tfinger.x * width_, e.tfinger.y * height_});
      break;
    case SDL_FINGERMOTION:
      if (!vrView()) pointer.moveTo({e.tfinger.x * width_, e.tfinger.y * height_});
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // The event carries a device index here. The pad stays open, as it must to send events,
      // until the destructor closes it.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERAXISMOTION:
      handleAxis(e.caxis);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      handleButton(e.cbutton, true);
      break;
    case SDL_CONTROLLERBUTTONUP:
      handleButton(e.cbutton, false);
      break;
    default:
      break;
  }
}

// The order decides who gets a key: window keys first, then the open chooser, which swallows
// everything else, then Esc, then a focused text field, and last the gaze touch.
void Face::handleKey(const SDL_KeyboardEvent& k) {
  auto& pointer = app_.state<engine::UiPointer>();
  const SDL_Keycode key = k.keysym.sym;
  if (key == SDLK_F11) {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  if (key == SDLK_F12) {
    screenshotDue_ = true;
    return;
  }
  if (DesktopVrRuntime* vr = desktopVr(); vr && vr->chooserOpen()) {
    if (key >= SDLK_1 && key <= SDLK_9) vr->choose(static_cast<std::size_t>(key - SDLK_1));
    return;
  }
  if (key == SDLK_ESCAPE) {
    // In the viewer Esc frees the mouse (the viewer's own buttons then take clicks).
    if (vrView())
      captured_ = false;
    else if (!pointer.focused())
      quit_ = true;
    else
      pointer.focus(nullptr);
    return;
  }
  if (pointer.focused()) {
    if (key == SDLK_BACKSPACE) pointer.backspace();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) pointer.submit();
    return;
  }
  // Repeats are ignored so that holding Space counts as one touch.
  if (key == SDLK_SPACE && !k.repeat) app_.state<engine::GazeInput>().reportTouch();
}

// Where a click goes depends on the mode: to the open chooser, else in a flat scene to the pointer
// and the gaze touch, else in the viewer to the gaze while the mouse is captured, or to the
// overlay buttons while it is free.
void Face::handleClick(glm::vec2 pixel) {
  auto& gaze = app_.state<engine::GazeInput>();
  if (DesktopVrRuntime* vr = desktopVr(); vr && vr->chooserOpen()) {
    if (auto row = chooserRowAt(width_, height_, pixel)) vr->choose(*row);
    return;
  }
  if (!vrView()) {
    auto& pointer = app_.state<engine::UiPointer>();
    // A tap can arrive with no motion before it, so the pointer moves first and the press lands
    // under the finger.
    pointer.moveTo(pixel);
    pointer.press();
    gaze.reportTouch();
    return;
  }
  if (captured_) {
    gaze.reportTouch();
    return;
  }
  const auto button = engine::gl::viewerButtonAt(width_, height_, static_cast<int>(pixel.x),
                                                 static_cast<int>(pixel.y));
  DesktopVrRuntime* vr = desktopVr();
  if (button == engine::gl::ViewerButton::Gear && vr) vr->pressGear();
  if (button == engine::gl::ViewerButton::Close && vr) vr->pressClose();
  if (button != engine::gl::ViewerButton::None)
    gaze.reportTouch(true);
  else
    captured_ = true;  // a click into the view takes the mouse back for looking
}

void Face::handleAxis(const SDL_ControllerAxisEvent& a) {
  for (const AxisAction& m : kAxisActions) {
    if (a.axis != m.axis) continue;
    // Half travel, 16384, gives about 0.5. Rest gives 0, which cancels the action rather than
    // performing it with no force.
    const float v = std::clamp(a.value / 32767.0f, 0.0f, 1.0f);
    auto& action = app_.state<engine::InputActions>().action(m.action);
    if (v > 0)
      action.perform(v);
    else
      action.cancel(0);
  }
}

void Face::handleButton(const SDL_ControllerButtonEvent& b, bool down) {
  for (const ButtonAction& m : kButtonActions) {
    if (b.button != m.button) continue;
    auto& action = app_.state<engine::InputActions>().action(m.action);
    if (down)
      action.perform(1);
    else
      action.cancel(0);
  }
  if (down && b.button == SDL_CONTROLLER_BUTTON_A) app_.state<engine::GazeInput>().reportTouch();
}

// Reads held keys instead of key events, so turning is even: 1.5 degrees a frame at 60 frames a
// second. Opposite arrows cancel out. While a text field has focus the arrows do not turn the
// view.
void Face::pollKeys(float dt) {
  if (app_.state<engine::UiPointer>().focused()) return;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  const float step = kKeyDegreesPerSecond * dt;
  const float yaw = (keys[SDL_SCANCODE_RIGHT] ? step : 0) - (keys[SDL_SCANCODE_LEFT] ? step : 0);
  const float pitch = (keys[SDL_SCANCODE_UP] ? step : 0) - (keys[SDL_SCANCODE_DOWN] ? step : 0);
  if (yaw != 0 || pitch != 0) look_.turn(yaw, pitch);
}

void Face::updateModes() {
  const bool vr = vrView();
  // Captures only on entering the viewer; doing it each pass would undo Esc at once.
  if (vr && !wasVr_) captured_ = true;
  if (!vr) captured_ = false;
  wasVr_ = vr;
  DesktopVrRuntime* desktop = desktopVr();
  const bool chooser = desktop && desktop->chooserOpen();
  // An open chooser gets the cursor but leaves captured_ alone, so looking resumes when it closes.
  SDL_SetRelativeMouseMode(captured_ && !chooser ? SDL_TRUE : SDL_FALSE);
  const bool wantText = app_.state<engine::UiPointer>().focused() != nullptr;
  if (wantText != textInput_) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
    textInput_ = wantText;
  }
}

void Face::draw() {
  // The sound thread may mix while the picture is drawn: drawing only reads the scene.
  if (frameLock_.owns_lock()) frameLock_.unlock();
  engine::gl::ViewOptions view = viewOptionsFor(app_, frameDt_, width_, height_);
  view.stats = opt_.stats;
  app_.state<engine::RenderStats>().frameMs = frameMs_;
  renderer_.render(app_.scenes().current(), width_, height_, 0, view);
  // Read before run() swaps the buffers, because the back buffer's content is undefined
  // afterwards.
  if (screenshotDue_) writeScreenshot();
  // run() unlocks after the frame, and unlocking a lock that is not held would throw.
  frameLock_.lock();
}

void Face::writeScreenshot() {
  screenshotDue_ = false;
  std::vector<std::uint8_t> rgba = engine::gl::readFramebuffer(0, width_, height_);
  // Byte 3 is the first pixel's alpha. It is set to opaque so that alpha left by blending does not
  // make the picture see-through.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = 255;
  char name[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(name, sizeof name, "evacvr-%Y%m%d-%H%M%S.png", std::localtime(&now));
  std::string error;
  if (writePng(name, width_, height_, rgba, error))
    app_.log.info(std::string("Screenshot written to ") + name);
  else
    app_.log.warning(error);
}

int Face::run() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      handle(e);
    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = static_cast<float>((now - last) / freq);
    last = now;
    frameMs_ = real * 1000;
    frameDt_ = std::min(real, kMaxFrameSeconds);
    pollKeys(frameDt_);
    updateModes();
    app_.state<HeadTracker>().orientation = look_.orientation();
    frameLock_.lock();
    app_.scenes().frame(frameDt_);
    frameLock_.unlock();
    SDL_GL_SwapWindow(window_);
    // Once the first frame shows, the programs it did not need link, rather than on the first
    // frame of the scene that needs them. libcurl loads with the first request (the outbox's
    // resend, or the visit's post), not before.
    if (!remainingLinked_) {
      renderer_.linkRemaining();
      remainingLinked_ = true;
    }
    engine::Device* device = engine::device(app_);
    if (device && device->quitRequested()) quit_ = true;
  }
  return 0;
}

}  // namespace

int runWindowed(engine::App& app, const WindowedOptions& opt, const AppSetUp& setUp) {
  Face face(app, opt);
  std::string error;
  if (!face.open(setUp, error)) {
    app.log.error(error);
    std::fprintf(stderr, "evacvr: %s\n", error.c_str());
    return 2;
  }
  return face.run();
}

}  // namespace evacvr
