/*
 * Checks the event queue through its public calls, then the byte ring and the slot ring on their
 * own. The tests fill a ring, try to overfill it and drain it, over several rounds so that the
 * positions wrap. The event queue keeps its refusal count between rounds, while the ring tests
 * start from a freshly initialised ring.
 */
#include "core/event_queue.h"
#include "core/fifo.h"
#include "support/core_fixture.h"

#include <numeric>

namespace {

using EventQueue = CoreFixture;

TEST_F(EventQueue, KeepsTheOrderAndNeverQueuesNoEvent) {
    // Code 2 is dropped on posting, and the codes around it keep their order.
    for (const EventCode code : {43, 2, 8, 102})
        EVQ_Post(code);
    EXPECT_THAT(TakeEvents(), ElementsAre(43, 8, 102));
}

// The queue takes 29 events, 40 to 68, and refuses 100 and 101. Refusals add up to 2, 4 and 6 over
// the rounds, but the message appears once in all.
TEST_F(EventQueue, AFullRingRefusesCountsAndTellsOnce) {
    std::vector<EventCode> waiting(29);
    std::iota(waiting.begin(), waiting.end(), 40);
    for (int round = 1; round <= 3; ++round) { // each round starts at another place in the ring
        for (const EventCode code : waiting)
            EVQ_Post(code);
        EVQ_Post(100);
        EVQ_Post(101);
        EXPECT_EQ(TakeEvents(), waiting);
        EXPECT_EQ(EVQ_RefusedCount(), 2u * round);
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Quenvar - Internal Error");
}

TEST(Fifo, AByteRingHoldsOneLessThanItsSizeFromAnyPosition) {
    std::uint8_t buffer[4];
    ByteFifo fifo;
    EVQ_FifoInit(fifo, buffer, sizeof buffer);
    // Three bytes a round in a ring of four make the rounds start at places 0, 3, 2, 1 and 0.
    // Popping the empty ring returns 0.
    for (int round = 0; round < 5; ++round) {
        for (const std::uint8_t byte : {1, 2, 3})
            EXPECT_TRUE(EVQ_FifoPush(fifo, byte));
        EXPECT_FALSE(EVQ_FifoPush(fifo, 4));
        EXPECT_EQ(EVQ_FifoCount(fifo), 3);
        for (const std::uint8_t byte : {1, 2, 3, 0})
            EXPECT_EQ(EVQ_FifoPop(fifo), byte);
        EXPECT_TRUE(EVQ_FifoIsEmpty(fifo));
    }
}

TEST(Fifo, ASlotRingHandsOutEachIndexInTurn) {
    SlotFifo fifo;
    EVQ_SlotFifoInit(fifo, 200);
    std::uint32_t slot = 0;
    const auto take = [&](std::uint32_t index) { slot = index; };
    for (std::uint32_t i = 0; i < 199; ++i)
        ASSERT_TRUE(EVQ_SlotFifoPush(fifo, take) && slot == i);
    EXPECT_EQ(EVQ_SlotFifoCount(fifo), 199u);
    bool filled = false;
    // A full ring must not call the filler, since the index it would get still belongs to an
    // unread record.
    EXPECT_FALSE(EVQ_SlotFifoPush(fifo, [&](std::uint32_t) { filled = true; }));
    EXPECT_FALSE(filled);

    EXPECT_EQ(EVQ_SlotFifoPop(fifo), 0u);
    EXPECT_EQ(EVQ_SlotFifoPop(fifo), 1u);
    // Index 199 was the one left unused; after it the ring wraps to 0, freed by the first pop. The
    // count must survive the wrap: 1 + 200 - 2 = 199.
    EXPECT_TRUE(EVQ_SlotFifoPush(fifo, take) && slot == 199);
    EXPECT_TRUE(EVQ_SlotFifoPush(fifo, take) && slot == 0);
    EXPECT_EQ(EVQ_SlotFifoCount(fifo), 199u);
}

// The consumer may run on another thread: while a record is being filled, the ring must not offer it yet.
TEST(Fifo, ASlotIsPublishedOnlyOnceItIsFilled) {
    SlotFifo fifo;
    EVQ_SlotFifoInit(fifo, 3);
    for (int round = 0; round < 5; ++round) { // across the wrap
        const std::uint32_t countBefore = EVQ_SlotFifoCount(fifo);
        // Starts as true so that a filler that is never called fails the test.
        bool visibleWhileFilling = true;
        ASSERT_TRUE(EVQ_SlotFifoPush(fifo, [&](std::uint32_t) {
            visibleWhileFilling = EVQ_SlotFifoCount(fifo) != countBefore || !EVQ_SlotFifoIsEmpty(fifo);
        }));
        EXPECT_FALSE(visibleWhileFilling) << round;
        EXPECT_EQ(EVQ_SlotFifoCount(fifo), 1u);
        EVQ_SlotFifoPop(fifo);
    }
}

} // namespace
