// The page served by the collector: which paths name a file, how files are sent, and the
// certificate and QR code it shows phones on the local network.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "collector/SelfSignedCertificate.h"
#include "collector/TerminalQr.h"
#include "collector/WebBundle.h"
#include "tests/collect/CollectorProcess.h"
#include "tests/support/Process.h"

namespace collect::test {
namespace {

namespace fs = std::filesystem;

// A page folder: the start page, a program and its gzip sibling, a hidden file, a subfolder and
// a link leading out of the folder.
struct PageFolder {
  evacvr::test::TempDir outside, dir;
  PageFolder() {
    dir.write("index.html", "<html>start</html>");
    dir.write("evacvr.wasm", std::string("\0asm plain", 10));
    dir.write("evacvr.wasm.gz", "packed bytes");
    dir.write(".secret", "hidden");
    fs::create_directory(dir.file("sub"));
    dir.write("sub/a.js", "a");
    outside.write("passwd", "not the page's");
    fs::create_symlink(outside.file("passwd"), dir.file("link"));
  }
};

TEST(WebBundle, OnlyPlainNamesInsideTheFolderAreFiles) {
  PageFolder page;
  const WebBundle bundle(page.dir.path(), "/forms/d/e/x/formResponse");
  struct Case {
    const char* path;
    const char* file;  // nullptr: not served
  };
  const Case cases[] = {{"/", "index.html"},
                        {"/evacvr.wasm", "evacvr.wasm"},
                        {"/sub/a.js", "sub/a.js"},
                        {"/../passwd", nullptr},
                        {"/sub/../index.html", nullptr},
                        {"/.secret", nullptr},
                        {"/sub/", nullptr},
                        {"/sub", nullptr},
                        {"//index.html", nullptr},
                        {"/link", nullptr},
                        {"/missing.js", nullptr},
                        {"index.html", nullptr},
                        {"/a b.js", nullptr}};
  for (const Case& c : cases) {
    const auto file = bundle.fileFor(c.path);
    if (c.file) {
      ASSERT_TRUE(file) << c.path;
      EXPECT_EQ(*file, fs::path(page.dir.file(c.file))) << c.path;
    } else {
      EXPECT_FALSE(file) << c.path << " gave " << file->string();
    }
  }
  EXPECT_EQ(contentTypeOf("x/evacvr.wasm"), "application/wasm");
  EXPECT_EQ(contentTypeOf("evacvr.data"), "application/octet-stream");
}

TEST(WebServe, ThePageAndTheFormShareThePort) {
  PageFolder page;
  CollectorProcess c({"--web", page.dir.path()});
  ASSERT_TRUE(c.started()) << c.log();
  EXPECT_NE(c.printed().find("page http://127.0.0.1:" + std::to_string(c.port()) + "/"),
            std::string::npos)
      << c.printed();
  httplib::Client client("127.0.0.1", c.port());

  auto plain = client.Get("/evacvr.wasm");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->get_header_value("Content-Type"), "application/wasm");
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->body, page.dir.read("evacvr.wasm"));

  // The gzip sibling goes as it is to a browser that accepts it (the client is left to not
  // decompress, so the bytes on the wire are seen).
  client.set_decompress(false);
  auto packed = client.Get("/evacvr.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(packed->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(packed->body, "packed bytes");
  // Unchanged since: nothing sent again.
  const std::string tag = packed->get_header_value("ETag");
  ASSERT_FALSE(tag.empty());
  EXPECT_NE(tag, plain->get_header_value("ETag"));
  auto kept = client.Get("/evacvr.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->status, 304);
  EXPECT_TRUE(kept->body.empty());

  for (const char* refused : {"/.secret", "/link", "/../passwd"}) {
    auto res = client.Get(refused);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << refused;
  }

  auto site = client.Get("/evacvr-site.json");
  ASSERT_TRUE(site);
  EXPECT_EQ(nlohmann::json::parse(site->body).at("formPath"), c.formPath());

  auto posted = client.Post(c.formPath().c_str(), encodeForm(sampleValues("phone 1")),
                            "application/x-www-form-urlencoded");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 200);
  EXPECT_EQ(storedRows(c.dbPath()).size(), 1u);
}

TEST(WebServe, AFolderWithoutAStartPageIsRefused) {
  evacvr::test::TempDir empty;
  CollectorProcess c({"--web", empty.path()});
  EXPECT_FALSE(c.started());
}

TEST(SelfSignedCertificate, MadeOnceWithAPrivateKeyAndUsableByTheServer) {
  evacvr::test::TempDir dir;
  const CertificateFiles files = certificateFilesIn(fs::path(dir.path()) / "tls");
  bool made = false;
  std::string error;
  ASSERT_TRUE(ensureCertificate(files, {"192.0.2.7", "2001:db8::1"}, made, error)) << error;
  EXPECT_TRUE(made);
  struct stat st {};
  ASSERT_EQ(::stat(files.key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  httplib::SSLServer server(files.certificate.c_str(), files.key.c_str());
  EXPECT_TRUE(server.is_valid());

  const std::string first = dir.read("tls/cert.pem");
  ASSERT_TRUE(ensureCertificate(files, {"192.0.2.8"}, made, error)) << error;
  EXPECT_FALSE(made);
  EXPECT_EQ(dir.read("tls/cert.pem"), first);

  // A certificate put in place without its key is not overwritten.
  fs::remove(files.key);
  EXPECT_FALSE(ensureCertificate(files, {}, made, error));
  EXPECT_NE(error.find("only one of"), std::string::npos) << error;
  EXPECT_EQ(dir.read("tls/cert.pem"), first);
}

TEST(TerminalQr, ASquareWithItsQuietZone) {
  const auto qr = terminalQr("https://192.0.2.7:8765/");
  ASSERT_TRUE(qr);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < qr->size();) {
    const auto end = qr->find('\n', at);
    lines.push_back(qr->substr(at, end - at));
    at = end + 1;
  }
  // Each cell is one three-byte block character or a space; two modules a line.
  auto cells = [](const std::string& line) {
    std::size_t n = 0;
    for (unsigned char ch : line)
      n += (ch & 0xC0) != 0x80;
    return n;
  };
  const std::size_t width = cells(lines.front());
  EXPECT_GE(width, 21u + 4);  // the smallest code and its border
  for (const auto& line : lines)
    EXPECT_EQ(cells(line), width);
  EXPECT_EQ(lines.size(), (width + 1) / 2);
  std::string light;
  for (std::size_t i = 0; i < width; ++i)
    light += "\u2588";
  EXPECT_EQ(lines.front(), light);
  EXPECT_NE(*terminalQr("https://192.0.2.8:8765/"), *qr);
  EXPECT_FALSE(terminalQr(std::string(8000, 'x')));
}

}  // namespace
}  // namespace collect::test
