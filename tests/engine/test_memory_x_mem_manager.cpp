// The block manager: layout after a reset, handle numbering and reuse, sizes, exhaustion, the alloc-all
// block, compaction, and the assertions on broken invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "memory/XMemManager.h"

namespace {

// Heap 1 over the area the conversion uses; heap 2 over small areas for exhaustion. Heap 3 is never reset
// in this program: it stands for "a heap that was never set up".
constexpr uint32_t kArea = 0x1D00000;
// Size of the top area that reset1 reserves; LayoutAfterReset expects the first control record at
// gArea + sizeof(MemTB) + kTop.
constexpr uint32_t kTop = 4376;
// Aligned to 8 so the 8-byte alignment checks on block data depend on the manager's rounding, not
// on where the buffer happens to sit.
alignas(8) unsigned char gArea[kArea];
alignas(8) unsigned char gSmall[64 * 1024];

// The MemTB sits at the start of each area, and the layout offsets below are measured from its
// end.
constexpr uint64_t kTbSize = sizeof(MemTB);

// Reads HeapTbl on each call instead of caching it, so callers see whatever record the latest
// reset installed.
MemTB *heap1() { return HeapTbl[1]; }

// Heap state is global and survives from one test to the next, so each test that uses heap 1 calls
// this first to start from an empty layout.
void *reset1() { return MemResetX_(1, gArea, kArea, kTop); }

// The fixed label "test" is read back from the control record in LayoutAfterReset and
// SmallOperations.
MemHandle alloc(unsigned heap, uint32_t size) { return MemAllocX_(heap, size, "test", __FILE__, __LINE__); }

} // namespace

TEST(BlockManager, RecordSizes)
{
    EXPECT_EQ(sizeof(MemControl), 88u);
    EXPECT_EQ(sizeof(HandleSecondTbl), 18536u);
    // Other tests compute addresses from these figures (18536 per table, 88 per record), so a
    // layout change shows up here first.
    EXPECT_EQ(offsetof(HandleSecondTbl, Entry), 96u);
}

TEST(BlockManager, LayoutAfterReset)
{
    std::memset(gArea + kTbSize, 0xA5, 16);
    void *top = reset1();
    EXPECT_EQ(top, gArea + kTbSize) << "the top area right after the MemTB";
    EXPECT_EQ(gArea[kTbSize], 0xA5) << "the top area keeps its bytes";
    // Layout from the area's start: the MemTB, then kTop bytes of top area, then the first control
    // record.
    unsigned char *first = gArea + kTbSize + kTop;
    EXPECT_EQ(reinterpret_cast<unsigned char *>(heap1()->FirstMcb), first);
    EXPECT_EQ(heap1()->Top, first);
    EXPECT_EQ(heap1()->Limit, gArea + kArea);
    // Before any allocation, the free space begins with guard words; only the first and last of
    // the four are checked.
    uint32_t guard[4];
    std::memcpy(guard, first, 16);
    EXPECT_EQ(guard[0], FREE_GUARD_0);
    EXPECT_EQ(guard[3], FREE_GUARD_3);

    // The first allocation creates table 0 at `first` and then the block. Handle bits are heap <<
    // 15 | slot << 10 | entry, so 0x8001 is heap 1, slot 0, entry 1, because entry 0 of slot 0 is
    // reserved.
    const MemHandle h = alloc(1, 100);
    EXPECT_EQ(h, 0x8001u);
    const HandleSecondTbl *t = heap1()->HandleFirstTbl[0];
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(t), first) << "the first table fills the first 18536 bytes";
    // The table's own record belongs to no handle, so its Handle field is all ones.
    EXPECT_EQ(t->Mcb.Handle, ~uint64_t{0});
    EXPECT_EQ(t->Mcb.Flag, MCB_FLAG_SECOND_TABLE);
    EXPECT_STREQ(t->Mcb.Label, "2ndHandleTB");
    EXPECT_EQ(t->Mcb.Line, 595);
    EXPECT_EQ(t->Mcb.Size, 18536);
    EXPECT_EQ(std::memcmp(t->Mcb.Guard, "0CGM1CGM2CGM3CGM", 16), 0);
    EXPECT_EQ(t->Entry[0], 0u) << "entry 0 of slot 0 is reserved";
    // An entry that was never handed out holds a fixed 8-byte pattern, compared bytewise here.
    EXPECT_EQ(std::memcmp(&t->Entry[2], "Herf\0\0\0\0", 8), 0);
    EXPECT_EQ(t->EntryState[2], NEVER_USED);
    EXPECT_EQ(t->EntryState[1], IN_USE);
    // Worked offset: table at first, block record at first + 18536, data at first + 18536 + 88.
    EXPECT_EQ(MemPtrGet(h), first + 18536 + sizeof(MemControl)) << "the block follows the table";
    const MemControl *m = McbPtrGet(h);
    EXPECT_STREQ(m->Label, "test");
    EXPECT_EQ(m->Size, 100);
    // Records are chained backwards by Prev, so the block's record points at the table's record.
    EXPECT_EQ(m->Prev, &t->Mcb);
    EXPECT_EQ(heap1()->LastMcb, m);
    EXPECT_EQ(heap1()->MaxHandle, 0x8001u);
    // MaxTop follows the highest Top reached; after one allocation it equals Top.
    EXPECT_EQ(heap1()->MaxTop, heap1()->Top);
}

TEST(BlockManager, UsableSizesAndAlignment)
{
    struct Case {
        const char *behaviour;
        uint32_t request;
        uint32_t usable;
    } cases[] = {
        {"one byte rounds to 4", 1, 4},   {"4 stays 4", 4, 4},         {"5 rounds to 8", 5, 8},
        {"255 rounds to 256", 255, 256}, {"256 stays 256", 256, 256}, {"an odd multiple of 4 stays", 12, 12},
    };
    reset1();
    for (const Case &c : cases) {
        const MemHandle h = alloc(1, c.request);
        ASSERT_NE(h, 0u);
        // The usable size is the request rounded up to a multiple of 4: 1 gives 4, 5 gives 8, 255
        // gives 256, and 12 stays 12 even though 12 is not a multiple of 8.
        EXPECT_EQ(MemAllocSizeGet(h), c.usable) << c.behaviour;
        void *p = MemPtrGet(h);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << c.behaviour << ": data on an 8-byte boundary";
        EXPECT_EQ(MemEndPtrGet(h), static_cast<unsigned char *>(p) + c.usable) << c.behaviour;
        // Both pointer-to-handle lookups must give back the handle that produced the pointer.
        EXPECT_EQ(MemHandleGetFromPtr(p), h) << c.behaviour;
        EXPECT_EQ(HandleReverceSerch(p), h) << c.behaviour;
        // Fills the whole usable size, so any overlap would overwrite a later block's guard, which
        // the loop below checks.
        std::memset(p, 0xCC, c.usable);
    }
    // The blocks written above did not overwrite one another's records.
    for (MemHandle h = 0x8001; h < 0x8001 + sizeof cases / sizeof cases[0]; ++h)
        EXPECT_EQ(std::memcmp(McbPtrGet(h)->Guard, "0CGM1CGM2CGM3CGM", 16), 0);
}

// Each table has 1024 entries, but table 0 hands out only 1023 because entry 0 is reserved. So the
// 1024th allocation opens slot 1 at entry 0: 0x8000 | 1 << 10 = 0x8400.
TEST(BlockManager, HandleNumbering)
{
    reset1();
    struct Case {
        const char *behaviour;
        int allocation;     // 1-based count of allocations in a fresh heap
        MemHandle handle;
    } cases[] = {
        {"the first handle of heap 1", 1, 0x8001},
        {"the 1023rd takes entry 1023 of table 0", 1023, 0x83FF},
        {"the 1024th opens the table of slot 1 at entry 0", 1024, 0x8400},
        {"the 1025th", 1025, 0x8401},
        {"the last entry of table 1", 2047, 0x87FF},
        {"table 2", 2048, 0x8800},
    };
    // n carries over between cases; the cases are in ascending order, so each one only makes the
    // allocations since the previous case.
    int n = 0;
    for (const Case &c : cases) {
        MemHandle h = 0;
        while (n < c.allocation) {
            h = alloc(1, 8);
            ++n;
        }
        EXPECT_EQ(h, c.handle) << c.behaviour;
        if (c.allocation == 1023) {
            // After entry 1023 is handed out, table 0 has no free entry left.
            EXPECT_EQ(heap1()->HandleFirstTbl[0]->FullFlag, 0xFFFF) << "handing out entry 1023 marks the table full";
        }
    }
    // 1023 + 1024 + 1 allocations use slots 0, 1 and 2 only.
    EXPECT_NE(heap1()->HandleFirstTbl[2], nullptr);
    EXPECT_EQ(heap1()->HandleFirstTbl[3], nullptr);

    // A freed handle comes back first while Top keeps growing.
    MemFree(0x8005);
    EXPECT_EQ(heap1()->HandleFirstTbl[0]->FullFlag, 0) << "a free in a full table clears its flag";
    unsigned char *top = heap1()->Top;
    // The reused handle gets a new block at Top. The freed block's space is not reused before a
    // compaction, so Top rises.
    EXPECT_EQ(alloc(1, 8), 0x8005u);
    EXPECT_GT(heap1()->Top, top);
    MemFree(0x83FF);
    MemFree(0x8402);
    // Both 0x83FF (slot 0) and 0x8402 (slot 1) are free; the search starts at slot 0.
    EXPECT_EQ(alloc(1, 8), 0x83FFu) << "lowest slot first";
    EXPECT_EQ(alloc(1, 8), 0x8402u);

    // A reset with live blocks starts over.
    reset1();
    EXPECT_EQ(alloc(1, 8), 0x8001u);
}

TEST(BlockManager, FreeAndResolveEdgeCases)
{
    reset1();
    const MemHandle a = alloc(1, 16);
    const MemHandle b = alloc(1, 16);
    MemFree(a);
    // Freeing a live block sets Dirty to DIRTY_VAL, the value MemCleanX asserts when it compacts.
    EXPECT_EQ(heap1()->Dirty, DIRTY_VAL);
    EXPECT_EQ(McbPtrGet(b)->Flag, 0);
    MemFree(a);     // a second free does nothing
    MemFree(0);
    // 7 << 10 is slot 7, which has no table; only slot 0 exists here.
    MemFree(0x8001 | 7u << 10);  // a slot without table
    MemFree(0x8000);             // the reserved entry
    MemFree(0x8010);             // never handed out
    // Freeing a handle that was never handed out leaves its state as it was.
    EXPECT_EQ(heap1()->HandleFirstTbl[0]->EntryState[0x10], NEVER_USED);
    EXPECT_EQ(MemPtrGet(0), nullptr);
    EXPECT_EQ(MemPtrGet(0x8000 | 5u << 10), nullptr) << "slot without table";
    EXPECT_EQ(MemPtrGet(0x8000), nullptr) << "reserved entry";
    EXPECT_NE(MemPtrGet(b), nullptr);
    // A heap that was never reset answers like a slot without table: nothing to read.
    EXPECT_EQ(HeapTbl[3], nullptr);
    // 3 << 15 | 1 is heap 3, slot 0, entry 1.
    EXPECT_EQ(MemPtrGet(3u << 15 | 1), nullptr);
    MemFree(3u << 15 | 1);
    MemCleanX(3);
    // HandleTableRead gives 0 for a slot without a table, and the data pointer for a live handle.
    EXPECT_EQ(HandleTableRead(heap1(), 0x8000 | 9u << 10), 0u);
    EXPECT_EQ(HandleTableRead(heap1(), b), reinterpret_cast<uint64_t>(MemPtrGet(b)));

    MemHandle h;
    void *p;
    EXPECT_EQ(MemQuickAllocX_(1, 24, &h, &p, "quick", __FILE__, __LINE__), -1);
    EXPECT_EQ(h, a) << "a's handle is reused";
    EXPECT_EQ(p, MemPtrGet(h));
}

TEST(BlockManager, ExhaustionLeavesTopAndHandle)
{
    // Room for the MemTB, one table, and one block of 96 data bytes.
    const uint32_t size = static_cast<uint32_t>(kTbSize + 18536 + sizeof(MemControl) + 96);
    // Top size 0: the table goes right after the MemTB, then room for exactly one record and 96
    // data bytes.
    MemResetX_(2, gSmall, size, 0);
    MemTB *tb = HeapTbl[2];
    // 100 bytes need table 0 first. The table is placed, then the 100-byte block does not fit in
    // the 96 bytes left.
    EXPECT_EQ(alloc(2, 100), 0u) << "does not fit: but the table it needed stays";
    ASSERT_NE(tb->HandleFirstTbl[0], nullptr);
    unsigned char *top = tb->Top;
    // 97 rounds up to 100, which is still more than 96.
    EXPECT_EQ(alloc(2, 97), 0u);
    EXPECT_EQ(tb->Top, top) << "a failed allocation leaves Top";
    // 0x10001 is heap 2, slot 0, entry 1: the failed attempts used up no handle.
    EXPECT_EQ(alloc(2, 96), 2u << 15 | 1) << "the next allocation that fits gets the same handle";
    // 96 bytes fill the area exactly, so Top reaches Limit.
    EXPECT_EQ(tb->Top, tb->Limit);
    EXPECT_EQ(alloc(2, 1), 0u);
    EXPECT_EQ(MemAllocAllX_(2, "all", __FILE__, __LINE__), 0u) << "not even a control record fits";

    // Preset to non-zero values so the test can see the failure clear both outputs.
    MemHandle h = 1;
    void *p = &h;
    EXPECT_EQ(MemQuickAllocX_(2, 4, &h, &p, "quick", __FILE__, __LINE__), 0);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(p, nullptr);

    // Not even a table fits: 0, nothing moves.
    MemResetX_(2, gSmall, static_cast<uint32_t>(kTbSize + 18532), 0);
    top = HeapTbl[2]->Top;
    EXPECT_EQ(alloc(2, 4), 0u);
    EXPECT_EQ(HeapTbl[2]->Top, top);
}

TEST(BlockManager, AllTablesFull)
{
    reset1();
    for (int i = 0; i < 32767; ++i)
        ASSERT_NE(alloc(1, 4), 0u) << i;
    // The last handle is slot 31, entry 1023: 0x8000 | 31 << 10 | 1023 = 0xFFFF.
    EXPECT_EQ(heap1()->MaxHandle, 0xFFFFu);
    unsigned char *top = heap1()->Top;
    EXPECT_EQ(alloc(1, 4), 0u) << "32 full tables: no handle left";
    EXPECT_EQ(heap1()->Top, top);
    // 0x9234 is slot 4, entry 0x234.
    MemFree(0x9234);
    EXPECT_EQ(alloc(1, 4), 0x9234u);
}

TEST(BlockManager, AllocAllBlock)
{
    reset1();
    const MemHandle a = alloc(1, 40);
    const MemHandle all = MemAllocAllX_(1, "all", __FILE__, __LINE__);
    ASSERT_EQ(all, 0x8002u);
    MemTB *tb = heap1();
    unsigned char *top = tb->Top;
    // UnLock holds UNLOCK_VAL only while an alloc-all block is outstanding; otherwise it is 0, and
    // any other value trips MagicAssertOnHeap.
    EXPECT_EQ(tb->UnLock, UNLOCK_VAL);
    EXPECT_EQ(McbPtrGet(all), reinterpret_cast<MemControl *>(top)) << "its record sits at Top, which stays";
    // The block spans everything from Top to Limit except its own record.
    EXPECT_EQ(MemAllocSizeGet(all), static_cast<uint32_t>(tb->Limit - top - sizeof(MemControl)));
    // Size -1 marks the open-ended block; it takes no new handle number, so MaxHandle stays at a.
    EXPECT_EQ(McbPtrGet(all)->Size, -1);
    EXPECT_EQ(tb->MaxHandle, a) << "MaxHandle unchanged";
    EXPECT_EQ(MemAllocAllX_(1, "all", __FILE__, __LINE__), 0u) << "one at a time";

    // Trimmed: it becomes an ordinary block.
    EXPECT_EQ(MemAllocSizeSet(all, 10), -1);
    EXPECT_EQ(tb->UnLock, 0);
    EXPECT_EQ(MemAllocSizeGet(all), 12u);
    EXPECT_EQ(tb->LastMcb, McbPtrGet(all));
    // The reported size rounds 10 up to 12, but Top moves by 16, so with the 88-byte record the
    // next record stays on an 8-byte boundary.
    EXPECT_EQ(tb->Top, top + sizeof(MemControl) + 16);
    EXPECT_EQ(MemAllocSizeSet(all, 10), 0) << "only the outstanding alloc-all block";

    // Superseded by the next allocation: its handle is released and resolves to nothing.
    const MemHandle all2 = MemAllocAllX_(1, "all", __FILE__, __LINE__);
    top = tb->Top;
    // The next allocation releases all2's handle and puts b's record where all2's record was.
    const MemHandle b = alloc(1, 8);
    EXPECT_EQ(tb->UnLock, 0);
    EXPECT_EQ(MemPtrGet(all2), nullptr);
    EXPECT_EQ(tb->HandleFirstTbl[0]->EntryState[all2 & 1023], IS_RELEASED);
    EXPECT_EQ(McbPtrGet(b), reinterpret_cast<MemControl *>(top)) << "the new block takes its place";
    // Freeing a released handle moves its entry from IS_RELEASED to IS_FREE.
    MemFree(all2);
    EXPECT_EQ(tb->HandleFirstTbl[0]->EntryState[all2 & 1023], IS_FREE);

    // Freed while outstanding: its space is free again without making the heap dirty.
    reset1();
    const MemHandle all3 = MemAllocAllX_(1, "all", __FILE__, __LINE__);
    // Top never moved past the alloc-all record, so freeing it leaves no hole to compact.
    MemFree(all3);
    EXPECT_EQ(heap1()->UnLock, 0);
    EXPECT_EQ(heap1()->Dirty, 0);
    // all3 had 0x8001, the lowest entry, which is free again.
    EXPECT_EQ(alloc(1, 8), all3);
}

TEST(BlockManager, AllocAllBlockGivesWayToANewTable)
{
    reset1();
    // 1022 allocations use entries 1 to 1022, so the alloc-all block takes 1023, the last entry of
    // table 0.
    for (int i = 0; i < 1022; ++i)
        alloc(1, 4);
    const MemHandle all = MemAllocAllX_(1, "all", __FILE__, __LINE__);
    ASSERT_EQ(all, 0x83FFu);
    unsigned char *top = heap1()->Top;
    // Table 0 is full, so a table for slot 1 is needed. It is placed at Top, where the alloc-all
    // record lies, and the block's record follows it at top + 18536.
    const MemHandle h = alloc(1, 4);  // needs table 1, carved at Top where the alloc-all record lies
    EXPECT_EQ(h, 0x8400u);
    EXPECT_EQ(reinterpret_cast<unsigned char *>(heap1()->HandleFirstTbl[1]), top);
    EXPECT_EQ(MemPtrGet(all), nullptr) << "released before the table was placed";
    EXPECT_EQ(heap1()->UnLock, 0);
    EXPECT_EQ(MemAllocSizeGet(h), 4u);
    EXPECT_EQ(McbPtrGet(h), reinterpret_cast<MemControl *>(top + 18536));
}

TEST(BlockManager, CompactionSlidesLiveBlocks)
{
    reset1();
    std::vector<MemHandle> hs;
    for (uint32_t size : {5u, 100u, 17u, 256u, 12u, 40u})
        hs.push_back(alloc(1, size));
    const MemHandle last = alloc(1, 64);
    // The rest of table 0 and part of a second table, whose handles all end up free.
    std::vector<MemHandle> extra;
    // Entries 1–7 are taken, so table 0 holds 1016 of these and the other 84 open table 1.
    while (extra.size() < 1100)
        extra.push_back(alloc(1, 8));
    // Each live block gets its own byte, 0x10 + i, so its contents can be checked after it moves.
    for (size_t i = 0; i < hs.size(); ++i)
        std::memset(MemPtrGet(hs[i]), static_cast<int>(0x10 + i), MemAllocSizeGet(hs[i]));
    std::memset(MemPtrGet(last), 0x77, 64);
    // Freeing all the extras leaves table 1 with no handle in use.
    for (MemHandle h : extra)
        MemFree(h);
    MemFree(hs[1]);
    MemFree(hs[4]);
    ASSERT_NE(heap1()->HandleFirstTbl[1], nullptr);
    unsigned char *top = heap1()->Top;

    // Compaction slides the live blocks down over the freed space, drops the empty table 1, lowers
    // Top and clears Dirty.
    MemCleanX(1);
    MemTB *tb = heap1();
    EXPECT_EQ(tb->Dirty, 0);
    EXPECT_LT(tb->Top, top);
    EXPECT_EQ(tb->HandleFirstTbl[1], nullptr) << "an emptied table is dropped";
    for (size_t i : {0u, 2u, 3u, 5u}) {
        const unsigned char *p = static_cast<unsigned char *>(MemPtrGet(hs[i]));
        for (uint32_t k = 0; k < MemAllocSizeGet(hs[i]); ++k)
            ASSERT_EQ(p[k], 0x10 + i) << i;
        EXPECT_EQ(MemHandleGetFromPtr(p), hs[i]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    }
    const unsigned char *pl = static_cast<unsigned char *>(MemPtrGet(last));
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(pl[k], 0x77);
    EXPECT_EQ(tb->LastMcb, McbPtrGet(last));
    EXPECT_EQ(tb->Top, static_cast<unsigned char *>(MemEndPtrGet(last)));
    // The records chain back to the first table in address order.
    const MemControl *m = tb->LastMcb;
    int records = 0;
    // Walking back from the last record, each Prev must lie at a lower address.
    for (; m->Prev != nullptr; m = m->Prev, ++records)
        EXPECT_LT(m->Prev, m);
    EXPECT_EQ(m, tb->FirstMcb);
    EXPECT_EQ(records, 5) << "table 0 and five live blocks";
    // The heap goes on working: freed handles come back, new tables are placed at the new Top.
    EXPECT_EQ(alloc(1, 8), hs[1]);
    top = tb->Top;
    void *p0 = MemPtrGet(hs[0]);
    // Dirty is 0 after the compaction and an allocation alone does not set it, so this call moves
    // nothing.
    MemCleanX(1);  // nothing freed since: nothing moves
    EXPECT_EQ(tb->Top, top);
    EXPECT_EQ(MemPtrGet(hs[0]), p0);
}

TEST(BlockManager, SmallOperations)
{
    EXPECT_EQ(MemHandleMake(1, 3, 17), 0x8000u | 3u << 10 | 17u);
    // Bits 15–16 of 0x18000 give heap 3.
    EXPECT_EQ(HeapHandleGet(0x18000), 3u);
    EXPECT_EQ(HandleFirstGet(0x8000 | 31u << 10), 31u);
    uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    // Moves the words in [words + 2, words + 6) down to words, even though the ranges overlap; the
    // last two words keep their old values.
    LongCopyBackward(words, words + 2, words + 6);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 6), (std::vector<uint32_t>{3, 4, 5, 6, 5, 6}));
    // An empty source range copies nothing.
    LongCopyBackward(words, words + 3, words + 3);
    EXPECT_EQ(words[0], 3u);
    reset1();
    const MemHandle h = alloc(1, 8);
    MemControl *m = McbPtrGet(h);
    EXPECT_EQ(McbPtrGetByptr(MemPtrGet(h)), m);
    EXPECT_EQ(MemControl2MemAllocBlockPtrCvt(m), static_cast<void *>(m));
    EXPECT_EQ(IsReleased(m), 0);
    EXPECT_EQ(IsSecondHandleTable(&heap1()->HandleFirstTbl[0]->Mcb), 1);
    MemControl copy;
    // LogMove copies the record and points the copy's Data just past the copy itself, where data
    // would follow a record.
    LogMove(&copy, m);
    EXPECT_EQ(copy.Data, &copy + 1);
    EXPECT_STREQ(copy.Label, "test");
    EXPECT_EQ(copy.Size, 8);
}

// Every new block gets the handle a search of the tables from their start gives: the first free entry of
// the first table that has one, else entry 0 (slot 0: entry 1) of a new table in the first empty slot;
// through frees, releases by the alloc-all block, compactions that move and drop tables, and resets.
TEST(BlockManager, NewHandlesAreTheFirstFreeEntries)
{
    // Models the search from the comment above: the lowest free entry of the lowest existing
    // table, else the first empty slot. It returns 0 when every table is full and no slot is
    // empty.
    auto expected = [](const MemTB *tb) -> MemHandle {
        for (unsigned s = 0; s < HandleFirstNum; ++s) {
            const HandleSecondTbl *t = tb->HandleFirstTbl[s];
            if (t == nullptr)
                continue;
            for (unsigned e = s == 0 ? 1 : 0; e < HandleSecondNum; ++e)
                if (t->Entry[e] == HANDLE_FREE_VAL)
                    return MemHandleMake(1, s, e);
        }
        for (unsigned s = 0; s < HandleFirstNum; ++s)
            if (tb->HandleFirstTbl[s] == nullptr)
                return MemHandleMake(1, s, s == 0 ? 1 : 0);
        return 0;
    };
    uint32_t seed = 5;
    auto next = [&seed](uint32_t n) {
        // A fixed linear congruential generator, so every run does the same steps; only the higher
        // bits are used.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    reset1();
    std::vector<MemHandle> live;
    for (int step = 0; step < 30000; ++step) {
        // About 55 % of steps allocate, 42 % free, 1 % allocate and free an alloc-all block, 1 %
        // compact, and 1 % in 20 reset the heap.
        const uint32_t op = next(100);
        if (op < 55 || live.empty()) {
            const MemHandle want = expected(heap1());
            const MemHandle h = alloc(1, 1 + next(64));
            ASSERT_EQ(h, want) << "step " << step;
            live.push_back(h);
        } else if (op < 97) {
            // Picks one of the newest 3000 live handles: k = size − 1 − r, with r below min(size,
            // 3000).
            const size_t k = live.size() - 1 - next(static_cast<uint32_t>(std::min<size_t>(live.size(), 3000)));
            MemFree(live[k]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        } else if (op < 98) {
            // Returns 0 when not even a record fits. Freed at once, it takes its handle through
            // use and back to free.
            const MemHandle all = MemAllocAllX_(1, "all", __FILE__, __LINE__);
            if (all != 0)
                MemFree(all);
        } else if (op < 99) {
            MemCleanX(1);
        } else if (next(20) == 0) {
            reset1();
            // A reset drops every block, so none of the old handles are live any more.
            live.clear();
        }
    }
}

TEST(BlockManagerDeathTest, BrokenInvariantsAbort)
{
    struct Case {
        const char *behaviour;
        // Captureless lambdas convert to this plain function pointer.
        void (*run)();
        // A regex matched against the dying process's error output, so parentheses and pipes in it
        // are escaped.
        const char *message;
    } cases[] = {
        {"resolving a freed handle", [] { reset1(); MemHandle h = alloc(1, 8); MemFree(h); MemPtrGet(h); },
         "\\(0\\), function MemPtrGet"},
        {"sizing a freed handle", [] { reset1(); MemHandle h = alloc(1, 8); MemFree(h); MemAllocSizeGet(h); },
         "\\(0\\), function MemPtrGet"},
        {"McbPtrGet(0)", [] { McbPtrGet(0); }, "\\(handle\\), function McbPtrGet"},
        {"McbPtrGet of the reserved entry", [] { reset1(); alloc(1, 8); McbPtrGet(0x8000); },
         "\\(body\\), function McbPtrGet"},
        {"McbPtrGet of a released handle",
         [] { reset1(); MemHandle a = MemAllocAllX_(1, "all", __FILE__, __LINE__); alloc(1, 8); McbPtrGet(a); },
         "\\(body\\), function McbPtrGet"},
        {"a handle with bit 17 set", [] { MemPtrGet(0x28001); },
         "\\(\\(tmp & ~HeapHandleMax\\) == 0\\), function HeapHandleGet"},
        {"MemHandleMake with heap 4", [] { MemHandleMake(4, 0, 0); }, "heapHandle < HeapHandleNum"},
        {"MemHandleMake with entry 1024", [] { MemHandleMake(0, 0, 1024); }, "second < HandleSecondNum"},
        {"allocating 0 bytes", [] { reset1(); alloc(1, 0); }, "\\(0 < size\\), function MemAllocX_"},
        {"allocating with bit 31 set", [] { reset1(); alloc(1, 0x80000000u); },
         "\\(0 <= \\(SLONG\\)size\\), function MemAllocX_"},
        {"allocating from a heap never reset", [] { alloc(3, 8); }, "\\(MemTB\\), function MemAllocX_"},
        // A heap number above 3 fails as it does where it reaches the handle search, before any table use.
        {"allocating from heap 4", [] { alloc(4, 8); }, "\\(heapHandle < HeapHandleNum\\), function MemHandleMake"},
        {"alloc-all from heap 7", [] { MemAllocAllX_(7, "x", __FILE__, __LINE__); },
         "\\(heapHandle < HeapHandleNum\\), function MemHandleMake"},
        {"resetting heap 4", [] { MemResetX_(4, gSmall, 4096, 0); },
         "\\(heapHandle < HeapHandleNum\\), function MemHandleMake"},
        {"compacting heap 9", [] { MemCleanX(9); }, "\\(heapHandle < HeapHandleNum\\), function MemHandleMake"},
        {"compacting with a corrupt Dirty word", [] { reset1(); alloc(1, 8); heap1()->Dirty = 1; MemCleanX(1); },
         "\\(MemTB -> Dirty == DIRTY_VAL\\), function MemCleanX"},
        {"compacting a dirty heap without a hole",
         [] { reset1(); alloc(1, 8); heap1()->Dirty = DIRTY_VAL; MemCleanX(1); },
         "\\(MemTB-> Top < curMcb\\), function MemCleanX"},
        {"compacting a live block whose handle is not in use",
         [] {
             reset1();
             const MemHandle a = alloc(1, 8);
             MemFree(alloc(1, 8));
             // Freeing a second block made the heap dirty with a hole; a's live entry is then
             // marked released so compaction finds a live record whose handle is not in use.
             heap1()->HandleFirstTbl[0]->EntryState[a & 1023] = IS_RELEASED;
             MemCleanX(1);
         },
         "\\(InUseIsByMcb\\( MemTB , curMcb , IN_USE \\)\\), function MemCleanX"},
        {"compacting a live block with handle 0",
         [] { reset1(); const MemHandle a = alloc(1, 8); MemFree(alloc(1, 8)); McbPtrGet(a)->Handle = 0; MemCleanX(1); },
         "\\(h\\), function MemCleanX"},
        {"compacting a freed block whose handle state is broken",
         [] {
             reset1();
             const MemHandle a = alloc(1, 8);
             MemFree(a);
             // After the free, a's entry is forced to NEVER_USED, a state that matches none of the
             // three the compaction allows.
             heap1()->HandleFirstTbl[0]->EntryState[a & 1023] = NEVER_USED;
             MemCleanX(1);
         },
         "IS_FREE \\) \\|\\| InUseIsByMcb\\( MemTB , curMcb , IN_USE \\) \\|\\| InUseIsByMcb\\( MemTB , curMcb , "
         "IS_RELEASED \\)\\), function MemCleanX"},
        {"a heap size not a multiple of 4", [] { MemResetX_(2, gSmall, 4098, 0); },
         "\\(\\(heapSize & \\(BIT_0\\|BIT_1\\)\\) == 0\\), function MemResetX_"},
        {"a negative top size", [] { MemResetX_(2, gSmall, 4096, 0x80000000u); },
         "\\(0 <= \\(SLONG\\)topSize\\), function MemResetX_"},
        {"a corrupt UnLock word", [] { reset1(); heap1()->UnLock = 1; alloc(1, 8); },
         "\\(MemTB -> UnLock == UNLOCK_VAL\\), function MagicAssertOnHeap"},
        {"releasing handle 0", [] { reset1(); MemHandleRelease(0, heap1()); }, "\\(handle\\), function MemHandleRelease"},
    };
    // EXPECT_DEATH runs each case in a child process, so the heaps each case breaks never reach
    // the next case.
    for (const Case &c : cases)
        EXPECT_DEATH(c.run(), c.message) << c.behaviour;
}
