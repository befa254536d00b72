// Rings over storage that the caller owns. A ring over N places holds N - 1; a push to a full ring is refused and
// changes nothing.
#pragma once

#include <cstdint>

struct ByteFifo {
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    std::uint8_t* read = nullptr;
    std::uint8_t* write = nullptr;
};

void EVQ_FifoInit(ByteFifo& fifo, std::uint8_t* buffer, std::uint16_t size);
bool EVQ_FifoPush(ByteFifo& fifo, std::uint8_t byte);
// 0 from an empty ring.
std::uint8_t EVQ_FifoPop(ByteFifo& fifo);
bool EVQ_FifoIsEmpty(const ByteFifo& fifo);
std::uint16_t EVQ_FifoCount(const ByteFifo& fifo);

// Hands out indices into the caller's array of records. One producer fills and pushes, one consumer pops and reads,
// possibly on two threads: a record becomes visible to the consumer only once the producer has filled it.
struct SlotFifo {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    std::uint32_t read = 0;
    std::uint32_t write = 0;
};

void EVQ_SlotFifoInit(SlotFifo& fifo, std::uint32_t count);
// Calls `fill` with the index of the record to fill, then publishes it. False, with nothing filled, when the ring is
// full.
template <class Fill>
bool EVQ_SlotFifoPush(SlotFifo& fifo, Fill&& fill);
std::uint32_t EVQ_SlotFifoPop(SlotFifo& fifo);
bool EVQ_SlotFifoIsEmpty(const SlotFifo& fifo);
// Records pushed and not yet popped.
std::uint32_t EVQ_SlotFifoCount(const SlotFifo& fifo);

namespace fifo_detail {
// The slot that the next push fills, or false when the ring is full.
bool NextSlot(const SlotFifo& fifo, std::uint32_t& slot);
// Moves the write position past the filled slot, after every write to it.
void Publish(SlotFifo& fifo);
} // namespace fifo_detail

template <class Fill>
bool EVQ_SlotFifoPush(SlotFifo& fifo, Fill&& fill) {
    std::uint32_t slot = 0;
    if (!fifo_detail::NextSlot(fifo, slot))
        return false;
    fill(slot);
    fifo_detail::Publish(fifo);
    return true;
}
