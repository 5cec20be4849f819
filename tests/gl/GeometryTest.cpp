// The parts of the renderer that need no GL: meshes, head look, font layout, overlay layout.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "app/window/HeadLook.h"
#include "engine/gl/Font.h"
#include "engine/gl/MeshData.h"
#include "engine/gl/ViewerOverlay.h"

namespace {

using engine::gl::MeshKind;

// Each vertex takes eight floats: the position in the first three, the normal in the next three.
// Vertex 2 starts at float 16, so its normal starts at 19. The index is not checked, so it must be
// below vertexCount().
glm::vec3 pos(const engine::gl::MeshData& m, std::uint32_t i) {
  return {m.vertices[i * 8], m.vertices[i * 8 + 1], m.vertices[i * 8 + 2]};
}
glm::vec3 normal(const engine::gl::MeshData& m, std::uint32_t i) {
  return {m.vertices[i * 8 + 3], m.vertices[i * 8 + 4], m.vertices[i * 8 + 5]};
}

// Back faces of closed meshes are culled, so every triangle must wind the same way around its
// outward normal, and normals must point outwards.
TEST(Meshes, ClosedMeshesWindConsistentlyWithOutwardNormals) {
  for (MeshKind kind : {MeshKind::Cube, MeshKind::Sphere, MeshKind::Cylinder}) {
    const auto m = engine::gl::makeMesh(kind);
    // Without triangles the loop below would not run and both counts would pass at zero.
    ASSERT_GT(m.triangleCount(), 0u);
    int wrongWinding = 0, inward = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      // The order of the indices decides which way the cross product points: (0,0,0), (1,0,0),
      // (0,1,0) gives +z, and swapping the last two gives -z.
      const glm::vec3 face = glm::cross(pos(m, b) - pos(m, a), pos(m, c) - pos(m, a));
      ASSERT_GT(glm::length(face), 1e-6f)
          << "degenerate triangle in mesh " << static_cast<int>(kind);
      const glm::vec3 n = normal(m, a) + normal(m, b) + normal(m, c);
      // Left-handed world: a front face winds clockwise seen from outside.
      if (glm::dot(face, n) >= 0) ++wrongWinding;
      // The centre serves as the outward direction, which holds only for convex meshes built
      // around the origin.
      const glm::vec3 centre = (pos(m, a) + pos(m, b) + pos(m, c)) / 3.0f;
      if (glm::dot(n, centre) <= 0) ++inward;
    }
    EXPECT_EQ(wrongWinding, 0) << static_cast<int>(kind);
    EXPECT_EQ(inward, 0) << static_cast<int>(kind);
  }
}

TEST(Meshes, NamesAndSizes) {
  for (const char* name : {"Cube", "Plane", "Quad", "Sphere", "Cylinder"})
    EXPECT_TRUE(engine::gl::meshKindNamed(name)) << name;
  // Names match by exact case.
  EXPECT_FALSE(engine::gl::meshKindNamed("cube"));
  EXPECT_FALSE(engine::gl::meshKindNamed("Capsule"));
  auto extent = [](MeshKind k) {
    const auto m = engine::gl::makeMesh(k);
    // The bounds start inside out so that the first vertex replaces both. A mesh with no vertices
    // would give an extent of -2e9 and fail the comparisons.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::uint32_t i = 0; i < m.vertexCount(); ++i) {
      lo = glm::min(lo, pos(m, i));
      hi = glm::max(hi, pos(m, i));
    }
    return hi - lo;
  };
  EXPECT_EQ(extent(MeshKind::Cube), glm::vec3(1, 1, 1));
  EXPECT_EQ(extent(MeshKind::Plane), glm::vec3(10, 0, 10));
  EXPECT_EQ(extent(MeshKind::Quad), glm::vec3(1, 1, 0));
  EXPECT_NEAR(extent(MeshKind::Cylinder).y, 2, 1e-5);
  EXPECT_NEAR(extent(MeshKind::Sphere).x, 1, 1e-5);
}

TEST(HeadLookTest, PitchStaysWithinLimitsAndYawWraps) {
  evacvr::HeadLook look;
  look.turn(0, 200);
  EXPECT_FLOAT_EQ(look.pitch, 89);
  // Turns add to the clamped pitch, not to what was asked for: 89 - 500 stops at -89, and the 89
  // added next brings it back to 0.
  look.turn(0, -500);
  EXPECT_FLOAT_EQ(look.pitch, -89);
  look.turn(370, 89);
  EXPECT_NEAR(look.yaw, 10, 1e-4);
  EXPECT_NEAR(look.pitch, 0, 1e-4);
  look.turn(-20, 0);
  EXPECT_NEAR(look.yaw, 350, 1e-4);

  // Straight down still looks forward enough to keep a heading.
  look.turn(0, -89);
  // At a pitch of -89 the forward vector keeps a horizontal part of cos 89°, about 0.017.
  const glm::vec3 f = look.orientation() * glm::vec3(0, 0, 1);
  EXPECT_LT(f.y, -0.99f);

  evacvr::HeadLook from;
  // Starting again from zero makes the turn below give exactly yaw 30 and pitch 20, the angles
  // setFrom must recover from the rotation.
  look = {};
  look.turn(30, 20);
  from.setFrom(look.orientation());
  EXPECT_NEAR(from.yaw, 30, 1e-3);
  EXPECT_NEAR(from.pitch, 20, 1e-3);
}

TEST(FontTest, DecodesUtf8AndReplacesBrokenBytes) {
  using engine::gl::Font;
  // CE A9 carries the bits 01110 and 101001, which join to 0x3A9.
  EXPECT_EQ(Font::decodeUtf8("A\xCE\xA9z"), (std::vector<char32_t>{U'A', U'\u03A9', U'z'}));
  EXPECT_EQ(Font::decodeUtf8("\xE2\x80\x94"), (std::vector<char32_t>{U'\u2014'}));
  EXPECT_EQ(Font::decodeUtf8("\xCE"), (std::vector<char32_t>{U'\uFFFD'}));
  EXPECT_EQ(Font::decodeUtf8("\xFFx"), (std::vector<char32_t>{U'\uFFFD', U'x'}));
  // A lead byte without its continuation is replaced alone; the character after it must survive.
  EXPECT_EQ(Font::decodeUtf8("\xCEx"), (std::vector<char32_t>{U'\uFFFD', U'x'}));
}

TEST(FontTest, LayoutWrapsAlignsAndCoversGreek) {
  engine::gl::Font font;
  std::string error;
  ASSERT_TRUE(font.load(engine::gl::kDefaultFontPath, error)) << error;
  // Every letter of the Greek alphabet has its own glyph (no '?' stand-ins).
  const std::string greek = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψωάέήίόύώ";
  const auto q = font.layout("?", 20, {0, 0, 1000, 100}, {0, 0});
  ASSERT_EQ(q.size(), 1u);
  int standIns = 0;
  for (const auto& g : font.layout(greek, 20, {0, 0, 100000, 100}, {0, 0}))
    standIns += g.uv == q[0].uv ? 1 : 0;
  EXPECT_EQ(standIns, 0);

  // Two words that do not fit one line go on two lines, the second below the first.
  const float wordW = font.lineWidth("Exit", 20);
  // One and a half words of width hold one "Exit" but not two. The space yields no quad, so eight
  // remain and index 4 is the second word's first letter.
  const auto lines = font.layout("Exit Exit", 20, {0, 0, wordW * 1.5f, 200}, {0, 0});
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_LT(lines[4].rect.y, lines[0].rect.y - 15);
  EXPECT_NEAR(lines[4].rect.x, lines[0].rect.x, 0.01f);

  // Centred and right alignment move the line inside the rect.
  const auto left = font.layout("Exit", 20, {0, 0, 400, 40}, {0, 0});
  const auto centre = font.layout("Exit", 20, {0, 0, 400, 40}, {0.5f, 0});
  const auto right = font.layout("Exit", 20, {0, 0, 400, 40}, {1, 0});
  // The alignment is the share of the spare width placed before the line: a word 40 wide leaves
  // 360, so centring moves it by 180.
  EXPECT_NEAR(centre[0].rect.x - left[0].rect.x, (400 - wordW) / 2, 0.01f);
  EXPECT_NEAR(right[0].rect.x - left[0].rect.x, 400 - wordW, 0.01f);
  EXPECT_TRUE(font.layout("", 20, {0, 0, 400, 40}, {0, 0}).empty());

  engine::gl::Font missing;
  EXPECT_FALSE(missing.load("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(ViewerOverlayTest, ButtonsAreHitWhereTheyAreDrawn) {
  const int w = 1280, h = 720;
  const auto l = engine::gl::viewerLayout(w, h);
  auto centreFromTop = [h](glm::vec4 r) {
    // Layout rects hold x, y, width, height with y up from the bottom, while the hit test counts
    // from the top. With h 720, a rect at y 10 and 20 high has its centre at 700.
    return glm::ivec2(static_cast<int>(r.x + r.z / 2), static_cast<int>(h - (r.y + r.w / 2)));
  };
  const auto c = centreFromTop(l.close), g = centreFromTop(l.gear);
  EXPECT_EQ(engine::gl::viewerButtonAt(w, h, c.x, c.y), engine::gl::ViewerButton::Close);
  EXPECT_EQ(engine::gl::viewerButtonAt(w, h, g.x, g.y), engine::gl::ViewerButton::Gear);
  EXPECT_EQ(engine::gl::viewerButtonAt(w, h, w / 4, h / 2), engine::gl::ViewerButton::None);
  EXPECT_LT(engine::gl::reticleSize(h, 0), engine::gl::reticleSize(h, 1));
  // The second argument stops counting above 1, so 5 gives the full size.
  EXPECT_EQ(engine::gl::reticleSize(h, 5), engine::gl::reticleSize(h, 1));
}

}  // namespace
