#pragma once
// By-reference results: a parameter of type `OutRef<T>` (T a boxed value type) receives the
// script's box itself, so the host writes its result into the value object the script passed
// and reuses ("Tools.GetPosition(t, pos)"). Declared to scripts as the value type.
#include "script_host/bind_marshal.h"

namespace game {

template <BoxedStruct T>
struct OutRef {
    Agent<T>* box = nullptr;
    T& operator*() const { return box->target; }
    T* operator->() const { return &box->target; }
};

template <BoxedStruct T>
struct Marshal<OutRef<T>> {
    static constexpr ParamType PARAM = Marshal<T>::PARAM;
    static OutRef<T> Read(rix_state* ctx, int i) { return OutRef<T>{&RixScriptManager::GetAgent<T>(ctx, i)}; }
    static OutRef<T> FromVar(const VarValue& v)
    {
        if (v.IsObject())
            if (Agent<T>* a = v.Object().As<Agent<T>>())
                return OutRef<T>{a};
        marshal_detail::ThrowConvert(v, AgentName<T>::VALUE);
    }
};

} // namespace game
