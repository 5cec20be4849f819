// Form bodies as the collector receives them. An accepted body's values, posted again by the
// app's own encoder, must come back the same: no value is changed on its way into the database.
#include <cstdlib>
#include <variant>

#include "collector/FormCheck.h"
#include "engine/net/FormBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto checked =
      collect::checkFormBody(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto* values = std::get_if<collect::ResponseValues>(&checked);
  if (!values) return 0;
  engine::FormBody again;
  for (std::size_t i = 0; i < values->size(); ++i)
    again.add(std::string(collect::kFormFields[i].key), (*values)[i]);
  const std::string encoded = again.encode();
  if (encoded.size() > collect::kMaxBodyBytes) return 0;  // escaping may grow it past the limit
  const auto reread = collect::checkFormBody(encoded);
  const auto* same = std::get_if<collect::ResponseValues>(&reread);
  if (!same || *same != *values) std::abort();
  return 0;
}
