#pragma once
// The participant record of a component's context: the one place components reach it from.

#include "Scripts/ParticipantRecord.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"

namespace evacvr {

inline ParticipantRecord& record(engine::App& app) {
  return app.state<ParticipantRecord>();
}
inline ParticipantRecord& record(const engine::Component& c) {
  return record(c.app());
}

// The five language texts in the order every reader compares them.
inline constexpr const char* kLanguages[] = {"English", "Greek", "Spanish", "German", "Portuguese"};

// Index of the record's language in kLanguages (exact, case-sensitive), or -1: no language.
int languageIndex(const Text& language);

}  // namespace evacvr
