#pragma once
// `Overloaded{f, g, ...}`: one visitor made of several lambdas, for `std::visit` over a variant
// whose alternatives each take their own handling.

namespace tandra {

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelt out: deduction from an aggregate's members is the newest rule and not every compiler has it.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace tandra
