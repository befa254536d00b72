#include "core/fifo.h"

#include <atomic>

namespace {

template <class Position>
Position Next(Position position, Position first, Position end) {
    return position + 1 >= end ? first : position + 1;
}

std::uint32_t Load(const std::uint32_t& position) {
    // Only loaded: the position is never written through this reference.
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(position)).load(std::memory_order_acquire);
}

void Store(std::uint32_t& position, std::uint32_t value) {
    std::atomic_ref<std::uint32_t>(position).store(value, std::memory_order_release);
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

// Each side reads the other's position with acquire and moves its own with release, so the consumer that sees a new
// write position also sees the record filled before it, and the producer never refills a record still being read.
bool fifo_detail::NextSlot(const SlotFifo& fifo, std::uint32_t& slot) {
    const std::uint32_t next = Next(fifo.write, fifo.first, fifo.end);
    if (next == Load(fifo.read))
        return false;
    slot = fifo.write;
    return true;
}

void fifo_detail::Publish(SlotFifo& fifo) {
    Store(fifo.write, Next(fifo.write, fifo.first, fifo.end));
}

std::uint32_t EVQ_SlotFifoPop(SlotFifo& fifo) {
    const std::uint32_t slot = fifo.read;
    if (!EVQ_SlotFifoIsEmpty(fifo))
        Store(fifo.read, Next(fifo.read, fifo.first, fifo.end));
    return slot;
}

bool EVQ_SlotFifoIsEmpty(const SlotFifo& fifo) {
    return Load(fifo.read) == Load(fifo.write);
}

std::uint32_t EVQ_SlotFifoCount(const SlotFifo& fifo) {
    const std::uint32_t read = Load(fifo.read);
    const std::uint32_t write = Load(fifo.write);
    return write >= read ? write - read : write + (fifo.end - fifo.first) - read;
}
