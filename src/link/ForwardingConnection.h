// A connection in front of another: everything goes to the one beneath. A
// wrapper that changes what is read (keys read ahead, a report to drop)
// overrides Read alone, and the write deadline and its verdict stay those
// of the line beneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "link/Connection.h"

namespace gyr {

class ForwardingConnection : public Connection {
 public:
  explicit ForwardingConnection(std::unique_ptr<Connection> inner) : inner_(std::move(inner)) {}

  int Read(std::uint8_t* buffer, int size, int timeoutMs) override {
    return inner_->Read(buffer, size, timeoutMs);
  }
  bool Write(const std::uint8_t* data, std::size_t size) override {
    return inner_->Write(data, size);
  }
  void SetWriteLimits(int stallMs, int totalMs) final { inner_->SetWriteLimits(stallMs, totalMs); }
  bool WriteStalled() const final { return inner_->WriteStalled(); }

 protected:
  Connection& Inner() { return *inner_; }

 private:
  std::unique_ptr<Connection> inner_;
};

}  // namespace gyr
