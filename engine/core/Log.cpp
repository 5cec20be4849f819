/*
 * Stamps each message with the clock's time, frame and scene, then hands the same entry to every
 * sink in the order the sinks were added. The text in the entry stays as given; escaping happens
 * inside the sinks that print it, through printableText for the console and jsonEscape for the
 * JSON lines.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/PrintableText.h"

namespace engine {

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  LogEntry entry{level, std::string(text)};
  // A clock function that is not set leaves the entry's default, so a message written before
  // setClock carries time 0, frame 0 and scene -1.
  if (clock_.time) entry.time = clock_.time();
  if (clock_.frame) entry.frame = clock_.frame();
  if (clock_.scene) entry.scene = clock_.scene();
  for (auto& sink : sinks_)
    sink->write(entry);
}

LogSink& Log::addSink(std::unique_ptr<LogSink> sink) {
  sinks_.push_back(std::move(sink));
  return *sinks_.back();
}

void ConsoleSink::write(const LogEntry& entry) {
  // Messages carry outside text (status lines, file values): one entry stays one plain line.
  std::string line = std::string(toString(entry.level)) + ": " + printableText(entry.text) + "\n";
  std::fwrite(line.data(), 1, line.size(), out_);
}

std::string jsonEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

JsonLinesSink::JsonLinesSink(const std::string& path) : out_(path, std::ios::trunc) {}

void JsonLinesSink::write(const LogEntry& entry) {
  char t[32];
  std::snprintf(t, sizeof t, "%.6f", entry.time);
  out_ << "{\"t\":" << t << ",\"frame\":" << entry.frame << ",\"scene\":" << entry.scene
       << ",\"level\":\"" << toString(entry.level) << "\",\"text\":\"" << jsonEscape(entry.text)
       << "\"}\n";
  out_.flush();  // a crash must not take the last lines with it
}

std::vector<std::string> CaptureSink::texts() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_)
    out.push_back(e.text);
  return out;
}

}  // namespace engine
