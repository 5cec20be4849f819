#pragma once
// The message stream every component writes to. Message texts are behaviour: sinks receive them
// exactly as given, and tests compare them whole.

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string text;
  double time = 0;  // game time when logged
  std::uint64_t frame = 0;
  int scene = -1;  // index of the loaded scene, -1 before the first load
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogEntry& entry) = 0;
};

// Where the stamps (time, frame, scene) come from; the scene manager fills it in.
struct LogClock {
  std::function<double()> time;
  std::function<std::uint64_t()> frame;
  std::function<int()> scene;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  LogSink& addSink(std::unique_ptr<LogSink> sink);
  void setClock(LogClock clock) { clock_ = std::move(clock); }

 private:
  std::vector<std::unique_ptr<LogSink>> sinks_;
  LogClock clock_;
};

// "info: text" lines on a stream (stderr by default).
class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* out = stderr) : out_(out) {}
  void write(const LogEntry& entry) override;

 private:
  std::FILE* out_;
};

// One JSON object per line: {"t":…,"frame":…,"scene":…,"level":…,"text":…}.
class JsonLinesSink : public LogSink {
 public:
  explicit JsonLinesSink(const std::string& path);
  bool ok() const { return out_.good(); }
  void write(const LogEntry& entry) override;

 private:
  std::ofstream out_;
};

// Keeps every entry, for tests and for the participant script's "until log" step.
class CaptureSink : public LogSink {
 public:
  void write(const LogEntry& entry) override { entries_.push_back(entry); }
  const std::vector<LogEntry>& entries() const { return entries_; }
  std::vector<std::string> texts() const;
  void clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
};

std::string jsonEscape(std::string_view text);

}  // namespace engine
