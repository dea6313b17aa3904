#include "EncryptDecrypt.h"

#include <atomic>
#include <vector>

#include "CipherRun.h"
#include "Errors.h"
#include "HexReader.h"
#include "Lossless.h"
#include "OrderedWork.h"
#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {
namespace {

constexpr std::size_t ReadSize = 256 << 10;
// ANSI bytes in a piece of work (hex digits: twice as many): big enough that handing a piece to a
// worker costs little beside enciphering it, small enough that the pieces in flight (at most 16)
// stay a few MiB.
constexpr std::size_t WorkSize = 512 << 10;
using HexBlocks::BlockDigits;
using HexBlocks::BlockSize;

// Reads the input piece by piece; `use` gets each piece and the progress follows.
template <typename Use>
void ForEachPiece(Input& input, Progress& progress, Use use) {
    std::vector<char> buffer(ReadSize);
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

unsigned JobsOrAllCores(unsigned jobs) { return jobs != 0 ? jobs : AvailableCores(); }

}  // namespace

void Encrypt(Input& input, Conversion& toAnsi, std::string_view key, bool refuseZeroBytes, unsigned jobs,
             Output& output, Progress& progress) {
    const CipherRun cipher(key, Unit_Quorvel::ForEncryption);
    OrderedWork work(
        JobsOrAllCores(jobs), [&cipher](WorkPiece& piece) { cipher.AppendHex(piece.in, piece.out); },
        [&output](WorkPiece& piece) { output.Write(piece.out); });
    std::uint64_t offset = 0;  // of the first byte of the piece being filled, in the input (--bytes)
    WorkPiece* piece = &work.Next();
    // Hands the piece's first `size` bytes (whole blocks, or the last ones) to the workers and
    // starts the next piece with the rest.
    const auto submit = [&](std::size_t size) {
        const std::string rest = piece->in.substr(size);  // less than a block
        piece->in.resize(size);
        if (refuseZeroBytes) CheckNoZeroByte(piece->in, offset);
        offset += size;
        work.Submit();
        piece = &work.Next();
        piece->in = rest;
    };
    try {
        ForEachPiece(input, progress, [&](std::string_view bytes) {
            toAnsi.Add(bytes, piece->in);
            if (piece->in.size() >= WorkSize) submit(WholeBlocks(piece->in.size(), BlockSize));
        });
        toAnsi.Finish(piece->in);
        if (!piece->in.empty()) submit(piece->in.size());  // the last block, zero-filled
    } catch (const LossyText& lossy) {
        throw Failure(input.Name() + ": " + lossy.what());
    }
    if (offset == 0) {  // the empty text is one block
        piece->in.assign(BlockSize, '\0');
        work.Submit();
    }
    work.Finish();
    output.Write("\n");
}

void Decrypt(Input& input, Conversion& fromAnsi, std::string_view key, unsigned jobs, Output& output,
             Progress& progress) {
    const CipherRun cipher(key, Unit_Quorvel::ForDecryption);
    // The first zero byte is behind: what follows is checked, no longer deciphered. Set where the
    // pieces are handed on, read here.
    std::atomic<bool> cut = false;
    std::string text;
    OrderedWork work(
        JobsOrAllCores(jobs),
        [&cipher](WorkPiece& piece) { piece.cut = !cipher.AppendDeciphered(piece.in, piece.out); },
        [&](WorkPiece& piece) {
            if (cut) return;
            fromAnsi.Add(piece.out, text);
            output.Write(text);
            text.clear();
            cut = piece.cut;
        });
    HexReader reader;
    WorkPiece* piece = &work.Next();
    ForEachPiece(input, progress, [&](std::string_view bytes) {
        if (!reader.Feed(bytes, piece->in))
            throw Failure(input.Name() + ": not a hex digit: " + Describe(*reader.Bad()));
        if (piece->in.size() < 2 * WorkSize) return;
        const std::string rest = piece->in.substr(WholeBlocks(piece->in.size(), BlockDigits));
        piece->in.resize(piece->in.size() - rest.size());
        if (!cut) {
            work.Submit();
            piece = &work.Next();
        }
        piece->in = rest;
    });
    if (reader.DigitCount() == 0) throw Failure(input.Name() + ": no hex digits");
    if (!cut && !piece->in.empty()) work.Submit();  // the last block, zero-filled
    work.Finish();
    fromAnsi.Finish(text);
    output.Write(text);

    if (reader.DigitCount() % BlockDigits != 0)
        Warn(input.Name() + ": " + std::to_string(reader.DigitCount()) +
             " digits: not whole 8-byte blocks \u2014 was it cut?");
    if (const std::string warning = fromAnsi.Warning(); !warning.empty()) Warn(input.Name() + ": " + warning);
}

}  // namespace QuorvelCli
