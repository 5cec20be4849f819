/*
 * Runs the collector binary as a child process whose output goes to files in a temporary folder,
 * and learns its port and form path by reading those files until the start-up lines appear. The
 * constructor does the whole start and reports failure only through port_ staying 0, so a test
 * asks started() before it uses url(). A pid_ above 0 means a child still to be waited for;
 * whatever reaps the child sets it back to -1, so that a number the system may reuse is not
 * signalled later. The free functions encode a form and read stored rows back.
 */
#include "tests/collect/CollectorProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/FormBody.h"

extern char** environ;

namespace collect::test {

namespace {
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

// The default database path uses dir_, which works because dir_ is declared before dbPath_ and so
// is built first.
CollectorProcess::CollectorProcess(std::vector<std::string> extraArgs, std::string dbPath)
    : dbPath_(dbPath.empty() ? dir_.file("responses.sqlite") : std::move(dbPath)) {
  std::vector<std::string> args = {EVACVR_COLLECT_BINARY, "serve", "--db", dbPath_};
  if (std::find(extraArgs.begin(), extraArgs.end(), "--listen") == extraArgs.end())
    args.insert(args.end(), {"--listen", "127.0.0.1:0"});
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, dir_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&fa, 2, dir_.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // These pointers reach into the strings of args, so args must not change between here and the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // posix_spawn returns an error number rather than setting errno, and does not search PATH, so
  // argv[0] has to be a path.
  const bool spawned = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&fa);
  if (!spawned) {
    pid_ = -1;
    return;
  }
  std::string givenId;
  for (std::size_t i = 0; i + 1 < extraArgs.size(); ++i)
    if (extraArgs[i] == "--form-id") givenId = extraArgs[i + 1];
  // Bounded wait for the start-up lines; a collector that dies or hangs leaves port_ at 0.
  const std::string listening = "listening on 127.0.0.1:", formUrl = "form URL http://";
  // At most 1000 rounds of 10 ms, about ten seconds.
  for (int i = 0; i < 1000 && port_ == 0; ++i) {
    const std::string out = printed();
    const auto at = out.find(listening), url = out.find(formUrl);
    // The newline after the URL is waited for, as the file may be read while a line is half
    // written.
    const auto urlEnd = url == std::string::npos ? url : out.find('\n', url);
    if (at != std::string::npos && urlEnd != std::string::npos) {
      const auto path = out.find('/', url + formUrl.size());
      port_ = std::atoi(out.c_str() + at + listening.size());
      formPath_ = givenId.empty() ? out.substr(path, urlEnd - path)
                                  : "/forms/d/e/" + givenId + "/formResponse";
      break;
    }
    // WNOHANG returns the pid only once the child has exited, and reaps it.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

CollectorProcess::~CollectorProcess() {
  // Members go after this body, so the child is dead before its folder is destroyed.
  if (pid_ > 0) killHard();
}

std::string CollectorProcess::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + formPath_;
}

std::string CollectorProcess::printed() const {
  return slurp(dir_.file("out"));
}
std::string CollectorProcess::log() const {
  return slurp(dir_.file("err"));
}

int CollectorProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // Death by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CollectorProcess::killHard() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string encodeForm(const ResponseValues& values) {
  engine::FormBody form;
  for (std::size_t i = 0; i < values.size(); ++i)
    form.add(std::string(kFormFields[i].key), values[i]);
  return form.encode();
}

ResponseValues sampleValues(const std::string& id) {
  return {id,   "Cyprus", "Greek",        "No",    "Normal Vision", "187",
          "2",  "yes",    "1-2-3-45-999", "No",    "Yes",           "No",
          "No", "Yes",    "No",           "Agree", "Disagree",      "Strongly Agree"};
}

std::vector<StoredResponse> storedRows(const std::string& dbPath) {
  std::string error;
  auto store = ResponseStore::openReadOnly(dbPath, error);
  std::vector<StoredResponse> rows;
  // A null store short-circuits past readAll. The failure is recorded without ending the test, and
  // the caller gets whatever rows were read.
  if (!store || !store->readAll(rows, error)) ADD_FAILURE() << error;
  return rows;
}

}  // namespace collect::test
