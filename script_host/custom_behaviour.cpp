#include "script_host/custom_behaviour.h"

#include <sstream>

namespace game {

namespace {

template <typename V>
const V* At(const std::vector<NamedValue<V>>& list, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(index)].Value;
}

template <typename V>
std::int32_t IndexOf(const std::vector<NamedValue<V>>& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Reads exactly `count` numbers separated by spaces.
bool ReadNumbers(const std::string& text, float* out, int count)
{
    std::istringstream in(text);
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    std::string rest;
    return !(in >> rest);
}

} // namespace

double CustomBehaviour::GetNumber(std::int32_t index) const
{
    const double* v = At(numbers, index);
    return v ? *v : 0.0;
}
bool CustomBehaviour::GetBool(std::int32_t index) const
{
    const bool* v = At(bools, index);
    return v ? *v : false;
}
std::string CustomBehaviour::GetString(std::int32_t index) const
{
    const std::string* v = At(strings, index);
    return v ? *v : std::string();
}
stage::Ref<stage::Scenode> CustomBehaviour::GetScenode(std::int32_t index) const
{
    const stage::Ref<stage::Scenode>* v = At(objs, index);
    return v ? *v : stage::Ref<stage::Scenode>();
}
stage::Vector2 CustomBehaviour::GetVector2(std::int32_t index) const
{
    const stage::Vector2* v = At(vector2s, index);
    return v ? *v : stage::Vector2::zero();
}
stage::Vector3 CustomBehaviour::GetVector3(std::int32_t index) const
{
    const stage::Vector3* v = At(vector3s, index);
    return v ? *v : stage::Vector3::zero();
}
stage::Quaternion CustomBehaviour::GetQuaternion(std::int32_t index) const
{
    const stage::Quaternion* v = At(quaternions, index);
    return v ? *v : stage::Quaternion::identity();
}
std::shared_ptr<Agent<stage::RectOffset>> CustomBehaviour::GetRectOffset(std::int32_t index) const
{
    const std::shared_ptr<Agent<stage::RectOffset>>* v = At(rectoffsets, index);
    return v && *v ? *v : std::make_shared<Agent<stage::RectOffset>>();
}

double CustomBehaviour::GetNumber(const std::string& name) const { return GetNumber(IndexOf(numbers, name)); }
bool CustomBehaviour::GetBool(const std::string& name) const { return GetBool(IndexOf(bools, name)); }
std::string CustomBehaviour::GetString(const std::string& name) const { return GetString(IndexOf(strings, name)); }
stage::Ref<stage::Scenode> CustomBehaviour::GetScenode(const std::string& name) const
{
    return GetScenode(IndexOf(objs, name));
}
stage::Vector2 CustomBehaviour::GetVector2(const std::string& name) const { return GetVector2(IndexOf(vector2s, name)); }
stage::Vector3 CustomBehaviour::GetVector3(const std::string& name) const { return GetVector3(IndexOf(vector3s, name)); }
stage::Quaternion CustomBehaviour::GetQuaternion(const std::string& name) const
{
    return GetQuaternion(IndexOf(quaternions, name));
}
std::shared_ptr<Agent<stage::RectOffset>> CustomBehaviour::GetRectOffset(const std::string& name) const
{
    return GetRectOffset(IndexOf(rectoffsets, name));
}

bool CustomBehaviour::SetTemplateField(const std::string& field, const std::string& value)
{
    auto dot = field.find('.');
    if (dot == std::string::npos || dot + 1 == field.size())
        return false;
    const std::string list = field.substr(0, dot);
    std::string name = field.substr(dot + 1);
    float f[4];
    if (list == "numbers") {
        std::istringstream in(value);
        double d;
        std::string rest;
        if (!(in >> d) || (in >> rest))
            return false;
        numbers.push_back({std::move(name), d});
    } else if (list == "strings") {
        strings.push_back({std::move(name), value});
    } else if (list == "bools") {
        if (value != "true" && value != "false")
            return false;
        bools.push_back({std::move(name), value == "true"});
    } else if (list == "vector2s") {
        if (!ReadNumbers(value, f, 2))
            return false;
        vector2s.push_back({std::move(name), {f[0], f[1]}});
    } else if (list == "vector3s") {
        if (!ReadNumbers(value, f, 3))
            return false;
        vector3s.push_back({std::move(name), {f[0], f[1], f[2]}});
    } else if (list == "quaternions") {
        if (!ReadNumbers(value, f, 4))
            return false;
        quaternions.push_back({std::move(name), {f[0], f[1], f[2], f[3]}});
    } else if (list == "rectoffsets") {
        if (!ReadNumbers(value, f, 4))
            return false;
        auto box = std::make_shared<Agent<stage::RectOffset>>(stage::RectOffset{
            static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]), static_cast<int>(f[3])});
        rectoffsets.push_back({std::move(name), std::move(box)});
    } else if (list == "objs") {
        stage::Scenode* own = scenode();
        stage::Ref<stage::Scenode> target = own ? own->Find(value) : stage::Ref<stage::Scenode>();
        if (!target)
            return false;
        objs.push_back({std::move(name), std::move(target)});
    } else {
        return false;
    }
    return true;
}

void CustomBehaviour::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& other = static_cast<const CustomBehaviour&>(source);
    objs = other.objs;
    vector2s = other.vector2s;
    vector3s = other.vector3s;
    quaternions = other.quaternions;
    strings = other.strings;
    bools = other.bools;
    numbers = other.numbers;
    // Each copy owns its offsets.
    rectoffsets.clear();
    for (const RectOffsetPair& p : other.rectoffsets)
        rectoffsets.push_back({p.Name, std::make_shared<Agent<stage::RectOffset>>(p.Value ? p.Value->target : stage::RectOffset{})});
}

} // namespace game
