/*
 * Feeds the mixer's output to the browser: for each block the page's audio callback calls
 * evacvr_sound_fill, which mixes into a buffer on the WebAssembly heap for the callback to copy
 * out. The callback keeps a raw pointer to the WebSound, so the object must live until the close.
 */
#include "app/web/WebSound.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, evacvr_sound_open, (void* sound), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const context = Module.evacvrAudio || (Module.evacvrAudio = new Context());
  const frames = 2048;
  const buffer = _malloc(frames * 2 * 4);
  const node = context.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = (e) => {
    Module.ccall("evacvr_sound_fill", null, ["number", "number", "number", "number"],
                 [sound, buffer, frames, context.sampleRate]);
    const mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + frames * 2);
    const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
    for (let i = 0; i < frames; ++i) {
      // The mixer writes left and right alternately, Web Audio wants one array a channel: frame 3
      // comes from mixed[6] and mixed[7].
      left[i] = mixed[2 * i];
      right[i] = mixed[2 * i + 1];
    }
  };
  node.connect(context.destination);
  Module.evacvrSoundNode = {node: node, buffer: buffer};
  return 1;
});
// The callback is detached before its buffer is freed, so no later block is mixed into freed
// memory. The audio context stays for the next open.
EM_JS(void, evacvr_sound_close, (), {
  const s = Module.evacvrSoundNode;
  if (!s) return;
  s.node.onaudioprocess = null;
  s.node.disconnect();
  _free(s.buffer);
  Module.evacvrSoundNode = null;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void evacvr_sound_fill(void* sound, float* out, int frames,
                                                       int rate) {
  static_cast<evacvr::WebSound*>(sound)->fill(out, frames, rate);
}

namespace evacvr {

WebSound::~WebSound() {
  if (open_) evacvr_sound_close();
}

bool WebSound::open() {
  open_ = evacvr_sound_open(this) != 0;
  return open_;
}

}  // namespace evacvr
