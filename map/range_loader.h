#pragma once
// Points of interest with a rectangular range each (half width along world x, half depth along
// world z; height ignored): reports when the watched object enters or leaves each range, and
// lists the resource paths of the points in range so they can be fetched ahead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/behaviour.h"
#include "stage/scenode.h"
#include "util/math.h"

namespace game {

class RangeLoader : public stage::GameBehaviour {
    STAGE_COMPONENT(RangeLoader, stage::GameBehaviour)
public:
    // A range callback with the identity of what it calls (for a script callback, the script
    // function), so that two callbacks made from the same function have the same key.
    struct ChangeCallback {
        std::function<void(bool)> call;
        std::uintptr_t identity = 0;
    };
    static constexpr std::size_t INITIAL_CAPACITY = 100;

    RangeLoader();

    std::int32_t frame = 1; // check every frame-th frame
    stage::Ref<stage::Scenode> listener;

    // Appends an entry, out of range; returns its key, the hash code of the callback's identity.
    std::int32_t Add(ChangeCallback onChange, stage::Vector3 pos, float checkRangeX, float checkRangeY,
                     std::string url);
    // Removes the first entry with this key; nothing when there is none.
    void Remove(std::int32_t dicKey);
    void Clear();
    // Marks every entry in range as in range (without calling it) and returns the non-empty
    // urls of those entries, in entry order.
    std::vector<std::string> GetInRangeList();

    std::int32_t Count() const { return count; }
    bool StateAt(std::size_t i) const { return stateList.at(i); }
    static std::int32_t KeyOf(std::uintptr_t identity);

    void Update() override;
    void CopyFrom(const stage::Component& source) override;

private:
    bool InRange(std::size_t i, const stage::Vector3& l) const;
    stage::Vector3 ListenerPosition() const;

    std::vector<std::function<void(bool)>> onChangeList;
    std::vector<stage::Vector3> posList;
    std::vector<stage::Vector2> rangeList;
    std::vector<bool> stateList;
    std::vector<std::string> urlList;
    std::vector<std::int32_t> dicKeyList;
    std::int32_t count = 0;
    std::int32_t _frame = 0;
};

} // namespace game
