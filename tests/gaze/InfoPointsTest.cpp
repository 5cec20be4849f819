// Info points: the clip of point 1 and the mesh that hides while a body stands on the point.
#include <gtest/gtest.h>

#include "Scripts/InfoPoints.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/World.h"

using engine::Node;
using evacvr::InfoPoints;

namespace {

// Drives info points directly through their gaze calls and through physics contacts, then reads
// the audio source, the log and the mesh renderer to see the effect. The point's number decides
// whether a gaze plays the clip. Mesh hiding does not depend on gaze at all: it follows bodies
// that stay in or leave the point's trigger box.
TEST(InfoPoints, PointOneRestartsItsClipOnEachEntryAndLetsItPlayOn) {
  evacvr::test::World w{0.25f};
  engine::AudioClip clip = engine::AudioClip::makeSilent(10, 8000);
  auto point = [&](const char* name, int number) -> engine::AudioSource& {
    Node& n = w.node(name);
    auto& source = n.addComponent<engine::AudioSource>();
    source.setClip(&clip);
    n.addComponent<InfoPoints>().info_number = number;
    return source;
  };
  engine::AudioSource& one = point("Info1", 1);
  engine::AudioSource& two = point("Info2", 2);
  auto& p1 = *one.node().getComponent<InfoPoints>();
  w.frames(1);

  p1.OnGazeEnter();
  EXPECT_EQ(p1.audioSource, &one);
  w.frames(4);
  // Four frames of 0.25 add up to 1, so 0.5 leaves slack for when playback begins.
  EXPECT_GT(one.time(), 0.5);
  p1.OnGazeEnter();
  EXPECT_TRUE(one.isPlaying());
  EXPECT_EQ(one.time(), 0.0) << "from the start again, though still playing";
  w.frames(1);
  p1.OnGazeExit();
  w.frames(2);
  EXPECT_TRUE(one.isPlaying()) << "leaving does not stop the clip";

  // This point has a source and a clip as well, so its silence can only come from its number.
  two.node().getComponent<InfoPoints>()->OnGazeEnter();
  EXPECT_FALSE(two.isPlaying());
}

TEST(InfoPoints, PointOneWithoutASourceReportsItOnce) {
  evacvr::test::World w{0.25f};
  auto& p = w.node("Info1").addComponent<InfoPoints>();
  p.info_number = 1;
  p.parent_tr = &w.node("Rig");
  w.frames(1);
  p.OnGazeEnter();
  p.OnGazeEnter();
  EXPECT_TRUE(p.gazing);
  // The whole log is compared, so a second line from the second entry would fail here.
  EXPECT_EQ(w.logTexts(),
            std::vector<std::string>{
                "InfoPoints on Info1: no AudioSource on the point; nothing is played"});
}

TEST(InfoPoints, MeshHidesWhileABodyStaysAndShowsWhenOneLeaves) {
  evacvr::test::World w{0.02f};  // one physics step per frame
  Node& point = w.node("Info3");
  point.addComponent<engine::BoxCollider>().isTrigger = true;
  auto& mesh = point.addComponent<engine::MeshRenderer>();
  point.addComponent<InfoPoints>().info_number = 3;
  auto body = [&](const char* name) -> Node& {
    Node& n = w.node(name);
    n.setLocalPosition({5, 0, 0});
    n.addComponent<engine::SphereCollider>().radius = 0.2f;
    n.addComponent<engine::Rigidbody>();
    return n;
  };
  Node& a = body("Participant");
  Node& b = body("Other");
  // Both spheres start 5 away with radius 0.2, so this step runs with no contact, and the later
  // move counts as an entry.
  w.frames(1);

  a.setPosition({0, 0, 0});
  b.setPosition({0, 0, 0});
  w.frames(1);
  EXPECT_TRUE(mesh.enabled()) << "entering alone hides nothing";
  w.frames(1);
  EXPECT_FALSE(mesh.enabled()) << "hidden while they stay";
  a.setPosition({5, 0, 0});
  // One body leaves and the other stays in the same step. The mesh ends up shown, so the leave has
  // the last word; the next step's stay hides it again.
  w.frames(1);
  EXPECT_TRUE(mesh.enabled()) << "shown when one leaves";
  w.frames(1);
  EXPECT_FALSE(mesh.enabled()) << "hidden again while the other stays";
  b.setPosition({5, 0, 0});
  w.frames(3);
  EXPECT_TRUE(mesh.enabled());
}

}  // namespace
