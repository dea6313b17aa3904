// free() for quorvel-cli: wipes the block before giving it back while WipingFreedMemory asks (see
// Secret.h). Replacing free() itself, not only operator delete, reaches what the C library frees
// for its own, such as the buffers that iconv keeps between the steps of a conversion. malloc()
// stays the C library's, and so does the freeing. Not under AddressSanitizer, which replaces both.
#include <malloc.h>
#include <string.h>

#include "cli/Secret.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ADDRESS_SANITIZER
#endif
#endif

#ifndef QUORVEL_ADDRESS_SANITIZER
extern "C" void __libc_free(void* block);  // glibc's own free()

extern "C" void free(void* block) {
    if (block != nullptr && QuorvelCli::WipingFreedMemory::active)
        explicit_bzero(block, malloc_usable_size(block));
    __libc_free(block);
}
#endif
