// Puts a variable back to a value however the scope is left (a return, an
// exception): the work area's flags, the current page during an export, the
// selection during a dropper pick.
#pragma once

#include <utility>

namespace ornivel {

template <class T>
class TRestore {
 public:
  // Back to the value the variable has now.
  explicit TRestore(T& Var) : Ref(Var), Old(Var) {}
  // Back to RestoreTo.
  TRestore(T& Var, T RestoreTo) : Ref(Var), Old(std::move(RestoreTo)) {}
  ~TRestore() { Ref = std::move(Old); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& Ref;
  T Old;
};

}  // namespace ornivel
