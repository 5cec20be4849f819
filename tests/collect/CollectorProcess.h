#pragma once
// A collector (`evacvr-collect serve`) running on a free loopback port for one test, with its
// database in a fresh folder, and a few helpers to post to it and read back what it stored.

#include <sys/types.h>

#include <string>
#include <vector>

#include "collector/FormCheck.h"
#include "collector/ResponseStore.h"
#include "tests/support/Process.h"

namespace collect::test {

class CollectorProcess {
 public:
  // `dbPath` empty: a database in the process's own folder, gone with it. A free loopback port
  // unless `extraArgs` holds --listen.
  explicit CollectorProcess(std::vector<std::string> extraArgs = {}, std::string dbPath = {});
  ~CollectorProcess();

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& formPath() const { return formPath_; }  // "/forms/d/e/<id>/formResponse"
  std::string url() const;
  const std::string& dbPath() const { return dbPath_; }
  std::string printed() const;  // standard output so far
  std::string log() const;      // standard error so far (the request log)

  // SIGTERM and wait; the exit code (128 + signal when it died of one).
  int stop();
  void killHard();  // SIGKILL and wait

 private:
  evacvr::test::TempDir dir_;
  std::string dbPath_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string formPath_;
};

// The eighteen values in the order of kFormFields, encoded as the app's sender does.
std::string encodeForm(const ResponseValues& values);
ResponseValues sampleValues(const std::string& id);

std::vector<StoredResponse> storedRows(const std::string& dbPath);

}  // namespace collect::test
