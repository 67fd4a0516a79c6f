#include "script_host/bindings/dts_emitter.h"

#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace game {

namespace {

using K = ParamType::Kind;

class Emitter {
public:
    Emitter(const std::vector<const ClassDef*>& classes, const std::vector<const EnumDef*>& enums)
    {
        for (const ClassDef* c : classes)
            names[c->type] = c->FullName();
        for (const EnumDef* e : enums)
            names[e->def.type] = e->module + "." + e->def.name;
    }

    std::string Type(const ParamType* p, bool param) const
    {
        if (p == nullptr)
            return "void";
        switch (p->kind) {
        case K::Void:
            return "void";
        case K::Bool:
            return "boolean";
        case K::Number:
            return "number";
        case K::Enum:
            return Named(p, "number");
        case K::String:
            return param ? "string | null" : "string";
        case K::Struct:
            return Named(p, "any");
        case K::Class:
            return param ? Named(p, "any") + " | null" : Named(p, "any");
        case K::Array: {
            // Elements of class types may be none in arguments.
            std::string e = Type(p->element, param);
            bool simple = e.find_first_of(" |(") == std::string::npos;
            std::string arr = simple ? e + "[]" : "(" + e + ")[]";
            return param ? arr + " | null" : arr;
        }
        case K::Delegate: {
            std::string s = "(";
            for (int i = 0; i < p->signatureCount; ++i)
                s += (i ? ", " : "") + std::string("arg") + std::to_string(i) + ": " + Type(p->signature[i], false);
            s += ") => " + (p->result && p->result->kind != K::Void ? Type(p->result, true) : std::string("void"));
            return "(" + s + ") | null";
        }
        case K::Any:
            return "any";
        }
        return "any";
    }

private:
    std::string Named(const ParamType* p, const char* fallback) const
    {
        if (p->type == nullptr)
            return fallback;
        auto it = names.find(&p->type());
        return it == names.end() ? std::string(fallback) : it->second;
    }

    std::unordered_map<const stage::TypeInfo*, std::string> names;
};

std::string Params(const Emitter& em, const BindSignature& sig)
{
    std::string s;
    for (std::size_t i = 0; i < sig.params.size(); ++i)
        s += (i ? ", " : "") + std::string("arg") + std::to_string(i) + ": " + em.Type(sig.params[i], true);
    return s;
}

// One class body; `indent` is the class's own indentation.
void EmitClass(std::ostringstream& out, const Emitter& em, const ClassDef& c, const std::string& indent)
{
    out << indent << "class " << c.name;
    if (!c.base.empty())
        out << " extends " << c.base;
    out << " {\n";
    std::string in = indent + "    ";
    if (c.ctor == nullptr)
        out << in << "protected constructor();\n";
    for (const BindSignature& sig : c.ctors)
        out << in << "constructor(" << Params(em, sig) << ");\n";
    for (const BindMember& m : c.members) {
        std::string st = m.isStatic ? "static " : "";
        if (m.kind == BindMember::Kind::Field) {
            if (m.canRead && !m.canWrite)
                out << in << st << "readonly " << m.name << ": " << em.Type(m.fieldType, false) << ";\n";
            else if (m.canRead)
                out << in << st << m.name << ": " << em.Type(m.fieldType, false) << ";\n";
            else
                out << in << st << "set " << m.name << "(value: " << em.Type(m.fieldType, true) << ");\n";
            continue;
        }
        for (const BindSignature& sig : m.overloads)
            out << in << st << m.name << "(" << Params(em, sig) << "): " << em.Type(sig.result, false) << ";\n";
    }
    out << indent << "}\n";
}

void EmitEnum(std::ostringstream& out, const RixEnum& e, const std::string& indent)
{
    out << indent << "enum " << e.name << " {\n";
    for (const auto& [name, value] : e.fields)
        out << indent << "    " << name << " = " << value << ",\n";
    out << indent << "}\n";
}

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : path) {
        if (ch == '.') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Wraps `body` (already indented for depth parts.size()) in its namespaces.
void EmitInModule(std::ostringstream& out, const std::string& module, const std::string& body)
{
    std::vector<std::string> parts = Split(module);
    for (std::size_t i = 0; i < parts.size(); ++i)
        out << std::string(4 * i, ' ') << (i == 0 ? "declare namespace " : "namespace ") << parts[i] << " {\n";
    out << body;
    for (std::size_t i = parts.size(); i-- > 0;)
        out << std::string(4 * i, ' ') << "}\n";
}

} // namespace

std::string DtsEmitter::Emit(const std::vector<const ClassDef*>& classes, const std::vector<const EnumDef*>& enums)
{
    Emitter em(classes, enums);
    std::ostringstream out;
    out << "// Generated by bindings_dts from the binding tables in script_host/bindings; do not edit.\n"
        << "// The classes and enumerations the host registers for scripts.\n\n";

    for (const ClassDef* c : classes) {
        std::ostringstream body;
        EmitClass(body, em, *c, std::string(4 * Split(c->module).size(), ' '));
        EmitInModule(out, c->module, body.str());
    }
    for (const EnumDef* e : enums) {
        std::ostringstream body;
        EmitEnum(body, e->def, std::string(4 * Split(e->module).size(), ' '));
        EmitInModule(out, e->module, body.str());
    }
    return out.str();
}

} // namespace game
