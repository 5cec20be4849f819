/*
 * Opens the libcurl shared library on a background thread, looks up the needed functions by name
 * and runs libcurl's global set-up there. The outcome travels through a shared future: finished()
 * only peeks at it, while api() and error() block until it is set, so a caller never sees a
 * half-filled table.
 */
#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <chrono>

namespace engine {

namespace {

// Looks up one symbol and returns whether it was found. A message already in "error" is kept, so
// only the first failed lookup is named.
template <class F>
bool resolve(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(::dlsym(handle, name));
  if (!out && error.empty()) error = std::string("libcurl lacks ") + name;
  return out != nullptr;
}

}  // namespace

CurlLibrary::Loaded CurlLibrary::load(const std::string& file) {
  Loaded l;
  // Kept for the life of the process: handles and callbacks of libcurl may live until exit.
  void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = ::dlerror();
    l.error = "cannot load " + file + ": " + (why ? why : "unknown error");
    return l;
  }
  CurlApi& a = l.api;
  std::string& e = l.error;
  // "&" rather than "&&" runs every lookup even after one has failed. The order is unspecified, so
  // which of several missing symbols gets named is too.
  const bool all = resolve(h, "curl_global_init", a.global_init, e) &
                   resolve(h, "curl_easy_init", a.easy_init, e) &
                   resolve(h, "curl_easy_setopt", a.easy_setopt, e) &
                   resolve(h, "curl_easy_getinfo", a.easy_getinfo, e) &
                   resolve(h, "curl_easy_cleanup", a.easy_cleanup, e) &
                   resolve(h, "curl_easy_strerror", a.easy_strerror, e) &
                   resolve(h, "curl_multi_init", a.multi_init, e) &
                   resolve(h, "curl_multi_add_handle", a.multi_add_handle, e) &
                   resolve(h, "curl_multi_remove_handle", a.multi_remove_handle, e) &
                   resolve(h, "curl_multi_perform", a.multi_perform, e) &
                   resolve(h, "curl_multi_poll", a.multi_poll, e) &
                   resolve(h, "curl_multi_info_read", a.multi_info_read, e) &
                   resolve(h, "curl_multi_strerror", a.multi_strerror, e) &
                   resolve(h, "curl_multi_cleanup", a.multi_cleanup, e) &
                   resolve(h, "curl_slist_append", a.slist_append, e) &
                   resolve(h, "curl_slist_free_all", a.slist_free_all, e);
  if (!all) return l;
  // Not thread-safe against other libcurl calls; none can happen before the load has finished.
  if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = "libcurl could not initialise";
    return l;
  }
  l.ok = true;
  return l;
}

CurlLibrary::CurlLibrary(std::string file)
    : loading_(
          std::async(std::launch::async, [file = std::move(file)] { return load(file); }).share()) {
}

CurlLibrary::~CurlLibrary() {
  loading_.wait();
}

CurlLibrary& CurlLibrary::shared() {
  static CurlLibrary library;
  return library;
}

// A zero timeout tests without blocking; the async launch policy rules out a deferred task, which
// would never report ready here.
bool CurlLibrary::finished() const {
  return loading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The pointer leads into the future's shared state, so it must not be used after this object is
// gone.
const CurlApi* CurlLibrary::api() const {
  const Loaded& l = loading_.get();
  return l.ok ? &l.api : nullptr;
}

const std::string& CurlLibrary::error() const {
  return loading_.get().error;
}

}  // namespace engine
