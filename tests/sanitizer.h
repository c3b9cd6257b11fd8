// ADDRESS_SANITIZER is defined where the address sanitizer is built in. It maps its shadow memory
// beyond any limit of the address space, so a test that sets such a limit runs only without it.
// gcc names it by a macro, clang by a feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif
