/*
 * Answers page requests from one folder on disk. serve deals with the settings path first, which
 * needs no file, then has fileFor turn the request path into a file, picks the plain or packed
 * copy and compares validators before reading any content. No content is kept between requests, so
 * a changed file is seen on the next one.
 */
#include "collector/WebBundle.h"

#include <httplib.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace collect {

namespace {

constexpr std::string_view kSiteSettings = "/evacvr-site.json";

// Refusing a leading dot rules out "." and ".." along with hidden names, and the character check
// turns down backslashes, colons and percent signs.
bool plainName(std::string_view part) {
  if (part.empty() || part.front() == '.') return false;
  for (char c : part)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
      return false;
  return true;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

bool acceptsGzip(const httplib::Request& req) {
  return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

}  // namespace

std::string contentTypeOf(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".data", "application/octet-stream"},
      {".png", "image/png"},
      {".css", "text/css; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"}};
  auto it = kTypes.find(file.extension().string());
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::optional<std::filesystem::path> WebBundle::fileFor(std::string_view path) const {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::filesystem::path file = root_;
  std::string_view rest = path.substr(1);
  if (rest.empty()) rest = "index.html";
  // Each name is checked before it is joined: "/a/b.js" gives a/b.js under the root, "/a//b" fails
  // on its empty name.
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!plainName(part)) return std::nullopt;
    file /= std::string(part);
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
    if (rest.empty()) return std::nullopt;  // a folder
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // A link inside the folder must not lead out of it.
  const auto real = std::filesystem::canonical(file, ec);
  const auto top = std::filesystem::canonical(root_, ec);
  if (ec) return std::nullopt;
  // The file is inside when its real path begins with all components of the real root. Comparing
  // components instead of characters keeps /srv/web2 from passing as part of /srv/web.
  const auto [end, unused] = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
  if (end != top.end()) return std::nullopt;
  return file;
}

bool WebBundle::serve(const httplib::Request& req, httplib::Response& res) const {
  if (req.method != "GET" && req.method != "HEAD") return false;
  if (req.path == kSiteSettings) {
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(nlohmann::json{{"formPath", formPath_}}.dump(), "application/json");
    return true;
  }
  const auto file = fileFor(req.path);
  if (!file) {
    res.status = 404;
    res.set_content("not found\n", "text/plain; charset=utf-8");
    return true;
  }
  std::filesystem::path send = *file;
  const std::filesystem::path packed = file->string() + ".gz";
  std::error_code ec;
  // A packed copy older than the plain file is left over from an earlier state and is not sent.
  const bool usePacked =
      acceptsGzip(req) && std::filesystem::is_regular_file(packed, ec) &&
      std::filesystem::last_write_time(packed, ec) >= std::filesystem::last_write_time(*file, ec);
  if (usePacked) send = packed;
  // A validator lets the browser (and the page's service worker) keep what it has unchanged.
  const auto size = std::filesystem::file_size(send, ec);
  const auto stamp = std::filesystem::last_write_time(send, ec).time_since_epoch().count();
  // The suffix keeps the tags of the two encodings apart even if size and time should agree.
  const std::string tag =
      "\"" + std::to_string(size) + "-" + std::to_string(stamp) + (usePacked ? "-gz" : "") + "\"";
  // no-cache lets the browser keep its copy but makes it ask again before using it.
  res.set_header("Cache-Control", "no-cache");
  res.set_header("Vary", "Accept-Encoding");
  res.set_header("ETag", tag);
  if (req.get_header_value("If-None-Match") == tag) {
    res.status = 304;
    return true;
  }
  auto body = readFile(send);
  if (!body) {
    res.status = 500;
    res.set_content("cannot read the file\n", "text/plain; charset=utf-8");
    return true;
  }
  res.status = 200;
  if (usePacked) res.set_header("Content-Encoding", "gzip");
  // The type comes from the plain file's name, since ".gz" would give the generic binary type.
  res.set_content(std::move(*body), contentTypeOf(*file));
  return true;
}

}  // namespace collect
