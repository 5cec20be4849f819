#pragma once
// Where the outbox keeps its files: named texts, each written whole or not at all. Natively a
// folder (one file per visit); a browser build puts its own storage behind the same calls.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace evacvr {

class OutboxStorage {
 public:
  virtual ~OutboxStorage() = default;
  virtual std::vector<std::string> names() const = 0;  // sorted
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Replaces the whole text or leaves the old one; false and `error` when it could not.
  virtual bool write(const std::string& name, const std::string& text, std::string& error) = 0;
  virtual bool remove(const std::string& name, std::string& error) = 0;
  // For messages: where the texts are.
  virtual std::string where() const = 0;
};

// Files NAME.json in `folder`, made on the first write. A write goes to a temporary file that is
// synced and renamed over the old one, so a crash leaves either the old text or the new.
class FolderOutboxStorage : public OutboxStorage {
 public:
  explicit FolderOutboxStorage(std::string folder) : folder_(std::move(folder)) {}
  std::vector<std::string> names() const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write(const std::string& name, const std::string& text, std::string& error) override;
  bool remove(const std::string& name, std::string& error) override;
  std::string where() const override { return folder_; }

 private:
  std::string fileOf(const std::string& name) const;
  std::string folder_;
};

// Writes `target` through a synced temporary file renamed over it: the old text or the new, never
// half of one. Readable by the owner only.
bool writeWholeFile(const std::string& target, const std::string& text, std::string& error);

// A name a storage accepts: 1 to 128 of [A-Za-z0-9_-].
bool safeOutboxName(const std::string& name);

// $XDG_DATA_HOME/evacvr/outbox, or ~/.local/share/evacvr/outbox.
std::string defaultOutboxFolder();

// The participant's outbox of this build: that folder natively (DefaultOutboxStorage.cpp), the
// browser's own storage in the page (app/web/BrowserOutboxStorage.cpp).
std::unique_ptr<OutboxStorage> defaultOutboxStorage();

}  // namespace evacvr
