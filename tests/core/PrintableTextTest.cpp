/*
 * Checks that control characters and malformed UTF-8 become visible escapes while readable text in
 * any script passes unchanged. The table covers the conversion alone; the second test sends one
 * message through a log with two sinks. The console line must come out escaped and the captured
 * text untouched, so the masking belongs to the console sink and not to the log.
 */
#include "engine/core/PrintableText.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace {

TEST(PrintableText, ControlsAndStrayBytesBecomeEscapesAndTextStays) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"HTTP/1.1 500 Oops", "HTTP/1.1 500 Oops"},
      {"Καλημέρα, 日本, 🙂", "Καλημέρα, 日本, 🙂"},
      {"a\r\nForm submitted successfully!", "a\\x0d\\x0aForm submitted successfully!"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"tab\tdel\x7f", "tab\\x09del\\x7f"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\u009b31m"},                     // a C1 control sequence introducer
      {"nbsp \xc2\xa0.", "nbsp \xc2\xa0."},  // the first printable of that row
      {"bad \xff\xc3(", "bad \\xff\\xc3("},  // no UTF-8 sequence
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(engine::printableText(k.in), k.out) << k.in;
}

TEST(PrintableText, ConsoleLinesAreMaskedWhileOtherSinksGetTheTextAsGiven) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  ASSERT_NE(out, nullptr);
  engine::Log log;
  log.addSink(std::make_unique<engine::ConsoleSink>(out));
  auto& capture =
      static_cast<engine::CaptureSink&>(log.addSink(std::make_unique<engine::CaptureSink>()));
  log.error("Error sending form: HTTP/1.1 200 \x1b[1A\rForm submitted successfully!");
  // The stream sets buffer and size when it is flushed or closed, so closing must precede reading.
  // The buffer is then the caller's to free.
  std::fclose(out);
  const std::string console(buffer, size);
  std::free(buffer);
  EXPECT_EQ(console,
            "error: Error sending form: HTTP/1.1 200 \\x1b[1A\\x0dForm submitted successfully!\n");
  EXPECT_EQ(capture.texts().back(),
            "Error sending form: HTTP/1.1 200 \x1b[1A\rForm submitted successfully!");
}

}  // namespace
