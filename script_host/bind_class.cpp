/*
 * Holds the run-time side of the class binding tables: parsing of parameter descriptions, error
 * texts for failing stubs, and the record of methods callable by name. Registering a class labels
 * its stubs, hands the table to the script manager and then stores its methods under the host
 * type. When a stub later fails, it passes its own function pointer here, and the label found
 * under that pointer supplies the class, member and signatures for the message.
 */
#include "script_host/bind_class.h"

#include <unordered_map>

namespace game {

// Cuts the description at its first parenthesis and trims trailing spaces, so "callback(error,
// text)" gives "callback". A missing or empty name, or one that starts with the parenthesis, falls
// back to the position: "arg1" for i = 1.
std::string BindSignature::ParamName(std::size_t i) const
{
    if (i < names.size() && !names[i].empty()) {
        std::string n = names[i].substr(0, names[i].find('('));
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        if (!n.empty())
            return n;
    }
    return "arg" + std::to_string(i);
}

// Splits the text between the first opening and the last closing parenthesis at commas.
// "callback(error, text)" gives "error" and "text"; without a well-formed pair the list is empty.
std::vector<std::string> BindSignature::CallbackNames(std::size_t i) const
{
    std::vector<std::string> out;
    if (i >= names.size())
        return out;
    const std::string& n = names[i];
    std::size_t open = n.find('(');
    std::size_t close = n.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return out;
    std::string cur;
    // The closing parenthesis is included in the loop because it ends the last name just as a
    // comma ends the others. Blank pieces are dropped, so "callback()" yields no names.
    for (std::size_t k = open + 1; k <= close; ++k) {
        char ch = n[k];
        if (ch == ',' || k == close) {
            std::size_t a = cur.find_first_not_of(' ');
            std::size_t b = cur.find_last_not_of(' ');
            if (a != std::string::npos)
                out.push_back(cur.substr(a, b - a + 1));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    return out;
}

const BindMember* ClassDef::FindMethod(const std::string& methodName) const
{
    for (const BindMember& m : members)
        if (m.kind == BindMember::Kind::Method && m.name == methodName)
            return &m;
    return nullptr;
}

namespace {

std::unordered_map<const stage::TypeInfo*, std::vector<BindMember>>& MemberRegistry()
{
    static std::unordered_map<const stage::TypeInfo*, std::vector<BindMember>> registry;
    return registry;
}

// What the error texts say about a stub: its class, its member and the member's entries.
// Written by RegisterClassDef and read by failing stubs, both on the main thread only (the
// script engine is single-threaded), so no lock.
struct StubLabel {
    std::string owner; // "Game.Timer"
    std::string member; // "" for the constructors
    std::vector<BindSignature> entries;
    bool field = false;
};

// Keyed by the stub's function pointer, the one identity a running stub can give. If the same stub
// is registered under two names, the label written last is the one reported.
std::unordered_map<rix_cfunction, StubLabel>& StubLabels()
{
    static std::unordered_map<rix_cfunction, StubLabel> labels;
    return labels;
}

void LabelStubs(const ClassDef& def)
{
    auto& labels = StubLabels();
    const std::string owner = def.FullName();
    if (def.ctor != nullptr)
        labels[def.ctor] = StubLabel{owner, "", def.ctors, false};
    // A static and an instance member may share a name, so both the name and the flag must match.
    auto byName = [&](const std::string& name, bool isStatic) -> const BindMember* {
        for (const BindMember& m : def.members)
            if (m.name == name && m.isStatic == isStatic)
                return &m;
        return nullptr;
    };
    for (const RixField& f : def.fields) {
        // RixField does not say whether it is static, so the instance member is tried first and
        // the static one second.
        const BindMember* m = byName(f.name, false);
        if (m == nullptr)
            m = byName(f.name, true);
        // A setter has no signature in the table, so one is built with a single parameter named
        // "value"; a failed assignment then reads "argument 1 'value'".
        BindSignature setter;
        setter.params.push_back(m != nullptr ? m->fieldType : nullptr);
        setter.names.push_back("value");
        if (f.getter != nullptr)
            labels[f.getter] = StubLabel{owner, f.name, {}, true};
        if (f.setter != nullptr)
            labels[f.setter] = StubLabel{owner, f.name, {setter}, true};
    }
    for (const RixMethod& rm : def.methods)
        if (const BindMember* m = byName(rm.name, false))
            labels[rm.method] = StubLabel{owner, rm.name, m->overloads, false};
    for (const RixMethod& rm : def.staticMethods)
        if (const BindMember* m = byName(rm.name, true))
            labels[rm.method] = StubLabel{owner, rm.name, m->overloads, false};
}

std::string KindName(const ParamType* p)
{
    using K = ParamType::Kind;
    if (p == nullptr)
        return "any";
    switch (p->kind) {
    case K::Bool:
        return "boolean";
    case K::Number:
        return "number";
    case K::Enum:
    case K::Struct:
    case K::Class:
        // Without a type record an enum is shown as the number it is passed as, and a struct or
        // class as a plain object.
        return p->type != nullptr ? p->type().Name() : (p->kind == K::Enum ? "number" : "object");
    case K::String:
        return "string";
    case K::Delegate:
        return "function";
    case K::Array:
        // Recursion handles nested arrays, such as "number[][]"; an array without an element
        // description becomes "any[]".
        return KindName(p->element) + "[]";
    case K::Void:
    case K::Any:
        break;
    }
    return "any";
}

// Formats one overload for the mismatch message. Parameters of kinds string and function with only
// the first one named, "path", give "(path: string, function)".
std::string EntryText(const BindSignature& sig)
{
    std::string s = "(";
    for (std::size_t i = 0; i < sig.params.size(); ++i) {
        s += i ? ", " : "";
        // Unnamed parameters show their kind alone.
        if (i < sig.names.size() && !sig.names[i].empty())
            s += sig.ParamName(i) + ": ";
        s += KindName(sig.params[i]);
    }
    return s + ")";
}

// The kind of a script value, as the error texts name it.
std::string ValueKind(rix_state* ctx, int i)
{
    // Arrays, functions and bound objects are tested before the type code, so that the text can be
    // more specific than "object".
    if (isarr(ctx, i))
        return "array";
    if (isfun(ctx, i))
        return "function";
    if (const HostObject* obj = Bind::RequireCsObject(ctx, i); obj != nullptr && !obj->Empty() && obj->Type() != nullptr)
        return obj->Type()->Name();
    // Indexed by the engine's type code, so the order here must follow that numbering.
    static const char* const names[] = {"none", "undefined", "null", "boolean", "number",
                                        "string", "object", "buffer", "pointer", "function"};
    int t = gettype(ctx, i);
    return t >= 0 && t < 10 ? names[t] : "unknown";
}


} // namespace

// Builds one of two messages. If some overload takes `argc` parameters, the kinds must be at
// fault, so those overloads and the given kinds are listed; otherwise the accepted counts are.
// Counts of 1, 2 and 3 with no arguments give "takes 1, 2 or 3 arguments, 0 given". The arguments
// must still be at indices 0 to `argc` - 1, and `argc` must be taken before the stub pushes
// `this`.
std::string MismatchText(rix_cfunction stub, rix_state* ctx, int argc)
{
    std::string text = "Parameter number mismatch";
    auto it = StubLabels().find(stub);
    if (it == StubLabels().end())
        return text;
    const StubLabel& label = it->second;
    text += ": " + (label.member.empty() ? "new " + label.owner : label.owner + "." + label.member);
    std::vector<std::size_t> counts;
    bool countFits = false;
    for (const BindSignature& sig : label.entries) {
        if (static_cast<int>(sig.params.size()) == argc)
            countFits = true;
        // Overloads with equal counts are mentioned once, and the counts keep table order.
        bool seen = false;
        for (std::size_t c : counts)
            seen = seen || c == sig.params.size();
        if (!seen)
            counts.push_back(sig.params.size());
    }
    if (countFits) {
        // The count fits some entry but the kinds fit none: list the entries and the kinds given.
        text += " takes ";
        bool first = true;
        for (const BindSignature& sig : label.entries) {
            if (static_cast<int>(sig.params.size()) != argc)
                continue;
            text += (first ? "" : " or ") + EntryText(sig);
            first = false;
        }
        text += ", given (";
        for (int i = 0; i < argc; ++i)
            text += (i ? ", " : "") + ValueKind(ctx, i);
        return text + ")";
    }
    text += " takes ";
    for (std::size_t k = 0; k < counts.size(); ++k)
        text += (k == 0 ? "" : k + 1 == counts.size() ? " or " : ", ") + std::to_string(counts[k]);
    text += counts.size() == 1 && counts[0] == 1 ? " argument" : " arguments";
    return text + ", " + std::to_string(argc) + " given";
}

// Returns a suffix for an error text. The index is zero-based but shown from one, so index 0 of a
// parameter called "name" gives ", argument 1 'name'".
std::string StubPlace(rix_cfunction stub, int argIndex)
{
    auto it = StubLabels().find(stub);
    if (it == StubLabels().end())
        return "";
    const StubLabel& label = it->second;
    std::string place = " (at " + (label.member.empty() ? "new " + label.owner : label.owner + "." + label.member);
    if (argIndex == -1) {
        place += ", receiver";
    } else if (argIndex >= 0) {
        place += ", argument " + std::to_string(argIndex + 1);
        // The name is the entry's with that many parameters or more (all agree in practice).
        for (const BindSignature& sig : label.entries)
            if (static_cast<std::size_t>(argIndex) < sig.params.size()) {
                std::string name = sig.ParamName(static_cast<std::size_t>(argIndex));
                // Tests for a prefix, which keeps generated names such as "arg0" out of the text,
                // since they would only repeat the position.
                if (name.rfind("arg", 0) != 0)
                    place += " '" + name + "'";
                break;
            }
    }
    return place + ")";
}

void RegisterClassDef(rix_state* ctx, const ClassDef& def)
{
    LabelStubs(def);
    RixScriptManager::RegisteClass(ctx, def.module, def.name, *def.type, def.base, def.ctor, def.fields, def.methods,
                                   def.staticMethods);
    RecordBoundMembers(def);
}

// Keeps only methods, so fields cannot be found by name through this record. Recording a type
// again replaces its list, which invalidates pointers to the earlier entries.
void RecordBoundMembers(const ClassDef& def)
{
    // Host-only generic methods first: by-name lookup takes the first match in this order.
    std::vector<BindMember> members;
    for (const BindMember& m : def.members)
        if (m.kind == BindMember::Kind::Method)
            members.push_back(m);
    // These entries end up after the ordinary methods in the stored list.
    for (const BindMember& m : def.hostOnly)
        members.push_back(m);
    MemberRegistry()[def.type] = std::move(members);
}

// The returned pointer stays valid when other types are recorded, because the map does not move
// its values on growth.
const std::vector<BindMember>* FindBoundMembers(const stage::TypeInfo* type)
{
    auto it = MemberRegistry().find(type);
    return it == MemberRegistry().end() ? nullptr : &it->second;
}

HostObject TypeObject(const stage::TypeInfo* type)
{
    // A null record is accepted and gives none; GetTypeStub relies on this when the class has no
    // registered name.
    if (type == nullptr)
        return HostObject();
    // Type records live for the whole run; the handle owns nothing.
    return HostObject::From(std::shared_ptr<stage::TypeInfo>(const_cast<stage::TypeInfo*>(type), [](stage::TypeInfo*) {}));
}

} // namespace game
