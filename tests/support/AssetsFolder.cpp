/*
 * Picks the folder the tests read content from, letting the environment override the compiled-in
 * source path.
 */
#include "support/AssetsFolder.h"

#include <cstdlib>

namespace TestSupport {

std::filesystem::path AssetsFolder() {
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) return assets;
    return std::filesystem::path(VELOMIRE_SOURCE_DIR) / "assets";
}

}  // namespace TestSupport
