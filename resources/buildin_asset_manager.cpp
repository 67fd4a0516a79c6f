#include "resources/buildin_asset_manager.h"

#include <algorithm>
#include <filesystem>

#include "resources/asset_caching.h"
#include "resources/buildin_index.h"
#include "resources/lzma_container.h"
#include "resources/res_log.h"
#include "resources/version_file.h"
#include "resources/version_table.h"
#include "resources/www_caching.h"
#include "stage/scenode.h"

namespace game {

bool BuildinAssetManager::ready = false;

bool BuildinAssetManager::isReady() { return ready; }
void BuildinAssetManager::SetIsReady(bool value) { ready = value; }

void BuildinAssetManager::Load()
{
    if (ready || stage::Scenode::FindInScene(CACHE_OBJECT_NAME))
        return;
    BuildinIndex::Clear();
    stage::Ref<stage::Scenode> node = stage::Scenode::Create(CACHE_OBJECT_NAME);
    stage::DontDestroyOnLoad(node.Get());
    stage::Ref<BuildinAssetManager> manager = node->AddComponent<BuildinAssetManager>();
    manager->StartRoutine(manager->Unpack());
}

void BuildinAssetManager::Reload()
{
    AssetCaching::OnDestroy();
    AssetCaching::DeleteFromCache(AssetCaching::TABLE_FILE_NAME);
    ready = false;
    Load();
}

const std::string* BuildinAssetManager::GetAssetHashCode(const std::string& path)
{
    return BuildinIndex::GetAssetHashCode(path);
}

namespace {

// Continues once the file operation is over, polling it once per frame. The awaiter is built
// here, outside the routine: GCC 12 destroys a lambda made inside a `co_await` expression twice,
// so a captured handle would be released twice.
stage::detail::WaitAwaiter Finished(const stage::Ref<WWWCaching>& op)
{
    return stage::WaitUntil([op] { return !op->keepWaiting(); });
}

// The package's table read against the cached one; the bytes to store, or none with the error
// logged.
std::optional<Bytes> UnpackTable(const Bytes& packed, const VersionTable* oldTable)
{
    std::optional<Bytes> table = DecompressLZMA(packed);
    if (table && ReadABConfigData(*table, oldTable))
        return table;
    res_log::Error(std::string("the package's ") + AssetCaching::TABLE_FILE_NAME + " cannot be read");
    return std::nullopt;
}

} // namespace

// The routine's locals all live at function scope: each wait is a plain wait on a condition.
stage::Routine BuildinAssetManager::Unpack()
{
    stage::Ref<WWWCaching> indexRead, tableRead, oldRead;
    std::unique_ptr<VersionTable> oldTable;
    std::int32_t buildinVersion = 0, cachedVersion = 0;
    bool cachedTableExists = false, indexReadOk = false;

    // 1. The index.
    indexRead = WWWCaching::LoadFromBuildin(AssetPriority::High1, AssetCaching::BUILDIN_INDEX_NAME, true);
    co_await Finished(indexRead);
    if (!indexRead->error().empty()) {
        res_log::Warning(indexRead->error());
        indexRead->Dispose();
        co_return;  // a package always carries its index: the boot keeps waiting
    }
    // 2. Read it; a corrupt index is as bad as a missing one.
    try {
        BuildinIndex::Assign(BuildinIndex::Read(indexRead->GetWWWBytes()));
        indexReadOk = true;
    } catch (const std::exception& e) {
        res_log::Warning(std::string(AssetCaching::BUILDIN_INDEX_NAME) + ": " + e.what());
    }
    indexRead->Dispose();
    if (!indexReadOk)
        co_return;

    if (const std::string* v = BuildinIndex::GetAssetHashCode(AssetCaching::TABLE_FILE_NAME))
        buildinVersion = VersionFile::ParseRemote(*v);
    else
        res_log::Error(std::string(AssetCaching::BUILDIN_INDEX_NAME) + " lists no entry for " +
                       AssetCaching::TABLE_FILE_NAME);
    cachedTableExists = AssetCaching::IsCached(AssetCaching::TABLE_FILE_NAME);
    cachedVersion = cachedTableExists ? AssetCaching::GetVersion() : 0;

    // 3.
    if (cachedVersion < buildinVersion) {
        // 4. The package's table.
        res_log::Info("解压包内资源");
        tableRead = WWWCaching::LoadFromBuildin(AssetPriority::High1, AssetCaching::TABLE_FILE_NAME, true);
        co_await Finished(tableRead);

        // 5. The cached table, whose downloaded bits carry over.
        if (cachedTableExists) {
            AssetCaching::OnDestroy();
            oldRead = WWWCaching::LoadFromCache(AssetPriority::High1, AssetCaching::TABLE_FILE_NAME, true);
            co_await Finished(oldRead);
            if (!oldRead->error().empty())
                res_log::Warning(oldRead->error());
            else
                oldTable = ReadABConfigData(oldRead->GetWWWBytes(), nullptr, TableSource::Cache);
            oldRead->Dispose();
        }

        // 6.
        if (!tableRead->error().empty()) {
            res_log::Error(tableRead->error());
        } else if (std::optional<Bytes> table = UnpackTable(tableRead->GetWWWBytes(), oldTable.get())) {
            try {
                // Table and version replace the old ones together, or neither does.
                AssetCaching::WriteTableFile(*table, buildinVersion);
            } catch (const std::exception& e) {
                res_log::Error(e.what());
            }
        }
        tableRead->Dispose();
    }

    // 7.
    ready = true;
    stage::Destroy(scenode());
}

namespace {

struct Listing {
    bool listed = false;
    std::vector<std::string> names;  // sorted
};

Listing& PackageListing()
{
    static Listing l;
    return l;
}

} // namespace

bool AndroidAssetLoader::IsExists(const std::string& fname)
{
    Listing& l = PackageListing();
    if (!l.listed) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(AssetCaching::streamingAssetsPath(), ec))
            l.names.push_back(entry.path().filename().string());
        std::sort(l.names.begin(), l.names.end());
        l.listed = true;
    }
    return std::binary_search(l.names.begin(), l.names.end(), fname);
}

const std::string& AndroidAssetLoader::streamingPath() { return AssetCaching::streamingAssetsPath(); }

void AndroidAssetLoader::ResetListing() { PackageListing() = Listing{}; }

namespace {

stage::Routine LoadImageRoutine(std::string assetName,
                                std::function<void(const stage::Ref<stage::Texture2D>&)> show)
{
    stage::Ref<WWWCaching> read = WWWCaching::LoadFromBuildin(AssetPriority::High1, assetName, true);
    co_await Finished(read);
    if (!read->error().empty()) {
        res_log::Warning(read->error());
    } else {
        auto texture = stage::MakeRef<stage::Texture2D>();
        std::string error;
        if (texture->LoadImage(read->GetWWWBytes(), &error))
            show(texture);
        else
            res_log::Warning(assetName + ": " + error);
    }
    read->Dispose();
}

} // namespace

stage::RoutineHandle AndroidAssetLoader::LoadImage(stage::GameBehaviour& host, const std::string& assetName,
                                                   std::function<void(const stage::Ref<stage::Texture2D>&)> show)
{
    return host.StartRoutine(LoadImageRoutine(assetName, std::move(show)));
}

} // namespace game
