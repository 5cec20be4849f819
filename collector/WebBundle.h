#pragma once
// The page for participants' phones, served from its folder (tools/web-build.sh makes it) on the
// collector's own port, so the page's form post goes back to where it came from. GET and HEAD
// only; "/" is index.html; names outside the folder, hidden names and anything but plain file
// names are not found. A file's ".gz" sibling is sent to browsers that accept gzip. The site
// settings (/evacvr-site.json) tell the page its form path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace collect {

class WebBundle {
 public:
  WebBundle(std::filesystem::path root, std::string formPath)
      : root_(std::move(root)), formPath_(std::move(formPath)) {}

  // True when the request was for the page (answered, found or not).
  bool serve(const httplib::Request& req, httplib::Response& res) const;

  // The file a request path names inside the folder, or none for a path that may not be served.
  std::optional<std::filesystem::path> fileFor(std::string_view path) const;

 private:
  std::filesystem::path root_;
  std::string formPath_;
};

// The content type of a served file, by its extension.
std::string contentTypeOf(const std::filesystem::path& file);

}  // namespace collect
