/*
 * Checks that an Animator gives back the bool and float parameters set on it, and answers false or
 * 0 for a name not set in the table asked.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"

namespace {

TEST(Animator, NamedParametersReadBackAndUnknownNamesReadFalseOrZero) {
  engine::Animator a;
  EXPECT_FALSE(a.getBool("isWalking"));
  EXPECT_FLOAT_EQ(a.getFloat("Trigger"), 0.0f);
  a.setBool("isWalking", true);
  a.setFloat("Trigger", 0.5f);
  a.setFloat("Grip", 1.0f);
  EXPECT_TRUE(a.getBool("isWalking"));
  EXPECT_FLOAT_EQ(a.getFloat("Trigger"), 0.5f);
  EXPECT_FLOAT_EQ(a.getFloat("Grip"), 1.0f);
  // Bool and float tables are separate, names are case-sensitive.
  EXPECT_FLOAT_EQ(a.getFloat("isWalking"), 0.0f);
  EXPECT_FALSE(a.getBool("Trigger"));
  EXPECT_FLOAT_EQ(a.getFloat("trigger"), 0.0f);
  // True was stored above, so this shows a second set replacing it.
  a.setBool("isWalking", false);
  EXPECT_FALSE(a.getBool("isWalking"));
}

}  // namespace
