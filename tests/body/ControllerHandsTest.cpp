// Controller hands: trigger and grip values passed to the hand's animator.
#include <gtest/gtest.h>

#include <string>

#include "HandController/ControllerHandsManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/input/InputActions.h"
#include "tests/support/World.h"

using evacvr::ControllerHandsManager;
using evacvr::test::World;

namespace {

// Drives a hand's two input actions by name and reads the results back from the Animator as
// "Trigger" and "Grip". Input goes from the action to ControllerHandsManager and on to the
// Animator on the same node. The manager enables the actions when it is enabled and disables them
// when it is disabled or destroyed. The references must therefore be set before the node becomes
// active, which the tests do by building the node inactive.
const std::string kWarning = "Input Action References are not set in the Inspector";

// Members are built in the order they are declared, so the world has to stay first: the actions
// and the node are references into it. The actions belong to the app's input state, so they
// outlive the hand node and can still be used after it is destroyed.
struct Hand {
  World w;
  engine::InputAction& trigger = w.app.state<engine::InputActions>().action("RightTrigger");
  engine::InputAction& grip = w.app.state<engine::InputActions>().action("RightGrip");
  engine::Node& node = w.node("RightHand");
  engine::Animator* animator = nullptr;
  ControllerHandsManager* hands = nullptr;

  // Fields are set before the component is created, as a scene load does.
  explicit Hand(std::string triggerName = "RightTrigger", std::string gripName = "RightGrip",
                bool withAnimator = true) {
    // While the node is inactive the manager's start-up is held back. Without this it would start
    // with empty references and log the warning.
    node.setActive(false);
    if (withAnimator) animator = &node.addComponent<engine::Animator>();
    hands = &node.addComponent<ControllerHandsManager>();
    hands->triggerActionReference = std::move(triggerName);
    hands->gripActionReference = std::move(gripName);
    node.setActive(true);
  }
  // Needs a hand built with its Animator, since the pointer is null otherwise.
  float param(const char* name) const { return animator->getFloat(name); }
};

TEST(ControllerHands, PassTheValuesAndReleaseToZeroEachOnItsOwn) {
  Hand h;
  EXPECT_TRUE(h.trigger.enabled());
  EXPECT_TRUE(h.grip.enabled());

  h.trigger.perform(0.5f);
  EXPECT_FLOAT_EQ(h.param("Trigger"), 0.5f);
  h.grip.perform(0.7f);
  h.trigger.perform(0.9f);
  EXPECT_FLOAT_EQ(h.param("Trigger"), 0.9f);
  EXPECT_FLOAT_EQ(h.param("Grip"), 0.7f);

  // A release reads 0 whatever the control reported last, and leaves the other alone.
  h.trigger.cancel(0.3f);
  EXPECT_FLOAT_EQ(h.param("Trigger"), 0.0f);
  EXPECT_FLOAT_EQ(h.param("Grip"), 0.7f);
  h.grip.cancel(0.2f);
  EXPECT_FLOAT_EQ(h.param("Grip"), 0.0f);
  h.grip.perform(0.4f);
  EXPECT_FLOAT_EQ(h.param("Trigger"), 0.0f);
  EXPECT_FLOAT_EQ(h.param("Grip"), 0.4f);
  EXPECT_FALSE(h.w.logged(kWarning));
}

// Switching off the component and switching off its node must have the same effect, so both go
// through the same steps. Values sent meanwhile are dropped: "Trigger" stays at 0.6 through a
// perform of 1 and a cancel, and is still 0.6 in the second round.
TEST(ControllerHands, ADisabledHandChangesNothingAndResumesWhenEnabledAgain) {
  Hand h;
  h.trigger.perform(0.6f);
  for (int way = 0; way < 2; ++way) {
    if (way == 0) h.hands->setEnabled(false);
    if (way == 1) h.node.setActive(false);
    EXPECT_FALSE(h.trigger.enabled());
    EXPECT_FALSE(h.grip.enabled());
    h.trigger.perform(1.0f);
    h.trigger.cancel(0.0f);
    h.grip.perform(1.0f);
    EXPECT_FLOAT_EQ(h.param("Trigger"), 0.6f) << way;
    EXPECT_FLOAT_EQ(h.param("Grip"), 0.0f) << way;

    if (way == 0) h.hands->setEnabled(true);
    if (way == 1) h.node.setActive(true);
    h.grip.perform(0.25f);
    EXPECT_FLOAT_EQ(h.param("Grip"), 0.25f) << way;
    // Puts "Grip" back to 0, which the second round expects while the hand is off.
    h.grip.cancel(0.0f);
  }
}

TEST(ControllerHands, AMissingReferenceWarnsOnceAndNeverAnimates) {
  struct Case {
    const char* trigger;
    const char* grip;
  };
  const Case cases[] = {{"", "RightGrip"}, {"RightTrigger", ""}, {"", ""}};
  for (const Case& c : cases) {
    Hand h{c.trigger, c.grip};
    const std::string what = std::string("trigger '") + c.trigger + "' grip '" + c.grip + "'";
    // With two frames, a warning repeated each frame would make the log longer than the single
    // entry compared below.
    h.w.frames(2);
    ASSERT_EQ(h.w.logTexts(), std::vector<std::string>{kWarning}) << what;
    // The enable hook still acts on whichever reference is set.
    EXPECT_EQ(h.trigger.enabled(), *c.trigger != '\0') << what;
    EXPECT_EQ(h.grip.enabled(), *c.grip != '\0') << what;
    // Even the action that is enabled must not reach the Animator: one missing reference stops
    // both parameters.
    h.trigger.perform(0.8f);
    h.grip.perform(0.8f);
    EXPECT_FLOAT_EQ(h.param("Trigger"), 0.0f) << what;
    EXPECT_FLOAT_EQ(h.param("Grip"), 0.0f) << what;
    // Disabling has to cope with the missing reference and still switch off the action that was
    // enabled.
    h.hands->setEnabled(false);
    EXPECT_FALSE(h.trigger.enabled() || h.grip.enabled()) << what;
  }
}

TEST(ControllerHands, UseTheAnimatorOnTheirOwnObjectOnly) {
  World w;
  auto& elsewhere = w.node("OtherHand").addComponent<engine::Animator>();
  auto& hand = w.node("RightHand");
  hand.setActive(false);
  auto& hands = hand.addComponent<ControllerHandsManager>();
  hands.handAnimator = &elsewhere;  // as a set-up might have it
  hands.triggerActionReference = "RightTrigger";
  hands.gripActionReference = "RightGrip";
  hand.setActive(true);

  // The manager looks up the Animator on its own node when it starts and overwrites the field, so
  // a node without one ends up with null.
  EXPECT_EQ(hands.handAnimator, nullptr);
  auto& trigger = w.app.state<engine::InputActions>().action("RightTrigger");
  trigger.perform(0.5f);
  EXPECT_FLOAT_EQ(elsewhere.getFloat("Trigger"), 0.0f);
  // A hand without an Animator is accepted silently: the perform above changes nothing and logs
  // nothing.
  EXPECT_TRUE(w.logTexts().empty());
}

TEST(ControllerHands, ADestroyedHandNoLongerListens) {
  Hand h;
  h.node.destroy();
  h.w.frames(1);
  // Destroying the node must release the action just as disabling does.
  EXPECT_FALSE(h.trigger.enabled());

  // A new hand on the same actions works; the gone one must not be called (sanitizers watch).
  auto& again = h.w.node("NewHand");
  again.setActive(false);
  auto& animator = again.addComponent<engine::Animator>();
  auto& hands = again.addComponent<ControllerHandsManager>();
  hands.triggerActionReference = "RightTrigger";
  hands.gripActionReference = "RightGrip";
  again.setActive(true);
  h.trigger.perform(0.5f);
  EXPECT_FLOAT_EQ(animator.getFloat("Trigger"), 0.5f);
  h.trigger.cancel(0.0f);
  EXPECT_FLOAT_EQ(animator.getFloat("Trigger"), 0.0f);
}

}  // namespace
