// Web requests against a real HTTP server on loopback, a port nobody listens on, a server that
// accepts and never answers, and file:// URLs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <thread>

#include "stage/web_request.h"

using namespace stage;

namespace {

// Polls like a frame loop would. The bound only turns a hang into a failure.
bool WaitDone(const Ref<WebRequest>& r)
{
    // Sixty thousand naps of at least 1 ms give a request a minute or more. That must stay above
    // the longest timeout set in these tests (20 s), so that a request ends by its own timeout
    // before this loop gives up.
    for (int i = 0; i < 60000 && !r->isDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return r->isDone();
}

// Lets a handler hold its response half-way until the test releases it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m and never set back to false: once opened, the gate lets later waiters straight
    // through.
    bool open = false;
    void Open()
    {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m);
        // The predicate is tested before sleeping, so an Open() that came before this call is not
        // lost, and a spurious wake-up does not let the handler go early.
        cv.wait(lock, [this] { return open; });
    }
};

// Must stay even: the handler sends two chunks of HALTING_SIZE / 2, here 200000 bytes each, and
// their sum has to equal the announced length.
constexpr std::size_t HALTING_SIZE = 400000;

class LoopbackServer {
public:
    // Declared before the server, so it is destroyed after it; the handler for /halting uses it
    // from a server thread.
    Gate gate;

    LoopbackServer()
    {
        // Sends the first half, then waits for the gate before the rest.
        server.Get("/halting", [this](const httplib::Request&, httplib::Response& res) {
            // Giving the size up front makes the server announce the length, which the client
            // needs to work out its progress. The provider is called again with a growing offset
            // until that many bytes are written.
            res.set_content_provider(HALTING_SIZE, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The first call has offset 0 and sends at once; the
                                         // second has offset 200000, which is not below 400000 /
                                         // 2, and blocks here.
                                         if (offset >= HALTING_SIZE / 2)
                                             gate.Wait();
                                         const std::string chunk(HALTING_SIZE / 2, 'h');
                                         // A failed write returns false, which ends the response
                                         // when the client has gone away.
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            // The two Chinese characters take 3 bytes each in UTF-8, so the body is 7 + 6 = 13
            // bytes long.
            res.set_content("hello, 世界", "text/plain; charset=utf-8");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The odd 17 bytes make the length, 3145745, no multiple of a round buffer size, so
            // the last piece to arrive is a partial one. The pattern below starts 7, 38, 69 and
            // repeats after 256 bytes, which shows up lost or misplaced data.
            std::string body(3 * 1024 * 1024 + 17, '\0');
            for (std::size_t i = 0; i < body.size(); ++i)
                body[i] = static_cast<char>(i * 31 + 7);
            res.set_content(body, "application/octet-stream");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // Every Linux system has this file and its text contains "root:", which the test looks
            // for as proof that the redirect was followed.
            res.set_redirect("file:///etc/passwd");
        });
        server.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // matches[0] is the whole path and matches[1] the digits, so /echo/7 answers "n=7".
            res.set_content("n=" + req.matches[1].str(), "text/plain");
        });
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // Returns both the raw body and the parsed fields: the first shows the exact escapes
            // sent, the second that an ordinary form parser gets the original values back.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body + "|" +
                                req.get_param_value("name") + "|" + req.get_param_value("sign"),
                            "text/plain");
        });
        server.set_keep_alive_max_count(1); // so that stopping never waits on idle connections
        // Binding happens here rather than in the thread, so port is already known when Url() is
        // first called.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() acts on a running server. Leaving the constructor sooner could let the destructor
        // call it too early and then join a thread that never ends.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        // Has to come first: a handler still blocked at the gate would keep the listening thread
        // from finishing, and join() would hang. AbortInTheMiddleOfABody never opens the gate
        // itself and relies on this.
        gate.Open();
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// A socket that listens and never accepts: connections complete in the backlog, nothing answers.
class SilentListener {
public:
    SilentListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed sin_port asks the kernel for any free port at bind; getsockname below reads
        // back which one it chose, in network byte order.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(fd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/never"; }

private:
    int fd = -1;
    int port = 0;
};

// Lets the kernel pick a free port, notes its number and closes the socket without ever listening.
// A connection to that port is then refused rather than left waiting, unlike one to
// SilentListener.
int UnusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A TLS server on loopback with a freshly made self-signed certificate for 127.0.0.1, which no
// trusted authority signed.
class SelfSignedServer {
public:
    // Builds the key and certificate first, since the server is constructed from both, then starts
    // it in the same way as LoopbackServer.
    SelfSignedServer()
    {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Both times are offsets in seconds from now: the certificate is valid from this moment
        // for one hour.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // This pointer belongs to the certificate and must not be freed here.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, so the chain ends at this certificate itself. A
        // client accepts it only when it has been told to trust this very certificate.
        X509_set_issuer_name(cert, name);
        // Valid for the address the client connects to.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
        // The certificate stores its own copy of the extension, so ours is freed right after.
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
        // The signature covers all the fields set above, so signing comes last; a change after it
        // would make the certificate invalid.
        X509_sign(cert, key, EVP_sha256());
        server = std::make_unique<httplib::SSLServer>(cert, key);
        server->Get("/secret", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("over tls", "text/plain");
        });
        server->set_keep_alive_max_count(1);
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SelfSignedServer()
    {
        // The thread must be joined before the server it runs in is destroyed, and the server goes
        // before the certificate and key it was built from.
        server->stop();
        thread.join();
        server.reset();
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/secret"; }
    // Writes the certificate as a PEM file, to be trusted as an authority.
    void WriteCertificate(const std::string& path) const
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }

private:
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::unique_ptr<httplib::SSLServer> server;
    int port = 0;
    std::thread thread;
};

} // namespace

TEST(WebRequest, HttpsRefusesACertificateNoAuthoritySigned)
{
    SelfSignedServer server;
    Ref<WebRequest> r = WebRequest::Get(server.Url());
    ASSERT_TRUE(WaitDone(r));
    // Looks for one word, because the exact text of a TLS failure is not what this test pins down.
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->bytes().empty());

    // Trusted as an authority, the same certificate passes the checks.
    const std::string ca = (std::filesystem::temp_directory_path() / ("web_ca_" + std::to_string(::getpid()) + ".pem")).string();
    // Written before the second request starts, as that request needs it for its check. The
    // process id in the name keeps test runs side by side from sharing a file.
    server.WriteCertificate(ca);
    WebRequestOptions options;
    options.caFile = ca;
    Ref<WebRequest> trusted = WebRequest::Get(server.Url(), options);
    ASSERT_TRUE(WaitDone(trusted));
    EXPECT_EQ(trusted->error(), "");
    EXPECT_EQ(trusted->text(), "over tls");
    // Removed after the request is done, so the file is there for as long as the request may read
    // it.
    std::filesystem::remove(ca);
}

TEST(WebRequest, GetsTextAndBytesFromLoopbackServer)
{
    LoopbackServer server;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/hello"));
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello, 世界");
    EXPECT_EQ(r->bytes().size(), std::string("hello, 世界").size());
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
}

TEST(WebRequest, ProgressFollowsTheBytesReceived)
{
    LoopbackServer server;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/halting"));
    // The gate is still shut, so the count can reach 200000 but not pass it. That is why the check
    // after the loop can ask for an exact number.
    for (int i = 0; i < 60000 && r->downloadedBytes() < static_cast<std::int64_t>(HALTING_SIZE / 2); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(r->downloadedBytes(), static_cast<std::int64_t>(HALTING_SIZE / 2));
    EXPECT_FALSE(r->isDone());
    EXPECT_FLOAT_EQ(r->progress(), 0.5f); // the server announced the length
    EXPECT_TRUE(r->bytes().empty());       // nothing to read before the end
    // Must come before WaitDone, since the server holds back the second half until then.
    server.gate.Open();
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->bytes().size(), HALTING_SIZE);
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
}

TEST(WebRequest, AbortInTheMiddleOfABody)
{
    LoopbackServer server;
    // The count covers all requests in the process, so the test compares with its value at the
    // start instead of with zero.
    const int before = WebRequest::InFlightCount();
    Ref<WebRequest> r = WebRequest::Get(server.Url("/halting"));
    // Waits for the first bytes, so that the abort falls inside the body. The shut gate keeps the
    // request from finishing by itself before that.
    for (int i = 0; i < 60000 && r->downloadedBytes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r->Abort();
    // Checked without polling: the request must count as done as soon as Abort() returns. The
    // transfer behind it may take longer, hence the loop further down.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "aborted");
    EXPECT_TRUE(r->bytes().empty());
    for (int i = 0; i < 60000 && WebRequest::InFlightCount() > before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(WebRequest::InFlightCount(), before);
}

TEST(WebRequest, LargeBodyArrivesWhole)
{
    LoopbackServer server;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/big"));
    ASSERT_TRUE(WaitDone(r));
    ASSERT_EQ(r->error(), "");
    const auto& b = r->bytes();
    ASSERT_EQ(b.size(), 3u * 1024 * 1024 + 17);
    // Tests 768 bytes instead of three million. The step is 3 more than 4096, so successive
    // samples fall on different places in the 256-byte pattern and their expected values change by
    // 93 modulo 256 each time.
    for (std::size_t i = 0; i < b.size(); i += 4099)
        ASSERT_EQ(b[i], static_cast<std::uint8_t>(i * 31 + 7)) << i;
    EXPECT_EQ(r->downloadedBytes(), static_cast<std::int64_t>(b.size()));
}

TEST(WebRequest, ResponseLargerThanLimitFails)
{
    LoopbackServer server;
    WebRequestOptions options;
    options.maxBytes = 1024;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/big"), options);
    ASSERT_TRUE(WaitDone(r));
    EXPECT_NE(r->error().find("larger than 1024"), std::string::npos) << r->error();
    // Leaves open whether a partial body is kept, but it may not exceed the limit.
    EXPECT_TRUE(r->bytes().empty() || r->bytes().size() <= 1024);
}

TEST(WebRequest, PostFormSendsEncodedFields)
{
    LoopbackServer server;
    // The values hold what form encoding must escape: multi-byte characters, a blank, the
    // separators & and =, and a plus, which a form parser would turn into a blank if it were sent
    // bare.
    Ref<WebRequest> r = WebRequest::PostForm(server.Url("/form"), {{"name", "中 文&="}, {"sign", "a+b"}});
    ASSERT_TRUE(WaitDone(r));
    ASSERT_EQ(r->error(), "");
    // A blank is sent as %20, & as %26, = as %3D and + as %2B; the & left unescaped in the body is
    // the one between the two fields.
    EXPECT_EQ(r->text(), "application/x-www-form-urlencoded|name=%E4%B8%AD%20%E6%96%87%26%3D&sign=a%2Bb|中 文&=|a+b");
}

TEST(WebRequest, HttpErrorStatusIsAnErrorWithItsStatusLine)
{
    LoopbackServer server;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/missing"));
    ASSERT_TRUE(WaitDone(r));
    // The error is the status line as received, while the code and the body of the error page stay
    // readable.
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r->responseCode(), 404);
    EXPECT_EQ(r->text(), "no such thing");
}

TEST(WebRequest, RedirectToLocalFileIsRefused)
{
    LoopbackServer server;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/to-file"));
    ASSERT_TRUE(WaitDone(r));
    EXPECT_FALSE(r->error().empty());
    EXPECT_EQ(r->text().find("root:"), std::string::npos);
}

TEST(WebRequest, DeadPortIsAnErrorNotAHang)
{
    // No timeout is set: the refused connection alone has to end the request.
    Ref<WebRequest> r = WebRequest::Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x");
    ASSERT_TRUE(WaitDone(r));
    EXPECT_NE(r->error().find("Couldn't connect"), std::string::npos) << r->error();
    EXPECT_TRUE(r->bytes().empty());
}

TEST(WebRequest, TimeoutEndsARequestTheServerNeverAnswers)
{
    SilentListener silent;
    WebRequestOptions options;
    // In seconds. The connection itself succeeds in the listener's backlog, so it is the wait for
    // an answer that runs out.
    options.timeout = 0.5;
    Ref<WebRequest> r = WebRequest::Get(silent.Url(), options);
    ASSERT_TRUE(WaitDone(r));
    EXPECT_NE(r->error().find("Timeout"), std::string::npos) << r->error();
}

TEST(WebRequest, AbortEndsTheRequestAtOnceAndFreesTheTransfer)
{
    SilentListener silent;
    const int before = WebRequest::InFlightCount();
    Ref<WebRequest> r = WebRequest::Get(silent.Url());
    // Not a race: the listener never answers, so the request cannot have finished by now.
    EXPECT_FALSE(r->isDone());
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "aborted");
    EXPECT_TRUE(r->bytes().empty());
    r->Abort(); // idempotent
    // The transfer thread lets go of the aborted transfer.
    for (int i = 0; i < 60000 && WebRequest::InFlightCount() > before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(WebRequest::InFlightCount(), before);
}

TEST(WebRequest, DroppingARunningRequestCancelsIt)
{
    SilentListener silent;
    const int before = WebRequest::InFlightCount();
    // The temporary Ref dies at the end of this statement. With no answer and no timeout set, the
    // count can fall back only if losing the last handle cancels the transfer.
    WebRequest::Get(silent.Url()); // the handle goes away at once
    for (int i = 0; i < 60000 && WebRequest::InFlightCount() > before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(WebRequest::InFlightCount(), before);
}

TEST(WebRequest, ManyRequestsRunAtOnce)
{
    LoopbackServer server;
    // Holds a reference to each request, since dropping one would cancel it. All 24 are started
    // before the first wait, so that they overlap.
    std::vector<Ref<WebRequest>> requests;
    for (int i = 0; i < 24; ++i)
        requests.push_back(WebRequest::Get(server.Url("/echo/" + std::to_string(i))));
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(WaitDone(requests[i]));
        EXPECT_EQ(requests[i]->error(), "");
        // Each reply carries its own number, so answers delivered to the wrong request would be
        // noticed.
        EXPECT_EQ(requests[i]->text(), "n=" + std::to_string(i));
    }
}

TEST(WebRequest, ReadsFileUrlsAndReportsMissingFiles)
{
    const auto dir = std::filesystem::temp_directory_path() / ("web_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "data.bin";
    // Nine bytes: 3 for the byte-order mark and 6 for the word. The literal is split because "c"
    // and "a" are hex digits and would be read as part of the last \x escape. The temporary stream
    // is closed at the end of the statement, before the file is read.
    std::ofstream(file, std::ios::binary) << std::string("\xEF\xBB\xBF" "cached", 9);

    Ref<WebRequest> ok = WebRequest::Get("file://" + file.string());
    ASSERT_TRUE(WaitDone(ok));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->bytes().size(), 9u);
    EXPECT_EQ(ok->text(), "cached"); // the byte-order mark is dropped from text

    Ref<WebRequest> missing = WebRequest::Get("file://" + (dir / "absent.bin").string());
    ASSERT_TRUE(WaitDone(missing));
    // rfind with position 0 is a test for "starts with".
    EXPECT_EQ(missing->error().rfind("Couldn't read", 0), 0u) << missing->error();

    // Data folders may hold blanks, "#" or "%": the path after "file://" is taken as it is.
    const auto odd = dir / "my data #1 100%" / "x.bin";
    // Read as a URL, "#" would begin a fragment and "%/" is no valid escape, so this path is found
    // only if it is used literally.
    std::filesystem::create_directories(odd.parent_path());
    std::ofstream(odd, std::ios::binary) << "odd";
    Ref<WebRequest> literal = WebRequest::Get("file://" + odd.string());
    ASSERT_TRUE(WaitDone(literal));
    EXPECT_EQ(literal->error(), "");
    EXPECT_EQ(literal->text(), "odd");
    // A percent-encoded file URL still works.
    Ref<WebRequest> encoded = WebRequest::Get("file://" + (dir / "data%2Ebin").string());
    // No file is literally called data%2Ebin; decoding %2E to a dot leads to data.bin and its 9
    // bytes.
    ASSERT_TRUE(WaitDone(encoded));
    EXPECT_EQ(encoded->error(), "");
    EXPECT_EQ(encoded->bytes().size(), 9u);
    WebRequestOptions small;
    small.maxBytes = 4;
    Ref<WebRequest> tooLarge = WebRequest::Get("file://" + file.string(), small);
    ASSERT_TRUE(WaitDone(tooLarge));
    EXPECT_NE(tooLarge->error().find("larger than 4"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(WebRequest, FileUrlsReadOnlyRegularFilesWithinTheCap)
{
    const auto dir = std::filesystem::temp_directory_path() / ("web_cap_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "pipe";
    // No process opens this pipe for writing, so a plain open for reading would not return. The
    // check on the file type has to come before any such open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir / "big.bin";
    std::ofstream(big, std::ios::binary) << std::string(5000, 'b');

    WebRequestOptions capped;
    capped.fileMaxBytes = 4096;  // no maxBytes: the file cap applies
    struct Case {
        std::string url;
        WebRequestOptions options;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"file:///dev/zero", {}, "not a regular file"},   // endless device
        {"file://" + fifo.string(), {}, "not a regular file"},  // would block for ever
        {"file://" + dir.string(), {}, "is a folder"},
        {"file://" + big.string(), capped, "larger than 4096"},
    };
    for (const auto& c : cases) {
        // All cases share the assertions below, so the URL is added to a failure message to tell
        // which one broke.
        SCOPED_TRACE(c.url);
        Ref<WebRequest> r = WebRequest::Get(c.url, c.options);
        ASSERT_TRUE(WaitDone(r));
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        EXPECT_TRUE(r->bytes().empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(WebRequest, LoopbackRequestsIgnoreAProxyFromTheEnvironment)
{
    LoopbackServer server;
    SilentListener deadProxy;  // a proxy that would swallow every request
    const std::string proxy = deadProxy.Url().substr(0, deadProxy.Url().rfind('/'));
    const char* names[] = {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"};
    for (const char* n : names)
        ::setenv(n, proxy.c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    WebRequestOptions quick;
    // If the request did go to the proxy, it would end with an error after 20 seconds, well inside
    // the bound of WaitDone.
    quick.timeout = 20;
    Ref<WebRequest> r = WebRequest::Get(server.Url("/hello"), quick);
    const bool done = WaitDone(r);
    // Cleared before the assertion below, because a failing ASSERT leaves the test at once and the
    // dead proxy would stay set for the tests after it.
    for (const char* n : names)
        ::unsetenv(n);
    ASSERT_TRUE(done);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "hello, 世界");
}

TEST(WebRequest, UnsupportedSchemeIsAnError)
{
    Ref<WebRequest> r = WebRequest::Get("gopher://127.0.0.1/x");
    ASSERT_TRUE(WaitDone(r));
    EXPECT_FALSE(r->error().empty());
}

TEST(WebRequest, EncodeFormEscapesReservedBytes)
{
    EXPECT_EQ(WebRequest::EncodeForm({}), "");
    // Keys are escaped like values, and an empty value keeps its equals sign.
    EXPECT_EQ(WebRequest::EncodeForm({{"a b", "c/d?e"}, {"k", ""}}), "a%20b=c%2Fd%3Fe&k=");
}
