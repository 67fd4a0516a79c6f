// The development resource server, fetched with the engine's web requests over loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "stage/web_request.h"
#include "tools/dev_server/dev_server.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

// A folder per process and test, so parallel test runs do not collide. It must be created inside a
// running test, because the name comes from the current test's info. The tests declare it before
// the server, so the server is destroyed first and the folder is deleted after it.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("dev_server_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    // Removes symbolic links themselves without following them, so a link back to a parent folder
    // is harmless here.
    ~TempDir() { fs::remove_all(path); }
};

void WriteText(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a server reads it. Binary mode and the string's own length keep zero bytes intact.
    std::ofstream(p, std::ios::binary) << text;
}

// Polls every millisecond for about a minute, then returns the request even if it is unfinished.
// That is why several callers check isDone before looking at the result.
stage::Ref<stage::WebRequest> Fetch(const std::string& url)
{
    auto r = stage::WebRequest::Get(url);
    for (int i = 0; i < 60000 && !r->isDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return r;
}

// A client on loopback that connects and then sends only `head` (maybe nothing) and hangs.
struct SlowClient {
    int fd = -1;
    SlowClient(int port, const std::string& head)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // connection is recorded and the test goes on.
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
        if (!head.empty()) {
            // MSG_NOSIGNAL turns a send to a closed connection into an error result instead of a
            // signal that would end the test process.
            EXPECT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
        }
    }
    ~SlowClient() { ::close(fd); }
    // The destructor closes the descriptor, so a copy would close it twice. This is also why the
    // clients are kept in a vector of unique_ptr.
    SlowClient(const SlowClient&) = delete;
    SlowClient& operator=(const SlowClient&) = delete;
    // The server has neither answered nor closed the connection.
    bool StillWaiting() const
    {
        char byte = 0;
        // Returns at once: 0 means the server closed, a positive count means it answered, and
        // EAGAIN means the connection is open with nothing to read.
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    // Waits (up to `seconds`) for the server to close the connection.
    bool ClosedByServer(int seconds) const
    {
        // The timeout applies to each read, not to the whole wait, so a server that keeps sending
        // data can extend it.
        timeval timeout{seconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[256];
        for (;;) {
            // Any answer sent before the close is read and thrown away; only the end of the
            // stream, a result of 0, counts as closed.
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n == 0)
                return true;
            if (n < 0)
                return false; // timed out (or reset)
        }
    }
};

} // namespace

TEST(DevServer, AnswersOthersWhileFortySlowClientsHang)
{
    TempDir dir;
    WriteText(dir.path / "assets" / "android" / "version.txt", "7");
    DevServer server;
    std::string error;
    DevServer::Limits limits;
    // Long enough that no slow client is dropped while the test runs: the others must be
    // answered because each slow client holds only its own worker, not because it timed out.
    limits.readTimeout = std::chrono::seconds(120);
    // Port 0 lets the system pick a free port, which the server then reports through port() and
    // baseUrl().
    ASSERT_TRUE(server.Start(dir.path.string(), 0, limits, error)) << error;
    std::vector<std::unique_ptr<SlowClient>> slow;
    // Odd clients send nothing and even ones stop in the middle of a header name, so 20 hang
    // before the request and 20 within it.
    for (int i = 0; i < 40; ++i)
        slow.push_back(std::make_unique<SlowClient>(server.port(), i % 2 ? "" : "GET /assets/android/version.txt HTTP/1.1\r\nHo"));
    for (int i = 0; i < 3; ++i) {
        auto r = Fetch(server.baseUrl() + "assets/android/version.txt");
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->text(), "7");
    }
    // Shows that the three answers came while all 40 connections were still open and unanswered.
    for (const auto& client : slow)
        EXPECT_TRUE(client->StillWaiting());
    slow.clear(); // the workers see their clients go and end
    server.Stop();
}

// Covers a client that never speaks and one that sends a full request line but no blank line to
// end its headers. Both must be dropped by the 200 ms limit; the 30 seconds below only leave room
// for a slow machine.
TEST(DevServer, DropsAClientSilentForLongerThanTheReadTimeout)
{
    TempDir dir;
    WriteText(dir.path / "a.txt", "a");
    DevServer server;
    std::string error;
    DevServer::Limits limits;
    limits.readTimeout = std::chrono::milliseconds(200);
    ASSERT_TRUE(server.Start(dir.path.string(), 0, limits, error)) << error;
    SlowClient silent(server.port(), "");
    SlowClient partial(server.port(), "GET /a.txt HTTP/1.1\r\n");
    EXPECT_TRUE(silent.ClosedByServer(30));
    EXPECT_TRUE(partial.ClosedByServer(30));
    // Dropping clients must not stop the server from answering the next one.
    EXPECT_EQ(Fetch(server.baseUrl() + "a.txt")->text(), "a");
}

TEST(DevServer, ServesTheServerFolderOfAPackerOutputFolder)
{
    TempDir dir;
    WriteText(dir.path / "out" / "server" / "assets" / "android" / "version.txt", "3");
    WriteText(dir.path / "out" / "package" / "buildin.bytes", "");
    WriteText(dir.path / "plain" / "assets" / "android" / "version.txt", "4");
    WriteText(dir.path / "plain" / "server" / "assets" / "android" / "version.txt", "5");
    // The three cases are a folder with only a server/assets inside, which is redirected to
    // server; the server folder itself, which is kept; and a folder with assets of its own, which
    // wins over a nested server folder.
    EXPECT_EQ(DevServer::ServedFolder(dir.path / "out"), dir.path / "out" / "server");
    EXPECT_EQ(DevServer::ServedFolder(dir.path / "out" / "server"), dir.path / "out" / "server");
    EXPECT_EQ(DevServer::ServedFolder(dir.path / "plain"), dir.path / "plain"); // has its own assets/
    DevServer server;
    std::string error;
    ASSERT_TRUE(server.Start((dir.path / "out").string(), 0, error)) << error;
    EXPECT_EQ(server.servedRoot(), dir.path / "out" / "server");
    EXPECT_EQ(Fetch(server.baseUrl() + "assets/android/version.txt")->text(), "3");
    // The package folder lies beside the served folder, so it cannot be reached although it exists
    // on disk.
    EXPECT_EQ(Fetch(server.baseUrl() + "package/buildin.bytes")->responseCode(), 404);
}

TEST(DevServer, ServesFilesWhateverTheQueryString)
{
    TempDir dir;
    // The file starts with a UTF-8 byte order mark, which must not show up in the fetched text.
    // The literal is split because the hex escape would otherwise take in the digits 42.
    WriteText(dir.path / "root" / "assets" / "android" / "version.txt", "\xEF\xBB\xBF" "42");
    // The explicit length is needed: the first byte is zero, so a plain C string would end up
    // empty.
    WriteText(dir.path / "root" / "assets" / "android" / "ui" / "main_abc.ab", std::string("\0\x01\x02", 3));
    DevServer server;
    std::string error;
    ASSERT_TRUE(server.Start((dir.path / "root").string(), 0, error)) << error;
    EXPECT_TRUE(server.isRunning());

    auto version = Fetch(server.baseUrl() + "assets/android/version.txt?v=638712345678901234");
    ASSERT_TRUE(version->isDone());
    EXPECT_EQ(version->error(), "");
    EXPECT_EQ(version->text(), "42");

    auto binary = Fetch(server.baseUrl() + "assets/android/ui/main_abc.ab");
    EXPECT_EQ(binary->error(), "");
    EXPECT_EQ(binary->bytes(), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_GE(server.requestCount(), 2);
}

TEST(DevServer, StreamsLargeAndEmptyFilesWhole)
{
    TempDir dir;
    // 3 MiB plus 123 bytes is 3145851, not a round block size, so the end of the file has to be
    // sent as a partial block.
    std::string big(3 * 1024 * 1024 + 123, '\0');
    // Varied content makes a shifted or missing byte visible: index 1 gives 7919 >> 3 = 989,
    // stored as its low byte 221.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    WriteText(dir.path / "big.ab", big);
    WriteText(dir.path / "empty.txt", "");
    DevServer server;
    std::string error;
    ASSERT_TRUE(server.Start(dir.path.string(), 0, error)) << error;
    auto r = Fetch(server.baseUrl() + "big.ab?v=1");
    ASSERT_EQ(r->error(), "");
    // Asserted before the comparison, which reads as many bytes from the answer as the original
    // has.
    ASSERT_EQ(r->bytes().size(), big.size());
    // The cast matters where char is signed: 221 would be held as -35 and never equal the received
    // byte.
    EXPECT_TRUE(std::equal(big.begin(), big.end(), r->bytes().begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    auto e = Fetch(server.baseUrl() + "empty.txt");
    EXPECT_EQ(e->error(), "");
    EXPECT_EQ(e->responseCode(), 200);
    EXPECT_TRUE(e->bytes().empty());
}

// A missing file, an existing folder and the root itself all give 404; folders are not listed.
TEST(DevServer, MissingFilesAndFoldersAre404)
{
    TempDir dir;
    WriteText(dir.path / "a" / "b.txt", "x");
    DevServer server;
    std::string error;
    ASSERT_TRUE(server.Start(dir.path.string(), 0, error)) << error;
    EXPECT_EQ(Fetch(server.baseUrl() + "a/none.txt")->responseCode(), 404);
    EXPECT_EQ(Fetch(server.baseUrl() + "a")->responseCode(), 404);
    EXPECT_EQ(Fetch(server.baseUrl())->responseCode(), 404);
}

TEST(DevServer, RefusesPathsThatLeaveTheFolder)
{
    TempDir dir;
    WriteText(dir.path / "secret.txt", "secret");
    WriteText(dir.path / "root" / "ok.txt", "ok");
    // A link inside the served folder that points to its parent, so up/secret.txt looks like an
    // inner path but resolves outside.
    fs::create_directory_symlink(dir.path, dir.path / "root" / "up");
    DevServer server;
    std::string error;
    ASSERT_TRUE(server.Start((dir.path / "root").string(), 0, error)) << error;

    // Encoded dots reach the server as they are; the server decodes them and refuses.
    auto dots = Fetch(server.baseUrl() + "%2e%2e/secret.txt");
    EXPECT_EQ(dots->responseCode(), 403);
    EXPECT_EQ(dots->text().find("secret\n"), std::string::npos);
    auto link = Fetch(server.baseUrl() + "up/secret.txt");
    EXPECT_EQ(link->responseCode(), 403);
    EXPECT_EQ(Fetch(server.baseUrl() + "ok.txt")->text(), "ok");

    // One flag is shared by all rows, so MapPath has to clear it as well as set it: the last row
    // expects false right after a row that set it to true.
    bool forbidden = false;
    const fs::path root = dir.path / "root";
    // The leading slash is optional and the query is cut off. Dot segments, empty segments, colons
    // and backslashes are refused even where the target would be inside, as with /./ok.txt. A path
    // that is merely missing is neither found nor forbidden, which separates 404 from 403.
    struct Case {
        const char* path;
        bool found;
        bool forbidden;
    } cases[] = {
        {"/ok.txt", true, false},        {"ok.txt?v=1", true, false},  {"/../secret.txt", false, true},
        {"/./ok.txt", false, true},      {"a//b", false, true},        {"/up/secret.txt", false, true},
        {"/c:/windows", false, true},    {"/a\\..\\b", false, true},   {"/none.txt", false, false},
    };
    for (const Case& c : cases) {
        const auto mapped = DevServer::MapPath(root, c.path, forbidden);
        EXPECT_EQ(mapped.has_value(), c.found) << c.path;
        EXPECT_EQ(forbidden, c.forbidden) << c.path;
    }
}

TEST(DevServer, ABusyPortOrMissingFolderFailsToStartAndAStoppedServerIsDead)
{
    TempDir dir;
    DevServer first;
    std::string error;
    ASSERT_TRUE(first.Start(dir.path.string(), 0, error)) << error;
    DevServer second;
    // The first server still holds this port, so binding must fail with a message rather than
    // share it.
    EXPECT_FALSE(second.Start(dir.path.string(), first.port(), error));
    EXPECT_NE(error.find("cannot bind"), std::string::npos) << error;
    // The same object is tried again after its failed start, now with port 0, so only the missing
    // folder can be the cause.
    EXPECT_FALSE(second.Start((dir.path / "absent").string(), 0, error));
    EXPECT_NE(error.find("no folder"), std::string::npos);

    // The address is taken while the server runs, so the later request aims at the port that was
    // really in use.
    const std::string url = first.baseUrl() + "x.txt";
    first.Stop();
    first.Stop(); // idempotent
    EXPECT_FALSE(first.isRunning());
    auto dead = Fetch(url);
    ASSERT_TRUE(dead->isDone());
    // With nothing listening any more, the request must finish with an error instead of hanging.
    EXPECT_FALSE(dead->error().empty());
}
