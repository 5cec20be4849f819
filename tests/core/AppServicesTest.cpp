// The context's services: one per type, kept until the context goes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/App.h"

namespace {

struct Counter {
  int value = 0;
};

TEST(AppServices, ASecondEmplaceOfATypeThrowsAndKeepsTheFirst) {
  engine::App app;
  Counter& first = app.emplace<Counter>();
  first.value = 7;
  EXPECT_THROW(app.emplace<Counter>(), std::logic_error);
  EXPECT_EQ(&app.get<Counter>(), &first);
  EXPECT_EQ(app.get<Counter>().value, 7);
  EXPECT_EQ(&app.state<Counter>(), &first);
}

TEST(AppServices, AKeptSubscriptionLastsAsLongAsTheContext) {
  engine::Signal<int> signal;
  int seen = 0;
  {
    engine::App app;
    app.keep(signal.connect([&](int v) { seen += v; }));
    signal.emit(2);
    EXPECT_EQ(signal.slotCount(), 1u);
  }
  signal.emit(5);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(signal.slotCount(), 0u);
}

}  // namespace
