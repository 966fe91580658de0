// Value-or-message results for routines that can fail with a reason.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace corvane {

// Success, or a one-sentence message that names the action, the file and the cause.
class TStatus {
public:
  TStatus() = default;
  static TStatus Fail(std::string message) { TStatus s; s.fFailed = true; s.fMessage = std::move(message); return s; }
  bool Ok() const { return !fFailed; }
  explicit operator bool() const { return Ok(); }
  const std::string& Message() const { return fMessage; }

private:
  bool fFailed = false;
  std::string fMessage;
};

template <class T>
class TResult {
public:
  TResult(T value) : fValue(std::move(value)) {}
  TResult(TStatus failure) : fMessage(failure.Message()) {}
  static TResult Fail(std::string message) { return TResult(TStatus::Fail(std::move(message))); }
  bool Ok() const { return fValue.has_value(); }
  explicit operator bool() const { return Ok(); }
  T& Value() { return *fValue; }
  const T& Value() const { return *fValue; }
  T* operator->() { return &*fValue; }
  const T* operator->() const { return &*fValue; }
  const std::string& Message() const { return fMessage; }

private:
  std::optional<T> fValue;
  std::string fMessage;
};

}  // namespace corvane
