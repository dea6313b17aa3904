// SANITIZED_BUILD is defined when AddressSanitizer is compiled in (gcc says so one way, clang another),
// for tests that can't run under it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED_BUILD
#endif
#endif
