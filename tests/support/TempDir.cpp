/*
 * Reads, writes and looks up files by name inside one test's directory, and deletes the whole tree
 * when the object goes.
 */
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace gyr::testing {

TempDir::~TempDir() {
  // A test may have taken its own rights to the directory away, so they are restored before the
  // removal. The error_code overloads report failures without throwing from a destructor.
  std::error_code error;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(std::string_view name) const { return std::filesystem::exists(File(name)); }

}  // namespace gyr::testing
