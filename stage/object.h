#pragma once
// The engine's object model.
//
// Every engine and host object that scripts can hold derives from `Object`: an intrusive
// reference count owned through `Ref<T>`, a run-time type record (`TypeInfo`) that answers
// "is this a T or derived from it" and "which type has this name", and a destroyed flag.
// An engine object destroyed on the engine side stays in memory while handles exist but
// compares equal to none: `IsNone(obj)` is true and operations on it are no-ops or errors.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stage {

// Run-time type record of one class: its name and its base.
class TypeInfo {
public:
    TypeInfo(const char* name, const TypeInfo* base);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const char* Name() const { return name; }
    const TypeInfo* Base() const { return base; }

    // True when this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const
    {
        for (const TypeInfo* t = this; t != nullptr; t = t->base)
            if (t == &other)
                return true;
        return false;
    }

    // The type registered under this class name, or nullptr.
    static const TypeInfo* Find(std::string_view name);
    // Every registered type, in registration order.
    static const std::vector<const TypeInfo*>& All();

private:
    const char* name;
    const TypeInfo* base;
};

// Declares the type record of a class derived from `Base`. Put it first in the class body.
#define STAGE_OBJECT(Class, Base)                                                             \
public:                                                                                       \
    static const ::stage::TypeInfo& StaticType()                                              \
    {                                                                                         \
        static const ::stage::TypeInfo info{#Class, &Base::StaticType()};                     \
        return info;                                                                          \
    }                                                                                         \
    const ::stage::TypeInfo& GetType() const override { return StaticType(); }                \
                                                                                              \
private:                                                                                      \
    static inline const ::stage::TypeInfo& registeredType_ = StaticType();                    \
                                                                                              \
public:

class Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Reference count; the object is deleted when the last handle lets go.
    void AddRef() const noexcept { refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int RefCount() const noexcept { return refs.load(std::memory_order_relaxed); }

    // True once the engine destroyed the object; it then compares equal to none.
    bool IsDestroyed() const noexcept { return destroyed; }

    // A process-unique identity number, stable for the object's life.
    std::size_t InstanceId() const noexcept { return instanceId; }

    template <typename T>
    bool Is() const
    {
        return GetType().IsA(T::StaticType());
    }

    // Destroys the object on the engine side now: engine types run their teardown and release
    // what they hold, then the object compares equal to none. Prefer `stage::Destroy` (end of
    // frame) or `stage::DestroyImmediate`, which call this. Calling it twice does nothing.
    virtual void DestroyNow() { MarkDestroyed(); }

protected:
    virtual ~Object() = default;
    // Engine objects call this when they are destroyed on the engine side.
    void MarkDestroyed() noexcept { destroyed = true; }

private:
    mutable std::atomic<int> refs{0};
    bool destroyed = false;
    std::size_t instanceId = NextInstanceId();

    static std::size_t NextInstanceId() noexcept;
};

// True for no object or an object destroyed on the engine side.
inline bool IsNone(const Object* obj) noexcept { return obj == nullptr || obj->IsDestroyed(); }

// An owning handle holding one reference.
template <typename T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    explicit Ref(T* p) noexcept : ptr(p) { Retain(); }
    Ref(const Ref& other) noexcept : ptr(other.ptr) { Retain(); }
    Ref(Ref&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : ptr(other.Get())
    {
        Retain();
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& other) noexcept : ptr(other.Detach())
    {
    }
    ~Ref() { Drop(); }

    Ref& operator=(const Ref& other) noexcept
    {
        Ref(other).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        Drop();
        return *this;
    }

    T* Get() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    T& operator*() const noexcept { return *ptr; }

    // Engine semantics: a destroyed object tests false, like no object.
    explicit operator bool() const noexcept { return !IsNone(ptr); }

    // Gives up ownership without releasing.
    T* Detach() noexcept { return std::exchange(ptr, nullptr); }
    void Swap(Ref& other) noexcept { std::swap(ptr, other.ptr); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.ptr == b.ptr; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.ptr == b; }

private:
    void Retain() noexcept
    {
        if (ptr)
            ptr->AddRef();
    }
    void Drop() noexcept
    {
        if (T* p = std::exchange(ptr, nullptr))
            p->Release();
    }

    T* ptr = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Checked down-cast through the type records; nullptr when `obj` is not a T.
template <typename T>
T* Cast(Object* obj) noexcept
{
    return obj != nullptr && obj->Is<T>() ? static_cast<T*>(obj) : nullptr;
}
template <typename T>
const T* Cast(const Object* obj) noexcept
{
    return obj != nullptr && obj->Is<T>() ? static_cast<const T*>(obj) : nullptr;
}
template <typename T, typename U>
Ref<T> Cast(const Ref<U>& obj) noexcept
{
    return Ref<T>(Cast<T>(obj.Get()));
}

} // namespace stage
