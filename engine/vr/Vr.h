#pragma once
// The VR layer: the runtime service, touch input for the gaze pointer, and the platform hook that
// latches the runtime's buttons and the touch, then steps every active gaze pointer of the scene.

namespace engine {

class App;
class Registry;

// Emplaces the headless runtime (unless one is already set) and GazeInput, and installs the
// FrameSlot::VrInput hook. Idempotent.
void installVr(App& app);
// Registers "GazePointer" and "VrModeController".
void registerVrTypes(Registry& registry);

}  // namespace engine
