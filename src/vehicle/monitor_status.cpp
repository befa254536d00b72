/*
 * Unpacks the two readiness words bit by bit into monitor pairs. The words mark a monitor that is
 * not finished with 1: MonitorStatus inverts that bit into `complete`, while DriveCycleStatus
 * keeps it as `incomplete`.
 */
#include "vehicle/monitor_status.h"

#include <algorithm>

namespace {

// Where the four bytes begin in the word.
constexpr int ByteA = 24;
constexpr int ByteB = 16;
constexpr int ByteC = 8;
constexpr int ByteD = 0;

// The order matches the `spark` array; bit 4 is skipped, so entry 4 reads bit 5.
constexpr int SparkBits[] = {0, 1, 2, 3, 5, 6, 7};
constexpr int CompressionBits[] = {0, 1, 3, 5, 6, 7};

bool Bit(std::uint32_t word, int position) {
    return word >> position & 1;
}

} // namespace

MonitorStatus PARAM_DecodeMonitorStatus(std::uint32_t word) {
    MonitorStatus status;
    status.milOn = Bit(word, ByteA + 7);
    status.confirmedCodes = word >> ByteA & 0x7F;
    // Entry 0 pairs bit 16 with bit 20. An unsupported monitor whose second bit is 0 comes out as
    // complete, so test `supported` first.
    for (int i = 0; i < std::ssize(status.continuous); ++i)
        status.continuous[i] = {Bit(word, ByteB + i), !Bit(word, ByteB + 4 + i)};
    for (int i = 0; i < std::ssize(status.nonContinuous); ++i)
        status.nonContinuous[i] = {Bit(word, ByteC + i), !Bit(word, ByteD + i)};
    return status;
}

DriveCycleStatus PARAM_DecodeDriveCycleStatus(std::uint32_t word) {
    DriveCycleStatus status;
    for (int i = 0; i < std::ssize(status.continuous); ++i)
        status.continuous[i] = {Bit(word, ByteB + i), Bit(word, ByteB + 4 + i)};
    status.sparkIgnition = !Bit(word, ByteB + 3);
    const auto monitor = [word](int bit) {
        return DriveCycleStatus::Monitor{Bit(word, ByteC + bit), Bit(word, ByteD + bit)};
    };
    std::ranges::transform(SparkBits, status.spark.begin(), monitor);
    std::ranges::transform(CompressionBits, status.compression.begin(), monitor);
    return status;
}
