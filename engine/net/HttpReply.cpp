/*
 * Header lines reset or close the header state, body bytes pile up to the cap, and problem() turns
 * the state left at the end into a message.
 */
#include "engine/net/HttpReply.h"

namespace engine {

namespace {

std::string_view trimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
    line.remove_suffix(1);
  return line;
}

}  // namespace

void HttpReply::headerLine(std::string_view line) {
  if (line.rfind("HTTP/", 0) == 0) {
    statusLine_ = trimLineEnd(line);
    // Body bytes of an earlier response, such as a redirect page, are dropped; tooLarge_ stays set
    // across responses.
    body_.clear();
    headersEnded_ = false;
  } else if (trimLineEnd(line).empty()) {
    headersEnded_ = true;
  }
}

bool HttpReply::body(std::string_view data) {
  // A chunk that would pass the cap is dropped whole.
  if (tooLarge_ || body_.size() + data.size() > kMaxBodyBytes) {
    tooLarge_ = true;
    return false;
  }
  body_.append(data);
  return true;
}

std::string HttpReply::problem() const {
  if (tooLarge_)
    return "reply larger than " + std::to_string(kMaxBodyBytes >> 20) + " MiB; reading stopped";
  if (statusLine_.empty() || !headersEnded_) return "reply ended inside its headers";
  return {};
}

}  // namespace engine
