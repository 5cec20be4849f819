// The window loop on SDL's offscreen driver: input events reach the engine, F12 writes a picture,
// Esc in a flat scene and the device's quit end the loop.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/window/DesktopVrRuntime.h"
#include "app/window/WindowedFace.h"
#include "engine/Engine.h"
#include "engine/device/Device.h"
#include "engine/gl/ViewerOverlay.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/VrRuntime.h"
#include "tests/support/World.h"

namespace {

namespace fs = std::filesystem;

// Runs a script of actions, one per frame, from inside the frame.
struct Driver : engine::Component {
  // The index in this list is the frame number. Once the list runs out, frames go on with no
  // action, so some step has to make the loop end.
  std::vector<std::function<void(Driver&)>> steps;
  int frame = 0;
  bool touched = false;
  float longestFrame = 0;
  // State is sampled before the step runs, so a step never sees the result of the event it pushes
  // itself; a later frame does. The counter goes up last, so after a run it holds the number of
  // updates: a script whose seventh step quits leaves 7.
  void update() override {
    const auto& gaze = app().state<engine::GazeInput>();
    // Latched, because a touch begins in a single frame and the test looks only after the run.
    // Touches on the viewer's own buttons are left out, so the flag means a touch meant for the
    // scene.
    touched = touched || (gaze.touchBegan() && !gaze.touchOnViewerButton());
    longestFrame = std::max(longestFrame, app().time.deltaTime);
    if (frame < static_cast<int>(steps.size())) steps[static_cast<std::size_t>(frame)](*this);
    ++frame;
  }
};

void push(const SDL_Event& e) {
  // SDL_PushEvent takes a pointer to a non-const event, hence the local copy. SDL copies the event
  // into its queue, so the local may go when this returns.
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

void key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
  push(e);
}

void click(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

void text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event holds the text in a fixed array, so snprintf bounds it and ends it with a null. A
  // text longer than the array would be cut, perhaps inside a UTF-8 letter; keep test texts short.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  push(e);
}

void look(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // Only the relative motion is filled in; the absolute position stays zero. A test that needs a
  // pointer position uses click() instead.
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  push(e);
}

void nothing(Driver&) {}

struct WindowWorld {
  evacvr::test::World world;
  Driver* driver = nullptr;
  fs::path dir;
  // Initialised before the constructor body runs, so it holds the directory from before the switch
  // to the temporary one.
  fs::path previous = fs::current_path();

  WindowWorld() {
    // SDL picks its drivers when its subsystems start, so both variables have to be set before
    // run() opens the window. The final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes that run at the same time apart, and clearing the folder
    // first drops pictures left by an earlier run, which pngs() would count.
    dir = fs::temp_directory_path() / ("evacvr-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Pictures are written relative to the current directory. Without this switch they would land
    // where the tests were started and pngs() would find none.
    fs::current_path(dir);
    engine::installEngine(world.app);
    engine::installRender(world.app);
    auto& head = world.node("Head");
    head.tag = "MainCamera";
    head.addComponent<engine::Camera>();
    auto& cube = world.node("Cube");
    cube.setPosition({0, 0, 3});
    cube.addComponent<engine::MeshRenderer>();
    // Not owned here: the node in the world's scene holds the component, so the pointer is good
    // only while that scene lives.
    driver = &world.node("Driver").addComponent<Driver>();
  }
  ~WindowWorld() {
    // Step out of the folder before deleting it, or the process would be left in a directory that
    // no longer exists.
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  int pngs() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().extension() == ".png" ? 1 : 0;
    return n;
  }
  // The default set-up succeeds at once. The window size is fixed because the tests' click
  // positions and the viewer layout are worked out for 320 by 180.
  int run(const evacvr::AppSetUp& setUp = [](std::string&) { return true; }) {
    evacvr::WindowedOptions opt;
    opt.width = 320;
    opt.height = 180;
    opt.stats = true;
    return evacvr::runWindowed(world.app, opt, setUp);
  }
};

TEST(WindowedFace, ClickTouchesScreenshotAndQuitThroughTheDevice) {
  WindowWorld w;
  // Each action is followed by idle frames so that its event can be picked up: the click goes in
  // at frame 1, F12 at frame 3, and quit() is called in frame 6. Seven updates are expected, so
  // none may follow the step that quits.
  w.driver->steps = {nothing,
                     [](Driver&) { click(40, 30); },
                     nothing,
                     [](Driver&) { key(SDLK_F12); },
                     nothing,
                     nothing,
                     [](Driver& d) { engine::device(d.app())->quit(); }};
  EXPECT_EQ(w.run(), 0);
  EXPECT_EQ(w.driver->frame, 7) << "the loop ends in the frame after quit()";
  EXPECT_TRUE(w.driver->touched);
  const glm::vec2 p = w.world.app.state<engine::UiPointer>().position;
  EXPECT_GT(p.x, 0);
  EXPECT_GT(p.y, 0);
  EXPECT_EQ(w.pngs(), 1);
  int written = 0;
  // rfind with position 0 matches only at the start of the text, so this is a prefix test; the
  // rest of the file name may vary.
  for (const std::string& t : w.world.logTexts())
    written += t.rfind("Screenshot written to evacvr-", 0) == 0 ? 1 : 0;
  EXPECT_EQ(written, 1);
  EXPECT_LE(w.driver->longestFrame, 0.1f + 1e-6f);
  EXPECT_GT(w.world.app.state<engine::RenderStats>().drawCalls, 0);
}

TEST(WindowedFace, EscapeInAFlatSceneQuits) {
  WindowWorld w;
  // Esc is queued during frame 1 and read by the loop later, so one more update runs: frames 0, 1
  // and 2 make the 3 expected below. A direct quit() has no such extra frame.
  w.driver->steps = {nothing, [](Driver&) { key(SDLK_ESCAPE); }};
  EXPECT_EQ(w.run(), 0);
  EXPECT_EQ(w.driver->frame, 3);
  EXPECT_FALSE(w.driver->touched);
  EXPECT_EQ(w.pngs(), 0);
}

// The app is set up while the window opens: the window waits for it, and a set-up that fails
// opens nothing that runs.
TEST(WindowedFace, TheSetUpIsDoneBeforeTheFirstFrameAndItsFailureEndsTheRun) {
  {
    WindowWorld w;
    // Starts at -1 so that a set-up that is never called differs from one called before frame 0.
    int framesAtSetUp = -1;
    w.driver->steps = {nothing, [](Driver&) { key(SDLK_ESCAPE); }};
    EXPECT_EQ(w.run([&](std::string&) {
      framesAtSetUp = w.driver->frame;
      return true;
    }),
              0);
    EXPECT_EQ(framesAtSetUp, 0);
    EXPECT_EQ(w.driver->frame, 3);
  }
  WindowWorld w;
  // Capture has to begin before the run, since the loop reports the set-up's error on stderr and
  // returns 2.
  testing::internal::CaptureStderr();
  EXPECT_EQ(w.run([](std::string& error) {
    error = "scene 0 did not load: no such file";
    return false;
  }),
            2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("scene 0 did not load: no such file"),
            std::string::npos);
  EXPECT_EQ(w.driver->frame, 0) << "no frame runs after a failed set-up";
}

TEST(WindowedFace, TypingGoesToTheClickedInputField) {
  WindowWorld w;
  auto& canvas = w.world.node("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& fieldNode = w.world.node("Field", &canvas);
  auto& rt = fieldNode.addComponent<engine::RectTransform>();
  // Anchors from corner to corner with zero offsets stretch the field over the whole canvas, so
  // the click at (100, 100) hits it.
  rt.setAnchors({0, 0}, {1, 1});
  rt.setOffsets({0, 0}, {0, 0});
  fieldNode.addComponent<engine::Image>();  // what the pointer hits
  auto& field = fieldNode.addComponent<engine::InputField>();
  int ended = 0;
  auto c = field.onEndEdit.connect([&](const std::string&) { ++ended; });
  w.driver->steps = {nothing,
                     [](Driver&) { click(100, 100); },
                     nothing,
                     [](Driver&) { text("Αθήνα"); },
                     [](Driver&) { key(SDLK_BACKSPACE); },
                     [](Driver&) { key(SDLK_RETURN); },
                     nothing,
                     [](Driver&) { text("x"); },  // editing has ended
                     nothing,
                     [](Driver& d) { engine::device(d.app())->quit(); }};
  EXPECT_EQ(w.run(), 0);
  // Backspace takes away a whole letter, not a byte: the five Greek letters are ten bytes of UTF-8
  // and eight remain. The later "x" must not show up either.
  EXPECT_EQ(field.text, "Αθήν");
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(field.isFocused());
}

TEST(WindowedFace, InTheViewerTheMouseTurnsTheHeadAndTheViewerButtonsClick) {
  WindowWorld w;
  // Started before the run, so the window opens with the viewer already on. The run puts another
  // runtime in its place, so the steps ask vrRuntime() again instead of keeping this reference.
  engine::VrRuntime& headless = *engine::vrRuntime(w.world.app);
  headless.initializeLoader();
  headless.startSubsystems();
  bool gear = false, close = false;
  glm::vec3 forwardAfterLook{0};
  w.driver->steps = {
      nothing,
      [](Driver&) { look(200, 0); },  // 30 degrees to the right
      nothing,
      [&](Driver& d) {
        forwardAfterLook = d.scene().find("Head")->forward();
        key(SDLK_ESCAPE);  // frees the mouse, stays in the viewer
      },
      [](Driver&) {
        const auto l = engine::gl::viewerLayout(320, 180);
        // The layout gives x, y, width and height with y counted from the bottom, while mouse
        // events count from the top. The centre is therefore x + z / 2 across and 180 - y - w / 2
        // down.
        click(static_cast<int>(l.gear.x + l.gear.z / 2),
              static_cast<int>(180 - l.gear.y - l.gear.w / 2));
      },
      [&](Driver& d) { gear = gear || engine::vrRuntime(d.app())->gearButtonPressed(); },
      [&](Driver& d) {
        // The press is looked for in two frames in a row and the answers are joined, so the test
        // does not depend on which of them shows it. The close button is checked the same way.
        gear = gear || engine::vrRuntime(d.app())->gearButtonPressed();
        const auto l = engine::gl::viewerLayout(320, 180);
        click(static_cast<int>(l.close.x + l.close.z / 2),
              static_cast<int>(180 - l.close.y - l.close.w / 2));
      },
      [&](Driver& d) { close = engine::vrRuntime(d.app())->closeButtonPressed(); },
      [&](Driver& d) {
        close = close || engine::vrRuntime(d.app())->closeButtonPressed();
        engine::device(d.app())->quit();
      }};
  EXPECT_EQ(w.run(), 0);
  EXPECT_EQ(w.driver->frame, 9) << "Esc in the viewer does not quit";
  // 200 pixels for 30 degrees is 0.15 degrees a pixel; changing the mouse speed means changing
  // this number.
  EXPECT_NEAR(engine::math::yawOf(forwardAfterLook), 30, 0.5f);
  EXPECT_TRUE(gear);
  EXPECT_TRUE(close);
  EXPECT_FALSE(w.driver->touched) << "touches on the viewer's buttons click nothing in the scene";
  EXPECT_NE(dynamic_cast<evacvr::DesktopVrRuntime*>(engine::vrRuntime(w.world.app)), nullptr);
  EXPECT_TRUE(engine::vrRuntime(w.world.app)->isRunning()) << "the running state carried over";
}

}  // namespace
