// What moves the bytes behind engine/net/http.h. The front end (http.cpp)
// owns requests, callbacks, owners and the download files' final names; a
// back-end only runs transfers and reports what happened. Two back-ends:
// libcurl (curl_backend.cpp) and the scripted fake of fake.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/http.h"

namespace engine::net {

struct Transfer {
  RequestId id = 0;
  Request request{};
  std::string encodedBody{};  // POST: the form encoded, or the raw body
  std::string writePath{};  // downloads: the temporary file to write; else empty
};

struct BackendEvent {
  enum class Kind { began, progress, done };
  RequestId id = 0;
  Kind kind = Kind::done;
  bool transportError = false;
  std::string error{};
  int status = 0;
  std::string body{};  // done, when not writing to a file
  int64_t bytesNow = 0;
  int64_t bytesTotal = -1;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void start(const Transfer& transfer) = 0;
  // Stops a transfer (no event follows) and closes its file, if any.
  virtual void cancel(RequestId id) = 0;
  // Appends what happened since the last poll. A downloaded file is closed
  // (and flushed to disk) before its done event is reported.
  virtual void poll(std::vector<BackendEvent>& out) = 0;
  virtual bool isConnected() = 0;
};

std::shared_ptr<Backend> makeCurlBackend();

}  // namespace engine::net
