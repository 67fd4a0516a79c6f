#include "platform/fake_java_bridge.h"

#include "platform/platform_message.h"

namespace game {

void FakeJavaBridge::DefineClass(const std::string& className) { classes[className]; }

void FakeJavaBridge::SetStaticField(const std::string& className, const std::string& field, JavaValue value)
{
    classes[className].fields[field] = std::move(value);
}

void FakeJavaBridge::OnStatic(const std::string& className, const std::string& method, Answer answer)
{
    classes[className].statics[method] = std::move(answer);
}

void FakeJavaBridge::OnCall(const std::string& className, const std::string& method, Answer answer)
{
    classes[className].methods[method] = std::move(answer);
}

void FakeJavaBridge::OnNew(const std::string& className, Answer check) { classes[className].ctor = std::move(check); }

JavaRef FakeJavaBridge::Instance(const std::string& className)
{
    classes[className];
    const std::uint64_t id = nextObject++;
    objects[id] = Object{className, false};
    return NewRef(id, true);
}

std::string FakeJavaBridge::ClassOf(JavaRef ref) const
{
    auto r = refs.find(ref.id);
    if (r == refs.end())
        return {};
    auto o = objects.find(r->second.object);
    return o == objects.end() ? std::string() : o->second.className;
}

bool FakeJavaBridge::SendMessage(const std::string& objectName, const std::string& method, const std::string& text)
{
    return SendPlatformMessage(objectName, method, text);
}

std::vector<FakeJavaBridge::Record> FakeJavaBridge::RecordsOf(const std::string& op) const
{
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.op == op)
            out.push_back(r);
    return out;
}

std::size_t FakeJavaBridge::LiveRefs() const
{
    std::size_t n = 0;
    for (const auto& [id, r] : refs)
        if (r.live && !r.owned)
            ++n;
    return n;
}

FakeJavaBridge::Class& FakeJavaBridge::ClassNamed(const std::string& className, const char* op)
{
    auto it = classes.find(className);
    if (it == classes.end())
        throw JavaError(std::string("java.lang.ClassNotFoundException: ") + className + " (" + op + ")");
    return it->second;
}

FakeJavaBridge::Object& FakeJavaBridge::Deref(JavaRef ref, const char* op)
{
    if (!ref)
        throw JavaError(std::string("java.lang.NullPointerException: ") + op + " on null");
    auto r = refs.find(ref.id);
    if (r == refs.end() || !r->second.live)
        throw JavaError(std::string("JavaError: ") + op + " on a released reference #" + std::to_string(ref.id));
    return objects.at(r->second.object);
}

JavaRef FakeJavaBridge::NewRef(std::uint64_t object, bool owned)
{
    const std::uint64_t id = nextRef++;
    refs[id] = Reference{object, owned, true};
    if (!owned)
        ++handedOut;
    return JavaRef{id};
}

JavaValue FakeJavaBridge::Hand(const JavaValue& value)
{
    if (const JavaRef* r = std::get_if<JavaRef>(&value)) {
        if (!*r)
            return std::monostate{};
        auto it = refs.find(r->id);
        if (it == refs.end() || !it->second.live)
            throw JavaError("JavaError: the answer gave a released or unknown reference #" + std::to_string(r->id));
        return NewRef(it->second.object, false);
    }
    return value;
}

JavaRef FakeJavaBridge::FindClass(const std::string& className)
{
    records.push_back(Record{"FindClass", className, {}, {}});
    ClassNamed(className, "FindClass");
    auto it = classObjects.find(className);
    if (it == classObjects.end()) {
        const std::uint64_t id = nextObject++;
        objects[id] = Object{className, true};
        it = classObjects.emplace(className, id).first;
    }
    return NewRef(it->second, false);
}

JavaValue FakeJavaBridge::GetStaticField(JavaRef cls, const std::string& field)
{
    const Object& o = Deref(cls, "GetStaticField");
    records.push_back(Record{"GetStaticField", o.className, field, {}});
    if (!o.isClass)
        throw JavaError("JavaError: GetStaticField on an object, not a class");
    Class& c = ClassNamed(o.className, "GetStaticField");
    auto f = c.fields.find(field);
    if (f == c.fields.end())
        throw JavaError("java.lang.NoSuchFieldError: " + o.className + "." + field);
    return Hand(f->second);
}

JavaValue FakeJavaBridge::CallStatic(JavaRef cls, const std::string& method, const JavaArgs& args)
{
    const Object& o = Deref(cls, "CallStatic");
    const std::string className = o.className;
    records.push_back(Record{"CallStatic", className, method, args});
    if (!o.isClass)
        throw JavaError("JavaError: CallStatic on an object, not a class");
    Class& c = ClassNamed(className, "CallStatic");
    auto m = c.statics.find(method);
    if (m == c.statics.end())
        throw JavaError("java.lang.NoSuchMethodError: " + className + "." + method);
    Answer answer = m->second; // the answer may define more of the script
    return Hand(answer(*this, args));
}

JavaValue FakeJavaBridge::Call(JavaRef obj, const std::string& method, const JavaArgs& args)
{
    const Object& o = Deref(obj, "Call");
    const std::string className = o.className;
    records.push_back(Record{"Call", className, method, args});
    Class& c = ClassNamed(className, "Call");
    auto m = c.methods.find(method);
    if (m == c.methods.end())
        throw JavaError("java.lang.NoSuchMethodError: " + className + "." + method);
    Answer answer = m->second;
    return Hand(answer(*this, args));
}

JavaRef FakeJavaBridge::NewObject(const std::string& className, const JavaArgs& args)
{
    records.push_back(Record{"NewObject", className, {}, args});
    Class& c = ClassNamed(className, "NewObject");
    if (c.ctor) {
        Answer ctor = c.ctor;
        ctor(*this, args);
    }
    const std::uint64_t id = nextObject++;
    objects[id] = Object{className, false};
    return NewRef(id, false);
}

void FakeJavaBridge::Release(JavaRef ref)
{
    if (!ref)
        return;
    auto r = refs.find(ref.id);
    records.push_back(Record{"Release", r == refs.end() ? std::string() : ClassOf(ref), {}, {}});
    if (r == refs.end() || !r->second.live || r->second.owned) {
        ++badReleases;
        return;
    }
    r->second.live = false;
    ++releases;
}

} // namespace game
