// Pictures: the full decode and the size-only read of the texture loader; what decodes has the
// size the size-only read reports.
#include <cstdlib>

#include "engine/render/Texture.h"
#include "fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static evacvr::fuzz::InputFile input;
  const std::string& path = input.write(data, size);
  engine::Texture picture, size_only;
  std::string error;
  const bool decoded = picture.loadFile(path, error);
  const bool sized = size_only.loadSize(path, error);
  if (decoded && (!sized || picture.width != size_only.width || picture.height != size_only.height))
    std::abort();
  return 0;
}
