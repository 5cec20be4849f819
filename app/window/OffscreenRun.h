#pragma once
// What the faces that draw offscreen (the screenshot and the frame bench) set up before their
// first scene.

#include <string>

#include "app/FaceSetup.h"
#include "app/Options.h"
#include "app/ParticipantScript.h"
#include "engine/core/App.h"

namespace evacvr {

// The face, the seed (1 unless given), the canvas UI and the options' picture size; then the
// participant script when given, with the frame time to play it at in `dt`. False with `error`
// when any of it cannot be read.
bool prepareOffscreen(engine::App& app, const Options& o, FaceNeeds needs,
                      ParticipantScript& script, float& dt, std::string& error);

}  // namespace evacvr
