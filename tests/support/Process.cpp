/*
 * Starts a command with its output sent to files in a temporary folder, waits for it to end and
 * reads the files back. The same folder class serves tests that need scratch files.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace evacvr::test {

namespace {
// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

ProcessResult runProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  // Lives until the return, so both files are read before the folder is removed.
  TempDir io;
  const std::string outPath = io.file("out"), errPath = io.file("err");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Files rather than pipes: the child can print any amount while the parent just waits, with no
  // full pipe to block it.
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A given entry replaces the inherited one (the first of a name is the one a program sees).
  // The data folder is a fresh one unless the test names its own, so no run reads or fills the
  // user's outbox or database.
  auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
  std::vector<std::string> envStore = env;
  bool dataGiven = false;
  for (const auto& e : env)
    dataGiven = dataGiven || nameOf(e) == "XDG_DATA_HOME";
  if (!dataGiven) envStore.push_back("XDG_DATA_HOME=" + io.file("data"));
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e), name = nameOf(entry);
    if (std::none_of(envStore.begin(), envStore.end(),
                     [&](const std::string& mine) { return nameOf(mine) == name; }))
      envStore.push_back(entry);
  }
  // The pointers refer into envStore, so it must be complete by now: a later push_back could move
  // the strings.
  std::vector<char*> envp;
  for (auto& e : envStore)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ProcessResult r;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets the shell's code, such as 128 + 6 = 134 for SIGABRT. If the
    // start fails, exitCode keeps its -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  return r;
}

TempDir::TempDir() {
  // mkdtemp fills in the X characters inside tmpl itself, so tmpl is the real path once it
  // succeeds.
  std::string tmpl = (std::filesystem::temp_directory_path() / "evacvr-test-XXXXXX").string();
  path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
  std::ofstream(file(name)) << text;
}

std::string TempDir::read(const std::string& name) const {
  return slurp(file(name));
}

}  // namespace evacvr::test
