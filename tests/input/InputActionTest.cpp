/*
 * Checks how input values reach their subscribers: an action passes on perform and cancel only
 * while enabled, and a subscription lasts as long as the Connection that holds it. Handlers push
 * into local lists or counters, which the tests compare after driving the action by hand. The last
 * test goes through the app's shared set of actions, found by name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputActions.h"
#include "tests/support/World.h"

namespace {

using engine::Connection;
using engine::InputAction;

TEST(InputAction, DeliversOnlyWhileEnabled) {
  InputAction trigger("Trigger");
  std::vector<float> performed, cancelled;
  Connection p = trigger.subscribePerformed([&](float v) { performed.push_back(v); });
  Connection c = trigger.subscribeCancelled([&](float v) { cancelled.push_back(v); });

  trigger.perform(0.3f);  // actions start disabled
  EXPECT_TRUE(performed.empty());
  trigger.enable();
  trigger.perform(0.5f);
  EXPECT_FLOAT_EQ(trigger.value(), 0.5f);
  trigger.cancel(0.0f);
  trigger.disable();
  EXPECT_FLOAT_EQ(trigger.value(), 0.0f);
  trigger.perform(0.9f);
  trigger.cancel(0.0f);
  trigger.enable();
  trigger.perform(1.0f);
  // 0.3 and 0.9 came while the action was disabled. They are dropped, not kept back and delivered
  // on enable().
  EXPECT_EQ(performed, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(cancelled, (std::vector<float>{0.0f}));
}

TEST(InputAction, ConnectionsDisconnectWhenDestroyed) {
  InputAction grip("Grip");
  grip.enable();
  int a = 0, b = 0;
  Connection keep = grip.subscribePerformed([&](float) { ++a; });
  {
    Connection scoped = grip.subscribePerformed([&](float) { ++b; });
    grip.perform(1);
  }
  grip.perform(1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);

  Connection moved = std::move(keep);  // ownership moves, the subscription stays
  grip.perform(1);
  EXPECT_EQ(a, 3);
  moved.disconnect();
  EXPECT_FALSE(moved.connected());
  grip.perform(1);
  EXPECT_EQ(a, 3);
}

TEST(InputAction, HandlerMayDisconnectDuringDeliveryAndConnectionMayOutliveAction) {
  Connection second;
  int calls = 0;
  Connection outlives;
  {
    InputAction action("A");
    action.enable();
    // The first handler cuts off the second while perform() is still delivering. The count must
    // stay 0, so a subscription ended midway is skipped in that same delivery.
    Connection first = action.subscribePerformed([&](float) { second.disconnect(); });
    second = action.subscribePerformed([&](float) { ++calls; });
    outlives = action.subscribeCancelled([&](float) { ++calls; });
    action.perform(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(outlives.connected());
  }
  EXPECT_FALSE(outlives.connected());
  outlives.disconnect();  // harmless once the action is gone
}

TEST(InputActions, ActionsByNameCreatedOnFirstUse) {
  evacvr::test::World world;
  engine::installInput(world.app);
  // Installing twice must do no harm.
  engine::installInput(world.app);
  auto& actions = world.app.get<engine::InputActions>();
  // find() only looks and gives null for an unknown name; action() is what creates one, disabled.
  EXPECT_EQ(actions.find("RightTrigger"), nullptr);
  InputAction& a = actions.action("RightTrigger");
  EXPECT_EQ(a.name(), "RightTrigger");
  EXPECT_FALSE(a.enabled());
  EXPECT_EQ(&actions.action("RightTrigger"), &a);
  EXPECT_EQ(actions.find("RightTrigger"), &a);
}

}  // namespace
