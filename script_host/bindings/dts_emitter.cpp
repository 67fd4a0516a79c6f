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

    // A result or field type; `nullable` adds "| null" for values the table says may be none.
    std::string Result(const ParamType* p, bool nullable, const std::vector<std::string>& callbackNames = {}) const
    {
        std::string t = Type(p, false, callbackNames);
        if ((nullable || (p != nullptr && p->nullable)) && t != "void" && t != "any" && t.find("| null") == std::string::npos)
            t += " | null";
        return t;
    }

    // `callbackNames` names a delegate's own parameters (arg0, ... where missing).
    std::string Type(const ParamType* p, bool param, const std::vector<std::string>& callbackNames = {}) const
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
            return param || p->nullable ? "string | null" : "string";
        case K::Struct:
            return Named(p, "any");
        case K::Class:
            return param ? Named(p, "any") + " | null" : Named(p, "any");
        case K::Array: {
            // Elements of class types may be none in arguments.
            std::string e = Type(p->element, param);
            bool simple = e.find_first_of(" |(") == std::string::npos;
            std::string arr = simple ? e + "[]" : "(" + e + ")[]";
            return param || p->nullable ? arr + " | null" : arr;
        }
        case K::Delegate: {
            std::string s = "(";
            for (int i = 0; i < p->signatureCount; ++i) {
                const auto k = static_cast<std::size_t>(i);
                std::string n = k < callbackNames.size() ? callbackNames[k] : "arg" + std::to_string(i);
                s += (i ? ", " : "") + n + ": " + Type(p->signature[i], false);
            }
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
        s += (i ? ", " : "") + sig.ParamName(i) + ": " + em.Type(sig.params[i], true, sig.CallbackNames(i));
    return s;
}

// The member's description as a TSDoc comment (nothing without one).
void EmitDoc(std::ostringstream& out, const std::string& in, const std::string& doc)
{
    if (doc.empty())
        return;
    std::string text;
    for (char ch : doc)
        text += ch == '\n' ? ' ' : ch;
    // "*/" would end the comment early.
    for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at))
        text.replace(at, 2, "* /");
    out << in << "/** " << text << " */\n";
}

// One class body; `indent` is the class's own indentation.
void EmitClass(std::ostringstream& out, const Emitter& em, const ClassDef& c, const std::string& indent)
{
    EmitDoc(out, indent, c.doc);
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
        EmitDoc(out, in, m.doc);
        if (m.kind == BindMember::Kind::Field) {
            if (m.canRead && !m.canWrite)
                out << in << st << "readonly " << m.name << ": " << em.Result(m.fieldType, m.nullable, m.callbackNames)
                    << ";\n";
            else if (m.canRead)
                out << in << st << m.name << ": " << em.Result(m.fieldType, m.nullable, m.callbackNames) << ";\n";
            else
                out << in << st << "set " << m.name << "(value: " << em.Type(m.fieldType, true, m.callbackNames)
                    << ");\n";
            continue;
        }
        for (const BindSignature& sig : m.overloads)
            out << in << st << m.name << "(" << Params(em, sig) << "): " << em.Result(sig.result, m.nullable) << ";\n";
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

// Wraps `body` (already indented for depth parts.size()) in its namespaces.
void EmitInModule(std::ostringstream& out, const std::string& module, const std::string& body)
{
    std::vector<std::string> parts = SplitModulePath(module);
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
        EmitClass(body, em, *c, std::string(4 * SplitModulePath(c->module).size(), ' '));
        EmitInModule(out, c->module, body.str());
    }
    for (const EnumDef* e : enums) {
        std::ostringstream body;
        EmitEnum(body, e->def, std::string(4 * SplitModulePath(e->module).size(), ' '));
        EmitInModule(out, e->module, body.str());
    }
    return out.str();
}

std::vector<std::string> SplitModulePath(const std::string& path)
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

} // namespace game
