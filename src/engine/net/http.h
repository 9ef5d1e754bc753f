// HTTP for the game: GET with the answer as text, form POST with headers,
// and download to a file with progress; plus the connection status.
//
// Transfers run on libcurl's multi interface with no threads of ours: the
// frame loop polls them at frame::Phase::network (the hook is registered by
// install(), and again by every request, so it survives frame::clearAll()),
// and every callback runs there, on the main thread.
//
//   net::get(url, [](const net::Event& e) {
//     if (e.isError) log::print("Network error!"); else use(e.body);
//   }, {.owner = scene});
//
// Results: isError is a transfer failure (refused, unreachable, timed out,
// cancelled by the server...) with its text in `error`; an answer of any
// status, 404 included, is not an error for GET and POST: `status` carries
// it. A download is different, because a caller would take its file as
// complete: there a status outside 200-299 is an error as well, and the file
// is left untouched. Downloads go to path + ".part" and are renamed over the
// path only when they succeed, so a failed or cancelled download leaves no
// file that looks complete.
//
// Events: every request ends with exactly one `ended` event (unless
// cancelled, or its owner is gone). Downloads, and requests sent with
// `progress`, first get one `began` and then `progress` events as bytes
// arrive.
//
// Ownership: a request may be tied to an owner (any shared_ptr, held weakly);
// once the owner is gone its callbacks are skipped. cancel() ends a request
// with no further callback.
//
// Only http and https are spoken. Loopback addresses never go through a
// proxy. Tests replace the libcurl back-end by FakeBackend (fake.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

using RequestId = long;  // 0 is never a request
using Headers = std::vector<std::pair<std::string, std::string>>;
// Form fields, in order; names and values are url-encoded by libcurl.
using Form = std::vector<std::pair<std::string, std::string>>;

enum class Method { get, post };
enum class Phase { began, progress, ended };

struct Event {
  RequestId id = 0;
  Phase phase = Phase::ended;
  std::string url{};
  bool isError = false;
  int status = 0;          // HTTP status; 0 when no answer arrived
  std::string error{};     // why isError
  std::string body{};      // the answer (ended, GET and POST)
  std::string filePath{};  // the completed file (ended, successful download)
  int64_t bytesTransferred = 0;
  int64_t bytesEstimated = -1;  // -1 while unknown
};
using Callback = std::function<void(const Event&)>;

struct Request {
  Method method = Method::get;
  std::string url{};
  Headers headers{};  // a header with an empty value is sent empty
  Form form{};      // POST: encoded into the body...
  std::string body{}; // ...or this raw body when there is no form
  std::string downloadPath{};  // non-empty: write the answer to this file
  bool progress = false;     // began/progress events (downloads: always)
  // Whole transfer, in real time in every mode (clock::wallNow(), never the
  // virtual clock of a headless run): past it the request ends with an
  // error whatever the back-end does. 0 means none. Downloads default to
  // none and are ended by a stall of 30 s instead.
  double timeoutMs = 30000;
};

struct Options {
  Headers headers{};
  std::optional<std::weak_ptr<void>> owner{};
  bool progress = false;
  std::optional<double> timeoutMs{};
};

RequestId send(Request request, Callback callback, std::optional<std::weak_ptr<void>> owner = std::nullopt);
RequestId get(std::string url, Callback callback, Options options = {});
RequestId postForm(std::string url, Form form, Callback callback, Options options = {});
RequestId download(std::string url, std::string path, Callback callback, Options options = {});

// True if it was pending. No callback of it runs afterwards.
bool cancel(RequestId id);
int cancelAllOf(const std::shared_ptr<void>& owner);
int pendingCount();

// Whether the device has a network connection other than loopback.
bool isConnected();

// "a=1&b=x%20y": each name and value escaped by libcurl.
std::string encodeForm(const Form& form);

// Advances transfers and delivers callbacks (the frame hook calls it; tests
// may call it directly). Calls from inside a callback do nothing.
void poll();
// Registers the frame hook (again, if frame::clearAll() dropped it).
void install();
// Cancels everything, drops the hook, and goes back to the libcurl back-end.
void reset();

class Backend;
// Replaces the back-end (nullptr: libcurl); pending requests are cancelled.
void setBackend(std::shared_ptr<Backend> backend);

}  // namespace engine::net
