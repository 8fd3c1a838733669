#pragma once
// One visitor from several lambdas. std::visit over it with no generic lambda among them fails
// to compile when a kind of the variant has no overload, which is how the dispatchers stay whole.
namespace korvane::model {

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace korvane::model
