/*
 * Runs the HTTP side of the collector: reads the command line, opens the response store, binds a
 * server and blocks until it is stopped. A request first passes Collector::screen, which refuses
 * what it can before the body is read or lets the web bundle answer. accept then reads the body
 * under its path's limit and hands it to acceptForm or acceptLog, which check and store it.
 * logLine takes the reason and byte count from headers set on the response. Order matters: signals
 * are blocked before threads start, and forwarding begins before listening and ends before the
 * store closes.
 */
#include "collector/Serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "collector/BoundedServer.h"
#include "collector/CommandLine.h"
#include "collector/FormCheck.h"
#include "collector/FormId.h"
#include "collector/Forwarder.h"
#include "collector/LocalAddresses.h"
#include "collector/ResearchLogCheck.h"
#include "collector/ResponseStore.h"
#include "collector/SelfSignedCertificate.h"
#include "collector/TerminalQr.h"
#include "collector/WebBundle.h"
#include "engine/core/PrintableText.h"

namespace collect {

namespace {

constexpr const char* kDefaultListen = "127.0.0.1:8765";
constexpr const char* kReasonHeader = "X-Refusal";        // internal: carries the reason to the log
constexpr const char* kBodyBytesHeader = "X-Body-Bytes";  // internal: what was read, for the log

constexpr const char* kThanksPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Response recorded</title>"
    "</head><body><p>Your response has been recorded.</p></body></html>\n";

struct ListenAddress {
  std::string host;
  int port = 0;
};

// Splits at the last colon, so an IPv6 host keeps its own colons: "[::1]:0" gives host "::1" and
// port 0. Port 0 is valid and makes runServe bind any free port.
std::optional<ListenAddress> parseListen(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  ListenAddress a;
  a.host = text.substr(0, colon);
  if (a.host.front() == '[' && a.host.back() == ']') a.host = a.host.substr(1, a.host.size() - 2);
  const std::string port = text.substr(colon + 1);
  // At most five digits reach std::stoi, so it cannot throw; "99999" converts and then fails the
  // range check below.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  a.port = std::stoi(port);
  if (a.port > 65535 || a.host.empty()) return std::nullopt;
  return a;
}

// Expects the host without brackets, as parseListen leaves it. The answer decides whether a page
// needs TLS, whether the plain-HTTP warning appears and whether a QR code is printed.
bool isLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Only fills the response, so the caller must still return. The reason goes to the client as the
// body and to logLine through the header.
void refuse(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(reason + "\n", "text/plain; charset=utf-8");
  res.set_header(kReasonHeader, reason);
  // The body may not have been read; the connection cannot carry another request after it.
  res.set_header("Connection", "close");
}

// Handlers can run on several server threads at once, so stored_ is atomic and lines to std::cerr
// are written under logMutex_. forwarder_ has no lock: set or reset it only while the server is
// not listening. The installed handlers keep a pointer to this object, so it must outlive the
// listening.
class Collector {
 public:
  Collector(ResponseStore& store, const std::string& formId, std::optional<WebBundle> web)
      : store_(store),
        formPath_("/forms/d/e/" + formId + "/formResponse"),
        logPath_("/forms/d/e/" + formId + "/researchLog"),
        web_(std::move(web)) {}

  // Responses stored from now on are forwarded to `url`, and earlier pending ones too.
  void forwardTo(const std::string& url) {
    // The callback locks logMutex_, which is declared after forwarder_ and therefore destroyed
    // before it. stopForwarding has to run before the collector goes away, as runServe does.
    forwarder_ = std::make_unique<Forwarder>(store_, url, [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      std::cerr << utcTimestamp() << " " << line << std::endl;
    });
  }
  void stopForwarding() { forwarder_.reset(); }

  void install(httplib::Server& server) {
    // The research log may be larger than a form body; accept() holds each path to its own limit.
    server.set_payload_max_length(kMaxLogBytes);
    // Handled ends the request with whatever screen, or the web bundle, put in the response;
    // Unhandled passes it on to the Post handler below, which reads the body.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      return screen(req, res) ? httplib::Server::HandlerResponse::Unhandled
                              : httplib::Server::HandlerResponse::Handled;
    });
    // The reading handler: the library's plain one reads a chunked body whole before any limit
    // applies and has a form-body cap of its own below the one promised.
    server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) { accept(req, reader, res); });
    server.set_logger(
        [this](const httplib::Request& req, const httplib::Response& res) { logLine(req, res); });
  }

  // Counts new form responses of this run; repeats and research logs are not included.
  long long stored() const { return stored_; }

  // Called through BoundedServer's onTimedOut with no request or response to draw on, so the
  // method is a dash and both byte counts are written as 0.
  void logTimedOut(const std::string& reason) {
    std::lock_guard lock(logMutex_);
    std::cerr << utcTimestamp() << " - 408 in=0 out=0 (" << reason << ")" << std::endl;
  }

 private:
  // Everything that can be refused before the body is read.
  bool screen(const httplib::Request& req, httplib::Response& res) {
    // Both paths contain the form id, so they are compared with sameSecret rather than ==. The log
    // path branches off first because it has its own content type, size limit and key rule.
    const bool log = sameSecret(req.path, logPath_);
    if (log) return screenLog(req, res);
    const bool formPath = sameSecret(req.path, formPath_);
    // A true result means the bundle has answered, so false is returned to stop the routing. The
    // form path never gets here, so no page file can take its place.
    if (!formPath && web_ && web_->serve(req, res)) return false;
    if (!formPath) {
      refuse(res, 404, "not found");
      return false;
    }
    // Tested only once the path has matched, so a GET to an unknown path gets 404 and does not
    // learn that POST would work elsewhere.
    if (req.method != "POST") {
      refuse(res, 405, "only POST is accepted here");
      res.set_header("Allow", "POST");
      return false;
    }
    if (!isFormContentType(req.get_header_value("Content-Type"))) {
      refuse(res, 400, "content type must be application/x-www-form-urlencoded (UTF-8)");
      return false;
    }
    // Only an early refusal. A chunked body has no Content-Length, and a value that is not a
    // number reads as 0; both go on to accept(), which counts the bytes that arrive. A number too
    // large for the type reads as its maximum and is refused here.
    if (req.has_header("Content-Length") &&
        std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) >
            kMaxBodyBytes) {
      refuse(res, 400, "body larger than " + std::to_string(kMaxBodyBytes) + " bytes");
      return false;
    }
    return true;
  }

  bool screenLog(const httplib::Request& req, httplib::Response& res) {
    if (req.method != "POST") {
      refuse(res, 405, "only POST is accepted here");
      res.set_header("Allow", "POST");
      return false;
    }
    if (!isLogContentType(req.get_header_value("Content-Type"))) {
      refuse(res, 400, "content type must be application/x-ndjson");
      return false;
    }
    // Required here, though optional for a form, because acceptLog checks the log against this id
    // and stores it under the same id.
    if (!isVisitKey(req.get_header_value("Idempotency-Key"))) {
      refuse(res, 400, "a research log needs the visit id as Idempotency-Key");
      return false;
    }
    if (req.has_header("Content-Length") &&
        std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) > kMaxLogBytes) {
      refuse(res, 400, "log larger than " + std::to_string(kMaxLogBytes) + " bytes");
      return false;
    }
    return true;
  }

  // Stops the reading as soon as the path's limit is passed, so memory stays bounded.
  void accept(const httplib::Request& req, const httplib::ContentReader& reader,
              httplib::Response& res) {
    const bool log = sameSecret(req.path, logPath_);
    const std::size_t limit = log ? kMaxLogBytes : kMaxBodyBytes;
    std::string body;
    bool tooLarge = false;
    // Returning false makes the reader stop and report failure. The size is tested before
    // appending, so body never grows past limit, and a body of exactly limit bytes is accepted.
    const bool read = reader([&](const char* data, std::size_t size) {
      tooLarge = body.size() + size > limit;
      if (!tooLarge) body.append(data, size);
      return !tooLarge;
    });
    // Set before any refusal so that the log line shows in= for failed requests too. The piece
    // that crossed the limit was not appended and is not counted.
    res.set_header(kBodyBytesHeader, std::to_string(body.size()));
    // Must be tested before read: stopping at the limit also makes read false, and the client
    // would otherwise be told that the body could not be read.
    if (tooLarge) {
      refuse(res, 400, "body larger than " + std::to_string(limit) + " bytes");
      return;
    }
    if (!read) {
      refuse(res, 400, "body could not be read");
      return;
    }
    if (log)
      acceptLog(req, body, res);
    else
      acceptForm(req, body, res);
  }

  void acceptLog(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    const std::string visit = req.get_header_value("Idempotency-Key");
    if (auto refusal = checkResearchLog(body, visit)) {
      refuse(res, 400, refusal->reason);
      return;
    }
    std::string error;
    bool stored = false;
    // There are three outcomes: false is a storage failure, answered with 500; true with stored
    // still false is a repeat; true with stored set is a new log.
    if (!store_.insertLog({visit, utcTimestamp(), body}, stored, error)) {
      {
        std::lock_guard lock(logMutex_);
        std::cerr << "evacvr-collect: storing a research log failed: " << error << std::endl;
      }
      refuse(res, 500, "the log could not be stored");
      return;
    }
    // A repeat still gets 200 and the same body, so a sender that lost the first reply can stop
    // retrying. The reason header marks it in the log.
    if (!stored) res.set_header(kReasonHeader, "repeat of a stored visit: nothing stored");
    res.status = 200;
    res.set_content("stored\n", "text/plain; charset=utf-8");
  }

  void acceptForm(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    // The visit id keeps a retried post from becoming a second row; older senders have none.
    const std::string key = req.get_header_value("Idempotency-Key");
    // Without the header the key is empty and the post is accepted; a header that is present has
    // to pass isVisitKey.
    if (req.has_header("Idempotency-Key") && !isVisitKey(key)) {
      refuse(res, 400, "Idempotency-Key must be 1 to 128 letters, digits, '-' or '_'");
      return;
    }
    auto checked = checkFormBody(body);
    // The refusal case returns here, so the std::get below can take the values.
    if (auto* refusal = std::get_if<Refusal>(&checked)) {
      refuse(res, 400, refusal->reason);
      return;
    }
    std::string error;
    const auto outcome = store_.insertVisit(key, utcTimestamp(), std::get<ResponseValues>(checked),
                                            forwarder_ != nullptr, error);
    // An empty outcome is a storage failure. The error text goes to the local log only; the client
    // gets a general message.
    if (!outcome) {
      {
        std::lock_guard lock(logMutex_);
        std::cerr << "evacvr-collect: storing a response failed: " << error << std::endl;
      }
      refuse(res, 500, "the response could not be stored");
      return;
    }
    if (outcome->duplicate) {
      res.set_header(kReasonHeader, "repeat of a stored visit: nothing stored");
    } else {
      ++stored_;
      // Comes after the insert has succeeded, so the forwarder is not woken for a row that is not
      // there yet.
      if (forwarder_) forwarder_->nudge();
    }
    res.status = 200;
    res.set_content(kThanksPage, "text/html; charset=utf-8");
  }

  // The path is left out because it can hold the form id. A GET to an unknown path gives, after
  // the time, "GET 404 in=0 out=10 (not found)": nine letters and spaces plus the newline make 10.
  // Method and reason go through printableText because the method comes from the client.
  void logLine(const httplib::Request& req, const httplib::Response& res) {
    // An empty method is a request line that could not be read.
    std::string line = utcTimestamp() + " " +
                       (req.method.empty() ? "-" : engine::printableText(req.method)) + " " +
                       std::to_string(res.status) + " in=" + bodyBytes(res) +
                       " out=" + std::to_string(res.body.size());
    if (res.has_header(kReasonHeader))
      line += " (" + engine::printableText(res.get_header_value(kReasonHeader)) + ")";
    std::lock_guard lock(logMutex_);
    std::cerr << line << std::endl;
  }

  static std::string bodyBytes(const httplib::Response& res) {
    return res.has_header(kBodyBytesHeader) ? res.get_header_value(kBodyBytesHeader) : "0";
  }

  // Not owned: the store has to stay open for as long as requests or the forwarder can use it.
  ResponseStore& store_;
  const std::string formPath_, logPath_;
  const std::optional<WebBundle> web_;
  std::unique_ptr<Forwarder> forwarder_;
  std::atomic<long long> stored_{0};
  std::mutex logMutex_;
};

const char* kServeUsage =
    "usage: evacvr-collect serve [--listen ADDR:PORT] [--form-id ID] [--db FILE] [--forward-to "
    "URL]\n"
    "                            [--web DIR] [--cert FILE --key FILE]";

// Returns 2, the exit code for a wrong command line, so that runServe can return the call itself.
int usageError(const std::string& error) {
  std::cerr << "evacvr-collect serve: " << error << "\n" << kServeUsage << std::endl;
  return 2;
}

// The page on the local network is served over HTTPS: phones give motion sensors to secure pages
// only. The certificate given, or one made once in the data folder.
std::unique_ptr<httplib::Server> tlsServer(const Options& options,
                                           const std::filesystem::path& folder,
                                           const std::vector<std::string>& addresses) {
  // The addresses matter only when a certificate is made now. An existing pair is kept, so after a
  // change of address the certificate still names the earlier ones.
  CertificateFiles files = certificateFilesIn(folder);
  const std::string* cert = options.get("--cert");
  const std::string* key = options.get("--key");
  std::string error;
  // A given pair is used directly and ensureCertificate is not called, so nothing is written to
  // the data folder.
  if (cert || key) {
    if (!cert || !key) {
      usageError("--cert and --key go together");
      return nullptr;
    }
    files = {*cert, *key};
  } else {
    bool made = false;
    if (!ensureCertificate(files, addresses, made, error)) {
      std::cerr << "evacvr-collect serve: " << error << std::endl;
      return nullptr;
    }
    if (made)
      std::cout << "evacvr-collect: made a self-signed certificate in " << folder.string() << "\n";
  }
  auto server = std::make_unique<httplib::SSLServer>(files.certificate.c_str(), files.key.c_str());
  // The constructor does not report a bad file or key itself; is_valid() is where that shows.
  if (!server->is_valid()) {
    std::cerr << "evacvr-collect serve: cannot use the certificate " << files.certificate.string()
              << " with the key " << files.key.string() << std::endl;
    return nullptr;
  }
  return server;
}

// An IPv6 literal needs brackets in a URL to keep its colons apart from the port's: "::1" becomes
// "[::1]".
std::string hostInUrl(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Every address of the page, and a QR code of the first for phones on the network.
void printPageAddresses(const std::string& scheme, const std::string& host, int port) {
  const std::vector<std::string> addresses = addressesOf(host);
  for (const std::string& a : addresses)
    std::cout << "evacvr-collect: page " << scheme << "://" << hostInUrl(a) << ":" << port << "/\n";
  // A loopback address cannot be reached from a phone, so no code is printed for it.
  if (addresses.empty() || isLoopback(addresses.front())) return;
  const std::string url =
      scheme + "://" + hostInUrl(addresses.front()) + ":" + std::to_string(port) + "/";
  if (auto qr = terminalQr(url)) std::cout << *qr;
}

}  // namespace

// Settings are checked before anything is opened. The store, server and collector are then built
// in that order, the port is bound, the addresses are printed, and the call blocks in listening
// until a signal or a failure ends it.
int runServe(const std::vector<std::string>& args) {
  std::string error;
  const auto options = parseOptions(
      args, {"--listen", "--form-id", "--db", "--forward-to", "--web", "--cert", "--key"}, {},
      error);
  if (!options) return usageError(error);
  std::string forwardTo;
  if (const std::string* given = options->get("--forward-to"))
    forwardTo = *given;
  else if (const char* env = std::getenv("EVACVR_COLLECT_FORWARD_TO"))
    forwardTo = env;
  if (!forwardTo.empty() && !isForwardUrl(forwardTo))
    return usageError("--forward-to wants an http:// or https:// address");
  const std::string* listenText = options->get("--listen");
  const auto listen = parseListen(listenText ? *listenText : kDefaultListen);
  if (!listen) return usageError("--listen wants ADDR:PORT, for example 127.0.0.1:0");

  // The id may come from the environment so it need not show in the process list.
  std::string formId;
  bool generated = false;
  // The option wins over the environment, and an empty variable counts as unset, so a fresh id is
  // generated then.
  if (const std::string* given = options->get("--form-id")) {
    formId = *given;
  } else if (const char* env = std::getenv("EVACVR_COLLECT_FORM_ID"); env && *env) {
    formId = env;
  } else if (auto fresh = generateFormId()) {
    formId = *fresh;
    generated = true;
  } else {
    std::cerr << "evacvr-collect serve: cannot read /dev/urandom for a form id" << std::endl;
    return 1;
  }
  if (!isValidFormId(formId))
    return usageError("the form id must be 1 to 128 letters, digits, '-' or '_'");
  if (formId.size() < 16)
    std::cerr << "evacvr-collect serve: warning: a form id this short is easy to guess"
              << std::endl;

  const std::string* dbOption = options->get("--db");
  // Made absolute so that a bare file name still has a parent folder: "a.db" run from /data
  // becomes "/data/a.db". That folder is created below and also holds the "tls" folder.
  const std::filesystem::path db =
      std::filesystem::absolute(dbOption ? *dbOption : defaultDatabasePath()).lexically_normal();
  std::error_code ec;
  std::filesystem::create_directories(db.parent_path(), ec);
  auto store = ResponseStore::openForWriting(db.string(), error);
  if (!store) {
    std::cerr << "evacvr-collect serve: " << error << std::endl;
    return 1;
  }

  // Signals are taken by one thread with sigwait, so stopping never runs inside a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // sigwait needs the signals blocked in every thread, and new threads inherit the mask, so this
  // has to come before the server, the forwarder or the waiter starts one.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Without this, writing to a connection the client has closed could end the whole process; now
  // the write just fails.
  signal(SIGPIPE, SIG_IGN);

  std::optional<WebBundle> web;
  if (const std::string* dir = options->get("--web")) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(*dir) / "index.html"))
      return usageError("--web wants the page's folder (tools/web-build.sh makes build-web)");
    web.emplace(*dir, "/forms/d/e/" + formId + "/formResponse");
  }
  // On loopback the page stays on plain HTTP, since browsers treat localhost as a secure context.
  const bool tls = web && !isLoopback(listen->host);
  // The page's TLS server is the library's own: its limits are the library's time-outs, not the
  // bounded server's per-connection threads.
  std::unique_ptr<httplib::Server> served;
  // Does not own the server: it points at the object held by served, and stays null for TLS. Later
  // tests of it choose the time-out hook and the listen call.
  BoundedServer* bounded = nullptr;
  if (tls) {
    served = tlsServer(*options, db.parent_path() / "tls", addressesOf(listen->host));
    if (!served) return 1;
    served->set_read_timeout(5, 0);
    served->set_write_timeout(5, 0);
    served->set_keep_alive_timeout(5);
  } else {
    // A request may carry a whole research log; the head's share stays as small as before.
    auto plain =
        std::make_unique<BoundedServer>(ServerLimits{.requestBytes = kMaxLogBytes + 256 * 1024});
    bounded = plain.get();
    served = std::move(plain);
  }
  httplib::Server& server = *served;
  // A moved-from optional still counts as engaged, so the later test of web still tells whether a
  // page is served; its contents must not be used any more.
  Collector collector(*store, formId, std::move(web));
  collector.install(server);
  if (bounded)
    bounded->onTimedOut = [&](const std::string& reason) { collector.logTimedOut(reason); };
  int port = listen->port;
  // Binding comes before the printing below so that the real port is known when 0 was asked for.
  // Both kinds of failure end up as port 0, tested once.
  if (port == 0) {
    port = server.bind_to_any_port(listen->host);
    if (port < 0) port = 0;
  } else if (!server.bind_to_port(listen->host, port)) {
    port = 0;
  }
  if (port == 0) {
    std::cerr << "evacvr-collect serve: cannot listen on " << listen->host << ":" << listen->port
              << std::endl;
    return 1;
  }
  const std::string host = hostInUrl(listen->host);
  const std::string scheme = tls ? "https" : "http";
  std::cout << "evacvr-collect: database " << db.string() << "\n"
            << "evacvr-collect: listening on " << host << ":" << port << "\n";
  // A generated id is shown because the operator has no other way to learn it; a given one is
  // replaced by a placeholder so that it stays out of the output.
  if (generated) {
    std::cout << "evacvr-collect: form id " << formId << " (generated)\n"
              << "evacvr-collect: form URL " << scheme << "://" << host << ":" << port
              << "/forms/d/e/" << formId << "/formResponse\n"
              << "evacvr-collect: research-log URL " << scheme << "://" << host << ":" << port
              << "/forms/d/e/" << formId << "/researchLog\n";
  } else {
    std::cout << "evacvr-collect: form URL " << scheme << "://" << host << ":" << port
              << "/forms/d/e/<form id>/formResponse\n";
  }
  if (!forwardTo.empty()) {
    // The address may hold the online form's id: it is not printed.
    std::cout << "evacvr-collect: forwarding each stored response to the online form\n";
    // Has to happen before listening starts, because acceptForm reads forwarder_ without a lock.
    collector.forwardTo(forwardTo);
  }
  if (web) printPageAddresses(scheme, listen->host, port);
  std::cout << std::flush;
  if (!isLoopback(listen->host) && !tls)
    std::cerr << "evacvr-collect serve: warning: listening beyond this machine over plain HTTP; "
                 "responses cross the network unencrypted"
              << std::endl;

  std::atomic<bool> stopping{false}, listenEnded{false};
  // Uses this function's locals by reference, so it must be joined before they go out of scope.
  std::thread waiter([&] {
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    stopping = true;
    // stop() does nothing before the server runs; a signal that early waits for it.
    while (!server.is_running() && !listenEnded)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.stop();
  });
  const bool ran = bounded ? bounded->listenAfterBind() : server.listen_after_bind();
  // Lets the waiter leave its loop if listening failed before the server ever ran.
  listenEnded = true;
  // If listening ended without a signal, the waiter is still in sigwait and join would hang. The
  // signal is blocked, so it wakes sigwait instead of killing the process.
  if (!stopping) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  // The forwarder refers to the store, so it has to be gone before the store is closed on the next
  // line.
  collector.stopForwarding();
  store.reset();
  std::cout << "evacvr-collect: stopped; " << collector.stored() << " responses stored this run"
            << std::endl;
  return ran || stopping ? 0 : 1;
}

}  // namespace collect
