#pragma once
// The binding table of one class, from which both its script class and its TypeScript
// declaration are made.
//
//   const ClassDef& TimerWrap::Def() {
//       static const ClassDef def = ClassBinding<Timer>("Game", "Timer")
//           .Ctor<CtorArgs<std::string, std::int32_t, std::uint32_t, Timer::Callback>>()
//           .Getter<&Timer::Name>("Name")
//           .Method<&Timer::Stop>("Stop")
//           .Build();
//       return def;
//   }
//
// Every entry becomes one host function (a template instance) with the wrapper rules:
// - constructors are told apart by argument count alone; none fitting raises
//   "Parameter number mismatch";
// - overloads of a method with different counts are told apart by count; overloads with the same
//   count by reading the arguments generically and taking, in table order, the first whose
//   parameters all pass `RixScriptManager::Compare`; none fitting raises "Parameter number
//   mismatch";
// - getters push the value by its type, setters read index 0; neither checks the count;
// - any host failure (a none or wrong receiver, a failed cast, an exception of the member)
//   raises "throw" followed by its text.
// Both messages go on with the class and member called: the counts and kinds it takes, or the
// argument that failed ("... (at Game.Timer.Stop, argument 1 'name')").
//
// Optional descriptions, for the declarations (game/types/host.d.ts) and the error texts, follow
// the entry they describe; an entry without them is declared with arg0, arg1, ...:
//   .Static<&ResLoader::LoadTextFromFullUrl>("LoadTextFromFullUrl")
//       .Args("url", "callback(error, text)")   // parameter names; a callback's own in ()
//       .Doc("Fetches a URL as text.")          // one line; before any member: the class's
//   .Static<&ResLoader::LoadAsset>("LoadAsset")
//       .Args("path")
//       .Nullable()                             // the result may be none
// `Args` names the next overload of the entry each time it is called (and the constructors after
// `Ctor`); after a callback field, `.Args("callback(request)")` names the callback's parameters. Results of optional types (std::optional) are nullable by their type alone.
// Value types (BIND_STRUCT_NAME) are bound through their boxes: members work on the box's
// `target` in place. Members may be member pointers or free functions taking the receiver first.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "script_host/bind.h"
#include "script_host/bind_marshal.h"
#include "script_host/bind_script_error.h"
#include "script_host/delegate_binder.h"
#include "script_host/rix_script_manager.h"

namespace game {

// ---- Class descriptions --------------------------------------------------------------------------

// One callable signature, for declarations and by-name calls.
struct BindSignature {
    BindSignature() = default;
    BindSignature(std::vector<const ParamType*> paramTypes, const ParamType* resultType)
        : params(std::move(paramTypes)), result(resultType)
    {
    }

    std::vector<const ParamType*> params;
    const ParamType* result = nullptr;
    // Parameter names as the table gives them ("callback(error, text)" names a callback's own
    // parameters too); fewer than the parameters, or none, is allowed.
    std::vector<std::string> names;

    // The name of parameter i (without a callback's list), or "arg<i>".
    std::string ParamName(std::size_t i) const;
    // The names a callback parameter gives its own parameters (may be fewer than it has).
    std::vector<std::string> CallbackNames(std::size_t i) const;
};

// Calls one overload with generic arguments (by-name calls); `self` is none for statics.
using DynInvoke = VarValue (*)(const HostObject* self, const VarArray& args);

struct BindMember {
    enum class Kind { Field, Method };
    Kind kind = Kind::Method;
    std::string name;
    bool isStatic = false;
    // Fields: their type and which sides exist.
    const ParamType* fieldType = nullptr;
    bool canRead = false;
    bool canWrite = false;
    // Methods: each overload in table order.
    std::vector<BindSignature> overloads;
    std::vector<DynInvoke> invokers;
    // Generic methods take their type arguments first, as type objects (by-name calls only).
    int genericCount = 0;
    // One line saying what the member does (may be empty).
    std::string doc;
    // Results (methods) or values (fields) of class types may be none.
    bool nullable = false;
    // Fields holding a callback: the names of the callback's own parameters.
    std::vector<std::string> callbackNames;
};

struct ClassDef {
    std::string module;   // dotted module path, "Game" or "Stage.UI"
    std::string name;     // class name
    const stage::TypeInfo* type = nullptr; // host type (the box's for value types)
    std::string base;     // base class as registered: bare (same module) or dotted (from the root)
    bool isStruct = false;
    rix_cfunction ctor = nullptr;
    std::vector<BindSignature> ctors;
    std::vector<RixField> fields;
    std::vector<RixMethod> methods;
    std::vector<RixMethod> staticMethods;
    std::vector<BindMember> members; // declaration order
    std::vector<BindMember> hostOnly; // generic methods, reached by name only
    std::string doc;                   // one line saying what the class is (may be empty)

    std::string FullName() const { return module + "." + name; }
    // The first method of this class named `name`, or nullptr.
    const BindMember* FindMethod(const std::string& methodName) const;
};

// Registers a described class in the module that is open, and records its members for calls by
// name (`DynCaller`).
void RegisterClassDef(rix_state* ctx, const ClassDef& def);

// Records a class's members for calls by name without registering it in a script context (host
// code that calls by name before any script runs).
void RecordBoundMembers(const ClassDef& def);

// The members registered for a host type, or nullptr.
const std::vector<BindMember>* FindBoundMembers(const stage::TypeInfo* type);

// The host object of a type record, which scripts see as a "Type" object.
HostObject TypeObject(const stage::TypeInfo* type);

// ---- Error texts of the stubs ----------------------------------------------------------------------

// "Parameter number mismatch: <Class>.<Member> takes ..., <given>" for a stub registered by
// RegisterClassDef (else the bare "Parameter number mismatch").
std::string MismatchText(rix_cfunction stub, rix_state* ctx, int argc);
// " (at <Class>.<Member>)", with ", argument <n> '<name>'" or ", receiver" when `argIndex` says
// which part failed (-2: none); "" for a stub that was never registered.
std::string StubPlace(rix_cfunction stub, int argIndex);

// GuardedStub for the stubs of a bound member: failures name the member and the argument.
template <typename Body>
int GuardedMemberStub(rix_state* ctx, rix_cfunction self, Body&& body)
{
    std::string message;
    try {
        return body();
    } catch (const MismatchError& e) {
        message = e.what();
    } catch (const ArgumentFailure& e) {
        message = e.what() + StubPlace(self, e.index);
    } catch (const std::exception& e) {
        message = ScriptErrorText(e) + StubPlace(self, -2);
    }
    return throwerr(ctx, message.c_str());
}

} // namespace game

BIND_HOST_TYPE(stage::TypeInfo, "Type", nullptr)

namespace game {

namespace bind_detail {

// ---- Callable traits -------------------------------------------------------------------------------

template <typename F>
struct FnTraits;

template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Class = C;
    using Args = std::tuple<A...>;
    static constexpr bool MEMBER = true;
};
template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};
template <typename R, typename... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Class = void;
    using Args = std::tuple<A...>;
    static constexpr bool MEMBER = false;
};
template <typename R, typename... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};

// Captureless lambdas (passed as objects) behave as free functions.
template <typename F>
struct LambdaTraits;
template <typename R, typename C, typename... A>
struct LambdaTraits<R (C::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <typename F>
    requires std::is_class_v<F>
struct FnTraits<F> : LambdaTraits<decltype(&F::operator())> {};

// Reads argument i (as its reader gives it: a view parameter reads as an owning string); a
// failure says which argument it was.
template <typename P>
auto ReadArg(rix_state* ctx, int i) -> decltype(Marshal<P>::Read(ctx, i))
{
    try {
        return Marshal<P>::Read(ctx, i);
    } catch (const ArgumentFailure&) {
        throw;
    } catch (const std::exception& e) {
        throw ArgumentFailure(i, ScriptErrorText(e));
    }
}

template <typename Tuple>
struct TupleTail {
    using Type = std::tuple<>;
};
template <typename H, typename... T>
struct TupleTail<std::tuple<H, T...>> {
    using Type = std::tuple<T...>;
};

template <typename T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

// A pushable result: raw engine pointers as such, everything else by value.
template <typename R>
using ResultType = std::conditional_t<std::is_pointer_v<Plain<R>>, Plain<R>, std::decay_t<R>>;

// The receiver of instance members: the object itself, or the boxed value of a value type.
template <typename T>
struct Receiver {
    using Bound = std::conditional_t<BoxedStruct<T>, Agent<T>, T>;

    static T& From(const HostObject* obj)
    {
        // An engine object destroyed on the engine side is none as well, except for the members
        // of the base object class itself (identity, text, `isDestroyed`), which stay readable.
        if (obj == nullptr || obj->Empty() || (!std::is_same_v<T, stage::Object> && obj->IsNone()))
            throw HostError("NullReferenceException: the receiver is none");
        Bound* b = obj->As<Bound>();
        if (b == nullptr)
            throw HostError(RixScriptManager::CastError(obj, HostType<Bound>::Get()));
        if constexpr (BoxedStruct<T>)
            return b->target;
        else
            return *b;
    }
    // Leaves `this` on the stack above the arguments (see Bind::PeekThis).
    static T& Get(rix_state* ctx)
    {
        try {
            return From(Bind::PeekThis(ctx));
        } catch (const std::exception& e) {
            throw ArgumentFailure(-1, ScriptErrorText(e));
        }
    }
};

// ---- Overloads ------------------------------------------------------------------------------------

template <typename T, auto F, bool INSTANCE>
struct Overload {
    using Tr = FnTraits<decltype(F)>;
    using Params = std::conditional_t<INSTANCE && !Tr::MEMBER, typename TupleTail<typename Tr::Args>::Type,
                                      typename Tr::Args>;
    using R = typename Tr::Ret;
    static constexpr int ARITY = static_cast<int>(std::tuple_size_v<Params>);
    template <std::size_t I>
    using P = Plain<std::tuple_element_t<I, Params>>;
    using Seq = std::make_index_sequence<ARITY>;

    template <std::size_t... I>
    static bool FitsImpl([[maybe_unused]] const VarArray& vars, std::index_sequence<I...>)
    {
        return (RixScriptManager::Compare(vars[I], Marshal<P<I>>::PARAM) && ...);
    }
    static bool Fits(const VarArray& vars) { return FitsImpl(vars, Seq{}); }

    template <typename... V>
    static decltype(auto) Apply([[maybe_unused]] T* self, V&&... v)
    {
        if constexpr (!INSTANCE)
            return F(std::forward<V>(v)...);
        else if constexpr (Tr::MEMBER)
            return (self->*F)(std::forward<V>(v)...);
        else
            return F(*self, std::forward<V>(v)...);
    }

    template <std::size_t... I>
    static int CallImpl([[maybe_unused]] rix_state* ctx, [[maybe_unused]] T* self, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            Apply(self, ReadArg<P<I>>(ctx, static_cast<int>(I))...);
            return 0;
        } else {
            Marshal<ResultType<R>>::Push(ctx, Apply(self, ReadArg<P<I>>(ctx, static_cast<int>(I))...));
            return 1;
        }
    }
    static int Call(rix_state* ctx, T* self) { return CallImpl(ctx, self, Seq{}); }

    template <std::size_t... I>
    static VarValue InvokeImpl([[maybe_unused]] T* self, [[maybe_unused]] const VarArray& args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            Apply(self, Marshal<P<I>>::FromVar(args[I])...);
            return VarValue();
        } else {
            return Marshal<ResultType<R>>::ToVar(Apply(self, Marshal<P<I>>::FromVar(args[I])...));
        }
    }
    static VarValue Invoke(const HostObject* selfObj, const VarArray& args)
    {
        if (static_cast<int>(args.size()) != ARITY)
            throw HostError("TargetParameterCountException: " + std::to_string(ARITY) + " arguments expected, " +
                            std::to_string(args.size()) + " given");
        T* self = nullptr;
        if constexpr (INSTANCE)
            self = &Receiver<T>::From(selfObj);
        return InvokeImpl(self, args, Seq{});
    }

    template <std::size_t... I>
    static BindSignature SignatureImpl(std::index_sequence<I...>)
    {
        return BindSignature{{&Marshal<P<I>>::PARAM...}, &Marshal<ResultType<R>>::PARAM};
    }
    static BindSignature Signature() { return SignatureImpl(Seq{}); }
};

template <typename T, bool INSTANCE, typename... Ovs>
int MethodStub(rix_state* ctx)
{
    return GuardedMemberStub(ctx, &MethodStub<T, INSTANCE, Ovs...>, [ctx]() -> int {
        const int argc = gettop(ctx);
        T* self = nullptr;
        if constexpr (INSTANCE)
            self = &Receiver<T>::Get(ctx);
        int result = -1;
        if constexpr (sizeof...(Ovs) == 1) {
            if (((Ovs::ARITY == argc) && ...))
                return (Ovs::Call(ctx, self), ...);
        } else {
            const int matching = ((Ovs::ARITY == argc ? 1 : 0) + ...);
            if (matching == 1) {
                ((Ovs::ARITY == argc ? (result = Ovs::Call(ctx, self), true) : false) || ...);
                return result;
            }
            if (matching > 1) {
                VarArray vars;
                vars.reserve(static_cast<std::size_t>(argc));
                for (int i = 0; i < argc; ++i)
                    vars.push_back(Bind::GetVarObject(ctx, i));
                if (((Ovs::ARITY == argc && Ovs::Fits(vars) ? (result = Ovs::Call(ctx, self), true) : false) || ...))
                    return result;
            }
        }
        throw MismatchError(MismatchText(&MethodStub<T, INSTANCE, Ovs...>, ctx, argc));
    });
}

// ---- Constructors ----------------------------------------------------------------------------------

template <typename T>
HostObject Adopt(T value)
{
    if constexpr (BoxedStruct<T>)
        return HostObject::From(std::make_shared<Agent<T>>(std::move(value)));
    else
        return HostObject::From(std::move(value)); // a Ref<> or shared_ptr<>
}

template <typename T, typename... A>
auto Construct(A&&... a)
{
    if constexpr (BoxedStruct<T>)
        return T{std::forward<A>(a)...};
    else if constexpr (IS_ENGINE_OBJECT<T>)
        return stage::MakeRef<T>(std::forward<A>(a)...);
    else
        return std::make_shared<T>(std::forward<A>(a)...);
}

} // namespace bind_detail

// A constructor taking these arguments.
template <typename... A>
struct CtorArgs {
    static constexpr int ARITY = static_cast<int>(sizeof...(A));

    template <typename T, std::size_t... I>
    static HostObject MakeImpl([[maybe_unused]] rix_state* ctx, std::index_sequence<I...>)
    {
        return bind_detail::Adopt(
            bind_detail::Construct<T>(bind_detail::ReadArg<bind_detail::Plain<A>>(ctx, static_cast<int>(I))...));
    }
    template <typename T>
    static HostObject Make(rix_state* ctx)
    {
        return MakeImpl<T>(ctx, std::index_sequence_for<A...>{});
    }
    static BindSignature Signature() { return BindSignature{{&Marshal<bind_detail::Plain<A>>::PARAM...}, nullptr}; }
};

// A constructor made by a factory function (returning the value, a Ref<> or a shared_ptr<>).
template <auto F>
struct CtorFn {
    using Tr = bind_detail::FnTraits<decltype(F)>;
    static constexpr int ARITY = static_cast<int>(std::tuple_size_v<typename Tr::Args>);
    template <std::size_t I>
    using P = bind_detail::Plain<std::tuple_element_t<I, typename Tr::Args>>;

    template <typename T, std::size_t... I>
    static HostObject MakeImpl([[maybe_unused]] rix_state* ctx, std::index_sequence<I...>)
    {
        return bind_detail::Adopt(F(bind_detail::ReadArg<P<I>>(ctx, static_cast<int>(I))...));
    }
    template <typename T>
    static HostObject Make(rix_state* ctx)
    {
        return MakeImpl<T>(ctx, std::make_index_sequence<ARITY>{});
    }
    template <std::size_t... I>
    static BindSignature SignatureImpl(std::index_sequence<I...>)
    {
        return BindSignature{{&Marshal<P<I>>::PARAM...}, nullptr};
    }
    static BindSignature Signature() { return SignatureImpl(std::make_index_sequence<ARITY>{}); }
};

namespace bind_detail {

template <typename T, typename... Ctors>
int CtorStub(rix_state* ctx)
{
    return GuardedMemberStub(ctx, &CtorStub<T, Ctors...>, [ctx]() -> int {
        const int argc = gettop(ctx);
        // A constructor binds a new script object once: run again on a bound one (`Class.call(obj)`)
        // it would release the host object that object's running calls still use.
        void* self = Native::reqself(ctx);
        if (BindObjectsMgr::GetCsObject(self) != nullptr)
            throw ScriptError("TypeError: the object is already bound to a host object");
        HostObject made;
        bool found = ((Ctors::ARITY == argc ? (made = Ctors::template Make<T>(ctx), true) : false) || ...);
        if (!found)
            throw MismatchError(MismatchText(&CtorStub<T, Ctors...>, ctx, argc));
        BindObjectsMgr::Bind(self, std::move(made));
        return 0;
    });
}

// ---- Fields and properties -------------------------------------------------------------------------

// What kind of accessor a pointer is, and the value type it reads or writes.
template <typename T, auto G>
struct Getter {
    using GT = decltype(G);
    static constexpr bool IS_DATA_MEMBER = std::is_member_object_pointer_v<GT>;
    static constexpr bool IS_STATIC_VAR = std::is_pointer_v<GT> && !std::is_function_v<std::remove_pointer_t<GT>>;

    static auto Value()
    {
        if constexpr (IS_DATA_MEMBER)
            return std::type_identity<Plain<decltype(std::declval<T&>().*G)>>{};
        else if constexpr (IS_STATIC_VAR)
            return std::type_identity<Plain<decltype(*G)>>{};
        else
            return std::type_identity<ResultType<typename FnTraits<GT>::Ret>>{};
    }
    using V = typename decltype(Value())::type;
    static constexpr bool IsInstance()
    {
        if constexpr (IS_DATA_MEMBER)
            return true;
        else if constexpr (IS_STATIC_VAR)
            return false;
        else
            return FnTraits<GT>::MEMBER || std::tuple_size_v<typename FnTraits<GT>::Args> == 1;
    }
    static constexpr bool INSTANCE = IsInstance();

    static decltype(auto) Read(T* self)
    {
        if constexpr (IS_DATA_MEMBER)
            return (self->*G);
        else if constexpr (IS_STATIC_VAR)
            return (*G);
        else if constexpr (FnTraits<GT>::MEMBER)
            return (self->*G)();
        else if constexpr (INSTANCE)
            return G(*self);
        else
            return G();
    }
};

template <typename T, auto S>
struct Setter {
    using ST = decltype(S);
    static constexpr bool IS_DATA_MEMBER = std::is_member_object_pointer_v<ST>;
    static constexpr bool IS_STATIC_VAR = std::is_pointer_v<ST> && !std::is_function_v<std::remove_pointer_t<ST>>;

    static auto Value()
    {
        if constexpr (IS_DATA_MEMBER)
            return std::type_identity<Plain<decltype(std::declval<T&>().*S)>>{};
        else if constexpr (IS_STATIC_VAR)
            return std::type_identity<Plain<decltype(*S)>>{};
        else if constexpr (FnTraits<ST>::MEMBER || std::tuple_size_v<typename FnTraits<ST>::Args> == 1)
            return std::type_identity<Plain<std::tuple_element_t<std::tuple_size_v<typename FnTraits<ST>::Args> - 1,
                                                                 typename FnTraits<ST>::Args>>>{};
        else
            return std::type_identity<Plain<std::tuple_element_t<1, typename FnTraits<ST>::Args>>>{};
    }
    using V = typename decltype(Value())::type;
    static constexpr bool IsInstance()
    {
        if constexpr (IS_DATA_MEMBER)
            return true;
        else if constexpr (IS_STATIC_VAR)
            return false;
        else
            return FnTraits<ST>::MEMBER || std::tuple_size_v<typename FnTraits<ST>::Args> == 2;
    }
    static constexpr bool INSTANCE = IsInstance();

    static void Write(T* self, V value)
    {
        if constexpr (IS_DATA_MEMBER)
            self->*S = std::move(value);
        else if constexpr (IS_STATIC_VAR)
            *S = std::move(value);
        else if constexpr (FnTraits<ST>::MEMBER)
            (self->*S)(std::move(value));
        else if constexpr (INSTANCE)
            S(*self, std::move(value));
        else
            S(std::move(value));
    }
};

template <typename T, auto G>
int GetterStub(rix_state* ctx)
{
    return GuardedMemberStub(ctx, &GetterStub<T, G>, [ctx]() -> int {
        using Acc = Getter<T, G>;
        T* self = nullptr;
        if constexpr (Acc::INSTANCE)
            self = &Receiver<T>::Get(ctx);
        Marshal<typename Acc::V>::Push(ctx, Acc::Read(self));
        return 1;
    });
}

template <typename T, auto S>
int SetterStub(rix_state* ctx)
{
    return GuardedMemberStub(ctx, &SetterStub<T, S>, [ctx]() -> int {
        using Acc = Setter<T, S>;
        T* self = nullptr;
        if constexpr (Acc::INSTANCE)
            self = &Receiver<T>::Get(ctx);
        Acc::Write(self, ReadArg<typename Acc::V>(ctx, 0));
        return 0;
    });
}

// "GetType": the type object of the class registered for T.
template <typename T>
int GetTypeStub(rix_state* ctx)
{
    return GuardedStub(ctx, [ctx]() -> int {
        const stage::TypeInfo& own = HostType<typename Receiver<T>::Bound>::Get();
        const char* full = RixScriptManager::GetRixTypeName(&own);
        RixScriptManager::PushObject(ctx, TypeObject(full ? RixScriptManager::GetCsType(full) : nullptr));
        return 1;
    });
}

} // namespace bind_detail

// The table builder. T is the bound class, or the value type of a boxed struct class.
template <typename T>
class ClassBinding {
public:
    using Bound = typename bind_detail::Receiver<T>::Bound;

    ClassBinding(std::string module, std::string name)
    {
        def.module = std::move(module);
        def.name = std::move(name);
        def.type = &HostType<Bound>::Get();
        def.isStruct = BoxedStruct<T>;
    }

    // Base class as registered: a bare name from the same module, or a dotted path from the root.
    ClassBinding& Base(std::string base)
    {
        def.base = std::move(base);
        return *this;
    }

    // Parameter names of the next overload of the last entry (or of the next constructor after
    // `Ctor`); "name(a, b)" also names a callback parameter's own parameters.
    template <typename... S>
    ClassBinding& Args(S&&... names)
    {
        std::vector<std::string> list{std::string(std::forward<S>(names))...};
        BindMember* m = LastMember();
        if (m != nullptr && m->kind == BindMember::Kind::Field) {
            // A callback field: "callback(request)" names the callback's parameters.
            BindSignature field;
            field.names = std::move(list);
            m->callbackNames = field.CallbackNames(0);
        } else if (BindSignature* sig = NextSignature()) {
            sig->names = std::move(list);
        }
        return *this;
    }

    // One line on what the last entry does; before any entry, on what the class is.
    ClassBinding& Doc(std::string text)
    {
        if (BindMember* m = LastMember())
            m->doc = std::move(text);
        else
            def.doc = std::move(text);
        return *this;
    }

    // The last entry's result (or value) may be none.
    ClassBinding& Nullable()
    {
        if (BindMember* m = LastMember())
            m->nullable = true;
        return *this;
    }

    // Every constructor, in table order (CtorArgs<...> or CtorFn<&factory>).
    template <typename... Ctors>
    ClassBinding& Ctor()
    {
        def.ctor = &bind_detail::CtorStub<T, Ctors...>;
        (def.ctors.push_back(Ctors::Signature()), ...);
        last = Last::Ctor;
        nextSignature = 0;
        return *this;
    }

    // A read-only field or property: a data member, a const member function, a free function
    // of the receiver, or (static) a function without arguments or a pointer to a variable.
    template <auto G>
    ClassBinding& Getter(std::string name)
    {
        using Acc = bind_detail::Getter<T, G>;
        AddField(std::move(name), &bind_detail::GetterStub<T, G>, nullptr, !Acc::INSTANCE, &Marshal<typename Acc::V>::PARAM);
        return *this;
    }

    // A read-write field or property.
    template <auto G, auto S>
    ClassBinding& Property(std::string name)
    {
        using Acc = bind_detail::Getter<T, G>;
        static_assert(Acc::INSTANCE == bind_detail::Setter<T, S>::INSTANCE, "getter and setter disagree on static");
        AddField(std::move(name), &bind_detail::GetterStub<T, G>, &bind_detail::SetterStub<T, S>, !Acc::INSTANCE,
                 &Marshal<typename Acc::V>::PARAM);
        return *this;
    }

    // A read-write data member or static variable.
    template <auto M>
    ClassBinding& Field(std::string name)
    {
        return Property<M, M>(std::move(name));
    }

    // An instance method; several functions make overloads (member functions, or free functions
    // taking the receiver first).
    template <auto... Fs>
    ClassBinding& Method(std::string name)
    {
        return AddMethod<true, bind_detail::Overload<T, Fs, true>...>(std::move(name));
    }

    // A static method (free functions).
    template <auto... Fs>
    ClassBinding& Static(std::string name)
    {
        return AddMethod<false, bind_detail::Overload<T, Fs, false>...>(std::move(name));
    }

    // A host-only generic method: its first `typeArgs` parameters are the type arguments
    // (`const stage::TypeInfo*`); it is reached only through `DynCaller`, not registered.
    template <auto F>
    ClassBinding& Generic(std::string name, int typeArgs = 1)
    {
        using Ov = bind_detail::Overload<T, F, bind_detail::FnTraits<decltype(F)>::MEMBER>;
        BindMember m;
        m.kind = BindMember::Kind::Method;
        m.name = std::move(name);
        m.isStatic = !bind_detail::FnTraits<decltype(F)>::MEMBER;
        m.overloads.push_back(Ov::Signature());
        m.invokers.push_back(&Ov::Invoke);
        m.genericCount = typeArgs;
        hostOnly.push_back(std::move(m));
        last = Last::HostOnly;
        nextSignature = 0;
        return *this;
    }

    // A field with stubs of its own (event properties, see class_agent_factory.h).
    ClassBinding& RawField(std::string name, rix_cfunction getter, rix_cfunction setter, const ParamType* type)
    {
        AddField(std::move(name), getter, setter, false, type);
        return *this;
    }

    // Adds "GetType" and returns the finished table.
    ClassDef Build()
    {
        // A class with a static "GetType" of its own keeps it.
        for (const RixMethod& m : def.staticMethods)
            if (m.name == "GetType")
                return Finish();
        def.staticMethods.push_back(RixMethod{"GetType", &bind_detail::GetTypeStub<T>});
        BindMember m;
        m.kind = BindMember::Kind::Method;
        m.name = "GetType";
        m.isStatic = true;
        static constexpr ParamType TYPE_PARAM{.kind = ParamType::Kind::Class, .type = &HostType<stage::TypeInfo>::Get};
        m.overloads.push_back(BindSignature{{}, &TYPE_PARAM});
        m.invokers.push_back(&GetTypeInvoke);
        def.members.push_back(std::move(m));
        return Finish();
    }

private:
    enum class Last { None, Ctor, Member, HostOnly };

    BindMember* LastMember()
    {
        if (last == Last::Member && !def.members.empty())
            return &def.members.back();
        if (last == Last::HostOnly && !hostOnly.empty())
            return &hostOnly.back();
        return nullptr;
    }
    BindSignature* NextSignature()
    {
        std::vector<BindSignature>* list = nullptr;
        if (last == Last::Ctor)
            list = &def.ctors;
        else if (BindMember* m = LastMember())
            list = &m->overloads;
        if (list == nullptr || nextSignature >= list->size())
            return nullptr;
        return &(*list)[nextSignature++];
    }

    ClassDef Finish()
    {
        for (BindMember& h : hostOnly)
            def.hostOnly.push_back(std::move(h));
        return std::move(def);
    }

    static VarValue GetTypeInvoke(const HostObject*, const VarArray&)
    {
        return VarValue(TypeObject(&HostType<Bound>::Get()));
    }

    void AddField(std::string name, rix_cfunction getter, rix_cfunction setter, bool isStatic, const ParamType* type)
    {
        def.fields.push_back(RixField{name, getter, setter});
        BindMember m;
        m.kind = BindMember::Kind::Field;
        m.name = std::move(name);
        m.isStatic = isStatic;
        m.fieldType = type;
        m.canRead = getter != nullptr;
        m.canWrite = setter != nullptr;
        def.members.push_back(std::move(m));
        last = Last::Member;
        nextSignature = 0;
    }

    template <bool INSTANCE, typename... Ovs>
    ClassBinding& AddMethod(std::string name)
    {
        rix_cfunction stub = &bind_detail::MethodStub<T, INSTANCE, Ovs...>;
        (INSTANCE ? def.methods : def.staticMethods).push_back(RixMethod{name, stub});
        BindMember m;
        m.kind = BindMember::Kind::Method;
        m.name = std::move(name);
        m.isStatic = !INSTANCE;
        (m.overloads.push_back(Ovs::Signature()), ...);
        (m.invokers.push_back(&Ovs::Invoke), ...);
        def.members.push_back(std::move(m));
        last = Last::Member;
        nextSignature = 0;
        return *this;
    }

    ClassDef def;
    std::vector<BindMember> hostOnly;
    Last last = Last::None;
    std::size_t nextSignature = 0;
};

// An enumeration's table: its name and fields in declaration order.
template <typename E>
class EnumBinding {
public:
    explicit EnumBinding(std::string module, std::string name)
    {
        def.name = std::move(name);
        def.type = &HostType<E>::Get();
        moduleName = std::move(module);
    }
    EnumBinding& Value(std::string name, E value)
    {
        def.fields.emplace_back(std::move(name), static_cast<std::int32_t>(value));
        return *this;
    }
    RixEnum Build() { return std::move(def); }
    const std::string& Module() const { return moduleName; }

private:
    RixEnum def;
    std::string moduleName;
};

} // namespace game
