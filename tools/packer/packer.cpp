#include "tools/packer/packer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "resources/asset_caching.h"
#include "resources/buildin_index.h"
#include "resources/content_digest.h"
#include "resources/lzma_container.h"
#include "resources/table_diff.h"
#include "resources/version_file.h"
#include "resources/version_table.h"
#include "stage/bundle_format.h"
#include "stage/file_access.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/record_text.h"
#include "stage/shader.h"
#include "stage/texture.h"
#include "util/host_error.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* MANIFEST_NAME = "packer.txt";
constexpr const char* STATE_NAME = "packer-state.txt";
constexpr const char* STATE_HEADER = "packer-state 1";
constexpr const char* OBJECT_PREFIX = "assets/assetsources/";
constexpr const char* TABLE_NAME = "assetbundleconfiglist.ab";

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The host's path rule: cut at the first ".", lower-case, append ".ab".
std::string PathKey(const std::string& path)
{
    return Lower(path.substr(0, path.find('.'))) + ".ab";
}

// A dependency or builtin name as written in the manifest: a key, or a path turned into one.
std::string NormalizeKey(const std::string& name)
{
    const std::string lower = Lower(name);
    if (lower.size() > 3 && lower.ends_with(".ab") && lower.find('.') == lower.size() - 3)
        return lower;
    return ContentKey(name);
}

stage::BundleObjectKind KindOf(const std::string& path)
{
    const std::string ext = Lower(fs::path(path).extension().string());
    if (ext == ".prefab")
        return stage::BundleObjectKind::ObjectTemplate;
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
        return stage::BundleObjectKind::Texture;
    if (ext == ".mat")
        return stage::BundleObjectKind::Material;
    if (ext == ".shader")
        return stage::BundleObjectKind::Shader;
    return stage::BundleObjectKind::TextAsset;
}

struct Source {
    std::string path;     // content path, "/"-separated ("ui/LoadingView.prefab")
    fs::path file;        // where it lies
};

struct Row {
    std::string key;
    bool raw = false;
    std::vector<Source> sources;
    std::vector<std::string> dependencies;
    bool builtin = false;
    // Filled while building.
    Bytes content;     // the row's file as stored locally (bundle decompressed, raw as is)
    std::string inputDigest;
    std::string hash;
    std::int32_t size = 0;
    Bytes served;      // the file as served, when it had to be made
    bool rebuilt = false;
};

struct StateEntry {
    std::string inputDigest;
    std::string hash;
    std::int32_t size = 0;
    bool raw = false;
};

std::map<std::string, StateEntry> ReadState(const fs::path& file)
{
    std::map<std::string, StateEntry> out;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != STATE_HEADER)
        return out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        StateEntry e;
        int raw = 0;
        if (words >> key >> e.inputDigest >> e.hash >> e.size >> raw) {
            e.raw = raw != 0;
            out[key] = e;
        }
    }
    return out;
}

class Writer {
public:
    Writer(fs::path out, PackResult& r) : outDir(std::move(out)), result(r) {}

    // Writes `bytes` at `path` (below the output folder) unless the same bytes are there.
    bool WriteIfChanged(const fs::path& path, const Bytes& bytes)
    {
        std::vector<std::uint8_t> existing;
        std::string error;
        if (stage::FileAccess::Exists(path.string()) && stage::FileAccess::ReadAll(path.string(), existing, error) &&
            existing == bytes) {
            ++result.filesUnchanged;
            return true;
        }
        if (!stage::FileAccess::WriteAll(path.string(), bytes, error)) {
            result.errors.push_back(error);
            return false;
        }
        result.written.push_back(fs::relative(path, outDir).generic_string());
        return true;
    }

    // For files named by their content digest: present with the right size means in place.
    bool WriteIfAbsent(const fs::path& path, const Bytes& bytes, std::int64_t size)
    {
        std::error_code ec;
        if (fs::is_regular_file(path, ec) && static_cast<std::int64_t>(fs::file_size(path, ec)) == size && !ec) {
            ++result.filesUnchanged;
            return true;
        }
        return WriteIfChanged(path, bytes);
    }

private:
    fs::path outDir;
    PackResult& result;
};

// Lists the sources of a folder (sorted by path), skipping hidden files and the manifest.
void Collect(const fs::path& dir, const std::string& prefix, bool scripts, std::vector<Source>& out,
             PackResult& result)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::path rel = fs::relative(it->path(), dir);
        const std::string relText = rel.generic_string();
        bool hidden = false;
        for (const auto& part : rel)
            if (!part.empty() && part.string()[0] == '.')
                hidden = true;
        if (hidden) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file())
            continue;
        if (!scripts && relText == MANIFEST_NAME)
            continue;
        std::string path = prefix + relText;
        if (scripts) {
            const std::string ext = Lower(rel.extension().string());
            if (ext != ".js" && ext != ".bytes") {
                result.warnings.push_back("skipping " + (dir / rel).string() + ": script modules end in .js or .bytes");
                continue;
            }
            path = prefix + (rel.parent_path() / rel.stem()).generic_string() + ".bytes";
        }
        out.push_back({path, it->path()});
    }
    if (ec)
        result.errors.push_back("cannot list " + dir.string() + ": " + ec.message());
}

// Checks that the host can address a content path; returns the reason it cannot, or "".
std::string PathProblem(const std::string& path, const std::string& key)
{
    const std::size_t lastSlash = path.find_last_of('/');
    const std::size_t firstDot = path.find('.');
    if (firstDot != std::string::npos && (lastSlash != std::string::npos && firstDot < lastSlash))
        return "a folder name holds a \".\"; the host cuts paths at the first \".\"";
    const std::string fileName = path.substr(lastSlash + 1);
    if (fileName.find('.') != fileName.rfind('.'))
        return "the file name holds more than one \".\"; the host cuts paths at the first \".\"";
    if (!AssetCaching::IsSafeKey(key))
        return "its key \"" + key + "\" is not a safe relative path";
    for (unsigned char c : key)
        if (c == ' ' || c >= 0x80)
            return "its key \"" + key + "\" has blanks or non-ASCII letters, which URLs do not carry as they are";
    if (key.size() > 32767)
        return "its key is too long for the table";
    return {};
}

bool ParseManifest(const fs::path& file, std::vector<std::string>& raw, std::vector<std::string>& builtin,
                   std::map<std::string, std::vector<std::string>>& depends, PackResult& result)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!stage::FileAccess::ReadAll(file.string(), bytes, error)) {
        result.errors.push_back(error);
        return false;
    }
    std::vector<stage::RecordLine> lines;
    if (!stage::SplitRecordLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), lines, error)) {
        result.errors.push_back(file.string() + ": " + error);
        return false;
    }
    bool ok = true;
    for (const stage::RecordLine& line : lines) {
        const std::string& what = line.words[0];
        const std::string at = file.string() + ": line " + std::to_string(line.number) + ": ";
        if (what == "raw" && line.words.size() == 2) {
            raw.push_back(Lower(line.words[1]));
        } else if (what == "builtin" && line.words.size() == 2) {
            builtin.push_back(Lower(line.words[1]));
        } else if (what == "depend" && line.words.size() >= 3) {
            auto& list = depends[NormalizeKey(line.words[1])];
            for (std::size_t i = 2; i < line.words.size(); ++i)
                list.push_back(NormalizeKey(line.words[i]));
        } else {
            result.errors.push_back(at + "expected \"raw PREFIX\", \"builtin PREFIX\" or \"depend KEY KEY...\"");
            ok = false;
        }
    }
    return ok;
}

// Checks and encodes one source as a bundle object payload.
bool MakePayload(const Source& s, const Bytes& bytes, Bytes& payload, std::string& error)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (KindOf(s.path)) {
    case stage::BundleObjectKind::ObjectTemplate: {
        auto t = stage::ObjectTemplate::Parse(text, error);
        if (!t)
            return false;
        const std::string canonical = t->ToText();
        payload.assign(canonical.begin(), canonical.end());
        return true;
    }
    case stage::BundleObjectKind::Texture: {
        stage::DecodedImage image;
        if (!stage::DecodeImage(bytes, image, error))
            return false;
        payload = bytes;
        return true;
    }
    case stage::BundleObjectKind::Material: {
        auto m = stage::Material::Parse(text, {}, error);
        if (!m)
            return false;
        const std::string canonical = m->ToText();
        payload.assign(canonical.begin(), canonical.end());
        return true;
    }
    case stage::BundleObjectKind::Shader: {
        auto sh = stage::Shader::Parse(text, {}, error);
        if (!sh)
            return false;
        const std::string canonical = sh->ToText();
        payload.assign(canonical.begin(), canonical.end());
        return true;
    }
    case stage::BundleObjectKind::TextAsset:
        payload = bytes;
        return true;
    }
    return false;
}

// Reports every dependency cycle once, as "a.ab -> b.ab -> a.ab".
void FindCycles(const std::map<std::string, Row*>& rows, PackResult& result)
{
    enum Mark { NONE, ACTIVE, DONE };
    std::map<std::string, Mark> marks;
    std::vector<std::string> stack;
    std::function<void(const std::string&)> visit = [&](const std::string& key) {
        marks[key] = ACTIVE;
        stack.push_back(key);
        auto it = rows.find(key);
        if (it != rows.end())
            for (const std::string& dep : it->second->dependencies) {
                const Mark m = marks.count(dep) ? marks[dep] : NONE;
                if (m == ACTIVE) {
                    std::string cycle;
                    for (auto s = std::find(stack.begin(), stack.end(), dep); s != stack.end(); ++s)
                        cycle += *s + " -> ";
                    result.errors.push_back("dependency cycle: " + cycle + dep);
                } else if (m == NONE) {
                    visit(dep);
                }
            }
        stack.pop_back();
        marks[key] = DONE;
    };
    for (const auto& [key, row] : rows)
        if (!marks.count(key))
            visit(key);
}

} // namespace

std::string ContentKey(const std::string& path)
{
    if (StartsWith(Lower(path), "tsbytes/")) {
        const std::size_t slash = path.find_last_of('/');
        const std::string dir = path.substr(0, slash);
        if (Lower(dir) != "tsbytes")
            return PathKey(dir);
    }
    return PathKey(path);
}

PackResult Pack(const PackOptions& options)
{
    PackResult result;
    const fs::path outDir = options.outDir;
    const fs::path serverRoot = outDir / "server" / "assets" / options.platform;
    const fs::path packageRoot = outDir / "package";
    result.serverRoot = serverRoot.string();
    result.packageRoot = packageRoot.string();
    std::error_code ec;

    // ---- options and sources
    if (options.version < 1 && !options.nextVersion)
        result.errors.push_back("the version must be 1 or more (got " + std::to_string(options.version) + ")");
    if (options.outDir.empty())
        result.errors.push_back("no output folder given");
    if (options.platform.empty() || !AssetCaching::IsSafeKey(options.platform) ||
        options.platform.find('/') != std::string::npos)
        result.errors.push_back("the platform must be one plain folder name (got \"" + options.platform + "\")");
    if (!fs::is_directory(options.contentDir, ec))
        result.errors.push_back("no content folder at " + options.contentDir);
    for (const std::string& extra : options.extraContentDirs)
        if (!fs::is_directory(extra, ec))
            result.errors.push_back("no content folder at " + extra);
    if (!options.scriptsDir.empty() && !fs::is_directory(options.scriptsDir, ec))
        result.errors.push_back("no scripts folder at " + options.scriptsDir);
    if (!result.errors.empty())
        return result;

    std::vector<std::string> rawPrefixes, builtinPrefixes = options.builtinPrefixes;
    for (const std::string& p : options.rawPrefixes)
        rawPrefixes.push_back(Lower(p));
    for (std::string& p : builtinPrefixes)
        p = Lower(p);
    std::map<std::string, std::vector<std::string>> depends;
    const fs::path manifest = fs::path(options.contentDir) / MANIFEST_NAME;
    if (fs::exists(manifest, ec))
        ParseManifest(manifest, rawPrefixes, builtinPrefixes, depends, result);

    std::vector<Source> sources;
    Collect(options.contentDir, "", false, sources, result);
    for (const std::string& extra : options.extraContentDirs)
        Collect(extra, "", false, sources, result);
    if (!options.scriptsDir.empty())
        Collect(options.scriptsDir, "tsbytes/", true, sources, result);
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });

    // ---- rows
    std::map<std::string, Row> rows;
    std::map<std::string, std::string> objectNames; // lower-case object name -> source path
    for (const Source& s : sources) {
        const std::string key = ContentKey(s.path);
        if (const std::string problem = PathProblem(s.path, key); !problem.empty()) {
            result.errors.push_back(s.file.string() + ": the host would refuse this file: " + problem);
            continue;
        }
        const std::string objectKey = Lower(s.path);
        if (auto [it, fresh] = objectNames.emplace(objectKey, s.path); !fresh) {
            result.errors.push_back("\"" + s.path + "\" and \"" + it->second + "\" differ only in case, or lie in two of the folders packed");
            continue;
        }
        Row& row = rows[key];
        row.key = key;
        row.raw = std::any_of(rawPrefixes.begin(), rawPrefixes.end(), [&](const std::string& p) { return StartsWith(key, p); });
        row.sources.push_back(s);
        if (row.raw && row.sources.size() > 1)
            result.errors.push_back("raw files \"" + row.sources[0].path + "\" and \"" + s.path +
                                    "\" share the key " + key + "; a raw row holds one file");
    }
    if (rows.count(TABLE_NAME))
        result.errors.push_back("the content holds a file whose key is the table's own name " + std::string(TABLE_NAME));
    // A material that names a texture of another row needs that row loaded first.
    for (auto& [key, row] : rows) {
        for (const Source& s : row.sources) {
            if (row.raw || KindOf(s.path) != stage::BundleObjectKind::Material)
                continue;
            Bytes bytes;
            std::string error;
            if (!stage::FileAccess::ReadAll(s.file.string(), bytes, error))
                continue; // reported with the contents below
            auto material = stage::Material::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), {}, error);
            if (!material)
                continue;
            for (const std::string& property : material->TextureProperties()) {
                std::string texture = material->GetTextureName(property);
                if (texture.empty())
                    continue;
                if (StartsWith(Lower(texture), OBJECT_PREFIX))
                    texture = texture.substr(std::string(OBJECT_PREFIX).size());
                const std::string textureKey = ContentKey(texture);
                if (!objectNames.count(Lower(texture))) {
                    result.errors.push_back(s.file.string() + ": texture " + property + " names \"" + texture +
                                            "\", which the content does not have (missing file?)");
                    continue;
                }
                if (KindOf(texture) != stage::BundleObjectKind::Texture || rows.count(textureKey) == 0 ||
                    rows[textureKey].raw) {
                    result.errors.push_back(s.file.string() + ": texture " + property + " names \"" + texture +
                                            "\", which is not a picture in a bundle");
                    continue;
                }
                auto& list = depends[key];
                if (textureKey != key && std::find(list.begin(), list.end(), textureKey) == list.end())
                    list.push_back(textureKey);
            }
        }
    }
    for (auto& [key, deps] : depends) {
        auto it = rows.find(key);
        if (it == rows.end()) {
            result.errors.push_back(manifest.string() + ": \"depend\" names " + key + ", which no content file makes (missing file?)");
            continue;
        }
        for (const std::string& dep : deps) {
            if (!rows.count(dep))
                result.errors.push_back(key + " depends on " + dep + ", which no content file makes (missing file?)");
            else if (std::find(it->second.dependencies.begin(), it->second.dependencies.end(), dep) == it->second.dependencies.end())
                it->second.dependencies.push_back(dep);
        }
        if (it->second.dependencies.size() > 255)
            result.errors.push_back(key + " has more than 255 dependencies");
    }
    {
        std::map<std::string, Row*> graph;
        for (auto& [key, row] : rows)
            graph[key] = &row;
        FindCycles(graph, result);
        // Built-in rows bring their dependencies into the package too.
        std::function<void(Row&)> markBuiltin = [&](Row& row) {
            if (row.builtin)
                return;
            row.builtin = true;
            for (const std::string& dep : row.dependencies)
                if (auto it = graph.find(dep); it != graph.end())
                    markBuiltin(*it->second);
        };
        if (result.errors.empty())
            for (auto& [key, row] : rows)
                if (std::any_of(builtinPrefixes.begin(), builtinPrefixes.end(), [&](const std::string& p) { return StartsWith(key, p); }))
                    markBuiltin(row);
        for (const std::string& p : builtinPrefixes)
            if (std::none_of(rows.begin(), rows.end(), [&](const auto& kv) { return StartsWith(kv.first, p); }))
                result.warnings.push_back("builtin \"" + p + "\" matches no row");
    }
    if (!result.errors.empty())
        return result;

    // ---- contents (checked before anything is written)
    for (auto& [key, row] : rows) {
        if (row.raw) {
            std::string error;
            if (!stage::FileAccess::ReadAll(row.sources[0].file.string(), row.content, error))
                result.errors.push_back(error);
            else if (row.content.size() > 0x7FFFFFFFu)
                result.errors.push_back(row.sources[0].file.string() + " is larger than the table's 2 GiB size field");
            row.inputDigest = ContentDigest(row.content);
            continue;
        }
        stage::BundleWriter writer;
        for (const Source& s : row.sources) {
            Bytes bytes, payload;
            std::string error;
            if (!stage::FileAccess::ReadAll(s.file.string(), bytes, error)) {
                result.errors.push_back(error);
                continue;
            }
            if (!MakePayload(s, bytes, payload, error)) {
                result.errors.push_back(s.file.string() + ": " + error);
                continue;
            }
            if (!writer.Add(OBJECT_PREFIX + s.path, KindOf(s.path), std::move(payload), &error))
                result.errors.push_back(s.file.string() + ": " + error);
        }
        row.content = writer.Finish();
        row.inputDigest = ContentDigest(row.content);
    }
    if (!result.errors.empty())
        return result;

    // ---- earlier versions in the output folder
    std::map<std::int32_t, fs::path> earlier;
    if (fs::is_directory(serverRoot, ec))
        for (const auto& entry : fs::directory_iterator(serverRoot, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string head = "assetbundleconfiglist_";
            if (!StartsWith(name, head) || !name.ends_with(".ab"))
                continue;
            const std::string digits = name.substr(head.size(), name.size() - head.size() - 3);
            if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
                continue;
            earlier[std::stoi(digits)] = entry.path();
        }
    if (!options.nextVersion && !earlier.empty() && earlier.rbegin()->first > options.version) {
        result.errors.push_back("version " + std::to_string(options.version) + " is older than version " +
                                std::to_string(earlier.rbegin()->first) + " already in " + serverRoot.string());
        return result;
    }

    // ---- build rows (compress what changed)
    const std::map<std::string, StateEntry> state = ReadState(outDir / STATE_NAME);
    int done = 0;
    const int total = static_cast<int>(rows.size());
    for (auto& [key, row] : rows) {
        auto previous = state.find(key);
        const bool reuse = previous != state.end() && previous->second.inputDigest == row.inputDigest &&
                           previous->second.raw == row.raw &&
                           fs::is_regular_file(serverRoot / AssetCaching::AppendHash(key, previous->second.hash), ec);
        if (reuse) {
            row.hash = previous->second.hash;
            row.size = previous->second.size;
            ++result.rowsReused;
        } else {
            try {
                row.served = row.raw ? row.content : CompressLZMA(row.content, options.lzmaPreset);
            } catch (const HostError& e) {
                result.errors.push_back(key + ": " + e.what());
                return result;
            }
            if (row.served.size() > 0x7FFFFFFFu) {
                result.errors.push_back(key + " is larger than the table's 2 GiB size field");
                return result;
            }
            row.hash = ContentDigest(row.served);
            row.size = static_cast<std::int32_t>(row.served.size());
            row.rebuilt = true;
            ++result.rowsRebuilt;
        }
        ++done;
        if (options.onProgress)
            options.onProgress(done, total, key, row.rebuilt);
    }
    result.rowCount = total;

    // ---- the table
    VersionTable table;
    for (const auto& [key, row] : rows)
        table.Set(ResInfo(key, row.hash, row.size, row.dependencies, 0,
                          row.raw ? ResInfo::TAG_RAW : std::uint8_t{0}));
    Bytes tableBytes;
    Bytes tableCompressed;
    try {
        tableBytes = WriteTableBytes(table);
        tableCompressed = CompressLZMA(tableBytes, options.lzmaPreset);
    } catch (const HostError& e) {
        result.errors.push_back(std::string("the table cannot be written: ") + e.what());
        return result;
    }

    // The version to write: as given, or with `nextVersion` the latest one built when its table
    // is this one, else the one after it.
    std::int32_t version = options.version;
    if (options.nextVersion) {
        version = 1;
        if (!earlier.empty()) {
            const auto& [latest, latestPath] = *earlier.rbegin();
            Bytes compressed;
            std::string error;
            std::optional<Bytes> plain;
            if (stage::FileAccess::ReadAll(latestPath.string(), compressed, error))
                plain = DecodeLzmaContainer(compressed, error);
            if (latest == 0x7FFFFFFF && !(plain && *plain == tableBytes)) {
                result.errors.push_back("no version number is left after " + std::to_string(latest));
                return result;
            }
            version = plain && *plain == tableBytes ? latest : latest + 1;
        }
    }
    result.version = version;

    // Old tables, for the same-version check and the diffs.
    std::map<std::int32_t, std::unique_ptr<VersionTable>> oldTables;
    for (const auto& [v, path] : earlier) {
        Bytes compressed;
        std::string error;
        if (!stage::FileAccess::ReadAll(path.string(), compressed, error)) {
            result.warnings.push_back(error + "; no diff from version " + std::to_string(v));
            continue;
        }
        std::optional<Bytes> plain = DecodeLzmaContainer(compressed, error);
        if (!plain) {
            result.warnings.push_back(path.string() + ": " + error + "; no diff from version " + std::to_string(v));
            continue;
        }
        if (v == version) {
            if (*plain != tableBytes) {
                result.errors.push_back("version " + std::to_string(v) +
                                        " was already built from other content; give a new version number");
                return result;
            }
            continue;
        }
        auto old = ReadABConfigData(*plain, nullptr);
        if (!old) {
            result.warnings.push_back(path.string() + " is not a readable table; no diff from version " + std::to_string(v));
            continue;
        }
        oldTables[v] = std::move(old);
    }

    // ---- write: server tree
    Writer out(outDir, result);
    for (auto& [key, row] : rows) {
        const fs::path target = serverRoot / AssetCaching::AppendHash(key, row.hash);
        if (row.rebuilt) {
            if (!out.WriteIfAbsent(target, row.served, row.size))
                return result;
        } else {
            ++result.filesUnchanged;
        }
    }
    if (!out.WriteIfChanged(serverRoot / AssetCaching::AppendHash(TABLE_NAME, std::to_string(version)), tableCompressed))
        return result;
    for (const auto& [v, old] : oldTables) {
        Bytes diff;
        try {
            diff = CompressLZMA(TableDiff::Make(*old, table).Write(), options.lzmaPreset);
        } catch (const HostError& e) {
            result.errors.push_back("diff from version " + std::to_string(v) + ": " + e.what());
            return result;
        }
        if (!out.WriteIfChanged(serverRoot / "vupdates" / std::to_string(version) / (std::to_string(v) + ".ab"), diff))
            return result;
    }
    if (!out.WriteIfChanged(serverRoot / "version.txt", VersionFile::WriteLocal(version)))
        return result;
    const std::string freeze = VersionFile::WriteFreezeList(options.freezeVersions);
    // A freeze list edited on the server tree by hand survives runs that give none.
    if ((!options.freezeVersions.empty() || !fs::exists(serverRoot / "tishen.txt", ec)) &&
        !out.WriteIfChanged(serverRoot / "tishen.txt", Bytes(freeze.begin(), freeze.end())))
        return result;

    // ---- write: package folder
    BuildinIndex::Entries index;
    index.emplace_back(TABLE_NAME, std::to_string(version));
    std::set<fs::path> keep;
    for (const auto& [key, row] : rows) {
        if (!row.builtin)
            continue;
        index.emplace_back(key, row.hash);
        const fs::path target = packageRoot / key;
        keep.insert(target.lexically_normal());
        if (!out.WriteIfChanged(target, row.content))
            return result;
    }
    keep.insert((packageRoot / "buildin.bytes").lexically_normal());
    keep.insert((packageRoot / TABLE_NAME).lexically_normal());
    if (!out.WriteIfChanged(packageRoot / "buildin.bytes", BuildinIndex::Write(index)) ||
        !out.WriteIfChanged(packageRoot / TABLE_NAME, tableCompressed))
        return result;
    // Rows that no longer ship inside the package leave it.
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator it(packageRoot, ec), end; it != end; it.increment(ec))
        if (it->is_regular_file() && !keep.count(it->path().lexically_normal()))
            stale.push_back(it->path());
    for (const fs::path& p : stale) {
        fs::remove(p, ec);
        result.warnings.push_back("removed " + fs::relative(p, outDir).generic_string() + " (no longer built in)");
    }

    // ---- state for the next run
    std::string stateText = std::string(STATE_HEADER) + "\n";
    for (const auto& [key, row] : rows)
        stateText += key + " " + row.inputDigest + " " + row.hash + " " + std::to_string(row.size) + " " +
                     (row.raw ? "1" : "0") + "\n";
    if (!out.WriteIfChanged(outDir / STATE_NAME, Bytes(stateText.begin(), stateText.end())))
        return result;

    result.ok = result.errors.empty();
    return result;
}

} // namespace game
