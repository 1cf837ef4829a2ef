#pragma once
// The tests' way to the writer's state and primitives, which callers of Quire never see.
#include <cstdint>
#include <string>

#include "pdf/document/internal/quire_impl.h"
#include "pdf/document/quire.h"

namespace pdf {

inline internal::QuireImpl& Internals(Quire& q) { return internal::Access::Of(q); }

// Read-only views of the state.
inline const std::string& ResourcePrefix(Quire& q) { return Internals(q).resourcePrefix; }
inline const std::string& CreationDate(Quire& q) { return Internals(q).creationDate; }
inline const std::string& FileId(Quire& q) { return Internals(q).fileId; }
inline const internal::LastRect& GetLastRect(Quire& q) { return Internals(q).lastRect; }
inline std::int32_t Precision(Quire& q) { return Internals(q).precision; }
inline const std::string& FillColor(Quire& q) { return Internals(q).fillColor; }
inline bool FillNone(Quire& q) { return Internals(q).fillNone; }
inline std::int32_t OutlineCount(Quire& q) { return static_cast<std::int32_t>(Internals(q).outlines.size()); }
inline const internal::OutlineEntry& Outline(Quire& q, std::int32_t n) { return Internals(q).outlines.at(n - 1); }
inline std::int32_t TableDepth(Quire& q) { return static_cast<std::int32_t>(Internals(q).tables.size()); }
// Seeds the generator behind the resource prefix and the identifier, which the next Abort draws.
inline void SeedRandom(Quire& q, std::uint64_t seed) { Internals(q).random.seed(seed); }
// The content collected so far for the buffer in use (page, form object or tiling).
inline const std::string& PendingContent(Quire& q) { return Internals(q).PendingContent(); }

// Primitives of the output.
inline std::string NumberText(Quire& q, float x) { return Internals(q).NumberText(x); }
inline float RoundToPrecision(Quire& q, float x) { return Internals(q).RoundToPrecision(x); }
inline std::string StringLiteral(Quire& q, std::string_view text) { return Internals(q).StringLiteral(text); }
inline bool ParseColor(Quire& q, std::string& colour, std::string& alternate) {
  return Internals(q).ParseColor(colour, alternate);
}

}  // namespace pdf
