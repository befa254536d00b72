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

// Hands out indices into the caller's array of records.
struct SlotFifo {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    std::uint32_t read = 0;
    std::uint32_t write = 0;
};

void EVQ_SlotFifoInit(SlotFifo& fifo, std::uint32_t count);
// `slot` receives the index of the record to fill.
bool EVQ_SlotFifoPush(SlotFifo& fifo, std::uint32_t& slot);
std::uint32_t EVQ_SlotFifoPop(SlotFifo& fifo);
bool EVQ_SlotFifoIsEmpty(const SlotFifo& fifo);
