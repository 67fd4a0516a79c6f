// Downloads into the cache over a real loopback HTTP server, cache and package reads, disposal,
// and the cache writer thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "resources/content_digest.h"
#include "resources/encrypt_ab.h"
#include "resources/lzma_container.h"
#include "resources/tests/cache_fixture.h"
#include "resources/tests/loopback_server.h"
#include "resources/www_caching.h"
#include "stage/bundle.h"
#include "stage/bundle_format.h"
#include "stage/text_asset.h"

namespace game::testing {
namespace {

// Polls like the waiting routine, once per "frame". The bound only stops a broken test from
// hanging; nothing is asserted about time.
void Pump(WWWCaching& op)
{
    // Each keepWaiting call gives the operation its chance to advance, so the loop must go on
    // calling it and not just sleep. The bound is 600000 sleeps of at least 100 microseconds, a
    // minute or more.
    for (int i = 0; i < 600000 && op.keepWaiting(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    // A fatal assertion leaves only this helper, so after a timeout the calling test still runs
    // its own checks.
    ASSERT_FALSE(op.keepWaiting()) << "operation never completed";
}

// Gives each test its own HTTP server. The server is a member, so it exists before SetUp passes
// its base address to AssetCaching.
class DownloadTest : public CacheFixture {
protected:
    void SetUp() override
    {
        CacheFixture::SetUp();
        AssetCaching::SetRemoteResUrl(server.Base());
    }
    void TearDown() override
    {
        // Stopped by hand because the member's destructor would run only after the whole TearDown,
        // when the fixture has already cleaned up.
        server.Stop();
        CacheFixture::TearDown();
    }
    // Serves `content` for the row (url, hash) where the remote layout puts it.
    void Serve(const std::string& key, const std::string& hash, const Bytes& content)
    {
        // AppendHash puts the hash before the extension, so "ui/none.ab" with hash "h" is served
        // as "ui/none_h.ab". The cache stores the file under the plain key, without the hash.
        server.Put("/assets/android/" + AssetCaching::AppendHash(key, hash), content);
    }

    LoopbackServer server;
};

TEST_F(DownloadTest, RawFileIsCheckedAndWrittenUnderItsKey)
{
    Bytes content = Noise(5000);
    std::string hash = ContentDigest(content);
    Serve("raw/tiles/3/5_2.ab", hash, content);
    auto op = WWWCaching::Download(AssetPriority::Normal1, "raw/tiles/3/5_2.ab", hash, 5000, AssetDecompressType::None);
    // Read before the first poll, so these two lines pin the state in which Download returns the
    // operation.
    EXPECT_TRUE(op->willDownload());
    EXPECT_EQ(op->status(), CachingStatus::Download);
    Pump(*op);
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(ReadFile(Data("raw/tiles/3/5_2.ab")), content);
}

TEST_F(DownloadTest, KeysWithSpacesAndTextCharactersDownload)
{
    // The same key has to pass through an HTTP request line, where a bare space would end the
    // path, and still name the cache file unchanged.
    Bytes content = Noise(300);
    std::string hash = ContentDigest(content);
    Serve("图片/loading view.ab", hash, content);
    auto op = WWWCaching::Download(AssetPriority::Low1, "图片/loading view.ab", hash, 300, AssetDecompressType::None);
    Pump(*op);
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(ReadFile(Data("图片/loading view.ab")), content);
}

TEST_F(DownloadTest, ShortRawFileIsAnIncompleteDownloadAndNothingIsWritten)
{
    Bytes content = Noise(100);
    std::string hash = ContentDigest(content);
    Serve("raw/a.ab", hash, content);
    // The hash fits the 100 bytes served and only the announced 120 is wrong, so the size check
    // alone can refuse this. In the message "local" is the announced size and "server" the
    // received one.
    auto op = WWWCaching::Download(AssetPriority::Low1, "raw/a.ab", hash, 120, AssetDecompressType::None);
    Pump(*op);
    EXPECT_EQ(op->error(), "文件下载不完整 local:120  server:100 url:" + AssetCaching::GetUrl("raw/a.ab", hash));
    EXPECT_FALSE(std::filesystem::exists(Data("raw/a.ab")));
}

TEST_F(DownloadTest, CompressedBundleIsStoredDecodedAndNotSizeChecked)
{
    Bytes content = Text(300000);
    Bytes packed = CompressLZMA(content);
    // The digest covers the packed bytes as they travel, not the decoded bundle that ends up in
    // the cache.
    std::string hash = ContentDigest(packed);
    Serve("ui/common.ab", hash, packed);
    // The announced size 7 fits neither the packed nor the decoded bytes; the download still
    // succeeds because Lzma content is not compared with it.
    auto op = WWWCaching::Download(AssetPriority::High3, "ui/common.ab", hash, 7, AssetDecompressType::Lzma);
    Pump(*op);
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(ReadFile(Data("ui/common.ab")), content);
}

TEST_F(DownloadTest, ContentNotMatchingItsHashIsRefusedUnlessTheCheckIsOff)
{
    Bytes content = Noise(64);
    // Another seed but the same 64 bytes in length, so the size check passes and only the digest
    // can tell the two apart.
    std::string hash = ContentDigest(Noise(64, 99));  // the table lists other content
    Serve("raw/b.ab", hash, content);
    std::string url = AssetCaching::GetUrl("raw/b.ab", hash);
    auto op = WWWCaching::Download(AssetPriority::Low1, "raw/b.ab", hash, 64, AssetDecompressType::None);
    Pump(*op);
    EXPECT_NE(op->error().find("does not match hashCode " + hash), std::string::npos) << op->error();
    EXPECT_NE(op->error().find("url:" + url), std::string::npos) << op->error();
    EXPECT_FALSE(std::filesystem::exists(Data("raw/b.ab")));

    // Server, key and hash stay the same, so the different outcome comes from this switch alone.
    AssetCaching::verifyDownloads = false;
    auto unchecked = WWWCaching::Download(AssetPriority::Low1, "raw/b.ab", hash, 64, AssetDecompressType::None);
    Pump(*unchecked);
    EXPECT_EQ(unchecked->error(), "");
    EXPECT_EQ(ReadFile(Data("raw/b.ab")), content);
}

TEST_F(DownloadTest, TruncatedAndCorruptedBundlesFail)
{
    Bytes packed = CompressLZMA(Text(200000));
    // Taken from the intact container, so neither the truncated nor the corrupted file served
    // below matches it.
    std::string hash = ContentDigest(packed);
    Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 3));
    Serve("ui/t.ab", hash, truncated);
    Bytes corrupted = packed;
    corrupted[0] = 0xFF;  // coder properties out of range
    Serve("ui/c.ab", hash, corrupted);

    // The two passes reach different guards with the same damaged files: first the digest check,
    // then, with that switched off, the LZMA decoder in the writer.
    for (bool verify : {true, false}) {
        AssetCaching::verifyDownloads = verify;
        for (const char* key : {"ui/t.ab", "ui/c.ab"}) {
            auto op = WWWCaching::Download(AssetPriority::Low1, key, hash, 0, AssetDecompressType::Lzma);
            Pump(*op);
            // Checked: the digest refuses it before decoding; unchecked: the decoder does.
            EXPECT_NE(op->error().find(verify ? "download check failed" : "AssetWriter LZMA"), std::string::npos)
                << key << ": " << op->error();
            if (verify) {
                EXPECT_FALSE(std::filesystem::exists(Data(key))) << key;
            }
        }
    }
}

TEST_F(DownloadTest, MissingFileAndDeadServerGiveErrorsNamingTheUrl)
{
    auto missing = WWWCaching::Download(AssetPriority::Low1, "ui/none.ab", "h", 0, AssetDecompressType::Lzma);
    Pump(*missing);
    // For an HTTP failure the error is the server's status line followed by " url:" and the full
    // address, with the hash in the file name.
    EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found url:" + AssetCaching::GetUrl("ui/none.ab", "h"));

    // TearDown stops the server once more, so Stop has to bear a second call.
    server.Stop();
    auto dead = WWWCaching::Download(AssetPriority::Low1, "ui/none.ab", "h", 0, AssetDecompressType::Lzma);
    Pump(*dead);
    EXPECT_FALSE(dead->error().empty());
    // The text before the address depends on how the connection fails, so only the address part is
    // pinned.
    EXPECT_NE(dead->error().find(" url:" + AssetCaching::GetUrl("ui/none.ab", "h")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Data("ui/none.ab")));
}

TEST_F(DownloadTest, UnsafeKeyIsNeverFetchedNorWritten)
{
    auto op = WWWCaching::Download(AssetPriority::Low1, "../escape.ab", "h", 0, AssetDecompressType::None);
    // No Pump here: a refused key must leave the operation finished as soon as it is created, with
    // its error already set.
    EXPECT_FALSE(op->keepWaiting());
    EXPECT_NE(op->error().find("not a safe relative path"), std::string::npos);
    EXPECT_EQ(server.Hits("/assets/android/../escape_h.ab"), 0);
    // The writer is handed the same key directly, because it has to refuse it by itself and not
    // rely on the check made by Download.
    auto writer = AssetWriter::Create(AssetDecompressType::None, {1, 2}, "../escape.ab", false);
    EXPECT_TRUE(writer->isDone());
    EXPECT_NE(writer->error().find("AssetWriter key \"../escape.ab\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root / "escape.ab"));
}

TEST_F(DownloadTest, DisposingWhileDownloadingCancelsAndWritesNothing)
{
    Bytes content = Noise(10);
    std::string hash = ContentDigest(content);
    Serve("raw/slow.ab", hash, content);
    // The closed gate holds back the reply, so the operation is certain to be still downloading
    // when it is disposed.
    server.CloseGate();
    auto op = WWWCaching::Download(AssetPriority::Low1, "raw/slow.ab", hash, 10, AssetDecompressType::None);
    EXPECT_TRUE(op->keepWaiting());
    op->Dispose();
    // Opened only after Dispose, so the content cannot have arrived before the cancel.
    server.OpenGate();
    EXPECT_EQ(op->error(), "canceled");
    EXPECT_TRUE(op->disposed());
    EXPECT_FALSE(op->keepWaiting());
    EXPECT_FALSE(std::filesystem::exists(Data("raw/slow.ab")));
}

TEST_F(DownloadTest, DisposingWhileCachingCancelsAndDropsTheQueuedWriter)
{
    Bytes content = Noise(10);
    std::string hash = ContentDigest(content);
    Serve("raw/w.ab", hash, content);
    auto op = WWWCaching::Download(AssetPriority::Low1, "raw/w.ab", hash, 10, AssetDecompressType::None);
    // Pump would run on to the end. This loop stops at the first poll that leaves Download, which
    // catches the operation in Caching before another poll could see the writer finish.
    while (op->status() == CachingStatus::Download)
        op->keepWaiting();
    ASSERT_EQ(op->status(), CachingStatus::Caching);
    op->Dispose();
    EXPECT_EQ(op->error(), "canceled");
    // Whether raw/w.ab exists is left unchecked, since the writer may have finished before Dispose
    // reached it.
    EXPECT_FALSE(op->keepWaiting());
}

// Builds an uncompressed bundle with a single text asset. The asset is named
// "assets/assetsources/" plus the key, and the tests must load it by that full name. A failed Add
// marks the test as failed but still returns a finished bundle.
Bytes MakeBundle(const std::string& key, const std::string& text)
{
    stage::BundleWriter w;
    std::string error;
    EXPECT_TRUE(w.Add("assets/assetsources/" + key, stage::BundleObjectKind::TextAsset,
                      Bytes(text.begin(), text.end()), &error))
        << error;
    return w.Finish();
}

TEST_F(DownloadTest, DownloadThenReadOpensTheBundleFromTheCache)
{
    Bytes bundle = MakeBundle("ui/view.txt", "hello");
    Bytes packed = CompressLZMA(bundle);
    std::string hash = ContentDigest(packed);
    Serve("ui/view.ab", hash, packed);
    auto op = WWWCaching::LoadFromDownload(AssetPriority::Normal2, "ui/view.ab", hash, 0, false,
                                           AssetDecompressType::Lzma);
    Pump(*op);
    ASSERT_EQ(op->error(), "");
    ASSERT_TRUE(op->assetBundle());
    auto text = op->assetBundle()->LoadAsset<stage::TextAsset>("assets/assetsources/ui/view.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    // The cache holds the decoded bundle, not the container that was served, which is why the
    // later LoadFromCache needs no decompress type.
    EXPECT_EQ(ReadFile(Data("ui/view.ab")), bundle);

    // Detached, the bundle outlives the operation's disposal; otherwise disposal unloads it.
    auto kept = op->DetachBundle();
    // After DetachBundle the operation no longer owns the bundle, so its disposal must leave
    // `kept` loaded.
    op->Dispose();
    EXPECT_FALSE(kept->isUnloaded());
    auto again = WWWCaching::LoadFromCache(AssetPriority::Low1, "ui/view.ab", false);
    Pump(*again);
    // Holding the pointer is not detaching: the object stays alive through `held`, but the
    // operation still owns the bundle and unloads it on disposal.
    auto held = again->assetBundle();
    ASSERT_TRUE(held);
    again->Dispose();
    EXPECT_TRUE(held->isUnloaded());
}

TEST_F(DownloadTest, CacheAndPackageReads)
{
    // Planted straight in the cache folder, so the read is tested without a download before it.
    WriteFile(Data("raw/r.ab"), {1, 2, 3});
    // The last argument picks the form of the result: true gives the raw bytes through
    // GetWWWBytes, false opens the file as a bundle for assetBundle.
    auto bytes = WWWCaching::LoadFromCache(AssetPriority::Low1, "raw/r.ab", true);
    EXPECT_FALSE(bytes->willDownload());
    Pump(*bytes);
    EXPECT_EQ(bytes->error(), "");
    EXPECT_EQ(bytes->GetWWWBytes(), (Bytes{1, 2, 3}));

    // A cached file deleted behind the cache's back is a "Couldn't read" error.
    auto gone = WWWCaching::LoadFromCache(AssetPriority::Low1, "raw/gone.ab", true);
    Pump(*gone);
    // rfind with start 0 can match only at the beginning, so comparing it with 0 is a prefix test.
    // The rest of the message is free to vary.
    EXPECT_EQ(gone->error().rfind("Couldn't read", 0), 0u) << gone->error();
    auto goneBundle = WWWCaching::LoadFromCache(AssetPriority::Low1, "ui/gone.ab", false);
    Pump(*goneBundle);
    EXPECT_EQ(goneBundle->error().rfind("Couldn't read", 0), 0u) << goneBundle->error();
    EXPECT_FALSE(goneBundle->assetBundle());

    // Package reads use plain names while no scrambling key is set.
    WriteFile(Package("ui/b.ab"), MakeBundle("ui/b.txt", "built in"));
    auto pkg = WWWCaching::LoadFromBuildin(AssetPriority::High1, "ui/b.ab", false);
    Pump(*pkg);
    ASSERT_EQ(pkg->error(), "");
    EXPECT_EQ(pkg->assetBundle()->LoadAsset<stage::TextAsset>("assets/assetsources/ui/b.txt")->text(), "built in");
    pkg->Dispose();
}

TEST_F(DownloadTest, ScrambledPackageNamesHashFolderSegments)
{
    WWWCaching::gameid = "7";
    // Each folder segment is replaced by the MD5 of the segment, "_" and gameid, here "a_7" and
    // "b_7". The file name itself stays readable, so a key without folders comes back unchanged.
    EXPECT_EQ(WWWCaching::GetNewFileName("a/b/c.ab"), Md5Hex("a_7") + "/" + Md5Hex("b_7") + "/c.ab");
    EXPECT_EQ(WWWCaching::GetNewFileName("c.ab"), "c.ab");
    EXPECT_EQ(WWWCaching::GetNewFileName(""), "");
    // The check on "a/b/c.ab" uses Md5Hex on both sides, so this fixed digest is what tests the
    // hash function itself.
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(DownloadTest, ScrambledPackageFilesAreReadUnderHashedNamesAndUnscrambled)
{
    // The scrambler is its own inverse, and the first key it is given is kept.
    EncryptAB::Reset();
    Bytes plain = Noise(100);
    Bytes scrambled = plain;
    // The first call after Reset, so "key7" becomes the key that is kept.
    EncryptAB::encrypt(scrambled, "key7");
    EXPECT_NE(scrambled, plain);
    Bytes back = scrambled;
    // Gives back the plain bytes only because the kept "key7" is used in place of the key passed
    // here.
    EncryptAB::decrypt(back, "another key, ignored");
    EXPECT_EQ(back, plain);

    WWWCaching::gameid = "7";
    // Package reads depend on two settings: gameid decides the hashed folder names and buildinKey
    // the unscrambling of the content. It has to be "key7", the key the files below are scrambled
    // with.
    AssetCaching::buildinKey = "key7";
    Bytes raw = Noise(64, 3);
    Bytes rawScrambled = raw;
    EncryptAB::encrypt(rawScrambled, "key7");
    // Stored under the MD5 of "raw_7" followed by "/s.ab", while the read below asks for the plain
    // key and maps it the same way.
    WriteFile(Package(WWWCaching::GetNewFileName("raw/s.ab")), rawScrambled);
    Bytes bundle = MakeBundle("ui/s.txt", "secret");
    EncryptAB::encrypt(bundle, "key7");
    WriteFile(Package(WWWCaching::GetNewFileName("ui/s.ab")), bundle);

    auto bytes = WWWCaching::LoadFromBuildin(AssetPriority::Low1, "raw/s.ab", true);
    Pump(*bytes);
    EXPECT_EQ(bytes->error(), "");
    EXPECT_EQ(bytes->TakeWWWBytes(), raw);
    // TakeWWWBytes hands the buffer over, so a later GetWWWBytes finds nothing. Callers that need
    // the bytes twice must keep what they took.
    EXPECT_TRUE(bytes->GetWWWBytes().empty());
    auto opened = WWWCaching::LoadFromBuildin(AssetPriority::Low1, "ui/s.ab", false);
    Pump(*opened);
    EXPECT_EQ(opened->error(), "");
    ASSERT_TRUE(opened->assetBundle());
    EXPECT_EQ(opened->assetBundle()->LoadAsset<stage::TextAsset>("assets/assetsources/ui/s.txt")->text(), "secret");
    opened->Dispose();
    // The built-in key and the scrambler's kept key are static and outlive this test. Left set,
    // they would make later package reads expect scrambled files.
    AssetCaching::buildinKey.reset();
    EncryptAB::Reset();
}

class WriterThreadTest : public CacheFixture {
protected:
    void TearDown() override
    {
        // The thread goes first, so no writer is still working in the cache folder while the
        // fixture cleans up. A test may have destroyed it already, so Destroy has to bear a second
        // call.
        AssetWriterThread::Destroy();
        CacheFixture::TearDown();
    }
};

TEST_F(WriterThreadTest, ManyQueuedWritersFinishInOrderWithTheirErrors)
{
    std::vector<std::shared_ptr<AssetWriter>> writers;
    std::vector<Bytes> contents;
    for (int i = 0; i < 40; ++i) {
        // Sizes run from 1000 to 4783 bytes and the seed is the index, so content stored under the
        // wrong key would show.
        contents.push_back(Noise(1000 + static_cast<std::size_t>(i) * 97, static_cast<unsigned>(i)));
        bool compressed = i % 2 == 0;
        Bytes payload = compressed ? CompressLZMA(contents.back(), 0) : contents.back();
        // Hits 9, 19, 29 and 39. None of these is among the closed writers 3, 10, 17, 24, 31 and
        // 38, so each corrupt one is waited for and its error checked.
        if (i % 10 == 9)
            payload = Bytes{1, 2, 3};  // a corrupt container
        // The corrupt indexes are odd and would otherwise go in as raw files, where three bytes
        // are stored without complaint. Lzma is forced on them so that the decoder gets to refuse
        // them.
        writers.push_back(AssetWriter::Create(i % 10 == 9 ? AssetDecompressType::Lzma
                                              : compressed ? AssetDecompressType::Lzma
                                                           : AssetDecompressType::None,
                                              std::move(payload), "w/" + std::to_string(i) + ".ab", true));
        // Closing a writer while others run must be safe at any moment.
        if (i % 7 == 3)
            writers.back()->Close();
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        // How far a closed writer got depends on timing, so neither its error nor its file is
        // checked.
        if (i % 7 == 3)
            continue;
        auto& w = writers[i];
        while (!w->isDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (i % 10 == 9) {
            EXPECT_EQ(w->error().rfind("AssetWriter ", 0), 0u) << i;
        } else {
            EXPECT_EQ(w->error(), "") << i;
            EXPECT_EQ(ReadFile(Data("w/" + std::to_string(i) + ".ab")), contents[i]) << i;
        }
    }
    // After this the queue must be empty as well, which includes whatever the closed writers left
    // in it.
    AssetWriterThread::Destroy();
    EXPECT_FALSE(AssetWriterThread::IsRunning());
    EXPECT_EQ(AssetWriterThread::PendingCount(), 0u);
}

TEST_F(WriterThreadTest, WritersQueuedTogetherFailOnTheirOwnAndLeaveNoTemporaries)
{
    // Queued at once, so that the thread writes them as one group and syncs them together: a
    // good bundle, a stream cut short behind a valid header, a content not matching its digest,
    // a target taken by a folder, a raw file, a good bundle in a new folder.
    const Bytes a = Noise(30000, 1), b = Noise(20000, 2), raw = Noise(5000, 3);
    Bytes cut = CompressLZMA(Noise(40000, 4), 1);
    // Half the container keeps the whole header, so decoding starts and fails partway through. Its
    // case below passes no digest, which leaves the decoder to find the damage.
    cut.resize(cut.size() / 2);
    std::filesystem::create_directories(Data("g/taken.ab"));
    const Bytes packedA = CompressLZMA(a, 1), packedB = CompressLZMA(b, 1);
    // An empty errorStart marks a case that must succeed and leave `stored` in the cache;
    // otherwise the error must begin with it. An empty digest gives the writer nothing to compare.
    struct Case {
        AssetDecompressType type;
        Bytes bytes;
        std::string key, digest, errorStart;
        Bytes stored;
    };
    // "g/forged.ab" pairs the intact container of `b` with the digest of `a`: it would decode
    // without error, so only the digest check can refuse it.
    std::vector<Case> cases = {
        {AssetDecompressType::Lzma, packedA, "g/a.ab", ContentDigest(packedA), "", a},
        {AssetDecompressType::Lzma, cut, "g/cut.ab", "", "AssetWriter ", {}},
        {AssetDecompressType::Lzma, packedB, "g/forged.ab", ContentDigest(packedA), "download check failed", {}},
        {AssetDecompressType::None, raw, "g/taken.ab", "", "AssetWriter cannot create", {}},
        {AssetDecompressType::None, raw, "g/raw.ab", ContentDigest(raw), "", raw},
        {AssetDecompressType::Lzma, packedB, "g/new/deeper/b.ab", "", "", b},
    };
    std::vector<std::shared_ptr<AssetWriter>> writers;
    // All writers are created before the first wait, so that they can meet in one group. A failing
    // one must not spoil the others in it.
    for (const Case& c : cases)
        writers.push_back(AssetWriter::Create(c.type, c.bytes, c.key, true, AssetPriority::Low1, c.digest, "url"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        while (!writers[i]->isDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (cases[i].errorStart.empty()) {
            EXPECT_EQ(writers[i]->error(), "");
            EXPECT_EQ(ReadFile(Data(cases[i].key)), cases[i].stored);
        } else {
            EXPECT_EQ(writers[i]->error().rfind(cases[i].errorStart, 0), 0u) << writers[i]->error();
            // Asks for a regular file and not for mere existence, because "g/taken.ab" is still
            // there as a folder.
            EXPECT_FALSE(std::filesystem::is_regular_file(Data(cases[i].key)));
        }
    }
    // Runs after all writers are done, since a ".part" file is normal while one is working. The
    // walk is recursive to reach "g/new/deeper" too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Data("g")))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST_F(WriterThreadTest, StoppingTheThreadEndsQueuedWritersWithAnError)
{
    // Enough work queued that some is still waiting when the thread is stopped.
    std::vector<std::shared_ptr<AssetWriter>> writers;
    // Each of the 20 writers has 2 MiB to decode from its own copy of this container, 40 MiB in
    // total.
    Bytes packed = CompressLZMA(Text(2 << 20), 0);
    for (int i = 0; i < 20; ++i)
        writers.push_back(AssetWriter::Create(AssetDecompressType::Lzma, packed, "q/" + std::to_string(i) + ".ab", true));
    AssetWriterThread::Destroy();
    for (const auto& w : writers) {
        // Destroy must leave every writer done, including those it did not get to, or an operation
        // polling one would wait forever.
        ASSERT_TRUE(w->isDone());
        // How many writers finish before the stop depends on timing, so success and "AssetWriter
        // canceled" both count; any other error fails the test.
        EXPECT_TRUE(w->error().empty() || w->error() == "AssetWriter canceled") << w->error();
    }
}

TEST_F(WriterThreadTest, WriterErrorIsAbsentUntilTheWorkEnds)
{
    auto w = AssetWriter::Create(AssetDecompressType::Lzma, Bytes{1}, "x.ab", false);
    // With false as the last argument the work is done inside Create, so the result can be read at
    // once. One byte cannot hold the 13-byte header, hence the header error.
    EXPECT_TRUE(w->isDone());
    EXPECT_EQ(w->error().rfind("AssetWriter LZMA container header", 0), 0u) << w->error();
    // A folder where the file should go is a write error, not a crash.
    std::filesystem::create_directories(Data("dir.ab"));
    auto blocked = AssetWriter::Create(AssetDecompressType::None, Bytes{1}, "dir.ab", false);
    EXPECT_EQ(blocked->error().rfind("AssetWriter cannot create", 0), 0u) << blocked->error();
}

} // namespace
} // namespace game::testing
