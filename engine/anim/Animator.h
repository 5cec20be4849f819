#pragma once
// Named parameters that drive a model's animation ("isWalking", "Trigger", "Grip"). Bool and float
// parameters are separate tables; a name never set reads false / 0.

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class Animator : public Component {
 public:
  static void describe(TypeBuilder<Animator>& b);

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const;
  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  float getFloat(const std::string& name) const;

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
