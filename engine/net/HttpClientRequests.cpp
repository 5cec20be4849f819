// The ways of making a request, shared by the libcurl client and the browser's.
#include "engine/net/HttpClient.h"

namespace engine {

// The form is encoded now, so later changes to it do not affect the request.
std::shared_ptr<HttpRequest> HttpClient::post(std::string url, const FormBody& form) {
  return postForm(std::move(url), form.encode());
}

// kFormContentType is a string_view, hence the explicit string for the request to own.
std::shared_ptr<HttpRequest> HttpClient::postForm(std::string url, std::string encodedBody) {
  return enqueue(std::make_shared<HttpRequest>(
      HttpMethod::Post, std::move(url), std::move(encodedBody), std::string(kFormContentType)));
}

// Like the other makers it only queues; the request goes out at a later poll() or waitAll().
std::shared_ptr<HttpRequest> HttpClient::postText(std::string url, std::string body,
                                                  std::string contentType) {
  return enqueue(std::make_shared<HttpRequest>(HttpMethod::Post, std::move(url), std::move(body),
                                               std::move(contentType)));
}

// Body and content type stay empty, since both clients use them only for a POST.
std::shared_ptr<HttpRequest> HttpClient::get(std::string url) {
  return enqueue(
      std::make_shared<HttpRequest>(HttpMethod::Get, std::move(url), std::string(), std::string()));
}

}  // namespace engine
