/*
 * Folds a scene's enabled vision effects into one description per eye, and turns an eye's field
 * points into a smooth map. visionFrame starts both eyes without loss and passes them through
 * addProfile for each valid effect, so a call can only worsen or add to what earlier ones left.
 * Random placement starts from the profile's seed and the eye, with addProfile and addPatches each
 * making an equal generator. fieldMap needs only the merged field.
 */
#include "engine/render/VisionEffect.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Repeatable on every standard library: mt19937's sequence is fixed, the distributions are not.
float unit(std::mt19937& g) {
  // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
  return static_cast<float>(g() >> 8) * (1.0f / 16777216.0f);
}

std::mt19937 eyeGenerator(const VisionProfile& p, EyeSide eye) {
  // Seed 3 gives 6 for the left eye and 7 for the right, so the eyes differ and neighbouring seeds
  // do not overlap.
  return std::mt19937(p.seed * 2u + static_cast<unsigned>(eye));
}

void addPatches(EyeVision& into, const VisionProfile& profile, const Patches& p, EyeSide eye) {
  std::mt19937 g = eyeGenerator(profile, eye);
  g.discard(3);  // the scotoma's phases
  // The cap counts the patches of earlier effects too, so a later effect may add fewer than its
  // count.
  for (int i = 0; i < p.count && static_cast<int>(into.patches.size()) < kMaxPatchSpots; ++i) {
    // The square root spreads centres evenly over the disc's area: a draw of 0.25 lands at half
    // the spread, a radius that encloses a quarter of the area.
    const float ecc = p.spread * std::sqrt(unit(g));
    const float angle = 6.2831853f * unit(g);
    const float radius = p.minRadius + (p.maxRadius - p.minRadius) * unit(g);
    into.patches.push_back({ecc * glm::vec2(std::cos(angle), std::sin(angle)), radius, p.depth});
  }
}

}  // namespace

std::optional<unsigned> VisionEffect::aspects() const {
  static const std::map<std::string, unsigned> kNames = {
      {"field", kAspectField},       {"scotoma", kAspectScotoma}, {"patches", kAspectPatches},
      {"blur", kAspectBlur},         {"contrast", kAspectContrast}, {"haze", kAspectHaze},
      {"distortion", kAspectDistortion}};
  if (shows.empty()) return kAspectAll;
  unsigned mask = 0;
  for (const std::string& s : shows) {
    auto it = kNames.find(s);
    if (it == kNames.end()) return std::nullopt;
    mask |= it->second;
  }
  return mask;
}

void VisionEffect::describe(TypeBuilder<VisionEffect>& b) {
  b.field("disorder", &VisionEffect::disorder).field("shows", &VisionEffect::shows);
}

void addProfile(EyeVision& into, const VisionProfile& profile, EyeSide eye, unsigned aspects) {
  const EyeProfile& e = profile.eyes[static_cast<std::size_t>(eye)];
  if (aspects & kAspectField)
    for (int i = 0; i < kFieldPoints; ++i)
      into.field[static_cast<std::size_t>(i)] =
          std::min(into.field[static_cast<std::size_t>(i)], e.field[static_cast<std::size_t>(i)]);
  if (aspects & kAspectBlur)
    into.blurSigma = std::max(into.blurSigma, blurSigmaDegrees(e.acuity));
  if (aspects & kAspectContrast) into.contrast *= std::clamp(e.contrast, 0.0f, 1.0f);
  if (aspects & kAspectHaze) into.haze = std::max(into.haze, std::clamp(e.haze, 0.0f, 1.0f));
  // The larger scotoma wins whole, with phases from its own profile; on equal radii the first
  // stays.
  if ((aspects & kAspectScotoma) && e.scotoma.radius > into.scotoma.radius) {
    into.scotoma = e.scotoma;
    std::mt19937 g = eyeGenerator(profile, eye);
    into.scotomaPhases = glm::vec3(unit(g), unit(g), unit(g)) * 6.2831853f;
  }
  if (aspects & kAspectPatches) addPatches(into, profile, e.patches, eye);
  if ((aspects & kAspectDistortion) && e.distortion.amplitude > into.distortion.amplitude)
    into.distortion = e.distortion;
}

std::optional<VisionFrame> visionFrame(const Scene& scene, const VisionProfiles* profiles,
                                       std::vector<std::string>& problems) {
  std::optional<VisionFrame> frame;
  for (const VisionEffect* v : scene.findComponents<VisionEffect>()) {
    if (!v->enabled()) continue;
    const VisionProfile* p = profiles ? profiles->find(v->disorder) : nullptr;
    const std::optional<unsigned> mask = v->aspects();
    if (!p || !mask) {
      problems.push_back("VisionEffect on " + v->node().path() +
                         (p ? ": unknown aspect in shows" : ": no profile for disorder \"" +
                                                                v->disorder + "\""));
      continue;
    }
    // Created by the first valid effect, so a scene with only rejected ones returns no frame.
    if (!frame) frame.emplace();
    for (EyeSide eye : {EyeSide::Left, EyeSide::Right})
      addProfile(frame->eyes[static_cast<std::size_t>(eye)], *p, eye, *mask);
  }
  return frame;
}

std::vector<float> fieldMap(const EyeVision& vision, EyeSide eye) {
  // A smooth local mean of the points (Gaussian weights) plus Gaussian radial basis functions
  // through what it misses: exact at every point, round where a square grid would show its rows,
  // and beyond the grid the local mean holds the outermost points' values instead of drifting
  // back to the field's mean.
  constexpr int n = kFieldPoints;
  // A neighbour 6 degrees away weighs exp(-36/32), about 0.32, in the basis functions and
  // exp(-36/50), about 0.49, in the mean.
  constexpr double sigma2 = 2.0 * 4.0 * 4.0, meanSigma2 = 2.0 * 5.0 * 5.0;
  std::array<glm::dvec2, n> at{};
  for (int i = 0; i < n; ++i)
    at[static_cast<std::size_t>(i)] = glm::dvec2(fieldPoint(eye, i));
  auto localMean = [&](glm::dvec2 x) {
    double sum = 0, weights = 0;
    for (int i = 0; i < n; ++i) {
      const glm::dvec2 d = x - at[static_cast<std::size_t>(i)];
      const double g = std::exp(-glm::dot(d, d) / meanSigma2);
      sum += g * vision.field[static_cast<std::size_t>(i)];
      weights += g;
    }
    return weights > 0 ? sum / weights : double{kMaxFieldDb};
  };
  std::vector<double> a(n * n), w(n);
  for (int i = 0; i < n; ++i) {
    // What the mean misses at this point. With 30 dB everywhere the residuals are 0, so are the
    // weights, and the map is flat at 30.
    w[static_cast<std::size_t>(i)] =
        vision.field[static_cast<std::size_t>(i)] - localMean(at[static_cast<std::size_t>(i)]);
    for (int j = 0; j < n; ++j) {
      const glm::dvec2 d = at[static_cast<std::size_t>(i)] - at[static_cast<std::size_t>(j)];
      a[static_cast<std::size_t>(i * n + j)] = std::exp(-glm::dot(d, d) / sigma2);
    }
  }
  // The matrix is symmetric positive definite: elimination without pivoting is stable.
  for (int k = 0; k < n; ++k)
    for (int i = k + 1; i < n; ++i) {
      // Clears column k below the diagonal; w, the right-hand side, takes the same step so that
      // the equations still agree.
      const double f = a[static_cast<std::size_t>(i * n + k)] / a[static_cast<std::size_t>(k * n + k)];
      for (int j = k; j < n; ++j)
        a[static_cast<std::size_t>(i * n + j)] -= f * a[static_cast<std::size_t>(k * n + j)];
      w[static_cast<std::size_t>(i)] -= f * w[static_cast<std::size_t>(k)];
    }
  // Solved from the last row up, since each row needs the weights after it; here w turns from
  // residuals into weights.
  for (int k = n - 1; k >= 0; --k) {
    for (int j = k + 1; j < n; ++j)
      w[static_cast<std::size_t>(k)] -= a[static_cast<std::size_t>(k * n + j)] * w[static_cast<std::size_t>(j)];
    w[static_cast<std::size_t>(k)] /= a[static_cast<std::size_t>(k * n + k)];
  }
  std::vector<float> map(static_cast<std::size_t>(kFieldMapSide * kFieldMapSide));
  for (int row = 0; row < kFieldMapSide; ++row)
    for (int col = 0; col < kFieldMapSide; ++col) {
      // Cells lie on whole degrees and so do the field points, so each point has its own cell: (3,
      // 3) is row 30, column 30, index 1680.
      const glm::dvec2 x(col - kFieldMapReach, row - kFieldMapReach);
      double v = localMean(x);
      for (int i = 0; i < n; ++i) {
        const glm::dvec2 d = x - at[static_cast<std::size_t>(i)];
        v += w[static_cast<std::size_t>(i)] * std::exp(-glm::dot(d, d) / sigma2);
      }
      // The basis functions can overshoot between points, hence the clamp.
      map[static_cast<std::size_t>(row * kFieldMapSide + col)] =
          static_cast<float>(std::clamp(v, 0.0, double{kMaxFieldDb}));
    }
  return map;
}

}  // namespace engine
