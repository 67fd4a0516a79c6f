/*
 * Turns a row's tag byte into its two flags and back, compares rows, and remembers whether the
 * built-in index holds the row's content.
 */
#include "resources/res_info.h"

#include "resources/buildin_index.h"

namespace game {

ResInfo::ResInfo(std::string url_, std::string hashCode_, std::int32_t size_,
                 std::vector<std::string> dependencies_, std::int32_t tagPos_, std::uint8_t tag)
    : hashCode(std::move(hashCode_)), size(size_), url(std::move(url_)),
      dependencies(std::move(dependencies_)), tagPos(tagPos_)
{
    UpdateTag(tag);
}

void ResInfo::UpdateTag(std::uint8_t tag)
{
    downloaded = (tag & TAG_DOWNLOADED) != 0;
    raw = (tag & TAG_RAW) != 0;
}

std::uint8_t ResInfo::GetNewTag() const
{
    // Only the two known bits survive a round trip: a tag of 0x07 comes back as 0x03.
    return static_cast<std::uint8_t>((downloaded ? TAG_DOWNLOADED : 0) | (raw ? TAG_RAW : 0));
}

bool ResInfo::isBuildin()
{
    if (!getBuildinHashCode) {
        const std::string* listed = BuildinIndex::GetAssetHashCode(url);
        _isBuildin = listed != nullptr && *listed == hashCode;
        // Set for a negative answer too, so changing url or hashCode afterwards does not renew it.
        getBuildinHashCode = true;
    }
    return _isBuildin;
}

bool ResInfo::IsSame(const ResInfo& a, const ResInfo& b)
{
    // downloaded and tagPos are left out, so rows differing only there count as same.
    return a.url == b.url && a.raw == b.raw && a.size == b.size && a.hashCode == b.hashCode &&
           a.dependencies == b.dependencies;
}

} // namespace game
