/*
 * Makes the default outbox storage, a folder-backed one the caller owns.
 */
#include "Scripts/OutboxStorage.h"

namespace evacvr {

std::unique_ptr<OutboxStorage> defaultOutboxStorage() {
  return std::make_unique<FolderOutboxStorage>(defaultOutboxFolder());
}

}  // namespace evacvr
