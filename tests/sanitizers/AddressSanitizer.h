#pragma once

// Whether this build runs under AddressSanitizer. Its allocator keeps what
// is freed in quarantine and takes its memory from a heap of its own, so
// neither the C library's heap figures (mallinfo2() reads no growth at all)
// nor a process's peak size measure what the code under test holds: a check
// of either skips there, with that reason, rather than pass unmeasured.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif
