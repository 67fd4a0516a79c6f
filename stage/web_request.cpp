#include "stage/web_request.h"

#include "stage/background_loader.h"
#include "stage/file_access.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdlib>
#include <strings.h>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace stage {

namespace {
// A named object rather than a literal, because error() returns a reference to it.
const std::string ABORTED_TEXT = "aborted";
bool IsFileUrl(const std::string& url);
const std::vector<std::uint8_t> NO_BYTES;
} // namespace

// State shared by one WebRequest and the worker that serves it. Only the atomics may be touched
// from both sides while the transfer runs; the plain fields change hands through `done`.
struct WebRequest::Transfer {
    // Set before the transfer starts, read-only afterwards.
    std::string url;
    bool post = false;
    std::string body;
    std::string contentType;
    WebRequestOptions options;

    // Written by the transfer thread only, read by others after `done` (acquire).
    std::vector<std::uint8_t> received;
    std::string error;
    long code = 0;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Owned here because curl does not copy the list; it has to outlive the easy handle.
    curl_slist* headerList = nullptr;
    bool tooLarge = false;
    bool outOfMemory = false;

    // Stored last by the worker. A field written after it would race with the readers.
    std::atomic<bool> done{false};
    std::atomic<bool> abortRequested{false};
    // Bytes received so far and bytes expected, for progress only; a total of 0 means the length
    // is unknown.
    std::atomic<std::int64_t> now{0};
    std::atomic<std::int64_t> total{0};

    ~Transfer()
    {
        if (headerList)
            curl_slist_free_all(headerList);
    }
};

namespace {

using Transfer = WebRequest::Transfer;

// Whether the URL's host is this machine: "localhost" (and names under it), 127.0.0.0/8 or ::1.
bool IsLoopbackUrl(const std::string& url)
{
    // A URL that curl cannot parse counts as not loopback, so the usual proxy settings stay in
    // force for it.
    CURLU* u = curl_url();
    if (!u)
        return false;
    bool loopback = false;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        std::string h(host);
        for (char& c : h)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A rooted name such as "localhost." means the same host, so the final dot is dropped
        // before comparing.
        if (!h.empty() && h.back() == '.')
            h.pop_back();
        loopback = h == "localhost" || h.ends_with(".localhost") || h == "[::1]" ||
                   h == "[0:0:0:0:0:0:0:1]" || h.starts_with("127.");
        curl_free(host);
    }
    curl_url_cleanup(u);
    return loopback;
}

// The one transfer thread and its multi handle.
class TransferThread {
public:
    static TransferThread& Instance()
    {
        static TransferThread instance;
        return instance;
    }

    void Add(std::shared_ptr<Transfer> t)
    {
        // Counted before the transfer is queued, so the decrement in Finish cannot come first and
        // take the count below zero.
        inFlight.fetch_add(1, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> guard(locker);
            pending.push_back(std::move(t));
        }
        // Interrupts curl_multi_poll, so the new transfer starts at once instead of after the poll
        // timeout.
        curl_multi_wakeup(multi);
    }

    void Wake() { curl_multi_wakeup(multi); }
    int InFlight() const { return inFlight.load(std::memory_order_relaxed); }

private:
    TransferThread()
    {
        // The order matters: curl is initialised and the multi handle exists before the thread
        // that uses them starts.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~TransferThread()
    {
        // The flag goes up before the wakeup, so the loop sees it when the poll returns. The multi
        // handle may be freed only after the join, when Run has detached the remaining easy
        // handles.
        stopping.store(true, std::memory_order_release);
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // Checked before appending, so the buffer never exceeds the limit: with maxBytes 100 and
        // 90 bytes held, a chunk of 20 is refused and 90 remain. The flag lets Finish tell this
        // case from a real write error.
        if (t->options.maxBytes > 0 &&
            static_cast<std::int64_t>(t->received.size() + n) > t->options.maxBytes) {
            t->tooLarge = true;
            return 0; // makes curl fail the transfer with a write error
        }
        // No exception may cross curl's C frames.
        try {
            t->received.insert(t->received.end(), data, data + n);
        } catch (const std::bad_alloc&) {
            t->outOfMemory = true;
            return 0;
        }
        t->now.store(static_cast<std::int64_t>(t->received.size()), std::memory_order_relaxed);
        return n;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        try {
            // The copy gives the text a terminator, which curl's header data lacks and atoll
            // needs.
            std::string line(data, n);
            if (line.rfind("HTTP/", 0) == 0) {
                while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
                    line.pop_back();
                // Each response of a redirect chain brings its own status line; the last one wins
                // and becomes the error text for codes from 400 up.
                t->statusLine = line;
            } else if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0) {
                // Room for the announced body up front: growing by doubling would hold the old and
                // the new buffer at once, half again the body's size. Capped against lying servers.
                const long long announced = std::atoll(line.c_str() + 15);
                long long cap = 256LL << 20;
                if (t->options.maxBytes > 0)
                    cap = std::min<long long>(cap, t->options.maxBytes);
                // A body announced above the cap is not refused here; its buffer just grows as
                // data arrives, and OnData enforces maxBytes.
                if (announced > 0 && announced <= cap)
                    t->received.reserve(static_cast<std::size_t>(announced));
                // Progress knows the length from here on, before curl's progress callback runs.
                if (announced > 0)
                    t->total.store(announced, std::memory_order_relaxed);
            }
        } catch (...) { // no exception may cross curl's C frames
            return 0;
        }
        return n;
    }

    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(user);
        // curl reports 0 while it does not know the length, which must not overwrite a known
        // total.
        if (dltotal > 0)
            t->total.store(dltotal, std::memory_order_relaxed);
        // A non-zero return makes curl end the transfer, which is how an abort reaches a running
        // download.
        return t->abortRequested.load(std::memory_order_relaxed) ? 1 : 0;
    }

    CURL* MakeEasy(Transfer& t)
    {
        // The caller owns the returned handle. The handle keeps pointers into `t` (error buffer,
        // body, header list, callback data), so `t` must stay in place until the handle is cleaned
        // up; Run's map of active transfers holds it that long.
        CURL* easy = curl_easy_init();
        if (!easy)
            return nullptr;
        curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Redirects get a narrower list than the first URL, so a server cannot redirect a request
        // to a local file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.options.caFile.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, t.options.caFile.c_str());
        // Keeps curl from using signals for timeouts, which do not mix with a multi-threaded
        // program.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The empty string offers every encoding curl was built with and has curl decode the body,
        // so OnData receives and counts decoded bytes.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TransferThread::OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TransferThread::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        // curl calls the progress callback only when this is 0; without it a running transfer
        // would not see an abort through OnProgress.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &TransferThread::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        // The option is in seconds and curl wants milliseconds: 30 becomes 30000. At zero or below
        // curl's own default applies.
        if (t.options.timeout > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t.options.timeout * 1000));
        if (t.options.connectTimeout > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(t.options.connectTimeout * 1000));
        if (IsLoopbackUrl(t.url))
            curl_easy_setopt(easy, CURLOPT_PROXY, ""); // "" switches any proxy from the environment off
        if (t.options.stallTimeout > 0) {
            // Fails a transfer that stays below the minimum rate for the whole stall time. Both
            // values are raised to at least 1, because 0 would switch the check off.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT,
                             static_cast<long>(std::clamp<std::int64_t>(t.options.minBytesPerSecond, 1, 1L << 30)));
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                             std::max(1L, static_cast<long>(t.options.stallTimeout)));
        }
        for (const std::string& h : t.options.headers)
            t.headerList = curl_slist_append(t.headerList, h.c_str());
        if (t.post) {
            t.headerList = curl_slist_append(t.headerList, ("Content-Type: " + t.contentType).c_str());
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets the body hold zero bytes. curl does not copy the data given
            // by POSTFIELDS, so `body` must not change during the transfer.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
        }
        if (t.headerList)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
        return easy;
    }

    // Publishes the end of a transfer. Runs on the transfer thread.
    void Finish(const std::shared_ptr<Transfer>& t, CURL* easy, CURLcode result)
    {
        // The response code has to be read before the handle is cleaned up. `easy` is null for
        // transfers that never got into the multi handle, and their code stays 0.
        if (easy) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->code);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        // The most specific cause comes first. An abort, a full memory or the size limit also
        // shows up as a curl error, so testing `result` earlier would hide the reason behind a
        // generic message.
        if (t->abortRequested.load(std::memory_order_relaxed)) {
            t->error = ABORTED_TEXT;
        } else if (t->outOfMemory) {
            t->error = "out of memory after " + std::to_string(t->received.size()) + " bytes";
        } else if (t->tooLarge) {
            t->error = "response larger than " + std::to_string(t->options.maxBytes) + " bytes";
        } else if (result != CURLE_OK) {
            t->error = curl_easy_strerror(result);
            if (t->errorBuffer[0] != '\0' && t->error != t->errorBuffer)
                t->error += std::string(": ") + t->errorBuffer;
        } else if (t->code >= 400) {
            t->error = t->statusLine.empty() ? "HTTP " + std::to_string(t->code) : t->statusLine;
        }
        // Has to follow every write to the plain fields. The count drops afterwards, so InFlight
        // may briefly include a transfer that already reports done.
        t->done.store(true, std::memory_order_release);
        inFlight.fetch_sub(1, std::memory_order_relaxed);
    }

    void Run()
    {
        // The shared pointers here keep each Transfer alive for curl even when its WebRequest is
        // already gone.
        std::map<CURL*, std::shared_ptr<Transfer>> active; // transfer thread only
        while (!stopping.load(std::memory_order_acquire)) {
            std::vector<std::shared_ptr<Transfer>> incoming;
            {
                std::lock_guard<std::mutex> guard(locker);
                // Swapping keeps the lock short: Add is not held up while the handles are built
                // below.
                incoming.swap(pending);
            }
            for (auto& t : incoming) {
                // Aborted while still queued, so it ends without any network access.
                if (t->abortRequested.load(std::memory_order_relaxed)) {
                    Finish(t, nullptr, CURLE_ABORTED_BY_CALLBACK);
                    continue;
                }
                CURL* easy = MakeEasy(*t);
                if (!easy || curl_multi_add_handle(multi, easy) != CURLM_OK) {
                    if (easy)
                        curl_easy_cleanup(easy);
                    // Handle creation or registration failed; the transfer is still finished, or
                    // its request would wait forever.
                    Finish(t, nullptr, CURLE_FAILED_INIT);
                    continue;
                }
                active.emplace(easy, t);
            }
            // Aborted transfers that curl has not reached yet (e.g. waiting to connect).
            for (auto it = active.begin(); it != active.end();) {
                if (it->second->abortRequested.load(std::memory_order_relaxed)) {
                    Finish(it->second, it->first, CURLE_ABORTED_BY_CALLBACK);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end())
                    continue;
                // Takes its own reference before the map entry goes. The result is passed by
                // value, because `msg` is no longer valid once Finish removes the handle.
                std::shared_ptr<Transfer> t = it->second;
                active.erase(it);
                Finish(t, msg->easy_handle, msg->data.result);
            }
            // Sleeps until there is socket activity, a wakeup or 200 ms have passed, whichever
            // comes first.
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        // On shutdown the unfinished transfers are marked as aborted, so Finish gives them the
        // abort text and their requests become done.
        for (auto& [easy, t] : active) {
            t->abortRequested.store(true, std::memory_order_relaxed);
            Finish(t, easy, CURLE_ABORTED_BY_CALLBACK);
        }
        // Add may still have queued transfers after the last swap. Finish does not take `locker`,
        // so calling it under the lock cannot deadlock.
        std::lock_guard<std::mutex> guard(locker);
        for (auto& t : pending) {
            t->abortRequested.store(true, std::memory_order_relaxed);
            Finish(t, nullptr, CURLE_ABORTED_BY_CALLBACK);
        }
        pending.clear();
    }

    CURLM* multi = nullptr;
    std::mutex locker;
    std::vector<std::shared_ptr<Transfer>> pending; // guarded by `locker`
    std::atomic<bool> stopping{false};
    std::atomic<int> inFlight{0};
    std::thread thread;
};

// Percent-encodes every byte except ASCII letters, digits and "-._~": "a b&" becomes "a%20b%26".
// It works on bytes, so each byte of a multi-byte character is escaped separately. The unsigned
// loop variable keeps the table index within 0 to 15 for bytes from 0x80 up.
std::string Escape(const std::string& s)
{
    std::string out;
    static const char* HEX = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

} // namespace

WebRequest::WebRequest(std::string url, std::shared_ptr<Transfer> t)
    : requestUrl(std::move(url)), transfer(std::move(t))
{
}

WebRequest::~WebRequest()
{
    // Nobody can read the result any more, so the worker is told to stop, but not waited for. A
    // file read runs on the background loader, where waking the curl thread would do nothing.
    if (!transfer->done.load(std::memory_order_acquire)) {
        transfer->abortRequested.store(true, std::memory_order_relaxed);
        if (!IsFileUrl(requestUrl))
            TransferThread::Instance().Wake();
    }
}

namespace {

bool IsFileUrl(const std::string& url)
{
    // The scheme is compared without regard to case. ReadFileUrl relies on this check when it cuts
    // off the first seven characters.
    return url.size() >= 7 && strncasecmp(url.c_str(), "file://", 7) == 0;
}

std::string PercentDecoded(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Decodes only a "%" followed by two hex digits: "a%20b" gives "a b", while "50%" and
        // "%zz" stay as they are.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Reads a file:// URL on the background loader. What follows "file://" is taken as the path as
// it is (the host builds these URLs from its folders, which may hold blanks or "#"); only when
// no such file exists is it read percent-decoded, as a URL. Runs off the main thread; publishes
// like the transfer thread does.
void ReadFileUrl(const std::shared_ptr<Transfer>& t)
{
    const std::string literal = t->url.substr(7);
    std::string path = literal;
    if (!FileAccess::Exists(path) && literal.find('%') != std::string::npos &&
        FileAccess::Exists(PercentDecoded(literal)))
        path = PercentDecoded(literal);
    // Only regular files, and never more than the cap: a device (/dev/zero) or a file that keeps
    // growing cannot fill memory.
    const std::int64_t cap = t->options.maxBytes > 0 ? t->options.maxBytes : t->options.fileMaxBytes;
    try {
        if (!FileAccess::ReadAll(path, t->received, t->error, cap)) {
            t->received.clear();
            // The match depends on the wording of ReadAll's error text. It gives file reads the
            // same message that Finish uses for downloads over the limit.
            if (t->error.find("larger than") != std::string::npos)
                t->error = "response larger than " + std::to_string(cap) + " bytes";
        }
    } catch (const std::exception& e) {
        t->received.clear();
        t->error = "Couldn't read file: " + path + " (" + e.what() + ")";
    }
    // The flag is looked at only after the read, so an abort does not cut the read short; it
    // discards the data.
    if (t->abortRequested.load(std::memory_order_relaxed)) {
        t->received.clear();
        t->error = ABORTED_TEXT;
    }
    t->now.store(static_cast<std::int64_t>(t->received.size()), std::memory_order_relaxed);
    t->done.store(true, std::memory_order_release);
}

} // namespace

Ref<WebRequest> WebRequest::Start(std::shared_ptr<Transfer> t)
{
    // The request takes its own reference before `t` is moved or captured by the worker.
    Ref<WebRequest> request(new WebRequest(t->url, t));
    if (IsFileUrl(t->url) && !t->post)
        BackgroundLoader::Instance().Post(LoadPriority::Normal, [t] { ReadFileUrl(t); });
    else
        TransferThread::Instance().Add(std::move(t));
    return request;
}

Ref<WebRequest> WebRequest::Get(const std::string& url, const WebRequestOptions& options)
{
    auto t = std::make_shared<Transfer>();
    t->url = url;
    t->options = options;
    return Start(std::move(t));
}

Ref<WebRequest> WebRequest::PostForm(const std::string& url, const Fields& fields,
                                     const WebRequestOptions& options)
{
    return Post(url, EncodeForm(fields), "application/x-www-form-urlencoded", options);
}

Ref<WebRequest> WebRequest::Post(const std::string& url, std::string body, std::string contentType,
                                 const WebRequestOptions& options)
{
    auto t = std::make_shared<Transfer>();
    t->url = url;
    t->post = true;
    t->body = std::move(body);
    t->contentType = std::move(contentType);
    t->options = options;
    return Start(std::move(t));
}

std::string WebRequest::EncodeForm(const Fields& fields)
{
    std::string out;
    // Pairs keep the order of `fields`: q="a b" and n="1" give "q=a%20b&n=1". Even an empty pair
    // writes "=", so the separator test holds from the second pair on.
    for (const auto& [key, value] : fields) {
        if (!out.empty())
            out += '&';
        out += Escape(key);
        out += '=';
        out += Escape(value);
    }
    return out;
}

bool WebRequest::isDone() const
{
    // After Abort the request counts as done at once, although the worker may still be winding
    // down.
    return aborted || transfer->done.load(std::memory_order_acquire);
}

float WebRequest::progress() const
{
    if (isDone())
        return 1.0f;
    const std::int64_t total = transfer->total.load(std::memory_order_relaxed);
    if (total <= 0)
        return 0.0f;
    const std::int64_t now = transfer->now.load(std::memory_order_relaxed);
    // `now` counts decoded bytes while the total may be the compressed length, hence the upper
    // bound: 250 of 1000 gives 0.25, and 3000 of 1000 gives 1.
    return std::min(1.0f, static_cast<float>(static_cast<double>(now) / static_cast<double>(total)));
}

std::int64_t WebRequest::downloadedBytes() const
{
    return transfer->now.load(std::memory_order_relaxed);
}

const std::string& WebRequest::error() const
{
    static const std::string NONE;
    if (aborted)
        return ABORTED_TEXT;
    // An empty text before completion means "no error yet", not success; callers check isDone
    // first.
    if (!transfer->done.load(std::memory_order_acquire))
        return NONE;
    return transfer->error;
}

long WebRequest::responseCode() const
{
    if (aborted || !transfer->done.load(std::memory_order_acquire))
        return 0;
    return transfer->code;
}

const std::vector<std::uint8_t>& WebRequest::bytes() const
{
    if (aborted || !transfer->done.load(std::memory_order_acquire))
        return NO_BYTES;
    return transfer->received;
}

std::vector<std::uint8_t> WebRequest::TakeBytes()
{
    if (aborted || !transfer->done.load(std::memory_order_acquire))
        return {};
    // Moves the buffer out without a copy, so it works once: bytes() and text() are empty
    // afterwards, while downloadedBytes() keeps its count.
    return std::move(transfer->received);
}

std::string WebRequest::text() const
{
    const auto& b = bytes();
    std::size_t start = 0;
    // Skips a UTF-8 byte order mark, so parsers do not meet it as a first character.
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        start = 3;
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(start), b.end());
}

void WebRequest::Abort()
{
    // A finished request keeps its result. Otherwise `aborted` hides whatever the worker still
    // delivers, since the accessors test it before `done`.
    if (isDone())
        return;
    aborted = true;
    transfer->abortRequested.store(true, std::memory_order_relaxed);
    if (!IsFileUrl(requestUrl))
        TransferThread::Instance().Wake();
}

int WebRequest::InFlightCount()
{
    // Covers transfers on the curl thread only; file reads on the background loader are not
    // counted.
    return TransferThread::Instance().InFlight();
}

} // namespace stage
