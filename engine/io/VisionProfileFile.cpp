/*
 * Reads a vision profile, the two eyes' field values and effect settings, from JSON and checks
 * each value against its range. readVisionProfile parses the file and calls readEye for each side,
 * which relies on number() and readField for the values. The helpers throw Bad with a dotted field
 * name, and readVisionProfile catches it and builds a one-line message. Unknown keys are errors,
 * so a misspelt optional setting cannot pass unnoticed as its default.
 */
#include "engine/io/VisionProfileFile.h"

#include <cstdio>
#include <set>

#include "engine/core/PrintableText.h"
#include "engine/io/JsonDocuments.h"

namespace engine {

namespace {

using nlohmann::json;

struct Bad {
  std::string field, what;
};

// Also establishes that `j` is an object before its keys are read. An unknown "blur" in "left" is
// reported as "left.blur"; at the top level `where` is empty and the key stands alone.
void onlyKeys(const json& j, const std::string& where, const std::set<std::string>& allowed) {
  if (!j.is_object()) throw Bad{where, "must be an object"};
  for (const auto& [key, value] : j.items())
    if (!allowed.count(key)) throw Bad{where.empty() ? key : where + "." + key, "is not known"};
}

std::string shortNumber(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// A missing key gives `fallback`, which is not checked against the range. Both limits are
// included.
float number(const json& j, const std::string& where, const std::string& key, float lo, float hi,
             float fallback) {
  if (!j.contains(key)) return fallback;
  const std::string name = where + "." + key;
  const json& v = j[key];
  if (!v.is_number()) throw Bad{name, "must be a number"};
  const double d = v.get<double>();
  // Compared as doubles against widened float limits: -0.3f widens to about -0.30000001, so -0.3
  // in the file still passes. The negated form refuses NaN as well.
  if (!(d >= lo && d <= hi))
    throw Bad{name, "must lie between " + shortNumber(lo) + " and " + shortNumber(hi)};
  return static_cast<float>(d);
}

void readField(const json& eye, const std::string& where, EyeProfile& out) {
  const std::string name = where + ".field";
  if (!eye.contains("field")) throw Bad{name, "is missing"};
  const json& rows = eye["field"];
  if (!rows.is_array() || rows.size() != kFieldRowLengths.size())
    throw Bad{name, "must be 8 rows of dB values (24-2 layout)"};
  // Runs on across the rows and is not reset: the rows are stored end to end, so out.field needs
  // room for the sum of kFieldRowLengths.
  std::size_t k = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string rowName = name + "[" + std::to_string(r) + "]";
    const auto n = static_cast<std::size_t>(kFieldRowLengths[r]);
    if (!rows[r].is_array() || rows[r].size() != n)
      throw Bad{rowName, "must hold " + std::to_string(n) + " dB values"};
    for (std::size_t i = 0; i < n; ++i) {
      const json& v = rows[r][i];
      if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > kMaxFieldDb)
        throw Bad{rowName + "[" + std::to_string(i) + "]", "must be a number of dB from 0 to 50"};
      out.field[k++] = v.get<float>();
    }
  }
}

// Leaving out a whole group such as "scotoma" keeps what `out` already holds, while a group that
// is present takes the fallbacks given here for its missing keys: an empty "distortion" gets
// wavelength 4.
void readEye(const json& root, const std::string& where, EyeProfile& out) {
  if (!root.contains(where)) throw Bad{where, "is missing"};
  const json& e = root[where];
  onlyKeys(e, where, {"field", "acuity", "contrast", "haze", "scotoma", "patches", "distortion"});
  readField(e, where, out);
  out.acuity = number(e, where, "acuity", -0.3f, 3.0f, 0);
  out.contrast = number(e, where, "contrast", 0, 1, 1);
  out.haze = number(e, where, "haze", 0, 1, 0);
  if (e.contains("scotoma")) {
    const std::string w = where + ".scotoma";
    const json& s = e["scotoma"];
    onlyKeys(s, w, {"radius", "edge", "irregularity"});
    out.scotoma = {number(s, w, "radius", 0, 60, 0), number(s, w, "edge", 0, 30, 0),
                   number(s, w, "irregularity", 0, 1, 0)};
  }
  if (e.contains("patches")) {
    const std::string w = where + ".patches";
    const json& p = e["patches"];
    onlyKeys(p, w, {"count", "minRadius", "maxRadius", "spread", "depth"});
    Patches& o = out.patches;
    o.count = static_cast<int>(number(p, w, "count", 0, 24, 0));
    o.minRadius = number(p, w, "minRadius", 0, 30, 0);
    // minRadius must be read first, as it is both the lower limit and the fallback: with minRadius
    // 5, a maxRadius of 3 is refused and a missing one becomes 5.
    o.maxRadius = number(p, w, "maxRadius", o.minRadius, 30, o.minRadius);
    o.spread = number(p, w, "spread", 0, 60, 0);
    o.depth = number(p, w, "depth", 0, 1, 1);
  }
  if (e.contains("distortion")) {
    const std::string w = where + ".distortion";
    const json& d = e["distortion"];
    onlyKeys(d, w, {"amplitude", "radius", "wavelength"});
    out.distortion = {number(d, w, "amplitude", 0, 5, 0), number(d, w, "radius", 0, 60, 0),
                      number(d, w, "wavelength", 0.5f, 30, 4)};
  }
}

std::string text(const json& root, const std::string& key) {
  if (!root.contains(key)) throw Bad{key, "is missing"};
  if (!root[key].is_string() || root[key].get<std::string>().empty())
    throw Bad{key, "must be a non-empty text"};
  return root[key].get<std::string>();
}

}  // namespace

bool readVisionProfile(const std::string& path, VisionProfile& out, std::string& error) {
  std::string parseError;
  const std::optional<json> doc = JsonDocuments::parseFile(path, parseError);
  // Keys, values and the path are the file's own text: escaped, the message stays one line.
  if (!doc) {
    error = printableText(path + ": " + parseError);
    return false;
  }
  try {
    onlyKeys(*doc, "", {"name", "disorder", "seed", "left", "right"});
    // Filled locally and moved to `out` at the end, so a bad profile leaves the caller's one
    // unchanged.
    VisionProfile p;
    p.name = text(*doc, "name");
    p.disorder = text(*doc, "disorder");
    p.seed = static_cast<unsigned>(number(*doc, "", "seed", 0, 1e9f, 1));
    readEye(*doc, "left", p.eyes[static_cast<std::size_t>(EyeSide::Left)]);
    readEye(*doc, "right", p.eyes[static_cast<std::size_t>(EyeSide::Right)]);
    out = std::move(p);
    return true;
  } catch (const Bad& b) {
    std::string field = b.field;
    // number() joins `where` and the key with a dot, so for the top-level seed, where `where` is
    // empty, the name arrives as ".seed". An empty name means the root itself is not an object,
    // reported as "the profile must be an object".
    if (!field.empty() && field.front() == '.') field.erase(0, 1);
    error = printableText(path + ": " + (field.empty() ? "the profile" : field) + " " + b.what);
    return false;
  }
}

}  // namespace engine
