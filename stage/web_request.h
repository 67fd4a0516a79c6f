#pragma once
// Web requests: GET, form POST and raw POST over http(s), and reads of file:// URLs.
//
// A request starts when it is created and runs on the one transfer thread, which drives every
// request in flight through a single curl multi handle; the main thread never blocks. A file://
// URL is read on the background loader instead: what follows "file://" is the path as it is
// (folders may hold blanks or "#"), percent-decoded only when no file has the literal name. Callers
// poll `isDone()` once per frame (as the loading routines do) and then read `error()`, `bytes()`
// or `text()`. Certificate checks stay on for https. Redirects are followed for http(s) only: a
// server can never send a request to a local file. A refused connection, a stalled transfer or
// the optional overall timeout end the request with an error; a request never hangs. Requests to
// loopback hosts (127.0.0.0/8, ::1, localhost) never go through a proxy named by the environment.
//
// Threads: results are written by the transfer thread before it publishes `done` with release
// order; the main thread reads them only after seeing `done` with acquire order.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stage/object.h"
#include "stage/routine.h"

namespace stage {

struct WebRequestOptions {
    // Whole-transfer limit in seconds; 0 means none (the stall limit still applies).
    double timeout = 0;
    // Limit for establishing the connection, in seconds.
    double connectTimeout = 15;
    // A transfer whose average rate stays below `minBytesPerSecond` for this many seconds fails
    // (waiting for the response counts too); 0 switches the check off.
    double stallTimeout = 60;
    // The rate the stall check holds a transfer to; 1 makes it a check for a silent server.
    std::int64_t minBytesPerSecond = 1;
    // Responses larger than this many bytes fail instead of filling memory; 0 means no limit.
    std::int64_t maxBytes = 0;
    // file:// URLs read only regular files; without `maxBytes` they are capped at this size.
    std::int64_t fileMaxBytes = std::int64_t(256) << 20;
    // A PEM file of the certificate authorities to trust instead of the system's (a development
    // server with its own certificate); empty: the system's. Checks stay on either way.
    std::string caFile;
    // Extra request headers, each "Name: value".
    std::vector<std::string> headers;
};

// Routines can wait for a request with `co_await request;`.
class WebRequest : public AsyncOp {
    STAGE_OBJECT(WebRequest, AsyncOp)
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Shared between a request and the transfer thread; defined in web_request.cpp.
    struct Transfer;

    // GET of `url` (http, https or file).
    static Ref<WebRequest> Get(const std::string& url, const WebRequestOptions& options = {});
    // POST of `fields` URL-encoded as "application/x-www-form-urlencoded".
    static Ref<WebRequest> PostForm(const std::string& url, const Fields& fields,
                                    const WebRequestOptions& options = {});
    // POST of a ready-made body with the given content type.
    static Ref<WebRequest> Post(const std::string& url, std::string body, std::string contentType,
                                const WebRequestOptions& options = {});

    // "k1=v1&k2=v2" with both sides percent-encoded.
    static std::string EncodeForm(const Fields& fields);

    ~WebRequest() override;

    const std::string& url() const { return requestUrl; }
    // True once the transfer ended, failed or was aborted.
    bool isDone() const override;
    // 0 ... 1 of the download; 1 once done. 0 while the server has not said the length.
    float progress() const override;
    // Bytes received so far (safe to read at any time).
    std::int64_t downloadedBytes() const;
    // Empty while running and on success; else the failure text. An HTTP status of 400 or more
    // is an error whose text is the status line ("HTTP/1.1 404 Not Found"); the body is kept.
    const std::string& error() const;
    // The response status code (0 for file:// URLs and failed connections).
    long responseCode() const;
    // The received bytes; empty until done, and after an abort.
    const std::vector<std::uint8_t>& bytes() const;
    // The received bytes as UTF-8 text (a leading byte-order mark is dropped).
    std::string text() const;
    // Moves the received bytes out (empty until done, and after an abort); `bytes()` is empty
    // afterwards. Lets a large download change hands without a second copy.
    std::vector<std::uint8_t> TakeBytes();

    // Stops the transfer; the request is done at once with the error "aborted". Idempotent.
    void Abort();

    // Number of requests the transfer thread is running or about to start (for tests and stats).
    static int InFlightCount();

private:
    WebRequest(std::string url, std::shared_ptr<Transfer> transfer);
    static Ref<WebRequest> Start(std::shared_ptr<Transfer> transfer);

    std::string requestUrl;
    std::shared_ptr<Transfer> transfer;
    bool aborted = false;  // main thread only
};

} // namespace stage
