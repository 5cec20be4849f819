// The context's services: one per type, kept until the context goes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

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

template <int N>
struct Service {
  int value = N;
};

// Run under ThreadSanitizer (tools/checks.sh): a lookup that filled a cache on first use was a
// write racing the other thread's lookups.
TEST(AppServices, ServicesAreFoundFromSeveralThreadsAtOnce) {
  engine::App app;
  app.emplace<Service<1>>();
  app.emplace<Service<2>>();
  app.emplace<Service<3>>();
  auto lookUp = [&app] {
    int sum = 0;
    for (int i = 0; i < 200; ++i)
      sum += app.find<Service<1>>()->value + app.find<Service<2>>()->value +
             app.find<Service<3>>()->value + (app.find<Counter>() ? 100 : 0);
    return sum;
  };
  std::vector<int> sums(4);
  std::vector<std::thread> threads;
  for (int& s : sums)
    threads.emplace_back([&s, &lookUp] { s = lookUp(); });
  for (std::thread& t : threads)
    t.join();
  for (int s : sums)
    EXPECT_EQ(s, 200 * 6);
}

}  // namespace
