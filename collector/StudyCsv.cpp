/*
 * Writes a loaded study as three CSV tables: one row per visit, one per logged event and one per
 * pose. Each writer sends a header and then its rows through Table, which places commas and line
 * ends. Text goes through cell() for quoting and the formula guard, while numbers formatted here
 * go through number() unchanged. Header and row code are separate lists, so a column added to one
 * must be added to the other at the same place.
 */
#include "collector/StudyCsv.h"

#include <cmath>
#include <cstdio>

#include "collector/CsvExport.h"

namespace collect {

namespace {

class Table {
 public:
  // Keeps references to the stream and the options, so both must outlive the table. The byte-order
  // mark has to be the first output, hence its place here.
  Table(std::ostream& out, const CsvOptions& o) : out_(out), options_(o) {
    if (o.bom) out_ << "\xEF\xBB\xBF";
  }
  Table& cell(std::string_view v) {
    if (!first_) out_ << ',';
    first_ = false;
    out_ << csvCell(v, options_.guard);
    return *this;
  }
  // Numbers we formatted ourselves: a leading minus is no formula, and a quote would turn the
  // number into text in a spreadsheet.
  Table& number(const std::string& v) {
    if (!first_) out_ << ',';
    first_ = false;
    out_ << v;
    return *this;
  }
  // Resetting first_ keeps the next row from starting with a comma.
  void end() {
    out_ << "\r\n";
    first_ = true;
  }

 private:
  std::ostream& out_;
  const CsvOptions& options_;
  bool first_ = true;
};

// An absent value gives an empty cell, which keeps "not measured" apart from a measured 0.
std::string optionalDecimal(const std::optional<double>& v) {
  return v ? decimal(*v) : std::string();
}

}  // namespace

// 12.5 prints as "12.500" and is cut to "12.5"; 3 goes from "3.000" through "3." to "3". The point
// stops the cutting, so 100 keeps its zeros. -0.0001 ends as "-0" and is returned as "0". NaN and
// infinity give an empty string.
std::string decimal(double value) {
  if (!std::isfinite(value)) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", value);
  std::string s = buf;
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

void writeVisitsCsv(std::ostream& out, const StudyData& study, const CsvOptions& options) {
  Table t(out, options);
  t.cell("response").cell("received_at");
  for (const auto& f : kFormFields)
    t.cell(f.column);
  for (const char* c :
       {"visit", "started_at", "app_version", "profile", "end", "pre_movement_s", "time_to_exit_s",
        "distance_m", "plan_gaze_s", "forward_state", "forward_attempts", "forward_error"})
    t.cell(c);
  t.end();
  for (const StudyVisit& v : study.visits) {
    t.number(std::to_string(v.row.response)).cell(v.row.receivedAt);
    for (const auto& value : v.row.values)
      t.cell(value);
    t.cell(v.visit);
    if (v.log) {
      t.cell(v.log->startedAt).cell(v.log->appVersion).cell(v.log->profile).cell(v.log->end);
      t.number(optionalDecimal(v.log->preMovement)).number(optionalDecimal(v.log->timeToExit));
      t.number(decimal(v.log->distance)).number(decimal(v.log->planGaze));
    } else {
      // Eight blanks stand for the four text and four number columns written above; the count must
      // follow any change there, or the forward columns shift.
      for (int i = 0; i < 8; ++i)
        t.cell("");
    }
    if (v.forward)
      t.cell(v.forward->state)
          .number(std::to_string(v.forward->attempts))
          .cell(v.forward->lastError);
    else
      t.cell("not forwarded").number("0").cell("");
    t.end();
  }
}

// A visit without a log adds no rows. The response number and visit id are repeated in each row so
// that it can be joined to the visits table.
void writeEventsCsv(std::ostream& out, const StudyData& study, const CsvOptions& options) {
  Table t(out, options);
  for (const char* c : {"response", "visit", "t", "scene", "event", "detail"})
    t.cell(c);
  t.end();
  for (const StudyVisit& v : study.visits) {
    if (!v.log) continue;
    for (const LogEvent& e : v.log->events) {
      t.number(std::to_string(v.row.response)).cell(v.visit).number(decimal(e.t));
      // A scene of -1 means that the log gave no usable scene number.
      t.number(std::to_string(e.scene)).cell(e.event).cell(e.detail);
      t.end();
    }
  }
}

void writeTrajectoriesCsv(std::ostream& out, const StudyData& study, const CsvOptions& options) {
  Table t(out, options);
  for (const char* c : {"response", "visit", "t", "scene", "x", "y", "z", "yaw", "pitch"})
    t.cell(c);
  t.end();
  for (const StudyVisit& v : study.visits) {
    if (!v.log) continue;
    for (const Pose& p : v.log->poses) {
      t.number(std::to_string(v.row.response)).cell(v.visit).number(decimal(p.t));
      t.number(std::to_string(p.scene)).number(decimal(p.x)).number(decimal(p.y));
      t.number(decimal(p.z)).number(decimal(p.yaw)).number(decimal(p.pitch));
      t.end();
    }
  }
}

}  // namespace collect
