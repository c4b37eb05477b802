/*
 * Derives, at compile time, the code that calls a member function from an array of variants.
 * Automation holds the type code and both conversions for one C++ type, and the other templates
 * look everything up there. invokeBound converts the arguments into a tuple, calls the function on
 * it, lets storeResult handle what comes back and ends with writeBack. A failed conversion ends
 * the call before the function has run.
 */
#pragma once

// How the host calls a control's bound functions (host-internal; controlLibrary.h is what a
// control library is written against): the conversions between the C++ types of a bound
// function's parameters and result and Variant, and the call itself, which converts each argument,
// runs the function and writes parameters taken by reference back into the caller's arguments.

#include "controls/host/typelib.h"
#include "controls/host/variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// A declaration is enough here, since the members of HResultOr are touched only inside templates;
// the full type must be known where those are instantiated.
template <class T> struct HResultOr;

namespace host_detail {

// Left undefined on purpose of the rule: binding an unsupported type stops the build instead of
// failing at run time.
template <class T> struct Automation; // no conversion for this type: it cannot be bound

template <> struct Automation<bool> {
    static constexpr TypeCode code = TypeCode::Bool;
    static HRESULT from(const Variant& v, bool& out) { return v.toBool(out); }
    static Variant to(bool v) { return Variant(v); }
};
template <> struct Automation<std::int32_t> {
    static constexpr TypeCode code = TypeCode::Int32;
    static HRESULT from(const Variant& v, std::int32_t& out) { return v.toInt32(out); }
    static Variant to(std::int32_t v) { return Variant(v); }
};
// Goes through 32 bits and checks the range, so 40000 gives DISP_E_OVERFLOW and leaves out
// untouched instead of wrapping to -25536.
template <> struct Automation<std::int16_t> {
    static constexpr TypeCode code = TypeCode::Int16;
    static HRESULT from(const Variant& v, std::int16_t& out) {
        std::int32_t wide = 0;
        HRESULT hr = v.toInt32(wide);
        if (SUCCEEDED(hr) && (wide < -32768 || wide > 32767))
            hr = DISP_E_OVERFLOW;
        if (SUCCEEDED(hr))
            out = static_cast<std::int16_t>(wide);
        return hr;
    }
    // The value travels as a 32-bit variant, although the declared code is Int16.
    static Variant to(std::int16_t v) { return Variant(static_cast<std::int32_t>(v)); }
};
// Unsigned 32-bit values count as colours. They are read as signed and the bits kept, so -1
// arrives as 0xFFFFFFFF; a range check here would refuse colours with the top bit set.
template <> struct Automation<std::uint32_t> {
    static constexpr TypeCode code = TypeCode::Color;
    static HRESULT from(const Variant& v, std::uint32_t& out) {
        std::int32_t bits = 0;
        HRESULT hr = v.toInt32(bits);
        if (SUCCEEDED(hr))
            out = static_cast<std::uint32_t>(bits);
        return hr;
    }
    static Variant to(std::uint32_t v) { return Variant(v); }
};
template <> struct Automation<double> {
    static constexpr TypeCode code = TypeCode::Double;
    static HRESULT from(const Variant& v, double& out) { return v.toDouble(out); }
    static Variant to(double v) { return Variant(v); }
};
template <> struct Automation<float> {
    static constexpr TypeCode code = TypeCode::Single;
    static HRESULT from(const Variant& v, float& out) {
        double wide = 0;
        HRESULT hr = v.toDouble(wide);
        if (SUCCEEDED(hr))
            out = static_cast<float>(wide);
        return hr;
    }
    static Variant to(float v) { return Variant(v); }
};
template <> struct Automation<std::string> {
    static constexpr TypeCode code = TypeCode::Text;
    static HRESULT from(const Variant& v, std::string& out) { return v.toText(out); }
    static Variant to(std::string v) { return Variant(std::move(v)); }
};
template <> struct Automation<forms::Picture> {
    static constexpr TypeCode code = TypeCode::Picture;
    static HRESULT from(const Variant& v, forms::Picture& out) { return v.toPicture(out); }
    static Variant to(const forms::Picture& v) { return Variant(v); }
};
template <> struct Automation<ComPtr<IDispatch>> {
    static constexpr TypeCode code = TypeCode::Object;
    static HRESULT from(const Variant& v, ComPtr<IDispatch>& out) { return v.toObject(out); }
    static Variant to(ComPtr<IDispatch> v) { return Variant(std::move(v)); }
};
template <> struct Automation<Variant> {
    static constexpr TypeCode code = TypeCode::Variant;
    static HRESULT from(const Variant& v, Variant& out) {
        out = v;
        return S_OK;
    }
    static Variant to(Variant v) { return v; }
};
// Takes any enum as its number. The value is not compared with the enumerators, so the bound
// function must cope with one that has no name.
template <class E>
requires std::is_enum_v<E>
struct Automation<E> {
    static constexpr TypeCode code = TypeCode::Int32; // name it with enumType(...)
    static HRESULT from(const Variant& v, E& out) {
        std::int32_t n = 0;
        HRESULT hr = v.toInt32(n);
        if (SUCCEEDED(hr))
            out = static_cast<E>(n);
        return hr;
    }
    static Variant to(E v) { return Variant(static_cast<std::int32_t>(v)); }
};

// Value exists only in the specialization for HResultOr, so test value before naming it.
template <class T> struct IsHResultOr : std::false_type {};
template <class T> struct IsHResultOr<HResultOr<T>> : std::true_type { using Value = T; };

// Unwraps HResultOr by calling itself on the inner type: HResultOr<std::string> is declared as
// Text, and HResultOr<void> ends as the empty description, like plain void.
template <class R> TypeDesc resultType() {
    if constexpr (std::is_void_v<R>)
        return {};
    else if constexpr (IsHResultOr<R>::value)
        return resultType<typename IsHResultOr<R>::Value>();
    else
        return {Automation<std::decay_t<R>>::code, {}};
}

template <class F> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
};
// Const members inherit the aliases of the non-const form, so getters and setters are handled
// alike.
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};

// True for bool&, false for bool and for const forms::Picture&, which the callee cannot change.
template <class A>
constexpr bool isByRef =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

// Compiles to nothing for parameters not taken by reference. With a bool& parameter and an Int32
// argument of 1, the function sees true and the caller's 1 stays.
template <class A> void writeBack(Variant& arg, const std::decay_t<A>& value) {
    if constexpr (isByRef<A>) {
        Variant updated = Automation<std::decay_t<A>>::to(value);
        // The caller's own variable is changed only when it already has the parameter's type;
        // otherwise the callee worked on a converted copy, as late binding does.
        if (arg.type() == updated.type())
            arg = std::move(updated);
    }
}

// Result may be null when the caller wants no value. A failed HResultOr leaves it untouched, and a
// success code is passed on as it is, not flattened to S_OK.
template <class R> HRESULT storeResult(R&& r, Variant* result) {
    using D = std::decay_t<R>;
    if constexpr (IsHResultOr<D>::value) {
        if (FAILED(r.hr))
            return r.hr;
        if constexpr (!std::is_void_v<typename IsHResultOr<D>::Value>)
            if (result)
                *result = Automation<typename IsHResultOr<D>::Value>::to(std::move(r.value));
        return r.hr;
    } else {
        if (result)
            *result = Automation<D>::to(std::forward<R>(r));
        return S_OK;
    }
}

template <class Obj, class F, class... A, std::size_t... I>
HRESULT invokeBound(Obj& obj, F fn, std::span<Variant> args, Variant* result,
                    std::index_sequence<I...>, std::tuple<A...>*) {
    (void)args; // unused by members without parameters
    // Holds plain values even for reference parameters, so each bound type needs a default
    // constructor and a bool& can bind to the stored bool.
    std::tuple<std::decay_t<A>...> values;
    // The fold below runs left to right and stops converting at the first failure: if the second
    // of three arguments fails, the third is skipped and its error is not seen.
    HRESULT hr = S_OK;
    ((hr = SUCCEEDED(hr) ? Automation<std::decay_t<A>>::from(args[I], std::get<I>(values)) : hr),
     ...);
    if (FAILED(hr))
        return hr;
    using R = decltype((obj.*fn)(std::get<I>(values)...));
    // A void call has no value to hand to storeResult, so it needs a branch of its own, which
    // empties the result.
    if constexpr (std::is_void_v<R>) {
        (obj.*fn)(std::get<I>(values)...);
        if (result)
            *result = Variant();
    } else {
        // A failure from the function does not return at once: arguments taken by reference are
        // still written back before the code is handed on.
        hr = storeResult((obj.*fn)(std::get<I>(values)...), result);
    }
    (writeBack<A>(args[I], std::get<I>(values)), ...);
    return hr;
}

} // namespace host_detail
