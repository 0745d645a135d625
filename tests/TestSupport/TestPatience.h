#pragma once

// How long a test waits for a state it needs (a program's end, a window shown or active, a
// file, an answer) before it gives up and fails. The sanitizer build on a busy machine needs
// minutes where a quiet one needs a moment; the wait ends as soon as the state holds, so the
// limit costs nothing when things go well. CTest's own timeout of a test stays above it.
namespace TestPatience {
inline constexpr int Milliseconds = 5 * 60 * 1000;
}  // namespace TestPatience
