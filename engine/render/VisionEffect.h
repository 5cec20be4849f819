#pragma once
// A vision disorder seen through the participant's eyes while this component is active: the
// renderer applies the disorder's profile (VisionProfiles) to each eye's picture, centred on that
// eye. `shows` picks the aspects this object brings ("field", "scotoma", "patches", "blur",
// "contrast", "haze", "distortion"); empty brings them all, so one disorder can be split over
// several objects that are switched separately.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/VisionProfile.h"

namespace engine {

class Scene;

enum VisionAspect : unsigned {
  kAspectField = 1u,
  kAspectScotoma = 2u,
  kAspectPatches = 4u,
  kAspectBlur = 8u,
  kAspectContrast = 16u,
  kAspectHaze = 32u,
  kAspectDistortion = 64u,
  kAspectAll = 127u,
};

class VisionEffect : public Component {
 public:
  std::string disorder;
  std::vector<std::string> shows;

  // The aspects as a mask; none when `shows` names an unknown aspect.
  std::optional<unsigned> aspects() const;

  static void describe(TypeBuilder<VisionEffect>& b);
};

struct PatchSpot {
  glm::vec2 centre{0};  // degrees
  float radius = 0;
  float depth = 1;
};

inline constexpr int kMaxPatchSpots = 24;
inline constexpr int kFieldMapReach = 27, kFieldMapSide = 2 * kFieldMapReach + 1;

// What one eye sees through every active effect, ready to draw. Several effects combine: the
// lower field value, the worse acuity, the product of contrasts.
struct EyeVision {
  std::array<float, kFieldPoints> field;
  float blurSigma = 0;  // degrees
  float contrast = 1;
  float haze = 0;
  Scotoma scotoma;
  glm::vec3 scotomaPhases{0};  // of the wandering edge, from the seed
  std::vector<PatchSpot> patches;
  Distortion distortion;
  EyeVision() { field.fill(kMaxFieldDb); }  // no loss until an effect brings its field
};

struct VisionFrame {
  std::array<EyeVision, 2> eyes;
};

// The active effects of the scene resolved against the profiles; none when no effect is active.
// An effect whose disorder has no profile, or that names an unknown aspect, adds a line to
// `problems` and nothing to the view.
std::optional<VisionFrame> visionFrame(const Scene& scene, const VisionProfiles* profiles,
                                       std::vector<std::string>& problems);

// One profile's eye with the chosen aspects (the patches placed by the seed).
void addProfile(EyeVision& into, const VisionProfile& profile, EyeSide eye, unsigned aspects);

// The field of one eye as a map of dB, one value a degree from -kFieldMapReach to kFieldMapReach
// on both axes, bottom row first: it passes through every 24-2 point, is smooth between them and
// beyond the grid holds the values of the outermost points near it.
std::vector<float> fieldMap(const EyeVision& vision, EyeSide eye);

}  // namespace engine
