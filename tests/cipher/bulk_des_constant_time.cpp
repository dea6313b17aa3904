// Run under Valgrind's memcheck (ctest does: bulk_des_constant_time): the key and the data are
// marked undefined, so memcheck reports any branch or memory address that depends on them, in the
// key schedule and on every path the processor has (as Valgrind shows the processor: it hides
// AVX-512, so that path is left out there). Exit status 0 and no memcheck error: constant-time.
#include <valgrind/memcheck.h>

#include <cstdio>
#include <vector>

#include "cipher/BulkDes.h"

int main() {
    for (const BulkDes::Path path : BulkDes::AvailablePaths()) {
        Des::KeyBlock key = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
        std::vector<std::uint8_t> data(8 * (3 * BulkDes::BatchBlocks(path) + 5), 0x5A);
        VALGRIND_MAKE_MEM_UNDEFINED(key.data(), key.size());
        VALGRIND_MAKE_MEM_UNDEFINED(data.data(), data.size());
        for (const std::uint8_t direction : {Des::ForEncryption, Des::ForDecryption}) {
            const BulkDes::Schedule schedule(key, direction, path);
            schedule.Run(data.data(), data.data(), data.size() / 8);  // whole batches and a tail
        }
        std::printf("%.*s: checked\n", int(BulkDes::PathName(path).size()), BulkDes::PathName(path).data());
    }
}
