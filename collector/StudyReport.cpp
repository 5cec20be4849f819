/*
 * Builds the page as one string, from top to bottom, out of a study that it only reads. Visits are
 * first grouped by condition, and that one grouping feeds the counts, both box plots, the plan
 * gaze table and the overlays, so they show the same groups in the same order. How a visit ended
 * comes from its form row, while times, distance and plan gaze come from its log; a visit without
 * a log is therefore still counted and shows dashes for those figures.
 */
#include "collector/StudyReport.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "collector/RoutePlot.h"
#include "collector/StudyCsv.h"

namespace collect {

namespace {

// The pointers refer to elements of StudyData::visits and own nothing. Growing or reordering that
// vector while a Condition is in use would leave them dangling or pointing at another visit.
struct Condition {
  std::string name;
  std::vector<const StudyVisit*> visits;
};

// Conditions in the order their first visit came.
std::vector<Condition> byCondition(const StudyData& study) {
  std::vector<Condition> out;
  for (const StudyVisit& v : study.visits) {
    const std::string name = conditionOf(v);
    auto it =
        std::find_if(out.begin(), out.end(), [&](const Condition& c) { return c.name == name; });
    // The insert may move the groups in memory, so `it` is taken anew from its result. It then
    // points at the new, still empty group, and the push below serves both cases.
    if (it == out.end()) it = out.insert(out.end(), Condition{name, {}});
    it->visits.push_back(&v);
  }
  return out;
}

// Goes by the eighth form value, not by the log's own `end`. Only the exact texts "yes" and "no"
// count; an empty or different value means not ended. countsTable compares against the texts
// returned here, so the two must change together.
std::string endOf(const StudyVisit& v) {
  if (v.row.values[7] == "yes") return "exit";
  if (v.row.values[7] == "no") return "time-out";
  return "not ended";
}

// The dash keeps a missing time apart from a measured 0. The result is already HTML, so callers
// must not pass it through xmlEscape, which would show the entity as text.
std::string seconds(const std::optional<double>& v) {
  return v ? decimal(*v) : std::string("&ndash;");
}

std::string percent(std::size_t part, std::size_t whole) {
  if (whole == 0) return "&ndash;";
  return decimal(100.0 * static_cast<double>(part) / static_cast<double>(whole)) + "%";
}

using Figure = std::optional<double> (*)(const StudyVisit&);

// Has the signature of Figure so that boxPlotSvg can take it as an argument. A missing log and a
// log without this time both give none, and the plot leaves the visit out.
std::optional<double> timeToExit(const StudyVisit& v) {
  return v.log ? v.log->timeToExit : std::nullopt;
}

std::optional<double> preMovement(const StudyVisit& v) {
  return v.log ? v.log->preMovement : std::nullopt;
}

// One row per condition: the box from q1 to q3, the median, whiskers to min and max, and every
// value as a dot (a study's groups are small).
std::string boxPlotSvg(const std::vector<Condition>& conditions, Figure figure,
                       const std::string& unitLabel) {
  // Names end at x = 250 and the scale runs from 260 to 720. With two conditions the height is 20
  // + 2 * 44 + 40 = 148, the rows are centred on y = 42 and 86, and the axis lies at 118.
  constexpr double kLeft = 260, kPlot = 460, kRow = 44, kTop = 20;
  double hi = 0;
  for (const Condition& c : conditions)
    for (const StudyVisit* v : c.visits)
      if (auto x = figure(*v)) hi = std::max(hi, *x);
  // One scale for all rows keeps conditions comparable, and 5% of headroom keeps the largest dot
  // off the right end. Without a value above 0 the scale is 1, so X never divides by zero. A
  // largest value of 40 gives hi = 42 and X(40) = 260 + 40 / 42 * 460, about 698.
  hi = hi <= 0 ? 1 : hi * 1.05;
  auto X = [&](double v) { return decimal(kLeft + v / hi * kPlot); };
  const double height = kTop + kRow * static_cast<double>(conditions.size()) + 40;
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << decimal(kLeft + kPlot + 30)
      << "\" height=\"" << decimal(height) << "\" class=\"box\">\n";
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const double y = kTop + kRow * static_cast<double>(i) + kRow / 2;
    std::vector<double> values;
    for (const StudyVisit* v : conditions[i].visits)
      if (auto x = figure(*v)) values.push_back(*x);
    // n counts the values drawn, which can be fewer than the visits in the counts table.
    out << "<text x=\"" << decimal(kLeft - 10) << "\" y=\"" << decimal(y + 4)
        << "\" text-anchor=\"end\">" << xmlEscape(conditions[i].name) << " (n=" << values.size()
        << ")</text>\n";
    // The row stays in the plot with a note. Going on would draw the all-zero FiveNumbers of an
    // empty list as if they had been measured.
    if (values.empty()) {
      out << "<text x=\"" << decimal(kLeft) << "\" y=\"" << decimal(y + 4)
          << "\" class=\"none\">no value</text>\n";
      continue;
    }
    const FiveNumbers n = fiveNumbers(values);
    // Later SVG elements cover earlier ones, so the whisker comes first, then the box, the median
    // and the dots. The box is at least 1 wide to stay visible when q1 equals q3, as with a single
    // value.
    out << "<line x1=\"" << X(n.min) << "\" x2=\"" << X(n.max) << "\" y1=\"" << decimal(y)
        << "\" y2=\"" << decimal(y) << "\" class=\"whisker\"/>\n"
        << "<rect x=\"" << X(n.q1) << "\" y=\"" << decimal(y - 12) << "\" width=\""
        << decimal(std::max(1.0, (n.q3 - n.q1) / hi * kPlot)) << "\" height=\"24\" class=\"iqr\">"
        << "<title>median " << decimal(n.median) << ", quartiles " << decimal(n.q1) << " to "
        << decimal(n.q3) << ", range " << decimal(n.min) << " to " << decimal(n.max)
        << "</title></rect>\n"
        << "<line x1=\"" << X(n.median) << "\" x2=\"" << X(n.median) << "\" y1=\""
        << decimal(y - 12) << "\" y2=\"" << decimal(y + 12) << "\" class=\"median\"/>\n";
    for (double v : values)
      out << "<circle cx=\"" << X(v) << "\" cy=\"" << decimal(y) << "\" r=\"3.5\" class=\"dot\">"
          << "<title>" << decimal(v) << "</title></circle>\n";
  }
  const double axisY = height - 30;
  out << "<line x1=\"" << decimal(kLeft) << "\" x2=\"" << decimal(kLeft + kPlot) << "\" y1=\""
      << decimal(axisY) << "\" y2=\"" << decimal(axisY) << "\" class=\"axis\"/>\n";
  // The label's place uses the exact value and only its text is rounded: with hi = 42 the five
  // labels stand for 0, 10.5, 21, 31.5 and 42.
  for (int i = 0; i <= 4; ++i) {
    const double v = hi * i / 4;
    out << "<text x=\"" << X(v) << "\" y=\"" << decimal(axisY + 16) << "\" text-anchor=\"middle\">"
        << decimal(std::round(v * 10) / 10) << "</text>\n";
  }
  out << "<text x=\"" << decimal(kLeft + kPlot) << "\" y=\"" << decimal(axisY - 6)
      << "\" text-anchor=\"end\" class=\"unit\">" << xmlEscape(unitLabel) << "</text>\n</svg>\n";
  return out.str();
}

// An SVG document's root element, to sit inside the page.
std::string inlineSvg(const std::string& document) {
  // Cuts off what precedes the root, such as an XML declaration, which has no place inside an HTML
  // body.
  const auto at = document.find("<svg");
  return at == std::string::npos ? document : document.substr(at);
}

// The SVG of boxPlotSvg carries class names only, so a class renamed there has to be renamed here
// too.
constexpr const char* kStyle = R"(
body { font: 15px/1.45 sans-serif; color: #222; margin: 24px auto; max-width: 1100px; padding: 0 16px; }
h1 { font-size: 24px; } h2 { font-size: 19px; margin-top: 32px; border-bottom: 1px solid #ddd; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { border: 1px solid #ccc; padding: 4px 10px; text-align: left; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
th { background: #f3f3f3; }
svg.box text { font: 13px sans-serif; fill: #222; }
svg.box .none { fill: #888; font-style: italic; }
.iqr { fill: #9cc3e6; stroke: #2a7ab0; } .median { stroke: #0b3d66; stroke-width: 3; }
.whisker, .axis { stroke: #555; } .dot { fill: #d0021b; fill-opacity: 0.8; }
.overlay-plot svg { max-width: 100%; height: auto; border: 1px solid #ddd; }
.note { color: #555; font-size: 13px; }
)";

// The rate divides by ended visits only: 10 visits with 6 exits and 2 time-outs leave 2 not ended
// and give 6 / 8 = 75%. The last row works from the summed counts, not from an average of the
// rates.
void countsTable(std::ostream& out, const std::vector<Condition>& conditions) {
  out << "<table><tr><th>Condition</th><th>Visits</th><th>Exit reached</th><th>Time ran "
         "out</th><th>Scenario not ended</th><th>Completion rate</th></tr>\n";
  std::size_t all = 0, exits = 0, timeouts = 0;
  for (const Condition& c : conditions) {
    std::size_t e = 0, t = 0;
    for (const StudyVisit* v : c.visits) {
      // endOf gives one text per visit, so no visit is counted in both, and the unsigned
      // subtraction below cannot drop under zero.
      e += endOf(*v) == "exit";
      t += endOf(*v) == "time-out";
    }
    all += c.visits.size();
    exits += e;
    timeouts += t;
    out << "<tr><td>" << xmlEscape(c.name) << "</td><td class=\"n\">" << c.visits.size()
        << "</td><td class=\"n\">" << e << "</td><td class=\"n\">" << t << "</td><td class=\"n\">"
        << c.visits.size() - e - t << "</td><td class=\"n\">" << percent(e, e + t)
        << "</td></tr>\n";
  }
  out << "<tr><th>All</th><th class=\"n\">" << all << "</th><th class=\"n\">" << exits
      << "</th><th class=\"n\">" << timeouts << "</th><th class=\"n\">" << all - exits - timeouts
      << "</th><th class=\"n\">" << percent(exits, exits + timeouts) << "</th></tr></table>\n"
      << "<p class=\"note\">Completion rate: visits that reached the exit among those whose "
         "scenario ended (exit or time-out).</p>\n";
}

void planGazeTable(std::ostream& out, const std::vector<Condition>& conditions) {
  out << "<table><tr><th>Condition</th><th>Visits with a log</th><th>Gazed at the plan</th>"
         "<th>Mean plan gaze (s)</th><th>Longest (s)</th></tr>\n";
  for (const Condition& c : conditions) {
    std::size_t logged = 0, gazed = 0;
    double total = 0, longest = 0;
    for (const StudyVisit* v : c.visits) {
      // Without a log the gaze is unknown, not 0, so the visit stays out of the mean. Logged
      // visits that never looked do count: 0, 3 and 6 seconds give a mean of 3.
      if (!v->log) continue;
      ++logged;
      gazed += v->log->planGaze > 0;
      total += v->log->planGaze;
      longest = std::max(longest, v->log->planGaze);
    }
    out << "<tr><td>" << xmlEscape(c.name) << "</td><td class=\"n\">" << logged
        << "</td><td class=\"n\">" << gazed << "</td><td class=\"n\">"
        << (logged ? decimal(total / static_cast<double>(logged)) : "&ndash;")
        << "</td><td class=\"n\">" << (logged ? decimal(longest) : "&ndash;") << "</td></tr>\n";
  }
  out << "</table>\n";
}

void visitsTable(std::ostream& out, const StudyData& study) {
  out << "<table><tr><th>Response</th><th>Participant</th><th>Condition</th><th>Vision "
         "profile</th><th>End</th><th>Pre-movement (s)</th><th>Time to exit (s)</th>"
         "<th>Walked (m)</th><th>Plan gaze (s)</th><th>Forwarded</th></tr>\n";
  for (const StudyVisit& v : study.visits) {
    const VisitLog* log = v.log ? &*v.log : nullptr;
    // Texts from the form, the log and the forward state can hold markup characters and are
    // escaped; numbers, the fixed texts of endOf and the dash entities go in as they are.
    out << "<tr><td class=\"n\">" << v.row.response << "</td><td>" << xmlEscape(v.row.values[0])
        << "</td><td>" << xmlEscape(conditionOf(v)) << "</td><td>"
        << (log ? xmlEscape(log->profile) : "") << "</td><td>" << endOf(v)
        << "</td><td class=\"n\">" << seconds(log ? log->preMovement : std::nullopt)
        << "</td><td class=\"n\">" << seconds(log ? log->timeToExit : std::nullopt)
        << "</td><td class=\"n\">" << (log ? decimal(log->distance) : "&ndash;")
        << "</td><td class=\"n\">" << (log ? decimal(log->planGaze) : "&ndash;") << "</td><td>"
        << (v.forward ? xmlEscape(v.forward->state) : "not forwarded") << "</td></tr>\n";
  }
  out << "</table>\n";
}

}  // namespace

// Takes its list by value because it sorts it; the caller's order is kept.
FiveNumbers fiveNumbers(std::vector<double> v) {
  FiveNumbers n;
  if (v.empty()) return n;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    // For 10, 20, 30, 40 and q = 0.25, pos is 0.75 and the result 10 + (20 - 10) * 0.75 = 17.5.
    // The min keeps hi in range when pos falls on the last value, as it does for a single one.
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(pos);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
  };
  return {v.front(), at(0.25), at(0.5), at(0.75), v.back()};
}

std::string studyReportHtml(const StudyData& study, const ScenePlan* plan,
                            const std::string& generatedAt) {
  const std::vector<Condition> conditions = byCondition(study);
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      << "<title>Study report</title><style>" << kStyle << "</style></head><body>\n"
      << "<h1>Study report</h1>\n<p class=\"note\">" << study.visits.size() << " visits; made "
      << xmlEscape(generatedAt) << ".</p>\n"
      << "<h2>Visits per condition</h2>\n";
  countsTable(out, conditions);
  out << "<h2>Time to exit</h2>\n<p class=\"note\">From the alarm to the exit, visits that "
         "reached it.</p>\n"
      << boxPlotSvg(conditions, timeToExit, "seconds")
      << "<h2>Pre-movement time</h2>\n<p class=\"note\">From the alarm to the first glide.</p>\n"
      << boxPlotSvg(conditions, preMovement, "seconds") << "<h2>Plan gaze</h2>\n";
  planGazeTable(out, conditions);
  out << "<h2>Visits</h2>\n";
  visitsTable(out, study);
  // Conditions in which no visit has a walk are passed over, so no bare floor plan is drawn for
  // them.
  if (plan) {
    out << "<h2>Walks per condition</h2>\n";
    for (const Condition& c : conditions)
      if (std::any_of(c.visits.begin(), c.visits.end(), [](auto* v) { return hasWalk(*v); }))
        out << "<div class=\"overlay-plot\">" << inlineSvg(overlaySvg(*plan, c.name, c.visits))
            << "</div>\n";
  }
  out << "</body></html>\n";
  return out.str();
}

}  // namespace collect
