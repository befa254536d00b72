#include "core/fifo.h"

namespace {

template <class Position>
Position Next(Position position, Position first, Position end) {
    return position + 1 >= end ? first : position + 1;
}

} // namespace

void EVQ_FifoInit(ByteFifo& fifo, std::uint8_t* buffer, std::uint16_t size) {
    fifo = {buffer, buffer + size, buffer, buffer};
}

bool EVQ_FifoPush(ByteFifo& fifo, std::uint8_t byte) {
    if (fifo.start == fifo.end)
        return false;
    std::uint8_t* next = Next(fifo.write, fifo.start, fifo.end);
    if (next == fifo.read)
        return false;
    *fifo.write = byte;
    fifo.write = next;
    return true;
}

std::uint8_t EVQ_FifoPop(ByteFifo& fifo) {
    if (EVQ_FifoIsEmpty(fifo))
        return 0;
    const std::uint8_t byte = *fifo.read;
    fifo.read = Next(fifo.read, fifo.start, fifo.end);
    return byte;
}

bool EVQ_FifoIsEmpty(const ByteFifo& fifo) {
    return fifo.read == fifo.write;
}

std::uint16_t EVQ_FifoCount(const ByteFifo& fifo) {
    const auto distance = fifo.write - fifo.read;
    return static_cast<std::uint16_t>(distance >= 0 ? distance : distance + (fifo.end - fifo.start));
}

void EVQ_SlotFifoInit(SlotFifo& fifo, std::uint32_t count) {
    fifo = {0, count, 0, 0};
}

bool EVQ_SlotFifoPush(SlotFifo& fifo, std::uint32_t& slot) {
    const std::uint32_t next = Next(fifo.write, fifo.first, fifo.end);
    if (next == fifo.read)
        return false;
    slot = fifo.write;
    fifo.write = next;
    return true;
}

std::uint32_t EVQ_SlotFifoPop(SlotFifo& fifo) {
    const std::uint32_t slot = fifo.read;
    if (!EVQ_SlotFifoIsEmpty(fifo))
        fifo.read = Next(fifo.read, fifo.first, fifo.end);
    return slot;
}

bool EVQ_SlotFifoIsEmpty(const SlotFifo& fifo) {
    return fifo.read == fifo.write;
}
