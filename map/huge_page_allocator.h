#pragma once
// An allocator for the large arrays of the grid: allocations of 2 MiB and more are aligned to
// 2 MiB and offered to the kernel for transparent huge pages, which spares the path search most
// of its address-translation misses on large maps. Smaller ones use the ordinary heap.
#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace game {

template <typename T>
class HugePageAllocator {
public:
    using value_type = T;
    static constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

    HugePageAllocator() noexcept = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HUGE_PAGE)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        void* p = std::aligned_alloc(HUGE_PAGE, rounded);
        if (p == nullptr)
            throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE); // advice only; failure leaves ordinary pages
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < HUGE_PAGE)
            ::operator delete(p);
        else
            std::free(p);
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace game
