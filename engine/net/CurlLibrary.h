#pragma once
// libcurl, loaded at run time on a thread of its own. Mapping it with the thirty-odd libraries it
// needs costs a process as long as loading a scene, and a run needs HTTP late or never, so the
// load overlaps with the run's own start instead of delaying it; the first use waits for what is
// left of it.
//
// shared() is the process's one instance (libcurl's global set-up is once per process); other
// instances serve tests that name a library file that is not there.

#include <curl/curl.h>

#include <future>
#include <string>

namespace engine {

// The libcurl functions the HTTP client calls.
struct CurlApi {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_strerror) multi_strerror = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

class CurlLibrary {
 public:
  static constexpr const char* kDefaultFile = "libcurl.so.4";

  // Starts loading `file` (a library name the dynamic loader resolves) at once.
  explicit CurlLibrary(std::string file = kDefaultFile);
  // Waits for a load still running; the library itself stays mapped until the process ends.
  // The process must not begin to exit while a load runs (its libraries register exit handlers
  // as they start): whoever uses the library waits for the load before main returns.
  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  static CurlLibrary& shared();

  // Whether the load has ended, well or not.
  bool finished() const;
  // Both wait for the load to end: the functions, or nullptr with error() saying why the load
  // failed.
  const CurlApi* api() const;
  const std::string& error() const;

 private:
  struct Loaded {
    CurlApi api;
    bool ok = false;
    std::string error;
  };
  static Loaded load(const std::string& file);

  std::shared_future<Loaded> loading_;
};

}  // namespace engine
