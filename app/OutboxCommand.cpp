/*
 * Runs one outbox command without loading a scene: it sets up an app with settings, networking and
 * the outbox, then lists, sends or exports the kept visits. Each branch reads the visits through
 * the same Outbox, prints a summary to stdout and returns the process exit code.
 */
#include "app/OutboxCommand.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "Scripts/Outbox.h"
#include "app/AppSetup.h"
#include "engine/core/App.h"
#include "engine/net/Net.h"

namespace evacvr {

namespace {

constexpr double kSendPatienceSeconds = 60;

// Visits that cannot be read are listed by name after the posts, and even one of them makes the
// exit code 1.
int listKept(const Outbox& outbox) {
  std::vector<std::string> unreadable;
  const auto visits = outbox.kept(&unreadable);
  std::size_t posts = 0;
  for (const OutboxVisit& v : visits)
    for (const OutboxPost& p : v.posts) {
      ++posts;
      std::printf("%s  %-4s  kept %s  %zu bytes  %d tries%s%s%s\n", v.visit.c_str(), p.kind.c_str(),
                  v.keptAt.c_str(), p.body.size(), p.attempts,
                  p.lastError.empty() ? "" : "  last: ", p.lastError.c_str(),
                  p.refused ? "  (refused: not retried)" : "");
    }
  for (const std::string& name : unreadable)
    std::printf("%s  cannot be read\n", name.c_str());
  std::printf("%zu posts of %zu visits wait in %s\n", posts, visits.size(), outbox.where().c_str());
  return unreadable.empty() ? 0 : 1;
}

int sendKept(engine::App& app, Outbox& outbox) {
  // Asks for the retries before settling, which then has up to the patience above for them.
  outbox.retryNow();
  const bool settled = settleOutbox(app, kSendPatienceSeconds);
  // Counted from what is still kept after the sending. Refused posts are told apart from waiting
  // ones, but either kind makes the exit code 1.
  std::size_t waiting = 0, refused = 0;
  for (const OutboxVisit& v : outbox.kept())
    for (const OutboxPost& p : v.posts)
      ++(p.refused ? refused : waiting);
  std::printf("%zu posts still wait, %zu were refused and are kept%s\n", waiting, refused,
              settled ? "" : " (the last tries had no answer yet)");
  return waiting == 0 && refused == 0 ? 0 : 1;
}

int exportKept(const Outbox& outbox, const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error code this does not throw; the writes below decide the outcome.
  fs::create_directories(dir, ec);
  FolderOutboxStorage target(dir);
  std::size_t copied = 0;
  for (const OutboxVisit& v : outbox.kept()) {
    std::string error;
    // The first failed write ends the export with 1; copies already written stay in the folder.
    if (!target.write(v.visit, Outbox::toText(v), error)) {
      std::fprintf(stderr, "evacvr: %s\n", error.c_str());
      return 1;
    }
    ++copied;
  }
  std::printf("%zu visits copied to %s\n", copied, dir.c_str());
  return 0;
}

}  // namespace

int runOutboxCommand(const Options& o) {
  engine::App app;
  // Settings are declared, then given the command line's values, before networking and the outbox
  // are installed on the app.
  declareSettings(app.settings);
  for (const auto& [name, value] : o.settings)
    app.settings.set(name, value);
  engine::installNet(app);
  auto& outbox = installOutbox(app, defaultOutboxStorage());
  if (*o.outbox == "send") return sendKept(app, outbox);
  // parseOptions has made sure that export comes with a folder, so outboxDir can be read here.
  if (*o.outbox == "export") return exportKept(outbox, *o.outboxDir);
  return listKept(outbox);
}

}  // namespace evacvr
