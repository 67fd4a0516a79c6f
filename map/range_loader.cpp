/*
 * Tracks which entries contain the listener's position and calls an entry's callback when that
 * changes. An entry is one index across six parallel lists, so Add, Remove and Clear must change
 * all of them and count together. Update and GetInRangeList share stateList: what one records, the
 * other takes as already known.
 */
#include "map/range_loader.h"

#include <cmath>

#include "stage/transform.h"

namespace game {

RangeLoader::RangeLoader()
{
    onChangeList.reserve(INITIAL_CAPACITY);
    posList.reserve(INITIAL_CAPACITY);
    rangeList.reserve(INITIAL_CAPACITY);
    stateList.reserve(INITIAL_CAPACITY);
    urlList.reserve(INITIAL_CAPACITY);
    dicKeyList.reserve(INITIAL_CAPACITY);
}

std::int32_t RangeLoader::KeyOf(std::uintptr_t identity)
{
    const auto v = static_cast<std::uint64_t>(identity);
    // Folds the upper half into the lower, so 0x100000005 gives 1 ^ 5 = 4. Different identities
    // can therefore share a key, and Add does not look for duplicates.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v ^ (v >> 32)));
}

std::int32_t RangeLoader::Add(ChangeCallback onChange, stage::Vector3 pos, float checkRangeX, float checkRangeY,
                              std::string url)
{
    const std::int32_t key = KeyOf(onChange.identity);
    onChangeList.push_back(std::move(onChange.call));
    posList.push_back(pos);
    rangeList.push_back({checkRangeX, checkRangeY});
    // Starting as out of range makes the next check report an entry that already contains the
    // listener.
    stateList.push_back(false);
    urlList.push_back(std::move(url));
    dicKeyList.push_back(key);
    ++count;
    return key;
}

void RangeLoader::Remove(std::int32_t dicKey)
{
    for (std::size_t i = 0; i < dicKeyList.size(); ++i) {
        if (dicKeyList[i] != dicKey)
            continue;
        const auto at = static_cast<std::ptrdiff_t>(i);
        onChangeList.erase(onChangeList.begin() + at);
        posList.erase(posList.begin() + at);
        rangeList.erase(rangeList.begin() + at);
        stateList.erase(stateList.begin() + at);
        urlList.erase(urlList.begin() + at);
        dicKeyList.erase(dicKeyList.begin() + at);
        --count;
        return;
    }
}

void RangeLoader::Clear()
{
    onChangeList.clear();
    posList.clear();
    rangeList.clear();
    stateList.clear();
    urlList.clear();
    dicKeyList.clear();
    count = 0;
    _frame = 0;
}

bool RangeLoader::InRange(std::size_t i, const stage::Vector3& l) const
{
    // Both comparisons are strict: a point exactly on the border is outside, and a zero range
    // contains nothing.
    return std::fabs(posList[i].x - l.x) < rangeList[i].x && std::fabs(posList[i].z - l.z) < rangeList[i].y;
}

stage::Vector3 RangeLoader::ListenerPosition() const
{
    const stage::Transform* t = listener ? listener->transform() : nullptr;
    return t ? t->position() : stage::Vector3{};
}

std::vector<std::string> RangeLoader::GetInRangeList()
{
    std::vector<std::string> urls;
    if (!listener)
        return urls; // no watched object: nothing is in range
    const stage::Vector3 l = ListenerPosition();
    for (std::size_t i = 0; i < posList.size(); ++i) {
        if (!InRange(i, l))
            continue;
        // Recording the state here keeps the next Update from reporting this entry as entered;
        // leaving it is still reported.
        stateList[i] = true;
        if (!urlList[i].empty())
            urls.push_back(urlList[i]);
    }
    return urls;
}

void RangeLoader::Update()
{
    if (!listener || count == 0)
        return;
    // With frame 3, two calls return here and the third checks; 1 or less checks on every call.
    if (++_frame < frame)
        return;
    _frame = 0;
    const stage::Vector3 l = ListenerPosition();
    // From the last entry to the first, so that a callback can remove its own entry. A callback
    // may also remove other entries or clear the list; the index is kept inside the lists.
    for (std::size_t i = posList.size(); i-- > 0;) {
        // If five entries shrink to two during the call for index 4, i arrives as 3, is set to 2,
        // and the loop's decrement continues at 1; an emptied list ends the loop.
        if (i >= posList.size()) {
            i = posList.size();
            continue;
        }
        const bool in = InRange(i, l);
        if (in == stateList[i])
            continue;
        // Stored before the call because the callback may remove entries, after which i could name
        // another entry or none.
        stateList[i] = in;
        std::function<void(bool)> call = onChangeList[i]; // the entry may go during the call
        if (call)
            call(in);
    }
}

void RangeLoader::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& other = static_cast<const RangeLoader&>(source);
    frame = other.frame;
    listener = other.listener;
    onChangeList = other.onChangeList;
    posList = other.posList;
    rangeList = other.rangeList;
    // Copying the states keeps the copy from reporting again the ranges its source had already
    // entered.
    stateList = other.stateList;
    urlList = other.urlList;
    dicKeyList = other.dicKeyList;
    count = other.count;
    _frame = other._frame;
}

} // namespace game
