#pragma once
// Base of the objects a bundle yields (text assets, textures, materials, shaders, object
// templates): a name and destruction on the engine side. A destroyed asset object compares equal
// to none; unloading a bundle together with its objects destroys them this way.
#include <string>

#include "stage/object.h"

namespace stage {

class AssetObject : public Object {
    STAGE_OBJECT(AssetObject, Object)
public:
    AssetObject() = default;
    explicit AssetObject(std::string objectName) : name(std::move(objectName)) {}

    std::string name;

    // Marks the object destroyed; handles stay valid but test as none.
    void Destroy() { MarkDestroyed(); }
};

} // namespace stage
