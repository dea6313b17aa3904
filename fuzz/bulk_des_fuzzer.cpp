// The bulk engine against the window's cipher on any key and run of blocks, on every path this
// processor has: the first 8 bytes are the key, the lowest bit of the next one the direction, and
// the whole blocks after them the data.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "cipher/BulkDes.h"
#include "cipher/Unit_Quorvel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    Unit_Quorvel::KeyBlock key;
    std::memcpy(key.data(), data, 8);
    const std::uint8_t direction = data[8] & 1 ? Unit_Quorvel::ForEncryption : Unit_Quorvel::ForDecryption;
    const std::uint8_t* in = data + 9;
    const std::size_t blocks = (size - 9) / 8;

    std::vector<Unit_Quorvel::Block> expected(blocks);
    std::copy_n(in, 8 * blocks, reinterpret_cast<std::uint8_t*>(expected.data()));
    Unit_Quorvel::BuildSubkeys(key, direction);
    Unit_Quorvel::CipherBlocks(expected);

    for (const BulkDes::Path path : BulkDes::AvailablePaths()) {
        const BulkDes::Schedule schedule(key, direction, path);
        std::vector<Unit_Quorvel::Block> out(blocks);
        schedule.Run(in, reinterpret_cast<std::uint8_t*>(out.data()), blocks);
        FuzzInput::Require(out == expected, "the bulk engine differs from the window's cipher");
    }
    return 0;
}
