#include "EncryptDecrypt.h"

#include <vector>

#include "Errors.h"
#include "HexReader.h"
#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {
namespace {

constexpr std::size_t PieceSize = 256 << 10;
constexpr std::size_t BlockSize = 8;
constexpr std::size_t BlockDigits = 2 * BlockSize;

// Reads the input piece by piece; `use` gets each piece and the progress follows.
template <typename Use>
void ForEachPiece(Input& input, Progress& progress, Use use) {
    std::vector<char> buffer(PieceSize);
    std::uint64_t done = 0;
    for (;;) {
        const std::size_t got = input.Read(buffer);
        if (got == 0) break;
        use(std::string_view(buffer.data(), got));
        done += got;
        progress.Update(done);
        if (got < buffer.size()) break;
    }
    progress.Finish();
}

std::size_t WholeBlocks(std::size_t size, std::size_t blockSize) { return size / blockSize * blockSize; }

}  // namespace

void Encrypt(Input& input, Conversion& toAnsi, std::string_view key, Output& output, Progress& progress) {
    std::string ansi;
    bool anyBlock = false;
    ForEachPiece(input, progress, [&](std::string_view piece) {
        toAnsi.Add(piece, ansi);
        const std::size_t whole = WholeBlocks(ansi.size(), BlockSize);
        if (whole == 0) return;
        output.Write(Unit_Quorvel::EncryptToHex(std::string_view(ansi).substr(0, whole), key));
        ansi.erase(0, whole);
        anyBlock = true;
    });
    toAnsi.Finish(ansi);
    // The last block, zero-filled; the empty text is one block too.
    if (!ansi.empty() || !anyBlock) output.Write(Unit_Quorvel::EncryptToHex(ansi, key));
    output.Write("\n");
}

void Decrypt(Input& input, Conversion& fromAnsi, std::string_view key, Output& output, Progress& progress) {
    HexReader reader;
    std::string digits, text;
    bool cut = false;  // the first zero byte is behind: what follows is checked, no longer deciphered
    const auto decipher = [&](std::string_view someDigits) {
        const std::string ansi = Unit_Quorvel::DecryptFromHex(someDigits, key);
        cut = ansi.size() < (someDigits.size() + 1) / 2;
        fromAnsi.Add(ansi, text);
        output.Write(text);
        text.clear();
    };
    ForEachPiece(input, progress, [&](std::string_view piece) {
        if (!reader.Feed(piece, digits))
            throw Failure(input.Name() + ": not a hex digit: " + Describe(*reader.Bad()));
        const std::size_t whole = WholeBlocks(digits.size(), BlockDigits);
        if (!cut && whole > 0) decipher(std::string_view(digits).substr(0, whole));
        digits.erase(0, whole);
    });
    if (reader.DigitCount() == 0) throw Failure(input.Name() + ": no hex digits");
    if (!cut && !digits.empty()) decipher(digits);  // the last block, zero-filled by DecryptFromHex
    fromAnsi.Finish(text);
    output.Write(text);
}

}  // namespace QuorvelCli
