/*
 * Keeps one id per application context, made on the first request and cleared by endVisit, after
 * which the next request makes a fresh one.
 */
#include "Scripts/VisitId.h"

#include <random>

#include "engine/core/App.h"

namespace evacvr {

namespace {
struct CurrentVisit {
  std::string id;
};
}  // namespace

std::string newVisitId() {
  std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    // A 32-bit word gives eight digits, highest four bits first: 0x1A2B3C4D becomes 1a2b3c4d.
    const unsigned word = source();
    for (int shift = 28; shift >= 0; shift -= 4)
      id += kHex[(word >> shift) & 0xF];
  }
  return id;
}

const std::string& currentVisitId(engine::App& app) {
  auto& visit = app.state<CurrentVisit>();
  if (visit.id.empty()) visit.id = newVisitId();
  return visit.id;
}

void endVisit(engine::App& app) {
  app.state<CurrentVisit>().id.clear();
}

}  // namespace evacvr
