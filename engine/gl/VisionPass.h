#pragma once
// The vision-disorder pass: takes one eye's finished colour picture and draws what an eye with
// the disorder sees of it, centred on that eye's optical centre (the picture's centre), as the
// lenses take it, so the frame pays for no extra full picture. Shaders stay within OpenGL ES 3.0.
// Every call needs the context that was current at init(); release() must run while it still is.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/gl/LookCells.h"
#include "engine/render/VisionEffect.h"

namespace engine::gl {

class VisionPass {
 public:
  VisionPass() = default;
  VisionPass(const VisionPass&) = delete;
  VisionPass& operator=(const VisionPass&) = delete;

  bool init(std::string& error);
  void release();

  // Readies eye `eye` for drawing: what is fixed to the eye is drawn again when the effects, the
  // size or the field of view (vertical, degrees) changed, and `source` (the eye's finished
  // RGBA picture, width x height) is made into the smaller pictures the blur reads. False when the
  // pass cannot draw (with `error` the first time a look cannot be linked); the renderer then
  // shows the picture as it is. Leaves the framebuffer, viewport and program to the caller.
  bool prepare(EyeSide eye, const EyeVision& vision, unsigned source, int width, int height,
               float fieldOfView, std::string& error);
  // Called once a frame, before the eyes are prepared.
  void nextFrame() { ++frame_; }
  // How many programs the pass has linked: it links the look's as eyes first need them.
  int links() const { return links_; }
  // Draws the prepared eye's picture as the disorder lets it be seen and bent by lenses of
  // coefficients `lensK` (the renderer's barrel) into the bound framebuffer's viewport. Where
  // the disorder lets nothing through it draws nothing: the viewport must be black already. The
  // eyes share the smaller pictures: draw an eye before preparing the other.
  void drawThroughLenses(EyeSide eye, const EyeVision& vision, unsigned source, glm::vec2 lensK);

 private:
  struct Target {
    unsigned fbo = 0, texture = 0;
    int width = 0, height = 0;
    bool single = false;  // one channel (R8), else RGBA8
  };
  // An eye's local mean: the look reads the one made a frame or two before (see readyMean).
  struct Mean {
    Target spread;         // as drawn, over tiles (see the mean pass)
    Target picture;        // gathered, one texel beside the next
    glm::ivec3 key{0};     // the eye's width and height, and whether made from the quarter
    bool pending = false;  // `spread` holds a mean not gathered yet
    std::uint64_t frame = 0;
  };
  struct EyeTargets {
    Target baked;            // fixed to the eye: light let through, displacement
    std::vector<float> key;  // what `baked` was drawn from
    float fieldOfView = 60;
    LookCells cells;            // where the look needs `baked`
    unsigned vao = 0, vbo = 0;  // the look's triangles: the full look's, then the plain's
    int fullCount = 0, plainCount = 0;
    Mean mean;
  };
  static void setClampedLinear(unsigned texture);
  bool ensure(Target& t, int width, int height, bool single = false);
  // Returns the displacement's range in uv (see the baked picture).
  glm::vec2 setAngles(unsigned program, const EyeVision& v, int width, int height,
                      float fieldOfView);
  void bake(EyeSide eye, const EyeVision& v, int width, int height, float fieldOfView);
  // The baked picture (bound for reading) into the eye's cells.
  static void readBack(EyeTargets& e, bool displacement);
  // The look's aspects for an eye of `height` pixels (kLookBlur | kLookMean).
  static unsigned lookAspects(const EyeVision& v, int height, float fieldOfView);
  // The look of `variant`, linked on first use; 0 when it cannot be (and then `error`).
  unsigned look(unsigned variant, std::string& error);
  void useLook(unsigned look, const EyeVision& v, const EyeTargets& e, glm::vec2 lensK,
               float sigma);
  bool makeQuarter(unsigned source, int width, int height, Target& to);
  bool makeMean(const Target* quarter, unsigned source, int width, int height, Target& to);
  // The spread mean's blocks, into one picture of across x down texels.
  bool gather(const Target& spread, int across, int down, Target& to);
  // The eye's mean ready for its look in `e.mean.picture`. The mean of this frame would
  // be gathered by copies that wait for the eye's picture to be drawn, while software GL's
  // threads stand idle between it and the next draws; so the mean made a frame before (or two,
  // when one was drawn without it) is gathered, and this frame's is drawn for the next. The mean
  // is of blocks about a tenth of the view high: what it moves by in a frame does not show.
  // Without a recent one (the first frame, another size) it is made and gathered at once.
  bool readyMean(EyeTargets& e, const Target* quarter, unsigned source, int width, int height);

  // The look's variants: blurring (4 taps, on the picture or the 4 times smaller one), lowering
  // the contrast, and kLookPlain: without the baked picture, where it leaves all as it is.
  static constexpr unsigned kLookBlur = 1, kLookMean = 2, kLookPlain = 4;
  unsigned bake_ = 0, quarter_ = 0, vao_ = 0;
  std::array<unsigned, 8> look_{};  // by aspects, | kLookPlain
  int links_ = 0;
  std::uint64_t frame_ = 0;
  bool lookFailed_ = false;         // reported once: the pass draws no more
  std::array<unsigned, 2> mean_{};  // the mean made from the eye's picture, from the quarter
  std::array<unsigned, 2> field_{};
  std::array<EyeTargets, 2> eyes_{};
  Target quarterTarget_;  // the eye's picture 4 times smaller, for a wide blur
};

}  // namespace engine::gl
