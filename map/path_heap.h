#pragma once
// The open list of the path search: a binary min-heap on the cells' F, kept in an array with the
// root at 0 and the children of p at 2p + 1 and 2p + 2.
//
// Its order is exactly that of TileMap::InsertHeap / TileMap::popHeap (equal keys never move up;
// when the hole left by the root descends, ties go to the right child; the last entry refills the
// hole), but each entry carries its cell's key, so comparisons read the array instead of the
// cells. A cell whose F drops while it is open keeps its place, as with the cell-pointer form;
// `UpdateKey` brings the stored key in line, which is why the heap remembers each cell's slot
// (or one below it, see UpdateKey).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace game {

// `SlotOf` maps a cell number to the place where the heap keeps that cell's slot:
// `std::uint32_t& operator()(std::uint32_t cell)`.
template <typename SlotOf>
class PathHeap {
public:
    explicit PathHeap(SlotOf slotOf_ = {}) : slotOf(slotOf_) {}
    // `at` points into the storage: a move keeps the buffer, a copy would not.
    PathHeap(const PathHeap&) = delete;
    PathHeap& operator=(const PathHeap&) = delete;
    PathHeap(PathHeap&&) = default;
    PathHeap& operator=(PathHeap&&) = default;

    void Clear() { count = 0; }
    void SetSlots(SlotOf slotOf_) { slotOf = slotOf_; }

    bool Empty() const { return count == 0; }
    // The cell Pop will return. The heap must not be empty.
    std::uint32_t Top() const { return at[0].cell; }
    std::size_t Count() const { return count; }

    // Places `cell` with key `f` at `position` (appending when past the end) and sifts it up.
    void Insert(std::uint32_t cell, std::int32_t f, std::size_t position)
    {
        if (position >= count) {
            Push(cell, f);
            return;
        }
        SiftUp(cell, f, position);
    }

    // Insert at the end.
    void Push(std::uint32_t cell, std::int32_t f)
    {
        if (Room(count + 1) > room)
            Grow(std::max(2 * room, Room(count + 1)));
        SiftUp(cell, f, count++);
    }

    // Removes and returns the root's cell. The heap must not be empty.
    std::uint32_t Pop()
    {
        Entry* const e = at;
        const std::uint32_t top = e[0].cell;
        const std::size_t n = count;
        std::size_t hole = 0;
        if (n > 2) {
            // The hole descends to a leaf. Counted from 1 here (b[j] is position j - 1), the
            // children of j are 2j and 2j + 1 and its grandchildren 4j ... 4j + 3. Those four
            // keys are read before knowing which child moves up, so the next level's choice
            // waits only for this one's comparison, not for a read.
            Entry* const b = e - 1;
            std::size_t j = 1;
            std::int32_t left = b[2].f, right = b[3].f;
            for (;;) {
                const bool takeRight = !(left < right); // ties go right
                const std::size_t child = 2 * j + static_cast<std::size_t>(takeRight);
                const Entry* grand = b + 4 * j;
                const std::int32_t a = grand[0].f, bb = grand[1].f, c = grand[2].f, d = grand[3].f;
                __builtin_prefetch(b + 16 * j); // the sixteen entries four levels down
                __builtin_prefetch(b + 16 * j + 8);
                b[j] = b[child]; // its slot is left as it was (see UpdateKey)
                j = child;
                if (2 * j >= n)
                    break;
                left = takeRight ? c : a;
                right = takeRight ? d : bb;
            }
            hole = j - 1;
        }
        const Entry last = e[n - 1];
        --count;
        if (hole != n - 1)
            SiftUp(last.cell, last.f, hole);
        return top;
    }

    // The key of an open cell changed; its place stays.
    //
    // Pop's descent moves each entry on its path up one level without writing its slot: those
    // stores went to cells all over the grid, a cache miss each, several a pop, while slots are
    // read only here. Every other move writes the slot. So the entry sits at its recorded slot
    // or at an ancestor of it (a move up goes to the parent, and any move down is recorded), and
    // the first ancestor-or-self inside the heap that holds the cell is its place: the entries
    // inside the heap are of distinct cells, and the places past its end may hold stale copies,
    // which the walk skips.
    void UpdateKey(std::uint32_t cell, std::int32_t f)
    {
        for (std::size_t p = slotOf(cell);; p = (p - 1) / 2) {
            if (p < count && at[p].cell == cell) {
                at[p].f = f;
                return;
            }
            if (p == 0)
                return; // not in the heap: nothing to update
        }
    }

private:
    struct Entry {
        std::int32_t f;
        std::uint32_t cell;
    };
    // Entries held for a heap of n: Pop reads the grandchildren of any hole with children, up
    // to position 2n + 6, whether or not they are in the heap.
    static std::size_t Room(std::size_t n) { return 2 * n + 8; }
    // Room for n entries. Position p lives at `at + p` with `at + -1` on a 64-byte boundary, so
    // the two children of a position share 16 bytes, its four grandchildren 32 and the eight
    // below those one cache line.
    void Grow(std::size_t n)
    {
        std::vector<Entry> bigger(n + 8);
        auto* base = reinterpret_cast<Entry*>((reinterpret_cast<std::uintptr_t>(bigger.data()) + 63) & ~std::uintptr_t{63});
        std::copy(at, at + count, base + 1);
        base[0] = {std::numeric_limits<std::int32_t>::min(), 0}; // stops every entry rising past the root
        storage = std::move(bigger); // moving keeps the buffer in place
        at = base + 1;
        room = n;
    }
    // Writes `cell` at `position` and moves it up past every parent with a strictly greater key
    // (the parents come down into the hole it leaves).
    void SiftUp(std::uint32_t cell, std::int32_t f, std::size_t position)
    {
        // Counted from 1 (b[j] is position j - 1): the parent of j is j / 2, and b[0], below
        // the root, holds the smallest key.
        Entry* const b = at - 1;
        const SlotOf slots = slotOf;
        std::size_t j = position + 1;
        while (f < b[j >> 1].f) {
            b[j] = b[j >> 1];
            slots(b[j].cell) = static_cast<std::uint32_t>(j - 1);
            j >>= 1;
        }
        b[j] = {f, cell};
        slots(cell) = static_cast<std::uint32_t>(j - 1);
    }

    std::vector<Entry> storage; // holds the entries, aligned as Grow says
    Entry* at = nullptr;        // the heap in its first `count` entries, then room for Pop's reads
    std::size_t count = 0;
    std::size_t room = 0;
    SlotOf slotOf; // slot of each open cell; meaningless for the others
};

} // namespace game
