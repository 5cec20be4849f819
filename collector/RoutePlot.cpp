/*
 * Turns the recorded path of one response into a standalone SVG drawing. routeSvg has resolveRoute
 * turn the path string into points on the plan, takes the drawn area from frameOf, and then lets
 * the draw functions append to one stream: plan, landmarks, route, legend. The order matters
 * because SVG paints later elements over earlier ones. They share one Frame, which maps metres to
 * pixels, and the class names they write must match those styled in kStyle. Names and response
 * values go through xmlEscape before they enter the document.
 */
#include "collector/RoutePlot.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>

#include "collector/TriggerNumbers.h"
#include "engine/core/PrintableText.h"

namespace collect {

namespace {

constexpr float kPixelsPerMetre = 20.f;
constexpr float kMargin = 1.5f;  // metres around the plan
constexpr float kHeaderPx = 40.f;
constexpr float kLegendLinePx = 20.f;

// The whole piece must be a number: from_chars stops at the first character it cannot use, so
// "12a" fails the test on `end`. An empty piece and a value too large for int give nullopt as
// well.
std::optional<int> parseNumber(std::string_view piece) {
  int value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
  return value;
}

// One number can fit several places. Spots are listed before trigger volumes, and that order
// decides wherever resolveRoute cannot tell candidates apart by distance.
std::vector<RouteStep> candidatesFor(const ScenePlan& plan, int number) {
  std::vector<RouteStep> found;
  for (const auto& s : plan.spots)
    if (s.arrowNumber == number) found.push_back({number, s.at, s.name});
  // A node with a cube and a trigger collider yields two boxes of the same name; testing `trigger`
  // below keeps the cube from becoming a second candidate.
  const auto names = triggersRecording(number);
  for (const auto& b : plan.boxes)
    if (b.trigger && std::find(names.begin(), names.end(), b.name) != names.end())
      found.push_back({number, b.centre(), b.name});
  return found;
}

const PlanBox* findBox(const ScenePlan& plan, std::string_view name) {
  for (const auto& b : plan.boxes)
    if (b.name == name) return &b;
  return nullptr;
}

// The drawn area in metres, where y holds the scene's z. SVG y grows downward, so toY measures
// from hi.y to put larger z higher on the page, under the header strip. With hi.y = 10, z = 10
// lands at 40 px and z = 8 at 80 px.
struct Frame {
  glm::vec2 lo, hi;
  float toX(float x) const { return (x - lo.x) * kPixelsPerMetre; }
  float toY(float z) const { return kHeaderPx + (hi.y - z) * kPixelsPerMetre; }
  float width() const { return (hi.x - lo.x) * kPixelsPerMetre; }
  float height() const { return (hi.y - lo.y) * kPixelsPerMetre; }
};

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

std::string points(const Frame& f, const std::vector<glm::vec2>& pts) {
  std::string out;
  for (glm::vec2 p : pts)
    out += (out.empty() ? "" : " ") + num(f.toX(p.x)) + "," + num(f.toY(p.y));
  return out;
}

Frame frameOf(const ScenePlan& plan) {
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  auto grow = [&](glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  // Inactive triggers count too, because drawPlan draws them; other inactive boxes are not drawn
  // and must not stretch the frame.
  for (const auto& b : plan.boxes)
    if (b.active || b.trigger)
      for (glm::vec2 p : b.outline)
        grow(p);
  for (const auto& s : plan.spots)
    grow(s.at);
  // With nothing to measure, lo is still above hi and the size would be negative. Falling back to
  // the origin leaves just the margins, a frame of 3 m or 60 px a side.
  if (lo.x > hi.x) lo = hi = glm::vec2(0);
  return {lo - glm::vec2(kMargin), hi + glm::vec2(kMargin)};
}

// `dyPx` is added after scaling, so it is a pixel offset (positive is down) that stays the same
// whatever kPixelsPerMetre is.
std::string label(const Frame& f, glm::vec2 at, std::string_view text, const char* cls,
                  float dyPx = 0) {
  return "<text class=\"" + std::string(cls) + "\" x=\"" + num(f.toX(at.x)) + "\" y=\"" +
         num(f.toY(at.y) + dyPx) + "\">" + xmlEscape(text) + "</text>\n";
}

void drawPlan(std::ostream& out, const Frame& f, const ScenePlan& plan) {
  out << "<g id=\"floor-plan\">\n";
  // Floors first so walls and furniture stay visible on top of them.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& b : plan.boxes) {
      // Ceilings and lights hang above head height: seen from above they would hide the floor.
      if (b.trigger || !b.active || b.bottom >= 2.2f) continue;
      // A box whose top is no higher than 0.25 m counts as floor. A slab with its top at 0.1 is
      // drawn in pass 0, a wall reaching from 0 to 2.5 in pass 1.
      const bool floor = b.top <= 0.25f;
      if (floor != (pass == 0)) continue;
      out << "<polygon class=\"" << (floor ? "floor" : "wall") << "\" points=\""
          << points(f, b.outline) << "\"/>\n";
    }
  out << "</g>\n<g id=\"triggers\">\n";
  for (const auto& b : plan.boxes) {
    if (!b.trigger) continue;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It also guarantees the seven characters that the label cuts off: "Trigger10" is labelled
    // "10".
    const bool named = b.name.rfind("Trigger", 0) == 0;
    out << "<polygon class=\"" << (named ? "trigger" : "volume") << "\" points=\""
        << points(f, b.outline) << "\"><title>" << xmlEscape(b.name) << "</title></polygon>\n";
    if (named) out << label(f, b.centre(), b.name.substr(7), "trigger-label", 4);
  }
  out << "</g>\n<g id=\"spots\">\n";
  for (const auto& s : plan.spots) {
    out << "<circle class=\"spot\" cx=\"" << num(f.toX(s.at.x)) << "\" cy=\"" << num(f.toY(s.at.y))
        << "\" r=\"6\"><title>" << xmlEscape(s.name) << "</title></circle>\n";
    out << label(f, s.at, std::to_string(s.arrowNumber), "spot-label", 3);
  }
  out << "</g>\n";
}

void drawMarker(std::ostream& out, const Frame& f, glm::vec2 at, const char* cls,
                std::string_view text, float labelDy = -14) {
  out << "<circle class=\"" << cls << "\" cx=\"" << num(f.toX(at.x)) << "\" cy=\""
      << num(f.toY(at.y)) << "\" r=\"10\"/>\n"
      << label(f, at, text, "marker-label", labelDy);
}

void drawLandmarks(std::ostream& out, const Frame& f, const ScenePlan& plan) {
  out << "<g id=\"landmarks\">\n";
  // Each box tagged "Info" gets a marker; the fixed node name below is a fallback for scenes where
  // no box has that tag.
  bool planMarked = false;
  for (const auto& b : plan.boxes)
    if (b.tag == "Info") {
      drawMarker(out, f, b.centre(), "plan", "Plan");
      planMarked = true;
    }
  if (!planMarked)
    if (const PlanBox* p = findBox(plan, "evac_plan_1"))
      drawMarker(out, f, p->centre(), "plan", "Plan");
  if (const PlanBox* exit = findBox(plan, "Trigger10"))
    drawMarker(out, f, exit->centre(), "exit", "Exit");
  out << "</g>\n";
}

void drawRoute(std::ostream& out, const Frame& f, const Route& route) {
  out << "<g id=\"route\">\n";
  // A line needs two points. A route of a single step still gets its dot and both the start and
  // end markers.
  if (route.steps.size() > 1) {
    std::vector<glm::vec2> pts;
    for (const auto& s : route.steps)
      pts.push_back(s.at);
    // The arrowheads refer to the marker with the id "step" that routeSvg writes into <defs>; the
    // two names have to change together.
    out << "<polyline class=\"route\" marker-mid=\"url(#step)\" marker-end=\"url(#step)\" "
           "points=\""
        << points(f, pts) << "\"/>\n";
  }
  for (std::size_t i = 0; i < route.steps.size(); ++i)
    out << "<circle class=\"route-point\" cx=\"" << num(f.toX(route.steps[i].at.x)) << "\" cy=\""
        << num(f.toY(route.steps[i].at.y)) << "\" r=\"3\"><title>" << (i + 1) << ": "
        << route.steps[i].number << " at " << xmlEscape(route.steps[i].place)
        << "</title></circle>\n";
  if (!route.steps.empty()) {
    drawMarker(out, f, route.steps.front().at, "start", "Start");
    drawMarker(out, f, route.steps.back().at, "end", "End", 24);  // below, clear of "Exit"
  }
  out << "</g>\n";
}

// Any value other than "yes" or "no", an empty one included, reads as not recorded. Only then does
// a missing end mark in the path get mentioned.
std::string endText(const std::string& completedExit, bool reachedEnd) {
  if (completedExit == "yes") return "End: exit reached";
  if (completedExit == "no") return "End: time ran out";
  return std::string("End: not recorded") + (reachedEnd ? "" : " (the path has no end mark)");
}

// `y` is the top of the legend, not its first baseline: each line steps down 20 px before it is
// written, so with y = 200 the first text sits at 220. Reordering kFormFields would put wrong
// values behind these captions, since the fields are picked by position.
void drawLegend(std::ostream& out, float y, const StoredResponse& r, const Route& route) {
  const auto& v = r.values;  // in the order of kFormFields
  std::vector<std::string> lines = {
      endText(v[7], route.reachedEnd),
      "Path: " + (v[8].empty() ? std::string("(empty)") : v[8]),
      "Total time: " + v[5] + " s; evacuation plan consulted: " + v[6],
      "Start: first point of the path; End: last point before the end mark",
      "Received: " + r.receivedAt,
  };
  if (!route.unplaced.empty()) {
    std::string missing = "Not in the scene:";
    for (const auto& u : route.unplaced)
      missing += " " + u;
    lines.push_back(missing);
  }
  out << "<g id=\"legend\">\n";
  for (const auto& line : lines) {
    y += kLegendLinePx;
    out << "<text class=\"legend\" x=\"10\" y=\"" << num(y) << "\">" << xmlEscape(line)
        << "</text>\n";
  }
  out << "</g>\n";
}

constexpr const char* kStyle = R"(<style>
.floor { fill: #f2f0ea; stroke: #d8d4c8; stroke-width: 0.5; }
.wall { fill: #5a5a5a; stroke: #3a3a3a; stroke-width: 0.5; }
.trigger { fill: #f5a623; fill-opacity: 0.25; stroke: #c77c00; stroke-width: 1; }
.volume { fill: #9b9b9b; fill-opacity: 0.15; stroke: #9b9b9b; stroke-dasharray: 3 2; }
.trigger-label { font: 10px sans-serif; fill: #8a5600; text-anchor: middle; }
.spot { fill: #ffffff; stroke: #2a7ab0; stroke-width: 1.5; }
.spot-label { font: 8px sans-serif; fill: #2a7ab0; text-anchor: middle; }
.route { fill: none; stroke: #d0021b; stroke-width: 3; stroke-opacity: 0.8; stroke-linejoin: round; }
.route-point { fill: #d0021b; }
.start { fill: #2e9e44; fill-opacity: 0.8; }
.end { fill: none; stroke: #d0021b; stroke-width: 3; }
.plan { fill: #1f5fbf; fill-opacity: 0.7; }
.exit { fill: #00a650; fill-opacity: 0.5; stroke: #006b34; stroke-width: 2; }
.marker-label { font: bold 11px sans-serif; fill: #222; text-anchor: middle; }
.title { font: bold 15px sans-serif; fill: #222; }
.legend { font: 13px sans-serif; fill: #222; }
</style>
)";

}  // namespace

// Splits the path at each '-' and places the pieces in order. Each choice depends only on the
// point placed before it and is not revisited. If 7 fits a spot 2 m and a trigger 5 m from the
// previous point, the spot is taken. Pieces that are no number or fit nowhere go to `unplaced` and
// leave the previous point as it was.
Route resolveRoute(const ScenePlan& plan, std::string_view pathString) {
  Route route;
  std::size_t from = 0;
  while (from < pathString.size()) {
    std::size_t dash = pathString.find('-', from);
    if (dash == std::string_view::npos) dash = pathString.size();
    const std::string_view piece = pathString.substr(from, dash - from);
    // After the last piece this lies past the end of the string, which ends the loop. A trailing
    // '-' therefore adds nothing, while "3--4" yields an empty piece that ends up in `unplaced`.
    from = dash + 1;
    const auto number = parseNumber(piece);
    if (number == kEndOfScenario) {
      route.reachedEnd = true;
      continue;
    }
    auto candidates = number ? candidatesFor(plan, *number) : std::vector<RouteStep>{};
    if (candidates.empty()) {
      route.unplaced.emplace_back(piece);
      continue;
    }
    // The first step has nothing to measure from, so the first candidate stands. The strict
    // comparison below also keeps the earlier candidate on a tie.
    const RouteStep* best = &candidates.front();
    if (!route.steps.empty()) {
      const glm::vec2 last = route.steps.back().at;
      for (const auto& c : candidates)
        if (glm::distance(c.at, last) < glm::distance(best->at, last)) best = &c;
    }
    route.steps.push_back(*best);
  }
  return route;
}

namespace {

// Code points XML does not allow (controls, U+FFFE and U+FFFF) and the other noncharacters, which
// a reader may refuse as well.
bool unfitForXml(char32_t c) {
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  // The mask looks at the low 16 bits only, so the last two code points of every plane are caught:
  // U+1FFFE just like U+FFFE.
  return c == 0x7F || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Expects one complete UTF-8 sequence. The shift leaves the payload bits of the lead byte (0x1F,
// 0x0F or 0x07 for two, three or four bytes), and each further byte adds six. E2 82 AC gives 2,
// then 0x82, then 0x20AC.
char32_t decode(std::string_view seq) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(seq[i]); };
  if (seq.size() == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> seq.size());
  for (std::size_t i = 1; i < seq.size(); ++i)
    c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

}  // namespace

std::string xmlEscape(std::string_view text) {
  constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = engine::utf8SequenceLength(text, i);
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A length of 0 means no valid sequence starts here. That single byte is replaced and the scan
    // resumes at the next one, so a bad byte does not swallow the text after it.
    if (c < 0x80 || len == 0) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          if (len == 0 || unfitForXml(c))
            out += kReplacement;
          else
            out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::string_view seq = text.substr(i, len);
    if (unfitForXml(decode(seq)))
      out += kReplacement;
    else
      out += seq;
    i += len;
  }
  return out;
}

std::string routeSvg(const ScenePlan& plan, const StoredResponse& response) {
  const Route route = resolveRoute(plan, response.values[8]);
  const Frame f = frameOf(plan);
  const float legendTop = kHeaderPx + f.height() + 10;
  // Reserves seven legend lines. drawLegend writes five, or six when entries are unplaced, so
  // adding more than one line there needs a larger count here.
  const float height = legendTop + kLegendLinePx * 7 + 10;
  // Narrow plans are widened to leave room for the title and legend text; the plan itself keeps
  // its scale and stays at the left edge.
  const float width = std::max(f.width(), 640.f);
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(width) << "\" height=\""
      << num(height) << "\" viewBox=\"0 0 " << num(width) << " " << num(height) << "\">\n"
      << kStyle
      << "<defs><marker id=\"step\" viewBox=\"0 0 10 10\" refX=\"5\" refY=\"5\" markerWidth=\"4\" "
         "markerHeight=\"4\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#d0021b\"/>"
         "</marker></defs>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text class=\"title\" x=\"10\" y=\"24\">"
      << xmlEscape("Response " + std::to_string(response.response) + " - participant " +
                   response.values[0] + " - " + response.values[4])
      << "</text>\n";
  drawPlan(out, f, plan);
  drawLandmarks(out, f, plan);
  drawRoute(out, f, route);
  drawLegend(out, legendTop, response, route);
  out << "</svg>\n";
  return out.str();
}

}  // namespace collect
