#pragma once
// Reads a vision profile (engine/render/VisionProfile.h) from JSON:
//   {"name": "...", "disorder": "macular", "seed": 7,
//    "left": EYE, "right": EYE}
//   EYE: {"field": [[4 dB], [6], [8], [9], [9], [8], [6], [4]],   the 24-2 rows, top first
//         "acuity": logMAR, "contrast": 0..1, "haze": 0..1,
//         "scotoma": {"radius", "edge", "irregularity"},
//         "patches": {"count", "minRadius", "maxRadius", "spread", "depth"},
//         "distortion": {"amplitude", "radius", "wavelength"}}
// Everything but the field may be left out (no such loss). Unknown keys are errors, so a typo
// never passes as a healthy eye.

#include <string>

#include "engine/render/VisionProfile.h"

namespace engine {

// False with one line naming the file and the field when the file cannot be used.
bool readVisionProfile(const std::string& path, VisionProfile& out, std::string& error);

}  // namespace engine
