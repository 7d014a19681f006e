// A drop file as any BBS host might write it, or a short or garbled one: the
// input is the whole file, read under each of the four names the door knows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "bbs/DropFile.h"

namespace {

using gyr::fuzz::Require;

struct Name {
  std::string_view file;
  gyr::DropFileFormat format;
};

constexpr Name kNames[] = {
    {"DOOR32.SYS", gyr::DropFileFormat::Door32Sys},
    {"DOOR.SYS", gyr::DropFileFormat::DoorSys},
    {"DORINFO1.DEF", gyr::DropFileFormat::DorInfo},
    {"CHAIN.TXT", gyr::DropFileFormat::ChainTxt},
};

bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const Name& name : kNames) {
    const std::string path = gyr::fuzz::WriteScratchFile(name.file, data, size);
    const gyr::Result<gyr::DropFileInfo> info = gyr::ReadDropFile(path);
    if (!info) {
      const std::string& error = info.Error();
      Require(!error.empty(), "a drop file was refused without a reason");
      Require(OneLine(error), "the reason for refusing a drop file is not one line");
      continue;
    }
    Require(info->format == name.format, "the format does not match the file name");
    Require(OneLine(info->alias) && OneLine(info->realName), "a name holds a line end");
    Require(info->node >= 0, "negative node number");
    Require(info->secondsLeft >= -1, "negative time left");
    Require(info->commType >= 0 && info->commType <= 2, "unknown connection type");
    Require(info->handle >= -1, "negative handle other than none");
  }
  return 0;
}
