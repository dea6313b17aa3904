#include "EncryptDecrypt.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "CipherRun.h"
#include "OrderedWork.h"
#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"
#include "cli/Errors.h"
#include "cli/text/HexReader.h"
#include "cli/text/Lossless.h"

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

// The window cuts the deciphered bytes before their first zero byte. This keeps what comes before
// it, and looks on past it for a byte that isn't zero.
class ZeroCut {
public:
    // The part of `bytes` (what follows the bytes given before) that comes before the first zero.
    // Only the first `wholeBytes` come from whole blocks: those of a block that the hex only partly
    // gives are noise, warned of as such, cut and never taken for a sign of a wrong key.
    std::string_view Take(std::string_view bytes, std::size_t wholeBytes) {
        const std::size_t zero = zeroSeen_ ? 0 : bytes.find('\0');
        if (!zeroSeen_) before_ += std::min(zero, bytes.size());
        zeroSeen_ = zeroSeen_ || zero != bytes.npos;
        if (zeroSeen_)
            moreAfterZero_ =
                moreAfterZero_ || bytes.substr(0, wholeBytes).find_first_not_of('\0', zero) != bytes.npos;
        return bytes.substr(0, zero);
    }
    // Once true, nothing more need be deciphered. Read by the thread that submits the pieces while
    // the one handing them on may set it.
    bool MoreAfterZero() const { return moreAfterZero_; }
    std::uint64_t Before() const { return before_; }  // bytes before the first zero

private:
    bool zeroSeen_ = false;
    std::atomic<bool> moreAfterZero_ = false;
    std::uint64_t before_ = 0;
};

}  // namespace

void Encrypt(Input& input, TextFilter& toAnsi, std::string_view key, bool refuseZeroBytes, unsigned jobs,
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
    } catch (const LossRefused& lossy) {
        throw Failure(input.Name() + ": " + lossy.what());
    }
    for (const std::string& warning : toAnsi.Warnings()) Warn(input.Name() + ": " + warning);
    if (offset == 0) {  // the empty text is one block
        piece->in.assign(HexBlocks::EmptyTextBlock, BlockSize);
        work.Submit();
    }
    work.Finish();
    output.Write("\n");
}

void Decrypt(Input& input, TextFilter& fromAnsi, std::string_view key, bool lossy, unsigned jobs,
             Output& output, Progress& progress) {
    const CipherRun cipher(key, Unit_Quorvel::ForDecryption);
    HexReader reader;
    std::string text;
    ZeroCut cut;  // used where the pieces are handed on; here asked whether to go on
    OrderedWork work(
        JobsOrAllCores(jobs), [&cipher](WorkPiece& piece) { cipher.AppendDeciphered(piece.in, piece.out); },
        [&](WorkPiece& piece) {
            if (cut.MoreAfterZero()) return;
            fromAnsi.Add(cut.Take(piece.out, WholeBlocks(piece.in.size(), BlockDigits) / 2), text);
            output.Write(text);
            text.clear();
        });
    try {
        WorkPiece* piece = &work.Next();
        ForEachPiece(input, progress, [&](std::string_view bytes) {
            if (!reader.Feed(bytes, piece->in))
                throw Failure(input.Name() + ": not a hex digit: " + Describe(*reader.Bad()));
            if (piece->in.size() < 2 * WorkSize) return;
            const std::string rest = piece->in.substr(WholeBlocks(piece->in.size(), BlockDigits));
            piece->in.resize(piece->in.size() - rest.size());
            if (!cut.MoreAfterZero()) {
                work.Submit();
                piece = &work.Next();
            }
            piece->in = rest;
        });
        if (reader.DigitCount() == 0) throw Failure(input.Name() + ": no hex digits");
        if (!cut.MoreAfterZero() && !piece->in.empty()) work.Submit();  // the last block, zero-filled
        work.Finish();
        fromAnsi.Finish(text);
    } catch (const LossRefused& unwritable) {
        throw Failure(input.Name() + ": " + unwritable.what());
    }

    // Text that encrypt made holds no zero byte before its fill: more bytes after one mean a wrong
    // key, or hex that isn't the ciphertext of one text. The hex has no integrity check to tell
    // which: several ciphertexts joined end each at the fill of their last block, and a NUL that
    // encrypt --lossy took ends the text too.
    if (cut.MoreAfterZero()) {
        const std::string wrongKey =
            "the text ends at a zero byte after " + std::to_string(cut.Before()) + " of " +
            std::to_string((reader.DigitCount() + BlockDigits - 1) / BlockDigits * BlockSize) +
            " bytes \u2014 a wrong key? Or several ciphertexts joined into one input (decrypt each on its "
            "own), or a text that held a NUL (encrypted with --lossy)";
        if (!lossy) throw Failure(input.Name() + ": " + wrongKey + "; --lossy writes the text before it");
        Warn(input.Name() + ": " + wrongKey);
    }
    output.Write(text);

    if (reader.SkippedByteOrderMark())
        Note(input.Name() + ": skipped the UTF-8 byte-order mark at its start");
    if (const std::uint64_t count = reader.DigitCount(); count % BlockDigits != 0)
        Warn(input.Name() + ": " + std::to_string(count) + (count == 1 ? " digit" : " digits") +
             ": not whole 8-byte blocks \u2014 was it cut?");
    for (const std::string& warning : fromAnsi.Warnings()) Warn(input.Name() + ": " + warning);
}

}  // namespace QuorvelCli
