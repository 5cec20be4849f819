#pragma once
// How many samples per pixel pictures are drawn with in the current context: 4 on a GPU with
// desktop OpenGL; 1 on software GL and on OpenGL ES (phones, the web), where multisampled
// targets cost more time and memory than the rest of the frame, and the lens pass smooths edges.

namespace engine::gl {

int preferredSamples();
// Whether the current context draws on the CPU.
bool softwareGl();

}  // namespace engine::gl
