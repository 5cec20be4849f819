// The page's outbox lives in the browser's local storage, under one key per visit: a write is
// whole or not at all, and it is kept at once, even if the page is closed right after.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "Scripts/OutboxStorage.h"

// clang-format off
EM_JS(char*, evacvr_store_names, (const char* prefix), {
  const p = UTF8ToString(prefix);
  const names = [];
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key && key.startsWith(p)) names.push(key.slice(p.length));
    }
  } catch (e) { /* storage refused: nothing kept */ }
  const text = names.join("\n");
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// Null when there is no such key.
EM_JS(char*, evacvr_store_read, (const char* key), {
  let text = null;
  try { text = localStorage.getItem(UTF8ToString(key)); } catch (e) {}
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// The browser's reason, or null when the text was kept.
EM_JS(char*, evacvr_store_write, (const char* key, const char* text), {
  let problem = null;
  try { localStorage.setItem(UTF8ToString(key), UTF8ToString(text)); }
  catch (e) { problem = String(e && e.name || e); }
  if (problem === null) return 0;
  const size = lengthBytesUTF8(problem) + 1;
  const out = _malloc(size);
  stringToUTF8(problem, out, size);
  return out;
});
EM_JS(int, evacvr_store_remove, (const char* key), {
  try { localStorage.removeItem(UTF8ToString(key)); return 1; } catch (e) { return 0; }
});
// clang-format on

namespace evacvr {

namespace {

constexpr char kPrefix[] = "evacvr-outbox/";

std::optional<std::string> take(char* text) {
  if (!text) return std::nullopt;
  std::string s(text);
  std::free(text);
  return s;
}

class BrowserOutboxStorage : public OutboxStorage {
 public:
  std::vector<std::string> names() const override {
    std::vector<std::string> out;
    const std::string all = take(evacvr_store_names(kPrefix)).value_or("");
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = std::min(all.find('\n', at), all.size());
      std::string name = all.substr(at, end - at);
      if (safeOutboxName(name)) out.push_back(std::move(name));
      at = end + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::optional<std::string> read(const std::string& name) const override {
    if (!safeOutboxName(name)) return std::nullopt;
    return take(evacvr_store_read((kPrefix + name).c_str()));
  }
  bool write(const std::string& name, const std::string& text, std::string& error) override {
    if (!safeOutboxName(name)) {
      error = "not a name the outbox keeps: " + name;
      return false;
    }
    if (auto problem = take(evacvr_store_write((kPrefix + name).c_str(), text.c_str()))) {
      error = "the browser's storage refused the post (" + *problem + ")";
      return false;
    }
    return true;
  }
  bool remove(const std::string& name, std::string& error) override {
    if (!safeOutboxName(name)) return false;
    if (evacvr_store_remove((kPrefix + name).c_str())) return true;
    error = "the browser's storage refused to remove " + name;
    return false;
  }
  std::string where() const override { return "this browser's storage"; }
};

}  // namespace

std::unique_ptr<OutboxStorage> defaultOutboxStorage() {
  return std::make_unique<BrowserOutboxStorage>();
}

}  // namespace evacvr
