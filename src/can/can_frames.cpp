/*
 * Keeps received CAN frames in two stores, one row per frame and one entry per identifier, and
 * serves them to the window by row and column number. The display functions write; the row count
 * and the cell texts follow the view that is shown. CAN_TakeFrameBatch reports what changed since
 * its last call and then forgets it. Clearing the stores or choosing a view requests a reset batch
 * and raises the generation, so row numbers held from before no longer apply. The shared state has
 * no lock; CAN_OnFrame hands frames on only when it runs on the GUI thread.
 */
#include "can/can_frames.h"

#include "core/hex_utils.h"
#include "core/text_utils.h"

#include <bitset>
#include <deque>
#include <utility>

namespace {

struct TimeRow {
    CAN_FrameRecord frame;
    bool wide = false;
};

struct Store {
    std::deque<TimeRow> rows; // grows without copying what it holds
    std::array<CAN_ByIdEntry, CAN_ByIdEntryCount> entries{};
    std::size_t entryCount = 0;
    // One bit per cell, numbered like the columns: 2 is the DLC, 3 to 10 are the data bytes.
    // Taking a batch leaves these marks set; CAN_ClearCellChange drops them one by one.
    std::array<std::bitset<CAN_FrameColumns>, CAN_ByIdEntryCount> changed{};
    std::uint8_t shownView = 0;
    std::uint64_t generation = 0;

    // Since the last batch.
    bool reset = true;
    std::size_t rowsAtLastBatch = 0;
    std::bitset<CAN_ByIdEntryCount> rewritten;
} store;

std::string IdText(std::uint32_t identifier, bool wide) {
    return HEX_FromU32(identifier, wide ? 8 : 3);
}

// Column 3 is data byte 0, so the column must be at least 3. With a DLC of 2, columns 3 and 4 show
// bytes and 5 to 10 stay empty.
std::string DataText(std::uint8_t dlc, const std::array<std::uint8_t, 8>& data, std::size_t column) {
    const std::size_t index = column - 3;
    return index < dlc ? HEX_ByteToChars(data[index]) : std::string();
}

std::string TimeCell(const TimeRow& row, std::size_t column) {
    switch (column) {
    case 0:
        return UTL_FormatFloat("0.000", row.frame.time);
    case 1:
        return IdText(row.frame.identifier, row.wide);
    case 2:
        return std::to_string(row.frame.dlc);
    default:
        return DataText(row.frame.dlc, row.frame.data, column);
    }
}

std::string ByIdCell(const CAN_ByIdEntry& entry, std::size_t column) {
    switch (column) {
    case 0:
        return UTL_FormatFloat("0", entry.shownMs);
    case 1:
        return IdText(entry.identifier, entry.wide);
    case 2:
        return std::to_string(entry.dlc);
    default:
        return DataText(entry.dlc, entry.data, column);
    }
}

} // namespace

void CAN_ClearFrames() {
    ++store.generation;
    store.rows.clear();
    store.entries.fill({});
    store.entryCount = 0;
    for (auto& flags : store.changed)
        flags.reset();
    store.reset = true;
    store.rowsAtLastBatch = 0;
    store.rewritten.reset();
}

void SCR_CAN_DisplayFrame(const CAN_FrameRecord& frame) {
    // The width is stored with the row, so old rows keep their 3 or 8 digits when the bus changes
    // later.
    store.rows.push_back({frame, CAN_Is29Bit()});
}

void SCR_CAN_DisplayFrameByID(const CAN_FrameRecord& frame) {
    std::size_t n = 0;
    // Entries fill from the front without gaps, so the first empty slot ends the search and is
    // also the place for a new identifier.
    while (n < CAN_ByIdEntryCount && store.entries[n].identifier != CAN_EmptySlot &&
           store.entries[n].identifier != frame.identifier)
        ++n;
    if (n == CAN_ByIdEntryCount)
        return; // a 101st identifier is not shown
    CAN_ByIdEntry& entry = store.entries[n];
    entry.wide = CAN_Is29Bit();
    // A first frame sets no change mark and no rewritten bit, because the larger row count already
    // reports its row as new.
    if (entry.identifier == CAN_EmptySlot) {
        entry.identifier = frame.identifier;
        entry.time = frame.time;
        entry.dlc = frame.dlc;
        entry.data = frame.data;
        entry.shownMs = static_cast<double>(frame.time) * 1000;
        store.entryCount = n + 1;
        return;
    }
    // The interval needs the previous time, so it is worked out before that time is replaced:
    // frames at 12.3 s and 12.4 s show about 100.
    entry.shownMs = (static_cast<double>(frame.time) - entry.time) * 1000;
    entry.time = frame.time;
    if (frame.dlc != entry.dlc) {
        entry.dlc = frame.dlc;
        store.changed[n].set(2);
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (i < frame.dlc) {
            if (frame.data[i] != entry.data[i]) {
                entry.data[i] = frame.data[i];
                store.changed[n].set(3 + i);
            }
        } else {
            // A cell beyond the DLC is blank, so a mark left from a longer frame is dropped.
            store.changed[n].reset(3 + i);
        }
    }
    store.rewritten.set(n);
}

void CAN_SetShownView(std::uint8_t displayType) {
    store.shownView = displayType == 0 ? 0 : 1;
    store.reset = true;
    ++store.generation;
}

std::uint8_t CAN_ShownView() {
    return store.shownView;
}

std::size_t CAN_RowCount() {
    return store.shownView == 0 ? store.rows.size() : store.entryCount;
}

std::string CAN_CellText(std::size_t row, std::size_t column) {
    if (column >= CAN_FrameColumns || row >= CAN_RowCount())
        return {};
    return store.shownView == 0 ? TimeCell(store.rows[row], column) : ByIdCell(store.entries[row], column);
}

bool CAN_CellChanged(std::size_t row, std::size_t column) {
    return store.shownView == 1 && row < CAN_ByIdEntryCount && column < CAN_FrameColumns &&
           store.changed[row].test(column);
}

void CAN_ClearCellChange(std::size_t row, std::size_t column) {
    if (row < CAN_ByIdEntryCount && column < CAN_FrameColumns)
        store.changed[row].reset(column);
}

CAN_FrameBatch CAN_TakeFrameBatch() {
    CAN_FrameBatch batch;
    batch.reset = std::exchange(store.reset, false);
    batch.rowCount = CAN_RowCount();
    batch.firstNewRow = batch.reset ? 0 : std::min(store.rowsAtLastBatch, batch.rowCount);
    if (store.shownView == 1 && !batch.reset) {
        // New rows are drawn in full anyway, so only older ones are listed. With 5 rows at the
        // last batch and 8 now, rows 5 to 7 are new and only 0 to 4 are looked up here.
        for (std::size_t n = 0; n < batch.firstNewRow; ++n) {
            if (store.rewritten.test(n))
                batch.changedRows.push_back(n);
        }
    }
    store.rowsAtLastBatch = batch.rowCount;
    store.rewritten.reset();
    return batch;
}

bool CAN_FramesWaiting() {
    return store.reset || CAN_RowCount() != store.rowsAtLastBatch || store.rewritten.any();
}

std::uint64_t CAN_FramesGeneration() {
    return store.generation;
}
