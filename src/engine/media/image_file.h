#pragma once
// Decoding picture files (PNG) into pixels; the decoder lives with the platform backend.
#include <optional>
#include <string>

#include "engine/media/image.h"

namespace engine {

// Nothing when the file is missing or not a picture.
std::optional<Image> loadImageFile(const std::string& path);

}  // namespace engine
