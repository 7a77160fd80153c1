#pragma once
#include <string>
#include <utility>
#include <variant>

namespace sf9::base {

// For parsers that expect bad input: either a value or the message that says
// what was wrong. g++ 12 has no std::expected.
template <typename T>
class Result {
 public:
  static Result ok(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result fail(std::string message) { return Result(std::in_place_index<1>, std::move(message)); }

  explicit operator bool() const { return data_.index() == 0; }
  T& value() { return std::get<0>(data_); }
  const T& value() const { return std::get<0>(data_); }
  const std::string& error() const { return std::get<1>(data_); }

 private:
  template <std::size_t I, typename A>
  Result(std::in_place_index_t<I> i, A&& a) : data_(i, std::forward<A>(a)) {}
  std::variant<T, std::string> data_;
};

}  // namespace sf9::base
