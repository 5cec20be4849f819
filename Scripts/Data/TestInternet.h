#pragma once
// A diagnostic: when first activated, fetches the "probe-url" page once and logs whether the
// device reached it. Nothing else reads the outcome.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class TestInternet : public engine::Component {
 public:
  static constexpr std::string_view kTargetSetting = "probe-url";

  void start() override;
  engine::TimedSequence TestConnection();

  static void describe(engine::TypeBuilder<TestInternet>& b);
};

}  // namespace evacvr
