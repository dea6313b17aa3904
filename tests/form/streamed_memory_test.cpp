// The streamed commands hold about a piece, never a whole copy: a text of 8 MiB (UTF-16) read in pieces
// of 64 KiB, its result only looked at as it comes. This program replaces operator new to see the
// heap: the most it held at once during a command, and its largest allocation.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "form/FormCommands.h"
#include "support/Alphabets.h"

namespace {

// Counted only while a command runs, on the test's own thread.
bool Counting = false;
long long LiveBytes = 0, PeakBytes = 0;
std::size_t LargestAllocation = 0;

void* Allocate(std::size_t size) {
    void* memory = std::malloc(std::max<std::size_t>(size, 1));
    if (memory == nullptr) throw std::bad_alloc();
    if (Counting) {
        LiveBytes += static_cast<long long>(malloc_usable_size(memory));
        PeakBytes = std::max(PeakBytes, LiveBytes);
        LargestAllocation = std::max(LargestAllocation, size);
    }
    return memory;
}

void Free(void* memory) noexcept {
    if (Counting && memory != nullptr) LiveBytes -= static_cast<long long>(malloc_usable_size(memory));
    std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }

namespace {

using FormTexts::Language;

struct Heap {
    long long peak;  // beyond what was held before
    std::size_t largest;
};

template <class Command>
Heap HeapOf(Command&& command) {
    LiveBytes = PeakBytes = 0;
    LargestAllocation = 0;
    Counting = true;
    command();
    Counting = false;
    return {PeakBytes, LargestAllocation};
}

constexpr std::size_t TextUnits = std::size_t{4} << 20;    // 8 MiB of UTF-16
constexpr std::size_t PieceUnits = std::size_t{32} << 10;  // 64 KiB
constexpr long long Bound = 1 << 20;                       // an eighth of the text: a whole copy can't fit

// A box read piece by piece from a text that the command doesn't own.
FormCommands::TextPieces PiecesOf(std::u16string_view text) {
    return FormCommands::PiecesOf(text, PieceUnits);
}

// FNV-1a over what a sink is given, so that it needs no copy.
struct Digest {
    std::uint64_t hash = 14695981039346656037u;
    template <class Unit>
    void Add(std::basic_string_view<Unit> text) {
        for (const Unit unit : text) hash = (hash ^ static_cast<std::uint64_t>(unit)) * 1099511628211u;
    }
};

TEST(StreamedMemory, EncryptAndDecryptHoldAboutAPieceNotTheText) {
    std::mt19937_64 random(Alphabets::Seed);
    const std::u16string text = Alphabets::RandomText(random, Alphabets::All[0].letters, TextUnits, true);

    // The whole-view command, for the hex and to show that the count sees a whole copy.
    FormCommands::HexOutcome whole;
    const Heap wholeHeap = HeapOf([&] { whole = FormCommands::Encrypt(text, u"k", 936); });
    ASSERT_TRUE(whole.written);
    EXPECT_GT(wholeHeap.peak, static_cast<long long>(whole.text.size()));
    Digest wholeHex;
    wholeHex.Add(std::string_view(whole.text));

    Digest givenHex;
    FormCommands::Streamed encrypted;
    const Heap encryptHeap = HeapOf([&] {
        encrypted = FormCommands::Encrypt(PiecesOf(text), text.size(), u"k", 936, Language::English, {},
                                          [&](std::string_view hex) { givenHex.Add(hex); });
    });
    EXPECT_TRUE(encrypted.written);
    EXPECT_EQ(givenHex.hash, wholeHex.hash);
    EXPECT_LT(encryptHeap.peak, Bound);
    EXPECT_LT(encryptHeap.largest, static_cast<std::size_t>(Bound));

    const std::u16string hex(whole.text.begin(), whole.text.end());
    whole = {};
    Digest givenText, wholeText;
    wholeText.Add(std::u16string_view(text));
    FormCommands::Streamed decrypted;
    const Heap decryptHeap = HeapOf([&] {
        decrypted = FormCommands::Decrypt(PiecesOf(hex), hex.size(), u"k", 936, Language::English, {},
                                          [&](std::u16string_view piece) { givenText.Add(piece); });
    });
    EXPECT_TRUE(decrypted.written);
    EXPECT_EQ(givenText.hash, wholeText.hash);
    EXPECT_LT(decryptHeap.peak, Bound);
    EXPECT_LT(decryptHeap.largest, static_cast<std::size_t>(Bound));
    std::printf("heap peak: whole encrypt %lld, streamed encrypt %lld, streamed decrypt %lld bytes\n",
                wholeHeap.peak, encryptHeap.peak, decryptHeap.peak);
}

}  // namespace
