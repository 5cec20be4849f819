#pragma once
// What a transport keeps of one reply while it arrives, so that every backend of the HTTP client
// judges replies alike: the final response's status line, whether its header block ended, and the
// body up to a cap (the probe page and the form answers are small; a reply that grows past the
// cap, as an endless or decompression-bomb reply would, is cut off and counts as a failure).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class HttpReply {
 public:
  static constexpr std::size_t kMaxBodyBytes = std::size_t{2} << 20;

  // One header line as received, line end included; status lines start a new response (a
  // 100 Continue, a redirect hop), whose header block ends with an empty line.
  void headerLine(std::string_view line);
  // Decoded body bytes; false once the cap is passed, and nothing more should be read.
  bool body(std::string_view data);

  // Empty when the reply arrived whole within the cap; otherwise why it cannot be trusted.
  std::string problem() const;
  bool tooLarge() const { return tooLarge_; }
  const std::string& statusLine() const { return statusLine_; }
  std::string takeBody() { return std::move(body_); }

 private:
  std::string statusLine_;
  std::string body_;
  bool headersEnded_ = false;
  bool tooLarge_ = false;
};

}  // namespace engine
