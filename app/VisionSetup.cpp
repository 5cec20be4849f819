/*
 * Builds the set of vision profiles in a local value, one bundled file per disorder at the chosen
 * grade, then lets the researcher's own file replace one entry. The app's state is assigned only
 * at the end, so a failed check or read leaves it as it was.
 */
#include "app/VisionSetup.h"

#include <algorithm>
#include <iterator>

#include "engine/core/PrintableText.h"
#include "engine/io/VisionProfileFile.h"
#include "engine/render/VisionProfile.h"

namespace evacvr {

bool loadVisionProfiles(engine::App& app, const std::string& dir, std::string& error) {
  const std::string grade = app.settings.get("vision-grade");
  // Checked first because the grade becomes part of the file names: "severe" gives
  // dir/macular-severe.json and its two siblings.
  if (std::none_of(std::begin(kVisionGrades), std::end(kVisionGrades),
                   [&grade](const char* g) { return grade == g; })) {
    error = "vision-grade must be mild, moderate or severe, not \"" + engine::printableText(grade) +
            "\"";
    return false;
  }
  engine::VisionProfiles loaded;
  for (const char* disorder : kVisionDisorders) {
    engine::VisionProfile p;
    const std::string file = dir + "/" + disorder + "-" + grade + ".json";
    if (!engine::readVisionProfile(file, p, error)) return false;
    loaded.byDisorder[disorder] = std::move(p);
  }
  // The entry replaced is the one named inside the file, not by its file name.
  if (const std::string own = app.settings.get("vision-profile"); !own.empty()) {
    engine::VisionProfile p;
    if (!engine::readVisionProfile(own, p, error)) return false;
    if (std::none_of(std::begin(kVisionDisorders), std::end(kVisionDisorders),
                     [&p](const char* d) { return p.disorder == d; })) {
      error = engine::printableText(
          own + ": disorder must be macular, diabetic or glaucoma, not \"" + p.disorder + "\"");
      return false;
    }
    loaded.byDisorder[p.disorder] = std::move(p);
  }
  app.state<engine::VisionProfiles>() = std::move(loaded);
  return true;
}

}  // namespace evacvr
