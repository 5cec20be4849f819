#include "Scripts/GameManager.h"

#include <string>

#include "Scripts/Record.h"

namespace evacvr {

void GameManager::AddArrow(int arrowNumber) {
  arrow_order.push_back(arrowNumber);
  const std::string n = std::to_string(arrowNumber);
  app().log.info("Added: " + n);
  Text& path = record(*this).pathString;
  path = (!path || path->empty()) ? n : *path + "-" + n;
  app().log.info("Updated Path: " + *path);
}

void GameManager::PrintAll() {
  app().log.info("Full arrow order:");
  for (std::size_t i = 0; i < arrow_order.size(); ++i)
    app().log.info(std::to_string(i + 1) + ": " + std::to_string(arrow_order[i]));
}

void GameManager::describe(engine::TypeBuilder<GameManager>& b) {
  b.field("arrow_order", &GameManager::arrow_order).operation("PrintAll", &GameManager::PrintAll);
}

}  // namespace evacvr
