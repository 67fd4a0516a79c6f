// The binding tables of "Stage.Sprite", "Stage.Shader" and "Stage.Material".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Color;
using stage::Material;
using stage::Rect;
using stage::Shader;
using stage::Sprite;
using stage::Texture;
using stage::Vector2;
using stage::Vector4;

// Builds the tables of three drawing assets. Sprites are made from a texture and a rectangle,
// shaders are found by name, and materials are made from a shader. Material and shader are tied by
// name here: the material's shaderName is what the bindings read and write, not a pointer to the
// shader object.
const ClassDef& SpriteWrap::Def()
{
    // The C++ member uvRect appears to scripts as textureRect, without a setter. The forms of
    // Create differ in argument count: three, four with ppu, five with ppu and border, so a border
    // cannot be given without ppu.
    static const ClassDef def =
        ClassBinding<Sprite>("Stage", "Sprite")
            .Base("BaseObject")
            .Ctor<CtorArgs<>>()
            .Field<&Sprite::texture>("texture")
            .Field<&Sprite::rect>("rect")
            .Field<&Sprite::pivot>("pivot")
            .Field<&Sprite::pixelsPerUnit>("pixelsPerUnit")
            .Field<&Sprite::border>("border")
            .Getter<&Sprite::uvRect>("textureRect")
            .Getter<&Sprite::bounds>("bounds")
            .Static<[](Texture* t, Rect r, Vector2 pivot) { return Sprite::Create(stage::Ref<Texture>(t), r, pivot); },
                    [](Texture* t, Rect r, Vector2 pivot, float ppu) { return Sprite::Create(stage::Ref<Texture>(t), r, pivot, ppu); },
                    [](Texture* t, Rect r, Vector2 pivot, float ppu, Vector4 border) {
                        return Sprite::Create(stage::Ref<Texture>(t), r, pivot, ppu, border);
                    }>("Create")
            .Build();
    return def;
}

// No constructor is bound, so Find is the way this table offers to get a shader. The script's name
// property answers with shaderName.
const ClassDef& ShaderWrap::Def()
{
    static const ClassDef def = ClassBinding<Shader>("Stage", "Shader")
                                    .Base("BaseObject")
                                    .Getter<[](const Shader& s) { return s.shaderName; }>("name")
                                    .Static<[](const std::string& name) { return Shader::Find(name); }>("Find")
                                    .Build();
    return def;
}

// Reading the shader property runs Shader::Find on the stored name. After assigning a shader named
// "A", the material holds "A" and the next read returns what Find("A") gives. Assigning none
// clears the name, whereas constructing with none throws.
const ClassDef& MaterialWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Material>("Stage", "Material")
            .Base("BaseObject")
            .Ctor<CtorFn<[](Shader* s) {
                      // Has to come before the name is read through the pointer below; the script
                      // gets an error naming the argument instead of a null dereference.
                      if (s == nullptr)
                          throw HostError("ArgumentNullException: shader");
                      // Material::Create receives the name alone, so the shader object itself is
                      // not handed on.
                      return Material::Create(s->shaderName);
                  }>>()
            .Property<[](const Material& m) { return Shader::Find(m.shaderName); },
                      [](Material& m, Shader* s) { m.shaderName = s ? s->shaderName : std::string(); }>("shader")
            .Property<&Material::color, &Material::SetColorValue>("color")
            .Property<&Material::mainTexture, &Material::SetMainTexture>("mainTexture")
            .Method<&Material::HasProperty>("HasProperty")
            .Method<&Material::SetFloat>("SetFloat")
            .Method<&Material::GetFloat>("GetFloat")
            .Method<&Material::SetColor>("SetColor")
            .Method<&Material::GetColor>("GetColor")
            .Method<&Material::SetVector>("SetVector")
            .Method<&Material::GetVector>("GetVector")
            .Method<[](Material& m, const std::string& p, Texture* t) { m.SetTexture(p, stage::Ref<Texture>(t)); }>("SetTexture")
            .Method<&Material::GetTexture>("GetTexture")
            .Method<&Material::SetTextureScale>("SetTextureScale")
            .Method<&Material::GetTextureScale>("GetTextureScale")
            .Method<&Material::SetTextureOffset>("SetTextureOffset")
            .Method<&Material::GetTextureOffset>("GetTextureOffset")
            .Build();
    return def;
}

} // namespace game
