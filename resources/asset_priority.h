#pragma once
// Request priorities. Each value is the index of its own load queue and running slot in the
// scheduler; priorities never pre-empt each other. The value also picks the background priority
// of the request's file operations.
#include <cstdint>

#include "stage/background_loader.h"

namespace game {

enum class AssetPriority : std::int32_t {
    Low1 = 0,
    Low2 = 1,
    Low3 = 2,
    BelowNormal1 = 3,
    BelowNormal2 = 4,
    BelowNormal3 = 5,
    Normal1 = 6,
    Normal2 = 7,
    Normal3 = 8,
    High1 = 9,
    High2 = 10,
    High3 = 11,
};

// Number of priorities, and so of queues and slots of each kind.
inline constexpr int PRIORITY_COUNT = 12;

inline constexpr int PriorityIndex(AssetPriority priority) { return static_cast<int>(priority); }

// True for the twelve defined values; scripts can hand in any number.
inline constexpr bool IsValidPriority(std::int32_t value) { return value >= 0 && value < PRIORITY_COUNT; }

// The engine's background-load priority of a request priority: Low1-Low3 low, BelowNormal1-3
// below normal, Normal1-3 normal, High1-3 high.
inline constexpr stage::LoadPriority ConvertEnginePriority(AssetPriority priority)
{
    switch (priority) {
    case AssetPriority::Low1:
    case AssetPriority::Low2:
    case AssetPriority::Low3:
        return stage::LoadPriority::Low;
    case AssetPriority::BelowNormal1:
    case AssetPriority::BelowNormal2:
    case AssetPriority::BelowNormal3:
        return stage::LoadPriority::BelowNormal;
    case AssetPriority::Normal1:
    case AssetPriority::Normal2:
    case AssetPriority::Normal3:
        return stage::LoadPriority::Normal;
    case AssetPriority::High1:
    case AssetPriority::High2:
    case AssetPriority::High3:
        return stage::LoadPriority::High;
    }
    return stage::LoadPriority::Low;
}

} // namespace game
