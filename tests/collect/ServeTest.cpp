/*
 * Runs the collector as a separate process and checks what it accepts, refuses, stores and logs.
 * Well-formed requests go through an HTTP client; broken, endless or back-to-back ones are written
 * byte by byte to a raw socket. Each answer is checked first, then the rows read back from the
 * database, so a refusal must also leave nothing behind. Checks on request log lines come after
 * the collector is stopped, because a line may be written later than its answer. The last tests
 * cover start-up: arguments, restarts and an unsuitable database.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include "tests/collect/CollectorProcess.h"
#include "tests/collect/RawConnection.h"

namespace collect::test {
namespace {

// Each call builds its own client and so its own connection, which keeps a refusal that closes the
// connection from touching the next post. The result is empty when no answer came at all, so
// callers assert it before reading the status.
httplib::Result post(const CollectorProcess& c, const std::string& path, const std::string& body,
                     const std::string& type = "application/x-www-form-urlencoded") {
  httplib::Client client("127.0.0.1", c.port());
  return client.Post(path.c_str(), body, type.c_str());
}

TEST(CollectServe, AcceptedPostIsStoredExactlyAndAnsweredWithAPage) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  ResponseValues values = sampleValues("Γιώργος Παπαδόπουλος");
  values[1] = "Other EU";          // space
  values[8] = "1-2-3-135-999";     // the path text as recorded
  values[9] = "a&b=c+d %25 100%";  // every character the encoding treats specially
  values[15] = "";                 // an empty value is a value
  values[17] = "line one\nline two";
  const auto res = post(c, c.formPath(), encodeForm(values));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(res->body.find("<html"), std::string::npos);

  const auto rows = storedRows(c.dbPath());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].response, 1);
  // Compares the whole set after decoding, so a plus sign, an escape or a line break changed on
  // the way shows up here.
  EXPECT_EQ(rows[0].values, values);
  // UTC with milliseconds: 2024-05-01T10:20:30.123Z
  const std::string& t = rows[0].receivedAt;
  // Only the shape is checked: ten characters of date put the T at index 10, eight of time put the
  // dot at 19, and three digits put the Z at 23, 24 characters in all.
  EXPECT_TRUE(t.size() == 24 && t[4] == '-' && t[10] == 'T' && t[19] == '.' && t[23] == 'Z') << t;

  // The request log tells status and size, never a value and never the secret path. The server
  // writes the line after answering, so it is read once the collector has stopped.
  EXPECT_EQ(c.stop(), 0);
  EXPECT_NE(c.printed().find("stopped; 1 responses stored"), std::string::npos) << c.printed();
  const std::string log = c.log();
  EXPECT_NE(log.find(" POST 200 in="), std::string::npos) << log;
  // %CE%93 is the percent-encoded UTF-8 of Γ, the first letter of the identifier posted above, so
  // a logged raw body would be caught as well.
  EXPECT_EQ(log.find("%CE%93"), std::string::npos);
  EXPECT_EQ(log.find("Cyprus"), std::string::npos);
  EXPECT_EQ(log.find(c.formPath()), std::string::npos);
}

// The cases below fill this by position, so a new field or another order has to be matched in
// every row.
struct RefusedCase {
  const char* what;
  std::string path;  // empty: the form path
  std::string type;
  std::string body;
  int status;
  std::string reason;  // part of the answer's one-line reason
};

TEST(CollectServe, RefusedPostsStoreNothing) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  const std::string good = encodeForm(sampleValues("P1"));
  const std::string form = "application/x-www-form-urlencoded";
  std::string wrongId = c.formPath();
  // The id starts at index 11, after "/forms/d/e/", so this changes its second character. The
  // choice between A and B makes sure the character really differs, whatever id the collector
  // uses.
  wrongId[12] = wrongId[12] == 'A' ? 'B' : 'A';
  // Each row departs from a good post in one respect, so the reason can be pinned to it. Text
  // appended without an ampersand lands in the last field's value: C3 28 lacks a continuation
  // byte, C0 AF is a two-byte form of a slash, ED A0 80 encodes U+D800, and G is no hex digit.
  // Cutting at the last ampersand drops exactly the final pair.
  const std::vector<RefusedCase> cases = {
      {"wrong path", "/forms/d/e/evacvr/formResponse", form, good, 404, "not found"},
      {"form id off by one letter", wrongId, form, good, 404, "not found"},
      {"path with something after it", c.formPath() + "/x", form, good, 404, "not found"},
      {"plain text", "", "text/plain", good, 400, "content type"},
      {"multipart", "", "multipart/form-data; boundary=x", good, 400, "content type"},
      {"another charset", "", form + "; charset=ISO-8859-1", good, 400, "content type"},
      {"oversize body", "", form, good + "&" + std::string(kMaxBodyBytes, 'a'), 400,
       "larger than 65536"},
      {"unknown key", "", form, good + "&entry.1=x", 400, "unknown key \"entry.1\""},
      {"repeated key", "", form, good + "&entry.598977343=P2", 400,
       "repeated key \"entry.598977343\""},
      {"missing key", "", form, good.substr(0, good.rfind('&')), 400,
       "missing key \"entry.1420119669\""},
      {"invalid UTF-8", "", form, good + "x%C3%28", 400, "not valid UTF-8"},
      {"overlong UTF-8", "", form, good + "%C0%AF", 400, "not valid UTF-8"},
      {"UTF-16 surrogate", "", form, good + "%ED%A0%80", 400, "not valid UTF-8"},
      {"broken escape", "", form, good + "%G1", 400, "malformed percent escape"},
  };
  for (const auto& k : cases) {
    const auto res = post(c, k.path.empty() ? c.formPath() : k.path, k.body, k.type);
    ASSERT_TRUE(res) << k.what;
    EXPECT_EQ(res->status, k.status) << k.what;
    EXPECT_NE(res->body.find(k.reason), std::string::npos) << k.what << ": " << res->body;
    // The first line break must be the last character. An empty body would also pass, since both
    // sides wrap to the same value, but the reason check before it rules that out.
    EXPECT_EQ(res->body.find('\n'), res->body.size() - 1) << k.what << ": one line";
  }
  httplib::Client client("127.0.0.1", c.port());
  const auto get = client.Get(c.formPath().c_str());
  ASSERT_TRUE(get);
  // The path is the right one here, so the answer concerns the method: 405 and not 404.
  EXPECT_EQ(get->status, 405);
  EXPECT_TRUE(storedRows(c.dbPath()).empty());

  // Still serving after all that.
  const auto res = post(c, c.formPath(), good);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(storedRows(c.dbPath()).size(), 1u);
}

TEST(CollectServe, BodiesUpToTheLimitAreTakenAndLargerOnesRefusedWithAReason) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  // The size is reached through a long identifier, as a long path over several runs would.
  const auto bodyOf = [](std::size_t size) {
    ResponseValues values = sampleValues("");
    // With an empty identifier this is the length of everything else. Each 'i' is encoded as
    // itself, so adding size - rest of them hits the size exactly. The size must not be below
    // rest, or the unsigned subtraction wraps.
    const std::size_t rest = encodeForm(values).size();
    values[0] = std::string(size - rest, 'i');
    return encodeForm(values);
  };
  const struct {
    std::size_t size;
    // The limit is inclusive: 65536 bytes are stored, 65537 are refused.
    int status;
  } cases[] = {{8192 + 1, 200}, {kMaxBodyBytes, 200}, {kMaxBodyBytes + 1, 400}};
  int stored = 0;
  for (const auto& k : cases) {
    const std::string body = bodyOf(k.size);
    ASSERT_EQ(body.size(), k.size);
    const auto res = post(c, c.formPath(), body);
    ASSERT_TRUE(res) << k.size;
    EXPECT_EQ(res->status, k.status) << k.size << ": " << res->body;
    if (k.status == 200) ++stored;
    if (k.status == 400) {
      EXPECT_EQ(res->body, "body larger than 65536 bytes\n");
    }
  }
  EXPECT_EQ(storedRows(c.dbPath()).size(), static_cast<std::size_t>(stored));
  EXPECT_EQ(c.stop(), 0);
  // The 29 bytes out are the 28 characters of the reason and its line break; in=0 means no body
  // bytes were counted for the refused post.
  EXPECT_NE(c.log().find(" POST 400 in=0 out=29 (body larger than 65536 bytes)"), std::string::npos)
      << c.log();
}

TEST(CollectServe, EndlessChunkedBodyIsRefusedOnceItPassesTheLimit) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  RawConnection raw(c.port());
  ASSERT_TRUE(raw.connected());
  ASSERT_TRUE(raw.send("POST " + c.formPath() +
                       " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded"
                       "\r\nTransfer-Encoding: chunked\r\n\r\n"));
  // The size line is hexadecimal: 0x10000 is 65536, so the first chunk just fills the limit and
  // the second passes it.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
  // A collector that reads the whole body answers only once all of it is sent.
  std::size_t sent = 0;
  // 64 MiB stands for a body without end. An answer has to show within an eighth of that, 8 MiB,
  // which leaves room for bytes that socket buffers take in before the collector reads them.
  const std::size_t everything = std::size_t{64} << 20;
  // Polls with no wait before each chunk, so sending stops as soon as an answer or a close
  // arrives, or when a send fails.
  while (sent < everything && !raw.readable(0) && raw.send(chunk))
    sent += chunk.size();
  EXPECT_LT(sent, everything / 8) << "the answer came only after " << sent << " bytes";
  const std::string answer = raw.readAll(5000);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("body larger than 65536 bytes"), std::string::npos);
  EXPECT_TRUE(storedRows(c.dbPath()).empty());
}

// A post refused before its body is read closes its connection: the unread body must not be
// taken as the next request, or a whole post hidden in it would be stored.
TEST(CollectServe, TheBodyOfAPostRefusedUnreadIsNotTakenAsAnotherRequest) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  const auto postOf = [&](const std::string& headers) {
    const std::string form = encodeForm(sampleValues("hidden"));
    return "POST " + c.formPath() +
           " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers +
           "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
  };
  // A complete, valid post used as the body of a refused one. If the collector parsed it as a
  // request, it would be stored and answered with 200.
  const std::string hidden = postOf("");
  // Announces exactly the hidden post as the body. The first case announces 70000 instead, so it
  // is the stated length alone that passes the limit.
  const std::string length = "Content-Length: " + std::to_string(hidden.size()) + "\r\n";
  const struct {
    const char* what;
    std::string head;  // the refused request's, up to its body
    const char* status;
  } cases[] = {
      {"announced past the limit",
       "POST " + c.formPath() +
           " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: 70000\r\n\r\n",
       "HTTP/1.1 400"},
      {"wrong content type",
       "POST " + c.formPath() + " HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n" + length +
           "\r\n",
       "HTTP/1.1 400"},
      {"another path", "POST /elsewhere HTTP/1.1\r\nHost: x\r\n" + length + "\r\n", "HTTP/1.1 404"},
  };
  for (const auto& k : cases) {
    RawConnection raw(c.port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send(k.head + hidden));
    const std::string answer = raw.readAll(5000);
    EXPECT_EQ(answer.rfind(k.status, 0), 0u) << k.what << ": " << answer.substr(0, 200);
    // The search starts at 1 to skip the answer's own status line; a second one would be the reply
    // to the hidden post.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << k.what << ": " << answer;
  }
  EXPECT_TRUE(storedRows(c.dbPath()).empty());
  // The connection after an ordinary answer still carries the next request.
  RawConnection raw(c.port());
  // Both posts go out in one write. The second asks for a close, so reading ends with its answer
  // and not after the five-second wait.
  ASSERT_TRUE(raw.send(hidden + postOf("Connection: close\r\n")));
  const std::string answer = raw.readAll(5000);
  EXPECT_NE(answer.find("HTTP/1.1 200", 1), std::string::npos) << answer;
  // Both rows come from this last connection, as the table was found empty just before.
  EXPECT_EQ(storedRows(c.dbPath()).size(), 2u);
}

TEST(CollectServe, ControlCharactersOfARequestDoNotReachTheLog) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  {
    RawConnection raw(c.port());
    ASSERT_TRUE(raw.connected());
    // The method holds a carriage return and backspaces followed by a made-up log entry. Printed
    // raw, they could overwrite the start of the line on a terminal and leave the false entry
    // showing.
    ASSERT_TRUE(raw.send("GE\rT\b\b\b2099-01-01T00:00:00.000Z POST 200 " + c.formPath() +
                         " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    // Waits for the answer or the close, so the request has been dealt with before the collector
    // is told to stop.
    raw.readAll(5000);
  }
  EXPECT_EQ(c.stop(), 0);
  const std::string log = c.log();
  EXPECT_EQ(log.find('\r'), std::string::npos) << log;
  EXPECT_EQ(log.find('\b'), std::string::npos) << log;
  // The characters are kept as visible escapes, 0x0d for the carriage return and 0x08 for each
  // backspace, so the odd request can still be recognised in the log.
  EXPECT_NE(log.find("GE\\x0dT\\x08\\x08\\x08"), std::string::npos) << log;
}

TEST(CollectServe, GivenFormIdIsUsedAndNotPrinted) {
  const std::string id = "study-2024_Form-id-for-tests";
  CollectorProcess c({"--form-id", id});
  ASSERT_TRUE(c.started()) << c.printed() << c.log();
  EXPECT_EQ(c.formPath(), "/forms/d/e/" + id + "/formResponse");
  // The start-up lines show the address with a placeholder, not the secret.
  EXPECT_EQ(c.printed().find(id), std::string::npos) << c.printed();
}

TEST(CollectServe, BadArgumentsAreRefusedBeforeListening) {
  evacvr::test::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "127.0.0.1"},
      {"--listen", "127.0.0.1:70000"},
      {"--form-id", "has/slash"},
      {"--form-id", ""},
      {"--port", "1"},
  };
  for (const auto& extra : cases) {
    // The base arguments stay the same and each case adds one bad option. Exit code 2 marks a
    // usage error; an unsuitable database ends with 1 further down.
    std::vector<std::string> args = {EVACVR_COLLECT_BINARY, "serve", "--db", dir.file("r.sqlite")};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = evacvr::test::runProcess(args);
    EXPECT_EQ(r.exitCode, 2) << extra[0] << " " << extra[1] << ": " << r.err;
  }
}

TEST(CollectServe, RestartAppendsToTheSameDatabase) {
  evacvr::test::TempDir dir;
  const std::string db = dir.file("kept.sqlite");
  for (const char* id : {"A", "B"}) {
    // The collector lives for one pass of the loop, so the second one opens a file the first has
    // already finished with.
    CollectorProcess c({}, db);
    ASSERT_TRUE(c.started()) << c.log();
    const auto res = post(c, c.formPath(), encodeForm(sampleValues(id)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(c.stop(), 0);
  }
  const auto rows = storedRows(db);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].values[0], "A");
  EXPECT_EQ(rows[1].values[0], "B");
  // Numbering goes on from the rows already in the file and does not start again at 1.
  EXPECT_EQ(rows[1].response, 2);
}

TEST(CollectServe, DatabaseOfAnotherShapeIsRefused) {
  evacvr::test::TempDir dir;
  const std::string db = dir.file("other.sqlite");
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  // The table has the expected name but not the expected columns, so a check for the name alone
  // would let it through.
  ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE responses (x TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
  const auto r = evacvr::test::runProcess(
      {EVACVR_COLLECT_BINARY, "serve", "--listen", "127.0.0.1:0", "--db", db});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("other columns"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace collect::test
