// Hosts and helpers the benchmarks share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/AnsiEncoder.h"
#include "host/Host.h"
#include "link/Connection.h"

namespace gyr::bench {

// The services a benchmark never needs: no caller types, nothing waits,
// nothing is logged or read.
class BenchHost : public Host {
 public:
  int PollKey() override { return 0; }
  int WaitKey() override { return '\r'; }
  std::string InputLine(int, LetterCase) override { return {}; }
  bool AskYesNo(bool) override { return true; }
  void Pause(std::uint32_t) override {}
  void WriteLog(std::string_view) override {}
  bool ShowDisplayFile(std::string_view, std::string_view) override { return false; }
  void WaitForEnter(std::string_view) override {}
  void AfterTitle() override {}
  void SetLocalKeyHandler(LocalKeyHandler) override {}
  void SetHangUpHandler(HangUpHandler) override {}
  std::optional<std::string> ReadIniKey(const std::string&, std::string_view) override {
    return std::nullopt;
  }
  std::uint32_t Time() override { return 0; }
};

// A host that drops everything: what is left to measure is the door's own
// work (colour codes, formatting), not a terminal's.
class NullHost final : public BenchHost {
 public:
  void PutChar(std::uint8_t) override { ++bytes_; }
  void PutString(std::string_view text) override { bytes_ += text.size(); }
  void SetColour(std::uint8_t) override { ++colours_; }
  void MoveCursor(int, int) override {}
  void ClearToEol() override {}
  int Random() override { return random_; }
  void SeedRandom(std::uint32_t seed) override { random_ = static_cast<int>(seed & 0x7FFFu); }

  void SetRandom(int value) { random_ = value; }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Colours() const { return colours_; }

 protected:
  void PrintFormattedText(std::string_view text) override { bytes_ += text.size(); }

 private:
  std::size_t bytes_ = 0;
  std::size_t colours_ = 0;
  int random_ = 0;
};

// One screen operation as the door asked it of its host.
struct ScreenOp {
  enum class Kind : std::uint8_t { Put, Colour, Move, ClearToEol };
  Kind kind;
  std::uint8_t value;  // the byte or the attribute
  std::uint8_t column;
  std::uint8_t row;
};

// A host that writes down the screen operations, so that they can be played
// into the encoder again and again without the door's own work in between.
class RecordingHost final : public BenchHost {
 public:
  void PutChar(std::uint8_t character) override { Add(ScreenOp::Kind::Put, character); }
  void PutString(std::string_view text) override;
  void SetColour(std::uint8_t attribute) override { Add(ScreenOp::Kind::Colour, attribute); }
  void MoveCursor(int column, int row) override;
  void ClearToEol() override { Add(ScreenOp::Kind::ClearToEol, 0); }
  int Random() override { return 0; }
  void SeedRandom(std::uint32_t) override {}

  const std::vector<ScreenOp>& Ops() const { return ops_; }

 protected:
  // The control colours become colour changes here, as the real host does it.
  void PrintFormattedText(std::string_view text) override;

 private:
  void Add(ScreenOp::Kind kind, std::uint8_t value) { ops_.push_back({kind, value, 0, 0}); }
  std::vector<ScreenOp> ops_;
};

// Plays recorded operations into an encoder.
void Replay(const std::vector<ScreenOp>& ops, AnsiEncoder& encoder);

// A caller who never types and whose line swallows everything.
class DiscardConnection final : public Connection {
 public:
  int Read(std::uint8_t*, int, int) override { return 0; }
  bool Write(const std::uint8_t*, std::size_t size) override {
    bytes_ += size;
    ++writes_;
    return true;
  }
  void SetWriteLimits(int, int) override {}  // never full
  bool WriteStalled() const override { return false; }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Writes() const { return writes_; }

 private:
  std::size_t bytes_ = 0;
  std::size_t writes_ = 0;
};

// A GYR.WRD of the given number of lines (CR LF ends), categories and puzzles
// taking turns, puzzle lengths spread from 12 to 68 characters.
std::string MakePuzzleFile(int lines);

}  // namespace gyr::bench
