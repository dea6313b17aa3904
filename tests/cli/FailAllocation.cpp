// Loaded into quorvel-cli with LD_PRELOAD: its operator new fails (throws std::bad_alloc) at the
// call numbered by QUORVEL_FAIL_ALLOCATION (from 1; unset or 0: never), and with
// QUORVEL_COUNT_ALLOCATIONS=FILE the number of calls made is written to FILE when the program ends.
// The library's operator delete frees with free(), as malloc() wants.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

unsigned long Calls = 0;

unsigned long Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtoul(value, nullptr, 10) : 0;
}

void* Allocate(std::size_t size) {
    static const unsigned long failAt = Setting("QUORVEL_FAIL_ALLOCATION");
    if (++Calls == failAt) throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

__attribute__((destructor)) void WriteCount() {
    const char* path = std::getenv("QUORVEL_COUNT_ALLOCATIONS");
    if (path == nullptr) return;
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lu\n", Calls);
        std::fclose(file);
    }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
