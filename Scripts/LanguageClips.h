#pragma once
// The clip arrays a component keeps one per language (EN_TUT, GR_TUT, ...), bound by the scene
// files' field names, and the choice of one clip by the participant's language and an entry.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "Scripts/Record.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Registry.h"

namespace evacvr {

template <class T>
struct LanguageClipArray {
  const char* name;
  std::vector<engine::AudioClip*> T::*member;
};

// Indexed by languageIndex: English, Greek, Spanish, German, Portuguese.
template <class T>
using LanguageClipArrays = std::array<LanguageClipArray<T>, std::size(kLanguages)>;

template <class T>
void describeLanguageClips(engine::TypeBuilder<T>& b, const LanguageClipArrays<T>& arrays) {
  for (const LanguageClipArray<T>& a : arrays)
    b.field(a.name, a.member, "AudioClip");
}

struct LanguageClip {
  engine::AudioClip* clip = nullptr;  // nullptr: the array has no such entry; the step is silent
  const char* array = nullptr;        // the array's field name, for the report of a missing entry
  int language = -1;
};

// std::nullopt while the record names no language: the caller's source keeps what it holds.
template <class T>
std::optional<LanguageClip> pickLanguageClip(const T& owner, const LanguageClipArrays<T>& arrays,
                                             int entry) {
  const int language = languageIndex(record(owner).Language);
  if (language < 0) return std::nullopt;
  const LanguageClipArray<T>& a = arrays[static_cast<std::size_t>(language)];
  const std::vector<engine::AudioClip*>& clips = owner.*a.member;
  LanguageClip pick{nullptr, a.name, language};
  if (entry >= 0 && static_cast<std::size_t>(entry) < clips.size())
    pick.clip = clips[static_cast<std::size_t>(entry)];
  return pick;
}

}  // namespace evacvr
