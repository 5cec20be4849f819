#pragma once
// A simulated vision disorder as clinical-style measurements per eye: a 24-2 visual field in dB,
// an acuity, a contrast factor, a haze, scotoma, scattered patches and a distortion. Angles are
// degrees of the eye's view from its optical centre, x to the right, y up, as the eye sees them.

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine {

// The 24-2 layout: 54 points 6 degrees apart, 3 degrees off both axes, rows of 4, 6, 8, 9, 9, 8,
// 6, 4 from the top, read left to right. The two middle rows reach 27 degrees on the nasal side:
// left of centre for the right eye, right of it for the left eye.
inline constexpr int kFieldPoints = 54;
inline constexpr std::array<int, 8> kFieldRowLengths = {4, 6, 8, 9, 9, 8, 6, 4};
enum class EyeSide { Left = 0, Right = 1 };
glm::vec2 fieldPoint(EyeSide eye, int index);

// Field values at or above this many dB leave the view as it is; 0 dB sees nothing.
inline constexpr float kFullSensitivityDb = 30;
inline constexpr float kMaxFieldDb = 50;

struct Scotoma {
  float radius = 0;        // degrees to the middle of the edge; 0: none
  float edge = 0;          // width of the soft edge, degrees
  float irregularity = 0;  // 0 round .. 1 the edge wanders by up to half the radius
};

// Dark patches scattered over the field, placed by the profile's seed, different in each eye.
struct Patches {
  int count = 0;
  float minRadius = 0, maxRadius = 0;  // degrees
  float spread = 0;                    // the patches lie within this eccentricity, degrees
  float depth = 1;                     // 1: black at their centre
};

// Metamorphopsia: straight lines wave near the centre.
struct Distortion {
  float amplitude = 0;  // degrees of displacement at the centre
  float radius = 0;     // degrees; none beyond
  float wavelength = 4;  // degrees
};

struct EyeProfile {
  std::array<float, kFieldPoints> field{};  // dB
  float acuity = 0;                         // logMAR: 0 normal, 1 is 20/200
  float contrast = 1;                       // 1 unchanged, 0 flat grey
  float haze = 0;                           // 0 clear, 1 a milky veil
  Scotoma scotoma;
  Patches patches;
  Distortion distortion;
};

struct VisionProfile {
  std::string name;
  std::string disorder;  // the VisionEffect disorder it models
  unsigned seed = 1;
  std::array<EyeProfile, 2> eyes;  // by EyeSide
};

// The loaded profiles, one per disorder; what the study chose (the research log names it).
struct VisionProfiles {
  std::map<std::string, VisionProfile> byDisorder;
  const VisionProfile* find(const std::string& disorder) const;
  // The profile's name for a disorder, "" when there is none.
  std::string nameFor(const std::string& disorder) const;
};

// Blur of a logMAR acuity: a Gaussian sigma, degrees. Detail finer than half a letter that can
// just be read (five times the minimum angle of resolution) is lost.
float blurSigmaDegrees(float logMar);

}  // namespace engine
