/*
 * Keeps clips by id and fills the catalogue in two ways: on demand, when resolve() asks the loader
 * for an id not yet held, and in bulk, when loadDirectory() scans a folder tree. Both store
 * through add(), which keeps one heap object per id.
 */
#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

const AudioClip* AudioClips::find(const std::string& id) const {
  auto it = clips_.find(id);
  return it == clips_.end() ? nullptr : it->second.get();
}

AudioClip* AudioClips::find(const std::string& id) {
  auto it = clips_.find(id);
  return it == clips_.end() ? nullptr : it->second.get();
}

AudioClip* AudioClips::resolve(const std::string& id) {
  if (AudioClip* c = find(id)) return c;
  AudioClip clip;
  // The loader fills a local clip, so a failed load leaves no entry and the next resolve() of that
  // id calls the loader again.
  if (!loader_ || !loader_(id, clip)) return nullptr;
  return &add(id, std::move(clip));
}

AudioClip& AudioClips::add(const std::string& id, AudioClip clip) {
  clip.id = id;
  auto& slot = clips_[id];
  // Assigning into the existing object keeps its address, which pointers already handed out rely
  // on.
  if (slot) {
    *slot = std::move(clip);
  } else {
    slot = std::make_unique<AudioClip>(std::move(clip));
  }
  return *slot;
}

namespace {
bool isWav(const fs::path& p) {
  std::string ext = p.extension().string();
  // std::tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".wav";
}
}  // namespace

int AudioClips::loadDirectory(const std::string& dir, std::vector<std::string>& errors) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back("cannot read clips: " + dir + " is not a directory");
    return 0;
  }
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && isWav(it->path())) files.push_back(it->path());
  // A listing error ends the scan, but the files found before it are still loaded.
  if (ec) errors.push_back("cannot list clips under " + dir + ": " + ec.message());
  // Directory iteration order is unspecified; sorting makes the load order and the error order
  // repeatable.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& file : files) {
    AudioClip clip;
    std::string error;
    if (!clip.loadWav(file.string(), error)) {
      errors.push_back(error);
      continue;
    }
    // With dir "clips", the file "clips/voice/en/fem00.wav" gets the id "voice/en/fem00".
    fs::path rel = fs::relative(file, dir, ec);
    rel.replace_extension();
    add(rel.generic_string(), std::move(clip));
    ++loaded;
  }
  return loaded;
}

std::vector<std::string> AudioClips::ids() const {
  std::vector<std::string> out;
  for (const auto& [id, clip] : clips_)
    out.push_back(id);
  return out;
}

}  // namespace engine
