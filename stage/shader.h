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

    // What the software renderer runs for a shader name:
    //   "UI/Default", "Sprites/Default"  texture x vertex colour x _Color
    //   "Unlit/Texture"                   texture alone
    //   "Unlit/Color"                     _Color alone
    //   "Unlit/VertexColor"               vertex colour (x texture when one is set)
    //   "Unlit/AlphaFade"                 texture x vertex colour x _Color, alpha x _Alpha
    // Any other name draws as "UI/Default" (the renderer logs it once).
    enum class Program { UIDefault, UnlitTexture, UnlitColor, VertexColor, AlphaFade, Unknown };
    static Program ProgramOf(const std::string& shaderName);
    Program program() const { return ProgramOf(shaderName); }

    // The shader of that name: a built-in one above, or one added with `Add` (bundles); none
    // for an unknown name.
    static Ref<Shader> Find(const std::string& shaderName);
    static void Add(Ref<Shader> shader);

    static Ref<Shader> Parse(std::string_view text, std::string name, std::string& error);
    std::string ToText() const;
};

} // namespace stage
