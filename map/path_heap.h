#pragma once
// The open list of the path search: a binary min-heap on the cells' F, kept in an array with the
// root at 0 and the children of p at 2p + 1 and 2p + 2.
//
// Its order is exactly that of TileMap::InsertHeap / TileMap::popHeap (equal keys never move up;
// when the hole left by the root descends, ties go to the right child; the last entry refills the
// hole), but each entry carries its cell's key, so comparisons read the array instead of the
// cells. A cell whose F drops while it is open keeps its place, as with the cell-pointer form;
// `UpdateKey` brings the stored key in line, which is why the heap remembers each cell's slot.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// `SlotOf` maps a cell number to the place where the heap keeps that cell's slot:
// `std::uint32_t& operator()(std::uint32_t cell)`.
template <typename SlotOf>
class PathHeap {
public:
    explicit PathHeap(SlotOf slotOf_ = {}) : slotOf(slotOf_) {}

    void Clear() { entries.clear(); }
    void SetSlots(SlotOf slotOf_) { slotOf = slotOf_; }

    bool Empty() const { return entries.empty(); }
    // The cell Pop will return. The heap must not be empty.
    std::uint32_t Top() const { return entries[0].cell; }
    std::size_t Count() const { return entries.size(); }

    // Places `cell` with key `f` at `position` (appending when past the end) and sifts it up.
    void Insert(std::uint32_t cell, std::int32_t f, std::size_t position)
    {
        if (position >= entries.size()) {
            Push(cell, f);
            return;
        }
        SiftUp(cell, f, position);
    }

    // Insert at the end.
    void Push(std::uint32_t cell, std::int32_t f)
    {
        const std::size_t position = entries.size();
        entries.emplace_back();
        SiftUp(cell, f, position);
    }

    // Removes and returns the root's cell. The heap must not be empty.
    std::uint32_t Pop()
    {
        Entry* e = entries.data();
        const std::uint32_t top = e[0].cell;
        const std::size_t count = entries.size();
        std::size_t hole = 0;
        while (2 * hole + 2 < count) {
            const std::size_t left = 2 * hole + 1, right = left + 1;
            // Branch-free: the right child unless the left one is strictly smaller.
            const std::size_t child = right - static_cast<std::size_t>(e[left].f < e[right].f);
            e[hole] = e[child];
            slotOf(e[hole].cell) = static_cast<std::uint32_t>(hole);
            hole = child;
        }
        const Entry last = entries.back();
        entries.pop_back();
        if (hole != count - 1)
            SiftUp(last.cell, last.f, hole);
        return top;
    }

    // The key of an open cell changed; its place stays.
    void UpdateKey(std::uint32_t cell, std::int32_t f) { entries[slotOf(cell)].f = f; }

private:
    struct Entry {
        std::int32_t f;
        std::uint32_t cell;
    };
    // Writes `cell` at `position` and moves it up past every parent with a strictly greater key
    // (the parents come down into the hole it leaves).
    void SiftUp(std::uint32_t cell, std::int32_t f, std::size_t position)
    {
        Entry* e = entries.data();
        while (position > 0) {
            const std::size_t parent = (position - 1) / 2;
            if (!(f < e[parent].f))
                break;
            e[position] = e[parent];
            slotOf(e[position].cell) = static_cast<std::uint32_t>(position);
            position = parent;
        }
        e[position] = {f, cell};
        slotOf(cell) = static_cast<std::uint32_t>(position);
    }
    std::vector<Entry> entries;
    SlotOf slotOf; // slot of each open cell; meaningless for the others
};

} // namespace game
