#pragma once
// A scripted Java side, for tests and for the host acting as an Android player on the desktop.
//
// The test defines classes with static fields, static methods and instance methods that answer
// from its own functions; the fake records every operation, hands out references the way a Java
// VM hands out global references (each one new, each to be released once) and counts them, so
// a test can check that every reference was released exactly once. It can also raise the Java
// side's events: a message to an operation by name on a scene object by name.
//
// Main thread only, like every bridge.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/java_bridge.h"

namespace game {

class FakeJavaBridge final : public JavaBridge {
public:
    // An answer of a method: gets the fake (to make objects) and the arguments; may throw
    // JavaError to act as a Java exception.
    using Answer = std::function<JavaValue(FakeJavaBridge& java, const JavaArgs& args)>;

    struct Record {
        std::string op;        // "FindClass", "GetStaticField", "CallStatic", "Call", "NewObject", "Release"
        std::string className; // the class operated on
        std::string member;    // field or method; empty otherwise
        JavaArgs args;
    };

    // ---- the script ----
    // Makes the class known (FindClass fails for unknown ones with ClassNotFoundException).
    void DefineClass(const std::string& className);
    void SetStaticField(const std::string& className, const std::string& field, JavaValue value);
    void OnStatic(const std::string& className, const std::string& method, Answer answer);
    // An instance method of every object of `className`.
    void OnCall(const std::string& className, const std::string& method, Answer answer);
    // The constructor of `className`; without one NewObject makes a plain object.
    void OnNew(const std::string& className, Answer check);
    // A Java object of `className` that the Java side itself holds (a singleton, a field's
    // value). Returns the Java side's own reference: put it in fields or answers; what the host
    // receives is always a new reference of its own.
    JavaRef Instance(const std::string& className);

    // The class of the object behind a reference ("" for unknown references).
    std::string ClassOf(JavaRef ref) const;

    // ---- events ----
    // The Java side's message to an operation by name on a scene object by name (an SDK
    // message to the boot component). False when nothing received it.
    bool SendMessage(const std::string& objectName, const std::string& method, const std::string& text);

    // ---- what happened ----
    const std::vector<Record>& Records() const { return records; }
    std::vector<Record> RecordsOf(const std::string& op) const;
    // References handed to the host and not yet released.
    std::size_t LiveRefs() const;
    // References released, and releases of references that were not live (released twice, or
    // never handed out): the latter must stay 0.
    std::size_t Releases() const { return releases; }
    std::size_t BadReleases() const { return badReleases; }
    // References handed out in all.
    std::size_t RefsHandedOut() const { return handedOut; }

    // ---- JavaBridge ----
    bool IsAvailable() const override { return true; }
    JavaRef FindClass(const std::string& className) override;
    JavaValue GetStaticField(JavaRef cls, const std::string& field) override;
    JavaValue CallStatic(JavaRef cls, const std::string& method, const JavaArgs& args) override;
    JavaValue Call(JavaRef obj, const std::string& method, const JavaArgs& args) override;
    JavaRef NewObject(const std::string& className, const JavaArgs& args) override;
    void Release(JavaRef ref) override;

private:
    struct Class {
        std::map<std::string, JavaValue> fields;
        std::map<std::string, Answer> statics;
        std::map<std::string, Answer> methods;
        Answer ctor;
    };
    struct Object {
        std::string className;
        bool isClass = false;
    };
    struct Reference {
        std::uint64_t object = 0;
        bool owned = false; // held by the Java side itself, never released by the host
        bool live = true;
    };

    Class& ClassNamed(const std::string& className, const char* op);
    // The object behind a live reference, else JavaError.
    Object& Deref(JavaRef ref, const char* op);
    JavaRef NewRef(std::uint64_t object, bool owned);
    // What the host receives for a value: object references become new host references.
    JavaValue Hand(const JavaValue& value);

    std::map<std::string, Class> classes;
    std::map<std::uint64_t, Object> objects;
    std::map<std::uint64_t, Reference> refs;
    std::map<std::string, std::uint64_t> classObjects;
    std::uint64_t nextObject = 1;
    std::uint64_t nextRef = 1;
    std::vector<Record> records;
    std::size_t releases = 0;
    std::size_t badReleases = 0;
    std::size_t handedOut = 0;
};

} // namespace game
