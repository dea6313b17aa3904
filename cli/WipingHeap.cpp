// operator delete for quorvel-cli: wipes the block before freeing it while WipingFreedMemory asks
// (see Secret.h). operator new stays the library's; both sides use malloc and free. Not under
// AddressSanitizer, whose own operator new must be paired with its own operator delete.
#include <malloc.h>
#include <string.h>

#include <cstdlib>
#include <new>

#include "Secret.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ADDRESS_SANITIZER
#endif
#endif

#ifndef QUORVEL_ADDRESS_SANITIZER
namespace {

void Release(void* block) noexcept {
    if (block != nullptr && QuorvelCli::WipingFreedMemory::active)
        explicit_bzero(block, malloc_usable_size(block));
    std::free(block);
}

}  // namespace

void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
#endif
