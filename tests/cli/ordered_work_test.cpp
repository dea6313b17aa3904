// Pieces worked on by several threads come back whole and in order, with any number of jobs, and
// what a worker throws reaches the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "cli/work/OrderedWork.h"

namespace {

using QuorvelCli::OrderedWork;
using QuorvelCli::WorkPiece;

TEST(OrderedWork, HandsEveryPieceBackInOrder) {
    // 300 pieces outnumber even the 40 jobs, so each count has to carry on past its first round of
    // pieces.
    for (const unsigned jobs : {1u, 2u, 3u, 8u, 40u}) {
        std::size_t handed = 0;
        OrderedWork work(
            jobs,
            [](WorkPiece& piece) {
                // Uneven work, so that later pieces often finish first.
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::hash<std::string>{}(piece.in) % 300));
                piece.out = "done " + piece.in;
            },
            [&handed](WorkPiece& piece) {
                // `handed` doubles as the number of the piece due next: the first call must bring
                // "done 0", the second "done 1". A swapped, lost or repeated piece breaks the
                // match. The counter is a plain integer, so these calls must not overlap.
                EXPECT_EQ(piece.out, "done " + std::to_string(handed));
                ++handed;
            });
        for (int i = 0; i < 300; ++i) {
            WorkPiece& piece = work.Next();
            EXPECT_TRUE(piece.in.empty() && piece.out.empty());
            piece.in = std::to_string(i);
            work.Submit();
        }
        // Pieces may still be in work after the last Submit, so the count is read only after
        // Finish.
        work.Finish();
        EXPECT_EQ(handed, 300u) << jobs << " jobs";
    }
}

TEST(OrderedWork, PassesOnWhatAWorkerThrows) {
    for (const unsigned jobs : {1u, 4u}) {
        std::size_t handed = 0;
        OrderedWork work(
            jobs,
            [](WorkPiece& piece) {
                if (piece.in == "7") throw std::runtime_error("piece 7 failed");
            },
            [&handed](WorkPiece&) { ++handed; });
        // The loop and Finish share one check because the exception may surface at any of these
        // calls, depending on timing.
        EXPECT_THROW(
            {
                for (int i = 0; i < 100; ++i) {
                    work.Next().in = std::to_string(i);
                    work.Submit();
                }
                work.Finish();
            },
            std::runtime_error);
        // Pieces 0 to 6 make seven. With four jobs, later pieces may already be worked on, yet
        // must not be handed over.
        EXPECT_EQ(handed, 7u) << "the pieces before the failed one, and no more";
    }
}

TEST(OrderedWork, AllCoresIsAtLeastOne) { EXPECT_GE(QuorvelCli::AvailableCores(), 1u); }

}  // namespace
