#include "core/event_queue.h"

#include "core/dialogs.h"
#include "core/fifo.h"
#include "core/session_log.h"

namespace {

constexpr std::uint16_t RingSize = 60;
constexpr std::uint16_t BytesPerEvent = 2;

std::uint8_t buffer[RingSize];
ByteFifo ring{buffer, buffer + RingSize, buffer, buffer};
EventCode current = 0;
std::uint32_t refusedCount = 0;

} // namespace

void EVQ_Init() {
    EVQ_FifoInit(ring, buffer, RingSize);
    current = 0;
    refusedCount = 0;
}

void EVQ_Post(EventCode code) {
    if (code == EV_None)
        return;
    if (EVQ_FifoCount(ring) + BytesPerEvent >= RingSize) {
        if (++refusedCount == 1)
            DLG_ShowOverflow("Error #346, event FIFO is full!");
        return;
    }
    LOG_EventCode(code);
    EVQ_FifoPush(ring, static_cast<std::uint8_t>(code));
    EVQ_FifoPush(ring, 0);
}

void EVQ_Fetch() {
    current = EV_None;
    if (!EVQ_FifoIsEmpty(ring)) {
        current = EVQ_FifoPop(ring);
        current += EVQ_FifoPop(ring) << 8;
    }
}

EventCode EVQ_Current() {
    return current;
}

bool EVQ_HasWaiting() {
    return !EVQ_FifoIsEmpty(ring);
}

std::uint32_t EVQ_RefusedCount() {
    return refusedCount;
}
