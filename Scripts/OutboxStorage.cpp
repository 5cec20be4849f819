/*
 * Keeps named texts as single files in one folder and replaces each one whole. A name has to pass
 * safeOutboxName() before it becomes part of a path. A write goes to a neighbouring .partial file
 * that is synced and renamed over the target, and the folder is synced last so that the rename
 * itself reaches the disk. Listing applies the same name check, so a listed name is one that
 * read() and remove() accept.
 */
#include "Scripts/OutboxStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/UserDataFolder.h"

namespace evacvr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".json";

// Names come from visit ids; anything that could leave the folder is refused.
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // One call may take only part of the text: if 4 of 10 bytes go out, the next round offers the
    // remaining 6.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeWholeFile(const std::string& target, const std::string& text, std::string& error) {
  // Next to the target, because rename() cannot cross file systems. A leftover ends in .partial,
  // so names() passes over it.
  const std::string partial = target + ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = partial + ": " + std::strerror(errno);
    return false;
  }
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  // Kept before close(), which may overwrite errno.
  const int savedErrno = errno;
  ::close(fd);
  if (!written || ::rename(partial.c_str(), target.c_str()) != 0) {
    error = target + ": " + std::strerror(written ? errno : savedErrno);
    ::unlink(partial.c_str());
    return false;
  }
  syncFolder(fs::path(target).parent_path().empty() ? "."
                                                    : fs::path(target).parent_path().string());
  return true;
}

std::string FolderOutboxStorage::fileOf(const std::string& name) const {
  return folder_ + "/" + name + kSuffix;
}

std::vector<std::string> FolderOutboxStorage::names() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == kSuffix && safeOutboxName(p.stem().string()) && it->is_regular_file(ec))
      out.push_back(p.stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> FolderOutboxStorage::read(const std::string& name) const {
  if (!safeOutboxName(name)) return std::nullopt;
  std::ifstream in(fileOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FolderOutboxStorage::write(const std::string& name, const std::string& text,
                                std::string& error) {
  if (!safeOutboxName(name)) {
    error = "not a name for an outbox file: \"" + name + "\"";
    return false;
  }
  // Its error is dropped here: if the folder is missing, the open in writeWholeFile() fails and
  // reports that.
  std::error_code ec;
  fs::create_directories(folder_, ec);
  return writeWholeFile(fileOf(name), text, error);
}

bool FolderOutboxStorage::remove(const std::string& name, std::string& error) {
  if (!safeOutboxName(name)) return false;
  // A file already gone counts as removed, so repeating a removal succeeds.
  if (::unlink(fileOf(name).c_str()) != 0 && errno != ENOENT) {
    error = fileOf(name) + ": " + std::strerror(errno);
    return false;
  }
  syncFolder(folder_);
  return true;
}

// Neither dot nor slash is allowed, so a name cannot climb out of the folder or gain a second
// extension.
bool safeOutboxName(const std::string& name) {
  return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

std::string defaultOutboxFolder() {
  return engine::userDataFolder() + "/outbox";
}

}  // namespace evacvr
