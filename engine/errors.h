// The engine's exception classes. Operations fail by throwing; the document
// load and save routines and the editor's commands catch and report them.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace ornivel {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index or a value outside what a list, a field or a record can hold.
class ERangeError : public Exception {
 public:
  explicit ERangeError(const std::string& what = "Range check error") : Exception(what) {}
};

// 32-bit integer arithmetic that overflowed.
class EIntOverflow : public Exception {
 public:
  explicit EIntOverflow(const std::string& what = "Integer overflow") : Exception(what) {}
};

// A file or stream that could not be read or written.
class EInOutError : public Exception {
 public:
  explicit EInOutError(const std::string& what) : Exception(what) {}
};

// A compressed stream that is damaged or shorter than announced.
class EDecompressionError : public Exception {
 public:
  explicit EDecompressionError(const std::string& what) : Exception(what) {}
};

// A text that does not convert to a number.
class EConvertError : public Exception {
 public:
  explicit EConvertError(const std::string& what) : Exception(what) {}
};

// A document that cannot be exported as it stands.
class EExportError : public Exception {
 public:
  explicit EExportError(const std::string& what) : Exception(what) {}
};

// V as a 32-bit integer; EIntOverflow when it does not fit, as 32-bit
// arithmetic would overflow.
inline std::int32_t Checked32(std::int64_t V, const char* What = "Integer overflow") {
  if (V < std::numeric_limits<std::int32_t>::min() || V > std::numeric_limits<std::int32_t>::max())
    throw EIntOverflow(What);
  return std::int32_t(V);
}

}  // namespace ornivel
