#pragma once
// The frame of every public operation: its numbers are checked before it runs, nothing it
// throws leaves it, and a call that produced a number no reader takes leaves no content.
//
// Numbers: PDF readers take integers up to 2^31 - 1 and no exponents, so a number written
// must stay below 2^31 in magnitude. An argument is refused when it is not finite or when,
// in points, it exceeds 2^27: sums and multiples of a few arguments (a box's far edge, the
// control points of a curve) then still fit. Anything that grows past the limit all the same
// (many table rows, scaled matrices) is caught where the number is written (NumberText sets
// numberOverflow), and the content the call appended is taken back.
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {

inline constexpr double kLargestArgumentPoints = 134217728.0;  // 2^27

// True when the value is a number the operation may take.
inline bool ArgumentFits(const QuireImpl& q, float v, bool* notFinite) {
  if (!std::isfinite(v)) {
    *notFinite = true;
    return false;
  }
  const double scale = q.scaleFactor > 1 ? q.scaleFactor : 1.0;
  return std::fabs(static_cast<double>(v)) * scale <= kLargestArgumentPoints;
}

inline bool ArgumentFits(const QuireImpl& q, const std::vector<float>& values, bool* notFinite) {
  for (float v : values)
    if (!ArgumentFits(q, v, notFinite)) return false;
  return true;
}

// Runs body() as the public operation `method`. Returns what body returns, or a value-
// initialised result when the call was refused or failed (the error is recorded).
template <typename F, typename... Numbers>
auto PublicCall(QuireImpl& q, std::string_view method, F&& body, const Numbers&... numbers)
    -> decltype(body()) {
  using Result = decltype(body());
  bool notFinite = false;
  if (!(ArgumentFits(q, numbers, &notFinite) && ...)) {
    if (notFinite) q.CaptureError(method, ErrorNumber::kInvalidArgument, "Argomento non valido: numero non finito");
    else q.CaptureError(method, ErrorNumber::kOverflow, "Overflow: numero fuori dall'intervallo ammesso");
    return Result();
  }
  // What the call may take back: the content it appends to.
  ContentBuffer* buffer = q.ContentInUse();
  const std::size_t size = buffer != nullptr ? buffer->text.size() : 0;
  const bool pathOpen = buffer != nullptr && buffer->pathOpen;
  const std::int32_t spaceDepth = buffer != nullptr ? buffer->spaceDepth : 0;
  const std::string markedSections = buffer != nullptr ? buffer->markedSections : std::string();
  auto takeBack = [&] {
    if (buffer != nullptr && q.ContentInUse() == buffer && buffer->text.size() >= size) {
      buffer->text.resize(size);
      buffer->pathOpen = pathOpen;
      buffer->spaceDepth = spaceDepth;
      buffer->markedSections = markedSections;
    }
  };
  // Recording an error allocates too; when even that fails, the number alone is left.
  auto fail = [&](ErrorNumber number, const char* description) noexcept {
    takeBack();
    try {
      q.CaptureError(method, number, description);
    } catch (...) {
      q.errNumber = NumberOf(number);
    }
  };
  q.numberOverflow = false;
  try {
    if constexpr (std::is_void_v<Result>) {
      body();
      if (q.numberOverflow) {
        takeBack();
        q.CaptureError(method, ErrorNumber::kOverflow, "Overflow: numero fuori dall'intervallo ammesso");
      }
      return;
    } else {
      Result r = body();
      if (q.numberOverflow) {
        takeBack();
        q.CaptureError(method, ErrorNumber::kOverflow, "Overflow: numero fuori dall'intervallo ammesso");
      }
      return r;
    }
  } catch (const std::bad_alloc&) {
    fail(ErrorNumber::kOutOfMemory, "Memoria esaurita");
  } catch (const std::length_error&) {
    fail(ErrorNumber::kOutOfMemory, "Memoria esaurita");
  } catch (const std::out_of_range&) {
    fail(ErrorNumber::kSubscriptOutOfRange, "Indice non compreso nell'intervallo");
  } catch (...) {
    fail(ErrorNumber::kInvalidArgument, "Chiamata di routine o argomento non validi");
  }
  return Result();
}

}  // namespace pdf::internal
