/*
 * Finds a language text's position in kLanguages, the index other tables share.
 */
#include "Scripts/Record.h"

namespace evacvr {

int languageIndex(const Text& language) {
  if (!language) return -1;
  for (int i = 0; i < 5; ++i)
    if (*language == kLanguages[i]) return i;
  return -1;
}

}  // namespace evacvr
