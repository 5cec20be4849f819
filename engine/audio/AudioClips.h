#pragma once
// The clip catalogue of a context (a service): clips by id, such as "voice/en/fem00". Clips live
// as long as the catalogue, so scenes may hold plain pointers to them; adding a clip under an id
// already present replaces its content in place and those pointers stay valid.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioClips {
 public:
  const AudioClip* find(const std::string& id) const;
  AudioClip* find(const std::string& id);
  AudioClip& add(const std::string& id, AudioClip clip);

  // What scene references resolve through: a clip already held, else one the loader fills in
  // (kept from then on), else nullptr. Without a loader only held clips resolve.
  using Loader = std::function<bool(const std::string& id, AudioClip& out)>;
  void setLoader(Loader loader) { loader_ = std::move(loader); }
  AudioClip* resolve(const std::string& id);

  // Loads every .wav file under dir (recursively, in path order); the id is the path relative to
  // dir without the extension, with "/" separators. Returns how many clips were loaded; every file
  // that could not be read (and a missing dir) adds one message to `errors`.
  int loadDirectory(const std::string& dir, std::vector<std::string>& errors);

  std::vector<std::string> ids() const;

 private:
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  Loader loader_;
};

}  // namespace engine
