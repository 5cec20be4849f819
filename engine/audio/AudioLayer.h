#pragma once
// Set-up of the audio layer (and the animator, which shares its registration).

namespace engine {

class App;
class Registry;

// Emplaces the clip catalogue and the playback list and installs the FrameSlot::AudioClocks hook
// that runs the clocks. Idempotent.
void installAudio(App& app);
// Registers "AudioSource" and "Animator".
void registerAudioTypes(Registry& registry);

}  // namespace engine
