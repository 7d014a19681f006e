#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "support/TempDir.h"

namespace gyr::testing {

// Windows has no mkdtemp: a random name, created only when it is free.
TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gyrandor-test-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) {
      path_ = folder.generic_string() + "/";
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be created");
}

}  // namespace gyr::testing
