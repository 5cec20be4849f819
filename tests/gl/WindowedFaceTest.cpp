// The window loop on SDL's offscreen driver: input events reach the engine, F12 writes a picture,
// Esc in a flat scene and the device's quit end the loop.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/WindowedFace.h"
#include "engine/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiPointer.h"
#include "engine/vr/GazeInput.h"
#include "tests/support/World.h"

namespace {

namespace fs = std::filesystem;

// Runs a script of actions, one per frame, from inside the frame.
struct Driver : engine::Component {
  std::vector<std::function<void(Driver&)>> steps;
  int frame = 0;
  bool touched = false;
  float longestFrame = 0;
  void update() override {
    touched = touched || app().state<engine::GazeInput>().touchBegan();
    longestFrame = std::max(longestFrame, app().time.deltaTime);
    if (frame < static_cast<int>(steps.size())) steps[static_cast<std::size_t>(frame)](*this);
    ++frame;
  }
};

void push(const SDL_Event& e) {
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

void nothing(Driver&) {}

struct WindowWorld {
  evacvr::test::World world;
  Driver* driver = nullptr;
  fs::path dir;
  fs::path previous = fs::current_path();

  WindowWorld() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = fs::temp_directory_path() / ("evacvr-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    engine::installEngine(world.app);
    engine::installRender(world.app);
    auto& head = world.node("Head");
    head.tag = "MainCamera";
    head.addComponent<engine::Camera>();
    auto& cube = world.node("Cube");
    cube.setPosition({0, 0, 3});
    cube.addComponent<engine::MeshRenderer>();
    driver = &world.node("Driver").addComponent<Driver>();
  }
  ~WindowWorld() {
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  int pngs() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().extension() == ".png" ? 1 : 0;
    return n;
  }
  int run() {
    evacvr::WindowedOptions opt;
    opt.width = 320;
    opt.height = 180;
    opt.stats = true;
    return evacvr::runWindowed(world.app, opt);
  }
};

TEST(WindowedFace, ClickTouchesScreenshotAndQuitThroughTheDevice) {
  WindowWorld w;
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
  for (const std::string& t : w.world.logTexts())
    written += t.rfind("Screenshot written to evacvr-", 0) == 0 ? 1 : 0;
  EXPECT_EQ(written, 1);
  EXPECT_LE(w.driver->longestFrame, 0.1f + 1e-6f);
  EXPECT_GT(w.world.app.state<engine::RenderStats>().drawCalls, 0);
}

TEST(WindowedFace, EscapeInAFlatSceneQuits) {
  WindowWorld w;
  w.driver->steps = {nothing, [](Driver&) { key(SDLK_ESCAPE); }};
  EXPECT_EQ(w.run(), 0);
  EXPECT_EQ(w.driver->frame, 3);
  EXPECT_FALSE(w.driver->touched);
  EXPECT_EQ(w.pngs(), 0);
}

}  // namespace
