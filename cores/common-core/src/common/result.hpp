#pragma once
// A value or an error. The error is a plain English text (`Error`) unless a library needs
// to keep more, such as the kind of a capture or PDF failure; `error_text()` gives the
// message either way. Errors never cross module boundaries as exceptions.
//
// A stop that the user asked for is an error of its own kind, so that callers tell it apart
// from a failure by the kind, never by its text.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace korvane::common {

enum class ErrorKind { Failed, Cancelled };

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::Failed;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }
inline Error cancelled(std::string message) { return Error{std::move(message), ErrorKind::Cancelled}; }
inline bool is_cancelled(const Error& error) { return error.kind == ErrorKind::Cancelled; }

// The message of an error; other error types give theirs through an overload found by ADL.
inline const std::string& error_message(const Error& error) { return error.message; }

template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const { return std::get<1>(state_); }
  decltype(auto) error_text() const { return error_message(error()); }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::in_place, std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const { return *error_; }
  decltype(auto) error_text() const { return error_message(*error_); }

 private:
  std::optional<E> error_;
};

}  // namespace korvane::common

// Every layer returns these, so they are named in the project's namespace too.
namespace korvane {
using common::cancelled;
using common::Error;
using common::error_message;
using common::ErrorKind;
using common::fail;
using common::is_cancelled;
using common::Result;
}  // namespace korvane
