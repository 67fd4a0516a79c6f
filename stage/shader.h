#pragma once
// Shaders: a named record listing the properties a material of this shader carries.
//
// Text form:
//   shader 1
//   name "UI/Default"
//   property _Color color
//   property _MainTex texture
// Property kinds: float, color, vector, texture.
#include <string>
#include <string_view>
#include <vector>

#include "stage/asset_object.h"

namespace stage {

inline constexpr int SHADER_FORMAT_VERSION = 1;

class Shader : public AssetObject {
    STAGE_OBJECT(Shader, AssetObject)
public:
    enum class PropertyKind { Float, Color, Vector, Texture };
    struct Property {
        std::string name;
        PropertyKind kind = PropertyKind::Float;
    };

    Shader() = default;
    explicit Shader(std::string objectName) : AssetObject(std::move(objectName)) {}

    // The shader's own name ("UI/Default"), which materials refer to.
    std::string shaderName;
    std::vector<Property> properties;

    const Property* FindProperty(const std::string& property) const;

    static Ref<Shader> Parse(std::string_view text, std::string name, std::string& error);
    std::string ToText() const;
};

} // namespace stage
