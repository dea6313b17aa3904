// The block cipher with the DES rounds taken out: blocks pass through unchanged. Linked into
// quorvel-cli-without-des in place of the real one, so bench/cli_bench.sh can show what reading,
// converting, checking, hex and writing cost on their own.
#include "cipher/Unit_Quorvel.h"

namespace Unit_Quorvel {

KeyBlock FoldKey(std::string_view) { return {}; }
void BuildSubkeys(const KeyBlock&, std::uint8_t) {}
void CipherBlock(const Block& in, Block& out) { out = in; }

}  // namespace Unit_Quorvel
