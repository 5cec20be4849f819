#pragma once
// Runs the evacvr binary (or any command) for end-to-end tests and collects what it printed.

#include <string>
#include <vector>

namespace evacvr::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `args` (argv, no shell) with extra environment entries "NAME=value", which replace
// inherited ones. XDG_DATA_HOME is a fresh folder of this run unless `env` names one.
ProcessResult runProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

// A fresh folder under the temp directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace evacvr::test
