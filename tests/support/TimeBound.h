#pragma once
// A test's own wall-clock bound, which must hold at twice the cores' load in every build: the
// checked (sanitizer) builds run the same code several times slower, so their bound is longer.
#include <chrono>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_CHECKED_BUILD 1
#endif
#endif

#ifdef ZV_CHECKED_BUILD
inline constexpr int kCheckedSlowdown = 10;
#else
inline constexpr int kCheckedSlowdown = 1;
#endif

// Plain, the bound in the plain build, as it holds in the build at hand.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> TimeBound(std::chrono::duration<Rep, Period> Plain)
{
    return Plain * kCheckedSlowdown;
}
