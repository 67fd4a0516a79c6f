/*
 * Reads and writes shader records as text, keeps one table of shaders by name, and maps a shader
 * name to the program that draws it. Parse builds a shader but does not register it, so Find
 * returns it only once it has been passed to Add. Add asks ProgramOf which names are built in and
 * leaves those entries alone. The table is shared state without a lock, filled with the built-ins
 * on first use.
 */
#include "stage/shader.h"

#include "stage/record_text.h"

namespace stage {

namespace {
// These words must stay the ones Parse accepts, or text from ToText would no longer load. The
// return after the switch covers a value outside the enumerators.
const char* KindWord(Shader::PropertyKind kind)
{
    switch (kind) {
    case Shader::PropertyKind::Float: return "float";
    case Shader::PropertyKind::Color: return "color";
    case Shader::PropertyKind::Vector: return "vector";
    case Shader::PropertyKind::Texture: return "texture";
    }
    return "float";
}
} // namespace

// Names are compared exactly, in list order. The result points into the properties vector, so
// adding or removing entries can leave it dangling.
const Shader::Property* Shader::FindProperty(const std::string& property) const
{
    for (const Property& p : properties)
        if (p.name == property)
            return &p;
    return nullptr;
}

// Stops at the first bad line with the reason in error and an empty handle, so a half-read shader
// never gets out. The name argument names the object; shaderName comes only from a name statement,
// stays empty without one, and takes the last if there are several.
Ref<Shader> Shader::Parse(std::string_view text, std::string name, std::string& error)
{
    std::vector<RecordLine> lines;
    if (!SplitRecordLines(text, lines, error))
        return {};
    int version = 0;
    // The order matters: the empty check guards lines[0], and the word count guards words[1].
    if (lines.empty() || lines[0].words.size() != 2 || lines[0].words[0] != "shader" ||
        !ParseRecordInt(lines[0].words[1], version)) {
        error = "line 1: a shader starts with \"shader " + std::to_string(SHADER_FORMAT_VERSION) + "\"";
        return {};
    }
    if (version != SHADER_FORMAT_VERSION) {
        error = "line 1: shader format version " + std::to_string(version) + " is not supported";
        return {};
    }
    Ref<Shader> s = MakeRef<Shader>(std::move(name));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        if (line.words[0] == "name" && line.words.size() == 2) {
            s->shaderName = line.words[1];
        } else if (line.words[0] == "property" && line.words.size() == 3) {
            Property p{line.words[1], PropertyKind::Float};
            const std::string& k = line.words[2];
            if (k == "float") p.kind = PropertyKind::Float;
            else if (k == "color") p.kind = PropertyKind::Color;
            else if (k == "vector") p.kind = PropertyKind::Vector;
            else if (k == "texture") p.kind = PropertyKind::Texture;
            else {
                error = "line " + std::to_string(line.number) + ": unknown property kind " + k;
                return {};
            }
            // Tested before the push, so a second _Color statement fails even when its kind
            // differs.
            if (s->FindProperty(p.name)) {
                error = "line " + std::to_string(line.number) + ": property " + p.name + " listed twice";
                return {};
            }
            s->properties.push_back(std::move(p));
        } else {
            error = "line " + std::to_string(line.number) + ": unknown or malformed statement: " + line.words[0];
            return {};
        }
    }
    return s;
}

std::string Shader::ToText() const
{
    std::string out = "shader " + std::to_string(SHADER_FORMAT_VERSION) + "\n";
    if (!shaderName.empty())
        out += "name " + QuoteRecordWord(shaderName) + "\n";
    for (const Property& p : properties)
        out += "property " + QuoteRecordWord(p.name) + " " + KindWord(p.kind) + "\n";
    return out;
}

} // namespace stage

#include <map>

namespace stage {

// The match is exact and case-sensitive, so "ui/default" is Unknown, while an empty name draws as
// UIDefault.
Shader::Program Shader::ProgramOf(const std::string& shaderName)
{
    if (shaderName == "UI/Default" || shaderName == "Sprites/Default" || shaderName.empty())
        return Program::UIDefault;
    if (shaderName == "Unlit/Texture")
        return Program::UnlitTexture;
    if (shaderName == "Unlit/Color")
        return Program::UnlitColor;
    if (shaderName == "Unlit/VertexColor")
        return Program::VertexColor;
    if (shaderName == "Unlit/AlphaFade")
        return Program::AlphaFade;
    return Program::Unknown;
}

namespace {
// Shaders by name (main thread only): the built-ins, made on first use, and added ones.
std::map<std::string, Ref<Shader>>& Shaders()
{
    // The lambda runs once, on the first call. A built-in added here also needs its branch in
    // ProgramOf; without it, Add would let another shader of that name replace it.
    static std::map<std::string, Ref<Shader>> shaders = [] {
        std::map<std::string, Ref<Shader>> m;
        auto add = [&m](const char* name, std::vector<Shader::Property> props) {
            Ref<Shader> s = MakeRef<Shader>(name);
            s->shaderName = name;
            s->properties = std::move(props);
            m[name] = s;
        };
        using K = Shader::PropertyKind;
        add("UI/Default", {{"_MainTex", K::Texture}, {"_Color", K::Color}});
        add("Sprites/Default", {{"_MainTex", K::Texture}, {"_Color", K::Color}});
        add("Unlit/Texture", {{"_MainTex", K::Texture}});
        add("Unlit/Color", {{"_Color", K::Color}});
        add("Unlit/VertexColor", {{"_MainTex", K::Texture}});
        add("Unlit/AlphaFade", {{"_MainTex", K::Texture}, {"_Color", K::Color}, {"_Alpha", K::Float}});
        return m;
    }();
    return shaders;
}
} // namespace

Ref<Shader> Shader::Find(const std::string& shaderName)
{
    // Looked up with find, because operator[] would leave an empty handle in the table for each
    // unknown name.
    auto& m = Shaders();
    auto it = m.find(shaderName);
    return it == m.end() ? Ref<Shader>() : it->second;
}

// Silently ignores an empty handle, an unnamed shader and a built-in name. Adding a second shader
// under the same custom name replaces the first.
void Shader::Add(Ref<Shader> shader)
{
    if (shader && !shader->shaderName.empty() && ProgramOf(shader->shaderName) == Program::Unknown)
        Shaders()[shader->shaderName] = std::move(shader);
}

} // namespace stage
