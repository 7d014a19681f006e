// A connection that first hands over bytes the caller sent before it was
// made (while the charset probe waited for its answer), then reads on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "host/Connection.h"

namespace gyr {

class HeldInputConnection final : public Connection {
 public:
  HeldInputConnection(std::unique_ptr<Connection> inner, std::string held)
      : inner_(std::move(inner)), held_(std::move(held)) {}

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override;
  bool Write(const std::uint8_t* data, std::size_t size) override {
    return inner_->Write(data, size);
  }

 private:
  std::unique_ptr<Connection> inner_;
  std::string held_;
};

}  // namespace gyr
