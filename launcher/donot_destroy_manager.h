#pragma once
// Scene objects that survive scene loads until scripts remove them. Bound as
// "Game.DonotDestroyManager". Main thread only.
#include <vector>

#include "stage/scenode.h"

namespace game {

class DonotDestroyManager {
public:
    // The set, in the order objects were added.
    static inline std::vector<stage::Ref<stage::Scenode>> list;

    // Adds a new object to the set and marks it to survive scene loads; an object already in
    // the set (or none) changes nothing.
    static void Add(stage::Scenode* object);
    // Removes an object of the set and destroys it; others are left alone.
    static void Remove(stage::Scenode* object);
    // Destroys every object of the set and empties it.
    static void Clear();
    // Logs "count:" and the set's size, then each object's name on its own line.
    static void Log();
};

} // namespace game
