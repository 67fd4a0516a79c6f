/*
 * Keeps a material's properties in one map per kind and converts them to and from line-based text.
 * Parse splits the text into records, checks the version header and passes each statement to the
 * matching setter; ToText walks the same maps and writes the same statement forms. A texture slot
 * holds both an object name and a live handle, and only the name goes through the text. Texture
 * scale and offset have no storage of their own: they share one entry of the vector map, so they
 * travel as an ordinary vector statement.
 */
#include "stage/material.h"

#include "stage/record_text.h"

namespace stage {

// The four maps are independent, so one name may exist as several kinds at once. A true result
// therefore does not say which getter will find a value.
bool Material::HasProperty(const std::string& property) const
{
    return floats.count(property) || colors.count(property) || vectors.count(property) ||
           textures.count(property);
}

float Material::GetFloat(const std::string& property) const
{
    // Looks up with find rather than operator[], which would insert a missing property and make
    // HasProperty true for it.
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& property) const
{
    auto it = colors.find(property);
    return it == colors.end() ? Color{} : it->second;
}

Vector4 Material::GetVector(const std::string& property) const
{
    auto it = vectors.find(property);
    return it == vectors.end() ? Vector4{} : it->second;
}

void Material::SetTexture(const std::string& property, Ref<Texture> texture)
{
    // Creates the slot when it is new. Setting an empty handle keeps the slot, so the property
    // still exists but yields no texture.
    TextureSlot& slot = textures[property];
    // The name must be taken before the handle is moved away below. A destroyed texture tests
    // false here, so its slot gets an empty name.
    slot.objectName = texture ? texture->name : std::string();
    slot.texture = std::move(texture);
}

Ref<Texture> Material::GetTexture(const std::string& property) const
{
    auto it = textures.find(property);
    return it == textures.end() ? Ref<Texture>() : it->second.texture;
}

std::string Material::GetTextureName(const std::string& property) const
{
    auto it = textures.find(property);
    return it == textures.end() ? std::string() : it->second.objectName;
}

void Material::SetTextureName(const std::string& property, std::string objectName)
{
    // Touches only the name: a new slot gets no handle, so GetTexture returns none for it until
    // SetTexture is called.
    textures[property].objectName = std::move(objectName);
}

std::vector<std::string> Material::TextureProperties() const
{
    // Copies the keys, so the caller can change the texture map while walking the result.
    std::vector<std::string> out;
    for (const auto& [k, slot] : textures)
        out.push_back(k);
    return out;
}

namespace {
// Reads exactly `count` numbers that follow the keyword and the property name. For a colour, count
// is 4, so the record must have 6 words and the values sit at indexes 2 to 5. `out` may be partly
// filled when a later word fails.
bool ReadFloats(const RecordLine& line, std::size_t count, float* out, std::string& error)
{
    if (line.words.size() != 2 + count) {
        error = "line " + std::to_string(line.number) + ": " + line.words[0] + " needs a name and " +
                std::to_string(count) + " number(s)";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!ParseRecordFloat(line.words[2 + i], out[i])) {
            error = "line " + std::to_string(line.number) + ": not a number: " + line.words[2 + i];
            return false;
        }
    return true;
}
} // namespace

Ref<Material> Material::Parse(std::string_view text, std::string name, std::string& error)
{
    std::vector<RecordLine> lines;
    if (!SplitRecordLines(text, lines, error))
        return {};
    int version = 0;
    // Empty text also ends up here. The size test comes before words[1] is read, and a version
    // that does not parse gets this message rather than the unsupported-version one.
    if (lines.empty() || lines[0].words.size() != 2 || lines[0].words[0] != "material" ||
        !ParseRecordInt(lines[0].words[1], version)) {
        error = "line 1: a material starts with \"material " + std::to_string(MATERIAL_FORMAT_VERSION) + "\"";
        return {};
    }
    if (version != MATERIAL_FORMAT_VERSION) {
        error = "line 1: material format version " + std::to_string(version) + " is not supported";
        return {};
    }
    // The material is held by a local handle, so every early return below frees the partly filled
    // object and the caller gets none.
    Ref<Material> m = MakeRef<Material>(std::move(name));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        const std::string& what = line.words[0];
        float v[4] = {};
        // A shader or texture statement with the wrong word count falls through to the last
        // branch, while the number statements report their own count errors through ReadFloats. A
        // repeated property of the same kind overwrites the earlier value.
        if (what == "shader" && line.words.size() == 2) {
            m->shaderName = line.words[1];
        } else if (what == "float") {
            if (!ReadFloats(line, 1, v, error))
                return {};
            m->SetFloat(line.words[1], v[0]);
        } else if (what == "color") {
            if (!ReadFloats(line, 4, v, error))
                return {};
            m->SetColor(line.words[1], Color{v[0], v[1], v[2], v[3]});
        } else if (what == "vector") {
            if (!ReadFloats(line, 4, v, error))
                return {};
            m->SetVector(line.words[1], Vector4{v[0], v[1], v[2], v[3]});
        } else if (what == "texture" && line.words.size() == 3) {
            m->SetTextureName(line.words[1], line.words[2]);
        } else {
            error = "line " + std::to_string(line.number) + ": unknown or malformed statement: " + what;
            return {};
        }
    }
    return m;
}

std::string Material::ToText() const
{
    // The material's own name is not written; Parse takes it as an argument. Since std::map
    // iterates in key order, equal contents give the same text whatever order the properties were
    // set in.
    std::string out = "material " + std::to_string(MATERIAL_FORMAT_VERSION) + "\n";
    if (!shaderName.empty())
        out += "shader " + QuoteRecordWord(shaderName) + "\n";
    for (const auto& [k, v] : floats)
        out += "float " + QuoteRecordWord(k) + " " + FormatRecordFloat(v) + "\n";
    for (const auto& [k, c] : colors)
        out += "color " + QuoteRecordWord(k) + " " + FormatRecordFloat(c.r) + " " + FormatRecordFloat(c.g) +
               " " + FormatRecordFloat(c.b) + " " + FormatRecordFloat(c.a) + "\n";
    for (const auto& [k, v] : vectors)
        out += "vector " + QuoteRecordWord(k) + " " + FormatRecordFloat(v.x) + " " + FormatRecordFloat(v.y) +
               " " + FormatRecordFloat(v.z) + " " + FormatRecordFloat(v.w) + "\n";
    for (const auto& [k, slot] : textures)
        out += "texture " + QuoteRecordWord(k) + " " + QuoteRecordWord(slot.objectName) + "\n";
    return out;
}

} // namespace stage

namespace stage {

Vector2 Material::GetTextureScale(const std::string& property) const
{
    // The vector packs scale in x, y and offset in z, w. Without an entry the scale is 1, 1 and
    // the offset 0, 0, which leaves coordinates unchanged.
    auto it = vectors.find(property + "_ST");
    return it == vectors.end() ? Vector2{1, 1} : Vector2{it->second.x, it->second.y};
}

Vector2 Material::GetTextureOffset(const std::string& property) const
{
    auto it = vectors.find(property + "_ST");
    return it == vectors.end() ? Vector2{0, 0} : Vector2{it->second.z, it->second.w};
}

void Material::SetTextureScale(const std::string& property, Vector2 scale)
{
    // The whole vector is rewritten, so the other half is read first. With no entry, setting scale
    // 2, 3 stores 2, 3, 0, 0; setting offset 0.5, 0 afterwards stores 2, 3, 0.5, 0.
    Vector2 offset = GetTextureOffset(property);
    vectors[property + "_ST"] = {scale.x, scale.y, offset.x, offset.y};
}

void Material::SetTextureOffset(const std::string& property, Vector2 offset)
{
    Vector2 scale = GetTextureScale(property);
    vectors[property + "_ST"] = {scale.x, scale.y, offset.x, offset.y};
}

Ref<Material> Material::Create(const std::string& shaderName)
{
    // The shader name doubles as the object name; it is not looked up here, so an unknown name
    // still gives a material.
    Ref<Material> m = MakeRef<Material>(shaderName);
    m->shaderName = shaderName;
    return m;
}

Ref<Material> Material::CopyOf() const
{
    // Objects cannot be copy-constructed, so a new one is filled map by map. Later property
    // changes stay separate, but both materials refer to the same texture objects.
    Ref<Material> m = MakeRef<Material>(name);
    m->shaderName = shaderName;
    m->floats = floats;
    m->colors = colors;
    m->vectors = vectors;
    m->textures = textures;
    return m;
}

} // namespace stage
