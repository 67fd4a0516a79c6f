#pragma once
// Materials: a named record of a shader name and named properties (floats, colours, vectors,
// textures). Textures are held by reference once set; a material read from a bundle names its
// textures by their bundle object names until someone sets them.
//
// Text form (one statement a line; names and texts may be double-quoted with \" and \\):
//   material 1
//   shader "UI/Default"
//   float _Cutoff 0.5
//   color _Color 1 0.5 0.5 1
//   vector _Offset 0 0 0 0
//   texture _MainTex "assets/assetsources/images/a.png"
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/asset_object.h"
#include "stage/texture.h"
#include "util/math.h"

namespace stage {

inline constexpr int MATERIAL_FORMAT_VERSION = 1;

class Material : public AssetObject {
    STAGE_OBJECT(Material, AssetObject)
public:
    Material() = default;
    explicit Material(std::string objectName) : AssetObject(std::move(objectName)) {}

    std::string shaderName;

    bool HasProperty(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { colors[property] = value; }
    Color GetColor(const std::string& property) const;
    void SetVector(const std::string& property, Vector4 value) { vectors[property] = value; }
    Vector4 GetVector(const std::string& property) const;
    void SetTexture(const std::string& property, Ref<Texture> texture);
    Ref<Texture> GetTexture(const std::string& property) const;
    // A texture property's coordinate scale and offset (kept as the vector "<property>_ST").
    Vector2 GetTextureScale(const std::string& property) const;
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, Vector2 scale);
    void SetTextureOffset(const std::string& property, Vector2 offset);
    // The common properties by their usual names.
    Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Ref<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color::white(); }
    void SetColorValue(Color value) { SetColor("_Color", value); }

    // A new material of the named shader (see Shader::Find for the built-in ones).
    static Ref<Material> Create(const std::string& shaderName);
    // A copy with the same shader and properties.
    Ref<Material> CopyOf() const;
    // The bundle object name a texture property refers to ("" when none).
    std::string GetTextureName(const std::string& property) const;
    void SetTextureName(const std::string& property, std::string objectName);
    // The texture properties, in name order.
    std::vector<std::string> TextureProperties() const;

    // Parses the text form. On failure returns none with "line N: ..." in `error`.
    static Ref<Material> Parse(std::string_view text, std::string name, std::string& error);
    std::string ToText() const;

private:
    struct TextureSlot {
        std::string objectName;
        Ref<Texture> texture;
    };
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, TextureSlot> textures;
};

} // namespace stage
