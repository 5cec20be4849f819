// Pictures: the full decode and the size-only read of the texture loader.
#include "engine/render/Texture.h"
#include "fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static evacvr::fuzz::InputFile input;
  const std::string& path = input.write(data, size);
  engine::Texture picture, size_only;
  std::string error;
  picture.loadFile(path, error);
  size_only.loadSize(path, error);
  return 0;
}
