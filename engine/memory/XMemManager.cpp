// The handle-based block manager. See XMemManager.h for the layout and the handle format.
#include "memory/XMemManager.h"

#include <cstddef>
#include <cstring>

#include "memory/EngineAssert.h"

// Indexed by heap number (0..3); MemResetX_ fills an entry and MemPtrGet, MemFree and the
// allocators look the heap up here, so a null entry means the heap was never reset and its handles
// resolve to nothing.
MemTB *HeapTbl[HeapHandleNum] = {nullptr, nullptr, nullptr, nullptr};

namespace {

// Every control record and every second-level table starts on this boundary; with 8-byte pointers
// a data end at offset 100 puts the next record at 104.
constexpr uintptr_t RecordAlign = sizeof(void *);
constexpr size_t McbSize = sizeof(MemControl);
// Stored as the Handle of a table's own control record, so the record names no block's handle.
constexpr uint64_t HandleTableMark = ~uint64_t{0};   // the handle field of a second-level table

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8; callers assert n below 2^31 first, so the
// addition cannot wrap.
inline uint32_t round4(uint32_t n) { return (n + 3u) & ~3u; }

// Control records lie on pointer-size boundaries: the next one starts at the first boundary at or after
// the end of a block's data (never beyond the heap's end).
inline unsigned char *recordAfter(unsigned char *dataEnd, unsigned char *limit)
{
    // Adds RecordAlign - 1 and clears the low bits, then clamps to limit so Top and the compaction
    // walk never point past the heap's end.
    const uintptr_t a = (reinterpret_cast<uintptr_t>(dataEnd) + RecordAlign - 1) & ~(RecordAlign - 1);
    unsigned char *p = reinterpret_cast<unsigned char *>(a);
    return p > limit ? limit : p;
}

inline bool fits(const MemTB *tb, const unsigned char *at, uint64_t bytes)
{
    // Checks at <= Limit before subtracting, so the unsigned distance is never taken from a
    // position beyond Limit.
    return tb->Limit >= at && static_cast<uint64_t>(tb->Limit - at) >= bytes;
}

// The low 10 bits; handle 1 << 15 | 2 << 10 | 5 gives entry 5.
inline unsigned entryOf(MemHandle h) { return static_cast<unsigned>(h & (HandleSecondNum - 1)); }

void guardsWrite(MemControl *m)
{
    m->Guard[0] = MCB_GUARD_0;
    m->Guard[1] = MCB_GUARD_1;
    m->Guard[2] = MCB_GUARD_2;
    m->Guard[3] = MCB_GUARD_3;
}

// Marks the start of the free space; each word only where it ends within the heap.
void freeGuardWrite(MemTB *tb)
{
    // A word is written only when Top + 4 * (i + 1) <= Limit, so a heap filled to within 16 bytes
    // of its end gets a partial mark and one filled exactly gets none.
    const uint32_t words[4] = {FREE_GUARD_0, FREE_GUARD_1, FREE_GUARD_2, FREE_GUARD_3};
    for (int i = 0; i < 4; ++i)
        if (fits(tb, tb->Top, 4u * (i + 1)))
            std::memcpy(tb->Top + 4 * i, &words[i], 4);
}

// A heap number above 3 would index past HeapTbl: it fails as it does when it reaches the handle search.
void heapNumberCheck(unsigned heap)
{
    ENGINE_ASSERT_AS(heap < HeapHandleNum, "heapHandle < HeapHandleNum", "MemHandleMake");
}

void MagicAssertOnHeap(MemTB *tb)
{
    // UnLock 0 means no alloc-all block; any other value must be UNLOCK_VAL, and then the record
    // at Top, the alloc-all block's, has its guards restamped.
    if (tb->UnLock == 0)
        return;
    ENGINE_ASSERT_AS(tb->UnLock == UNLOCK_VAL, "MemTB -> UnLock == UNLOCK_VAL", "MagicAssertOnHeap");
    guardsWrite(reinterpret_cast<MemControl *>(tb->Top));
}

// The outstanding alloc-all block (its record at Top) gives up its place: its handle stays owned but
// names no block any more.
void allocAllRelease(MemTB *tb)
{
    // The alloc-all record never advanced Top, so clearing UnLock alone hands its space back; its
    // entry becomes HANDLE_RELEASED_VAL, which MemPtrGet answers with NULL and MemFree only frees.
    const MemHandle h = reinterpret_cast<MemControl *>(tb->Top)->Handle;
    ENGINE_ASSERT_AS(h != 0, "unLockHandle", "MemAllocX_");
    MemHandleRelease(h, tb);
    tb->UnLock = 0;
}

void highWaterUpdate(MemTB *tb, MemHandle h)
{
    if (tb->Top > tb->MaxTop)
        tb->MaxTop = tb->Top;
    // Handles from MemHandleMake stay below 2^17, so the signed comparison orders them as the
    // unsigned values would.
    if (static_cast<int64_t>(h) > static_cast<int64_t>(tb->MaxHandle))
        tb->MaxHandle = h;
}

void recordFill(MemControl *m, MemHandle h, unsigned char *next, MemControl *prev, const char *label,
                const char *file, int line, int64_t size)
{
    guardsWrite(m);
    m->Next = next;
    m->Prev = prev;
    m->Handle = h;
    m->Flag = 0;
    m->File = file;
    m->Label = label;
    m->Line = line;
    m->Size = size;
    // Data is always the address right after the record; MemAllocSizeGet and MemCleanX measure
    // from it.
    m->Data = m + 1;
}

// Null when the handle's first-level slot has no table.
HandleSecondTbl *tableOf(const MemTB *tb, MemHandle h) { return tb->HandleFirstTbl[HandleFirstGet(h)]; }

// Where the search for a free entry of a second-level table may start: no entry below `from` of
// `table` holds HANDLE_FREE_VAL. Entries become free only through HandleTableSet and a table's creation,
// which lower it; a search leaves it at the entry it finds. Kept per heap and slot for the table that
// was there, so that a table moved or replaced (compaction, reset) is searched from its start again.
// Without it every allocation walked all entries in use before the first free one.
struct FreeEntryHint {
    const HandleSecondTbl *table;
    uint16_t from;
};
// Zero-initialised, so no hint names a table until freeSearchFound stores one.
FreeEntryHint freeEntryHints[HeapHandleNum][HandleFirstNum];

unsigned freeSearchStart(unsigned heap, unsigned slot, const HandleSecondTbl *t)
{
    const FreeEntryHint &hint = freeEntryHints[heap][slot];
    const unsigned first = slot == 0 ? 1 : 0;   // entry 0 of slot 0 is reserved
    // A hint is used only for the same table and only above the reserved start; otherwise the
    // search starts at entry 1 of slot 0 or entry 0 of another slot.
    return hint.table == t && hint.from > first ? hint.from : first;
}

void freeSearchFound(unsigned heap, unsigned slot, const HandleSecondTbl *t, unsigned entry)
{
    // entry may be HandleSecondNum, meaning the whole table was searched without finding a free
    // entry.
    freeEntryHints[heap][slot] = FreeEntryHint{t, static_cast<uint16_t>(entry)};
}

bool tableIsEmpty(const HandleSecondTbl *t)
{
    // Entry 0 of slot 0 holds 0, so that table never counts as empty; a released entry also keeps
    // its table.
    for (uint64_t e : t->Entry)
        if (e != HANDLE_FREE_VAL)
            return false;
    return true;
}

uint16_t entryState(const MemTB *tb, MemHandle h)
{
    const HandleSecondTbl *t = tableOf(tb, h);
    // 0 for a handle whose slot has no table, a value none of the four entry states uses.
    return t == nullptr ? 0 : t->EntryState[entryOf(h)];
}

// Rewrites the guard words of every table's and every live block's record.
void guardsRefresh(MemTB *tb)
{
    // Walks every record from FirstMcb to Top, stepping by each record's Next rounded to the
    // record boundary; freed records keep the guards they have.
    for (unsigned char *cur = reinterpret_cast<unsigned char *>(tb->FirstMcb); cur < tb->Top;) {
        MemControl *m = reinterpret_cast<MemControl *>(cur);
        if (!IsReleased(m))
            guardsWrite(m);
        cur = recordAfter(m->Next, tb->Limit);
    }
}

} // namespace

// ---- Handle fields ---------------------------------------------------------------------------------------

unsigned HeapHandleGet(MemHandle h)
{
    // Bits 15 to 35 of the handle move to bits 0 to 20; the assertion requires handle bits 17 to
    // 35 clear, so heap 3 in bits 15-16 gives 3.
    const uint64_t tmp = h >> 15;
    ENGINE_ASSERT_AS((tmp & ~uint64_t{HeapHandleMax} & ((uint64_t{1} << 21) - 1)) == 0,
                     "(tmp & ~HeapHandleMax) == 0", "HeapHandleGet");
    return static_cast<unsigned>(tmp & HeapHandleMax);
}

unsigned HandleFirstGet(MemHandle h) { return static_cast<unsigned>((h >> 10) & (HandleFirstNum - 1)); }

MemHandle MemHandleMake(unsigned heap, unsigned first, unsigned second)
{
    const unsigned heapHandle = heap;
    ENGINE_ASSERT(heapHandle < HeapHandleNum);
    ENGINE_ASSERT(first < HandleFirstNum);
    ENGINE_ASSERT(second < HandleSecondNum);
    // heap 1, first 2, second 5 gives 32768 + 2048 + 5 = 34821.
    return MemHandle{heap} << 15 | MemHandle{first} << 10 | second;
}

// ---- Handle tables ----------------------------------------------------------------------------------------

uint64_t HandleTableRead(MemTB *tb, MemHandle h)
{
    const HandleSecondTbl *t = tableOf(tb, h);
    return t == nullptr ? 0 : t->Entry[entryOf(h)];
}

void HandleTableSet(MemHandle h, MemTB *tb, uint64_t value)
{
    HandleSecondTbl *t = tableOf(tb, h);
    ENGINE_ASSERT(t != nullptr);
    const unsigned e = entryOf(h);
    t->Entry[e] = value;
    // Freeing clears FullFlag so MemHandleGet_ searches the table again, and lowers the hint only
    // when the hint belongs to this very table of the heap currently registered.
    if (value == HANDLE_FREE_VAL) {
        t->EntryState[e] = IS_FREE;
        t->FullFlag = 0;
        const unsigned heap = HeapHandleGet(h);
        FreeEntryHint &hint = freeEntryHints[heap][HandleFirstGet(h)];
        if (HeapTbl[heap] == tb && hint.table == t && e < hint.from)
            hint.from = static_cast<uint16_t>(e);
    } else if (value == HANDLE_RELEASED_VAL) {
        t->EntryState[e] = IS_RELEASED;
    } else {
        t->EntryState[e] = IN_USE;
        // The record of a live block lies right before its data, so McbPtr follows from the stored
        // pointer.
        t->McbPtr[e] = static_cast<MemControl *>(reinterpret_cast<void *>(value)) - 1;
    }
}

void MemHandleRelease(MemHandle h, MemTB *tb)
{
    ENGINE_ASSERT_AS(h != 0, "handle", "MemHandleRelease");
    HandleTableSet(h, tb, HANDLE_RELEASED_VAL);
}

MemHandle MemHandleGet_(unsigned heap, MemTB *tb)
{
    // The first slot without a table; one is created there only after every existing table proved
    // full.
    int freeSlot = -1;
    for (unsigned s = 0; s < HandleFirstNum; ++s) {
        HandleSecondTbl *t = tb->HandleFirstTbl[s];
        if (t == nullptr) {
            if (freeSlot < 0)
                freeSlot = static_cast<int>(s);
            continue;
        }
        if (t->FullFlag != 0)
            continue;
        const bool hinted = HeapTbl[heap] == tb;
        // MemHandleGet_ does not claim the entry: it stays HANDLE_FREE_VAL until the caller stores
        // a value with HandleTableSet, so two calls with no store between answer the same handle.
        for (unsigned e = hinted ? freeSearchStart(heap, s, t) : (s == 0 ? 1 : 0); e < HandleSecondNum; ++e) {
            if (t->Entry[e] == HANDLE_FREE_VAL) {
                // Taking the last entry marks the table full, so later searches skip it until an
                // entry is freed.
                if (e == HandleSecondNum - 1)
                    t->FullFlag = 0xFFFF;
                if (hinted)
                    freeSearchFound(heap, s, t, e);
                return MemHandleMake(heap, s, e);
            }
        }
        // The table was searched through: the hint moves to its end and the table is marked full.
        if (hinted)
            freeSearchFound(heap, s, t, HandleSecondNum);
        t->FullFlag = 0xFFFF;
    }
    // All 32 slots hold full tables: no handle.
    if (freeSlot < 0)
        return 0;

    MagicAssertOnHeap(tb);
    // A table is carved at Top like a block and needs 18,536 bytes there.
    if (!fits(tb, tb->Top, HandleSecondTblSize))
        return 0;
    // A table carved at Top would cover an outstanding alloc-all block's record: release it first.
    if (tb->UnLock == UNLOCK_VAL)
        allocAllRelease(tb);

    HandleSecondTbl *t = reinterpret_cast<HandleSecondTbl *>(tb->Top);
    tb->Top += HandleSecondTblSize;
    // The table's record joins the chain with Next at the new Top, just as a block's record does.
    recordFill(&t->Mcb, HandleTableMark, tb->Top, tb->LastMcb, "2ndHandleTB", __FILE__, HandleSecondTblLine,
               HandleSecondTblSize);
    t->Mcb.Flag = MCB_FLAG_SECOND_TABLE;
    tb->LastMcb = &t->Mcb;
    // Every entry of a new table starts free and never used.
    for (unsigned e = 0; e < HandleSecondNum; ++e) {
        t->Entry[e] = HANDLE_FREE_VAL;
        t->McbPtr[e] = nullptr;
        t->EntryState[e] = NEVER_USED;
    }
    t->FullFlag = 0;
    t->State = IN_USE;
    // MaxTop follows the new table; MaxHandle changes only when a block is allocated.
    if (tb->Top > tb->MaxTop)
        tb->MaxTop = tb->Top;
    freeGuardWrite(tb);

    tb->HandleFirstTbl[freeSlot] = t;
    if (HeapTbl[heap] == tb)
        freeSearchFound(heap, static_cast<unsigned>(freeSlot), t, freeSlot == 0 ? 1 : 0);
    // Entry 0 of slot 0 is set to 0 so handle 0 never names a block, and entry 1 is handed out
    // instead.
    if (freeSlot == 0) {
        t->Entry[0] = 0;  // reserved: handle 0 names no block
        return MemHandleMake(heap, 0, 1);
    }
    return MemHandleMake(heap, static_cast<unsigned>(freeSlot), 0);
}

// ---- Reset, allocation, resolution, free ----------------------------------------------------------------------

void *MemResetX_(unsigned heap, void *base, uint32_t heapSize, uint32_t topSize)
{
    heapNumberCheck(heap);
    ENGINE_ASSERT((reinterpret_cast<uintptr_t>(base) & (RecordAlign - 1)) == 0);
    ENGINE_ASSERT_AS((heapSize & 3u) == 0, "(heapSize & (BIT_0|BIT_1)) == 0", "MemResetX_");
    // topSize below 2^31 keeps round4 from wrapping.
    ENGINE_ASSERT_AS(static_cast<int32_t>(topSize) >= 0, "0 <= (SLONG)topSize", "MemResetX_");
    ENGINE_ASSERT(uint64_t{heapSize} >= sizeof(MemTB) + uint64_t{round4(topSize)});

    MemTB *tb = static_cast<MemTB *>(base);
    HeapTbl[heap] = tb;
    unsigned char *topArea = static_cast<unsigned char *>(base) + sizeof(MemTB);
    tb->Limit = static_cast<unsigned char *>(base) + heapSize;
    // With a 312-byte MemTB and 8-byte records, topSize 10 rounds to 12, the area ends at offset
    // 324 and the first record starts at 328.
    tb->Top = recordAfter(topArea + round4(topSize), tb->Limit);
    tb->FirstMcb = reinterpret_cast<MemControl *>(tb->Top);
    tb->LastMcb = nullptr;
    tb->Dirty = 0;
    tb->UnLock = 0;
    tb->MaxTop = nullptr;
    tb->MaxHandle = 0;
    for (HandleSecondTbl *&t : tb->HandleFirstTbl)
        t = nullptr;
    freeGuardWrite(tb);
    return topArea;
}

MemHandle MemAllocX_(unsigned heap, uint32_t size, const char *label, const char *file, int line)
{
    heapNumberCheck(heap);
    // Size must be at least 1 and below 2^31, so round4 cannot wrap.
    ENGINE_ASSERT(0 < size);
    ENGINE_ASSERT_AS(static_cast<int32_t>(size) >= 0, "0 <= (SLONG)size", "MemAllocX_");
    MemTB *tb = HeapTbl[heap];
    ENGINE_ASSERT_AS(tb != nullptr, "MemTB", "MemAllocX_");
    MagicAssertOnHeap(tb);

    // The handle comes first because creating a table moves Top; space for the block is checked
    // against Top afterwards.
    const MemHandle h = MemHandleGet_(heap, tb);
    if (h == 0)
        return 0;
    // Size 10 needs 12 bytes of data, so the block takes 88 + 12 = 100 bytes and the next record
    // starts 104 bytes after this one.
    const uint32_t need = round4(size);
    if (!fits(tb, tb->Top, McbSize + need))
        return 0;  // Top unchanged, h stays free
    if (tb->UnLock == UNLOCK_VAL)
        allocAllRelease(tb);  // the new block takes the alloc-all block's place

    MemControl *m = reinterpret_cast<MemControl *>(tb->Top);
    unsigned char *end = tb->Top + McbSize + need;
    recordFill(m, h, end, tb->LastMcb, label, file, line, size);
    tb->LastMcb = m;
    tb->Top = recordAfter(end, tb->Limit);
    ENGINE_ASSERT_AS(tableOf(tb, h) != nullptr, "MemTB->HandleFirstTbl [ f ]", "MemAllocX_");
    // This store claims the handle: the entry becomes the data pointer and its state IN_USE.
    HandleTableSet(h, tb, reinterpret_cast<uint64_t>(m->Data));
    highWaterUpdate(tb, h);
    freeGuardWrite(tb);
    return h;
}

void *MemPtrGet(MemHandle h)
{
    if (h == 0)
        return nullptr;
    const MemTB *tb = HeapTbl[HeapHandleGet(h)];
    if (tb == nullptr)
        return nullptr;  // heap never reset: no table exists
    const HandleSecondTbl *t = tableOf(tb, h);
    if (t == nullptr)
        return nullptr;
    const uint64_t e = t->Entry[entryOf(h)];
    // 0 is the reserved entry; a released handle still belongs to its owner but has no block.
    if (e == 0 || e == HANDLE_RELEASED_VAL)
        return nullptr;
    // A freed or never-used entry holds HANDLE_FREE_VAL and resolving it is fatal.
    ENGINE_ASSERT_AS(e != HANDLE_FREE_VAL, "0", "MemPtrGet");
    return reinterpret_cast<void *>(e);
}

// p must be a block's data pointer; the handle is read from the record in front of it.
MemHandle MemHandleGetFromPtr(const void *p) { return (static_cast<const MemControl *>(p) - 1)->Handle; }

MemControl *McbPtrGet(MemHandle h)
{
    ENGINE_ASSERT_AS(h != 0, "handle", "McbPtrGet");
    void *body = MemPtrGet(h);
    ENGINE_ASSERT_AS(body != nullptr, "body", "McbPtrGet");
    return static_cast<MemControl *>(body) - 1;
}

uint32_t MemAllocSizeGet(MemHandle h)
{
    const MemControl *m = McbPtrGet(h);
    // Freed records and tables have a flag set and report 0.
    if (m->Flag != 0)
        return 0;
    // Next minus Data: size 10 gives 12; an alloc-all block reaches Limit.
    return static_cast<uint32_t>(m->Next - static_cast<const unsigned char *>(m->Data));
}

void MemFree(MemHandle h)
{
    if (h == 0)
        return;
    MemTB *tb = HeapTbl[HeapHandleGet(h)];
    if (tb == nullptr)
        return;  // heap never reset
    const HandleSecondTbl *t = tableOf(tb, h);
    if (t == nullptr)
        return;
    const uint64_t e = t->Entry[entryOf(h)];
    // Reserved and already free entries are left as they are.
    if (e == 0 || e == HANDLE_FREE_VAL)
        return;
    // A released handle has no record any more; only its entry is freed.
    if (e != HANDLE_RELEASED_VAL) {
        MemControl *m = static_cast<MemControl *>(reinterpret_cast<void *>(e)) - 1;
        guardsWrite(m);
        // The block's space stays in place, marked freed, until MemCleanX drops it.
        m->Flag |= MCB_FLAG_FREED;
        // The alloc-all record lies at Top, which it never advanced, so its space is free again
        // without compaction and Dirty is left as it was.
        if (tb->UnLock == UNLOCK_VAL && reinterpret_cast<unsigned char *>(m) == tb->Top) {
            tb->UnLock = 0;  // the outstanding alloc-all block: its space is simply free again
            freeGuardWrite(tb);
        } else {
            tb->Dirty = DIRTY_VAL;
        }
    }
    HandleTableSet(h, tb, HANDLE_FREE_VAL);
}

// ---- Other operations ------------------------------------------------------------------------------------------

MemHandle MemAllocAllX_(unsigned heap, const char *label, const char *file, int line)
{
    heapNumberCheck(heap);
    MemTB *tb = HeapTbl[heap];
    ENGINE_ASSERT_AS(tb != nullptr, "MemTB", "MemAllocAllX_");
    // One alloc-all block per heap at a time.
    if (tb->UnLock == UNLOCK_VAL)
        return 0;
    MagicAssertOnHeap(tb);
    const MemHandle h = MemHandleGet_(heap, tb);
    // Only the control record must fit; the data may be empty when Top is 88 bytes below Limit.
    if (h == 0 || !fits(tb, tb->Top, McbSize))
        return 0;
    MemControl *m = reinterpret_cast<MemControl *>(tb->Top);
    // Next is Limit and Size -1; Top and LastMcb stay put, so the next block or table carved at
    // Top releases this one unless MemAllocSizeSet fixes it first.
    recordFill(m, h, tb->Limit, tb->LastMcb, label, file, line, -1);
    tb->UnLock = UNLOCK_VAL;
    HandleTableSet(h, tb, reinterpret_cast<uint64_t>(m->Data));
    return h;
}

int32_t MemAllocSizeSet(MemHandle h, uint32_t size)
{
    MemControl *m = McbPtrGet(h);
    MemTB *tb = HeapTbl[HeapHandleGet(h)];
    // Only the outstanding alloc-all block, still at Top, can be trimmed.
    if (tb->UnLock != UNLOCK_VAL || reinterpret_cast<unsigned char *>(m) != tb->Top)
        return 0;  // not the outstanding alloc-all block
    const uint32_t need = round4(size);
    unsigned char *data = static_cast<unsigned char *>(m->Data);
    if (!fits(tb, data, need))
        return 0;
    // The block becomes an ordinary one: size 10 ends its data 12 bytes after Data, Top moves to
    // the next record boundary and the record becomes LastMcb.
    m->Next = data + need;
    m->Size = size;
    tb->Top = recordAfter(m->Next, tb->Limit);
    tb->LastMcb = m;
    tb->UnLock = 0;
    freeGuardWrite(tb);
    highWaterUpdate(tb, h);
    return -1;
}

int32_t MemQuickAllocX_(unsigned heap, uint32_t size, MemHandle *handle, void **ptr, const char *label,
                        const char *file, int line)
{
    // MemAllocX_ has already stored the data pointer, so MemPtrGet answers it.
    const MemHandle h = MemAllocX_(heap, size, label, file, line);
    *handle = h;
    *ptr = h == 0 ? nullptr : MemPtrGet(h);
    return h == 0 ? 0 : -1;
}

void *MemEndPtrGet(MemHandle h)
{
    MemControl *m = McbPtrGet(h);
    ENGINE_ASSERT_AS(m != nullptr, "m", "MemEndPtrGet");
    ENGINE_ASSERT_AS(!m->Flag, "! m -> Flag", "MemEndPtrGet");
    // Records lie on pointer boundaries; the data end itself is only a multiple of 4.
    ENGINE_ASSERT((reinterpret_cast<uintptr_t>(m) & (sizeof(void *) - 1)) == 0);
    return m->Next;
}

void MemCleanX(unsigned heap)
{
    heapNumberCheck(heap);
    MemTB *tb = HeapTbl[heap];
    if (tb == nullptr)
        return;
    MagicAssertOnHeap(tb);
    // A heap with nothing freed is not moved; only its guards are restamped.
    if (tb->Dirty == 0) {
        guardsRefresh(tb);
        return;
    }
    ENGINE_ASSERT_AS(tb->Dirty == DIRTY_VAL, "MemTB -> Dirty == DIRTY_VAL", "MemCleanX");
    guardsRefresh(tb);

    // cur reads each record and dst is where it is written; dst never passes cur, so every record
    // moves only downward.
    unsigned char *cur = reinterpret_cast<unsigned char *>(tb->FirstMcb);
    unsigned char *dst = cur;
    MemControl *kept = nullptr;
    bool hole = false;
    while (cur < tb->Top) {
        MemControl *m = reinterpret_cast<MemControl *>(cur);
        ENGINE_ASSERT_AS((reinterpret_cast<uintptr_t>(cur) & (RecordAlign - 1)) == 0,
                         "((PTR_WIDE_INT)curMcb & (sizeof(void*)-1)) == 0", "MemCleanX");
        unsigned char *next = recordAfter(m->Next, tb->Limit);
        ENGINE_ASSERT_AS(next <= tb->Top, "curMcb <= limit", "MemCleanX");
        bool drop = false;
        if (IsReleased(m)) {
            // A freed record is dropped; its handle's entry must be in one of the states MemFree
            // and the release path leave, or 0 when its table was dropped earlier in this walk.
            const uint16_t st = entryState(tb, m->Handle);
            // 0: the handle's table was emptied and dropped earlier in this walk.
            ENGINE_ASSERT_AS(st == 0 || st == IS_FREE || st == IN_USE || st == IS_RELEASED,
                             "InUseIsByMcb( MemTB , curMcb , IS_FREE ) || InUseIsByMcb( MemTB , curMcb , IN_USE ) || "
                             "InUseIsByMcb( MemTB , curMcb , IS_RELEASED )",
                             "MemCleanX");
            drop = true;
        } else if (IsSecondHandleTable(m)) {
            HandleSecondTbl *t = MemControl2HandleSecondTblPtrCvt(m);
            // A table with every entry free is dropped and its slot emptied, so later handles of
            // that slot resolve to NULL.
            if (tableIsEmpty(t)) {
                for (HandleSecondTbl *&slot : tb->HandleFirstTbl)
                    if (slot == t)
                        slot = nullptr;
                m->Flag = MCB_FLAG_FREED;
                drop = true;
            }
        } else {
            ENGINE_ASSERT_AS(m->Handle != 0, "h", "MemCleanX");
            // Every record kept that is no table must belong to a handle in use.
            ENGINE_ASSERT_AS(entryState(tb, m->Handle) == IN_USE, "InUseIsByMcb( MemTB , curMcb , IN_USE )", "MemCleanX");
        }
        if (drop) {
            hole = true;
        } else {
            // dataLen ends at the data's end, recLen at the next record boundary, so the padding
            // moves too.
            const size_t dataLen = static_cast<size_t>(m->Next - cur);
            const size_t recLen = static_cast<size_t>(next - cur);
            MemControl *d = reinterpret_cast<MemControl *>(dst);
            if (dst != cur) {
                // Source and destination can overlap, hence memmove.
                std::memmove(dst, cur, recLen);
                d->Next = dst + dataLen;
                // Next and Data are addresses, so both are rebased to the new position.
                d->Data = d + 1;
                if (IsSecondHandleTable(d)) {
                    // A moved table is found again through its old address in the first-level
                    // slots.
                    for (HandleSecondTbl *&slot : tb->HandleFirstTbl)
                        if (slot == reinterpret_cast<HandleSecondTbl *>(cur))
                            slot = MemControl2HandleSecondTblPtrCvt(d);
                } else {
                    // A moved block's entry gets its new data pointer, which also updates McbPtr.
                    HandleTableSet(d->Handle, tb, reinterpret_cast<uint64_t>(d->Data));
                }
            }
            // Prev is relinked through the kept records only, skipping the dropped ones.
            d->Prev = kept;
            kept = d;
            dst += recLen;
        }
        cur = next;
    }
    // Dirty is set only by a MemFree that leaves a freed record, so the walk must have dropped at
    // least one.
    ENGINE_ASSERT_AS(hole, "MemTB-> Top < curMcb", "MemCleanX");  // dirty, yet the walk reached Top without a hole
    // The alloc-all record lies at the old Top, above the new one, so its handle is released.
    if (tb->UnLock == UNLOCK_VAL)
        allocAllRelease(tb);
    tb->LastMcb = kept;
    tb->Top = dst;
    tb->Dirty = 0;
    freeGuardWrite(tb);
    guardsRefresh(tb);
}

void LongCopyBackward(uint32_t *dst, const uint32_t *src, const uint32_t *srcEnd)
{
    // Ascending copy: overlapping ranges copy correctly only when dst lies below src.
    while (src < srcEnd)
        *dst++ = *src++;
}

MemHandle HandleReverceSerch(const void *p) { return MemHandleGetFromPtr(p); }

int IsReleased(const MemControl *m) { return m->Flag & MCB_FLAG_FREED; }

// The shift turns bit 1 into 1 or 0.
int IsSecondHandleTable(const MemControl *m) { return (m->Flag & MCB_FLAG_SECOND_TABLE) >> 1; }

// No check that p is a block's data pointer.
MemControl *McbPtrGetByptr(const void *p) { return const_cast<MemControl *>(static_cast<const MemControl *>(p) - 1); }

void *MemControl2MemAllocBlockPtrCvt(MemControl *m) { return m; }

MemControl *MemAllocBlock2MemControlPtrCvt(void *block) { return static_cast<MemControl *>(block); }

HandleSecondTbl *MemControl2HandleSecondTblPtrCvt(MemControl *m) { return reinterpret_cast<HandleSecondTbl *>(m); }

MemControl *HandleSecondTbl2MemControlPtrCvt(HandleSecondTbl *t) { return &t->Mcb; }

void LogMove(MemControl *dst, const MemControl *src)
{
    // Next, Prev, Handle and Flag are not copied; dst keeps its own.
    std::memcpy(dst->Guard, src->Guard, sizeof dst->Guard);
    dst->File = src->File;
    dst->Line = src->Line;
    dst->Label = src->Label;
    dst->Size = src->Size;
    dst->Data = dst + 1;
}

void MemManager_UseSizeDraw(void) {}
