#pragma once
// The phone-VR runtime as the system sees it: a loader that is initialized and whose subsystems
// run (stereo mode), the viewer's stored parameters and pairing scan, and the gear and close
// buttons drawn over the stereo view. Button queries answer for the current frame only: the
// FrameSlot::VrInput hook calls beginFrame() before the gaze pointers step, which latches what was
// pressed since the previous frame. Stopping or deinitializing a runtime that is not running is
// harmless.

#include <memory>

namespace engine {

class App;

class VrRuntime {
 public:
  virtual ~VrRuntime() = default;

  virtual bool isRunning() = 0;
  virtual void initializeLoader() = 0;
  virtual void startSubsystems() = 0;
  virtual void stopSubsystems() = 0;
  virtual void deinitializeLoader() = 0;

  virtual bool hasStoredViewerParameters() = 0;
  virtual void scanViewerParameters() = 0;
  virtual bool newViewerParametersAvailable() = 0;
  virtual void reloadViewerParameters() = 0;
  virtual void refreshScreenParameters() = 0;

  // True only in the frame in which the button was pressed.
  virtual bool gearButtonPressed() = 0;
  virtual bool closeButtonPressed() = 0;

  virtual void beginFrame() = 0;
};

// Holds the context's runtime; components reach it through vrRuntime().
struct VrRuntimeService {
  std::unique_ptr<VrRuntime> runtime;
};

// The installed runtime, or nullptr before installVr / setVrRuntime.
VrRuntime* vrRuntime(App& app);
// Replaces the runtime (the windowed face installs its own); safe before or after installVr.
void setVrRuntime(App& app, std::unique_ptr<VrRuntime> runtime);

}  // namespace engine
