// The SVG reader's arena heap (heap 12) and its malloc-like face. See newmalloc.h for the layout.
#include "memory/newmalloc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "memory/EngineAssert.h"

// ---- Heap 12's storage and the row table --------------------------------------------------------------

// Reached only through Buffer_x and the unit helpers below.
namespace {
alignas(16) unsigned char Heap_A[VroxArenaSize];
HeapFreeLists freeLists_A;
void *ptr_tbl_A[VroxPtrTblSize];
}  // namespace

HeapInfo Buffer_x[VroxHeapRowNum] = {
    {&freeLists_A, Heap_A, VroxArenaSize, ptr_tbl_A, VroxPtrTblSize, 0},
    {nullptr, nullptr, 0, nullptr, 0, 0},
    {nullptr, nullptr, 0, nullptr, 0, 0},
};

constexpr int64_t bufferSizes[VroxFreeListNum + 1] = {
    2,     4,     8,     16,     32,     48,     64,     96,     144,    208,    304,
    448,   656,   960,   1408,   2064,   3024,   4432,   6496,   9520,   13952,  20448,
    29968, 43920, 64368, 94336, 138256, 202624, 296960, 435216, 637840, -1,
};

MallocNode *mallocmain = nullptr;

namespace {

// ---- Block headers ----------------------------------------------------------------------------------------

inline uint64_t blockSize(const HeapBlockHeader *h) { return (*h >> 1) & 0x7FFFFFFFu; }
inline uint64_t blockPrevSize(const HeapBlockHeader *h) { return *h >> 32; }
inline bool blockIsFree(const HeapBlockHeader *h) { return (*h & HeapBlockFree) != 0; }

inline void blockSet(HeapBlockHeader *h, uint64_t size, uint64_t prevSize, bool isFree)
{
    *h = (prevSize << 32) | (size << 1) | (isFree ? HeapBlockFree : 0);
}

inline void blockSetSize(HeapBlockHeader *h, uint64_t size)
{
    *h = (*h & ~(uint64_t{0x7FFFFFFF} << 1)) | (size << 1);
}

inline void blockSetPrevSize(HeapBlockHeader *h, uint64_t prevSize)
{
    *h = (*h & 0xFFFFFFFFu) | (prevSize << 32);
}

inline void blockClearFree(HeapBlockHeader *h) { *h &= ~HeapBlockFree; }

inline HeapBlockHeader *blockAfter(HeapBlockHeader *h)
{
    return reinterpret_cast<HeapBlockHeader *>(reinterpret_cast<unsigned char *>(h) + blockSize(h) * VroxUnitSize);
}

inline HeapBlockHeader *blockBefore(HeapBlockHeader *h)
{
    return reinterpret_cast<HeapBlockHeader *>(reinterpret_cast<unsigned char *>(h) -
                                               blockPrevSize(h) * VroxUnitSize);
}

inline HeapBlockHeader *blockAtUnit(const HeapInfo *row, uint64_t unit)
{
    return reinterpret_cast<HeapBlockHeader *>(row->Base + unit * VroxUnitSize);
}

inline void *blockPayload(HeapBlockHeader *h) { return reinterpret_cast<unsigned char *>(h) + VroxUnitSize; }

inline HeapBlockHeader *blockOfPayload(void *p)
{
    return reinterpret_cast<HeapBlockHeader *>(static_cast<unsigned char *>(p) - VroxUnitSize);
}

inline HeapFreeLink *blockLink(HeapBlockHeader *h) { return static_cast<HeapFreeLink *>(blockPayload(h)); }

// The header's second word carries nothing while the heap is in use; compaction parks slot numbers there.
inline uint64_t *blockSpareWord(HeapBlockHeader *h) { return h + 1; }

// Units a request of len bytes needs (len already bounded by VroxMaxAllocLen).
inline uint64_t unitsFor(uint64_t len)
{
    const uint64_t units = ((len + 15) >> 4) + 1;
    return units < 2 ? 2 : units;
}

// ---- Rows, classes and slots --------------------------------------------------------------------------------

HeapInfo *heapRow(int heap)
{
    ENGINE_ASSERT(heap >= VroxHeapFirst && heap < VroxHeapFirst + VroxHeapRowNum);
    return &Buffer_x[heap - VroxHeapFirst];
}

// The row a compaction pass is given (0..2); NULL for a row without arena, where no block exists.
HeapInfo *rowWithArena(int row)
{
    ENGINE_ASSERT(row >= 0 && row < VroxHeapRowNum);
    return Buffer_x[row].Base == nullptr ? nullptr : &Buffer_x[row];
}

// Heap 12's row, the only one with an arena, is answered without the division.
int rowIndex(const HeapInfo *row) { return row == &Buffer_x[0] ? 0 : static_cast<int>(row - Buffer_x); }

HeapInfo *rowContaining(const void *p)
{
    const unsigned char *q = static_cast<const unsigned char *>(p);
    for (HeapInfo &row : Buffer_x)
        if (row.Base != nullptr && q >= row.Base && q < row.Base + row.Size)
            return &row;
    return nullptr;
}

// The class of every size below kDirectClassSizes, and the class of 2^k for every k. An octave
// [2^k, 2^(k+1)) holds at most three class bounds (neighbouring bounds lie at least a factor 4/3
// apart), so the class of a larger size is found from its octave's entry in a few steps over the
// bounds that follow.
constexpr uint64_t kDirectClassSizes = 256;
struct ClassTables {
    uint8_t direct[kDirectClassSizes] = {};
    uint8_t octave[64] = {};
    static constexpr int byScan(uint64_t s)
    {
        int c = 0;
        while (c + 1 < VroxFreeListNum && static_cast<uint64_t>(bufferSizes[c + 1]) <= s)
            ++c;
        return c;
    }
    constexpr ClassTables()
    {
        for (uint64_t s = 0; s < kDirectClassSizes; ++s)
            direct[s] = static_cast<uint8_t>(byScan(s));
        for (int k = 0; k < 64; ++k)
            octave[k] = static_cast<uint8_t>(byScan(uint64_t{1} << k));
    }
};
constexpr ClassTables kClassTables;

// The class of a free block of s units: the last class whose lower bound is not above s (class 0 for
// anything below the bound of class 1).
inline int classOfSize(uint64_t s)
{
    if (s < kDirectClassSizes)
        return kClassTables.direct[s];
    int c = kClassTables.octave[63 - __builtin_clzll(s)];
    while (c + 1 < VroxFreeListNum && static_cast<uint64_t>(bufferSizes[c + 1]) <= s)
        ++c;
    return c;
}

// The first class whose lower bound is at least need (the last class when none is): the class after
// the last one whose bound lies below need.
int classForNeed(uint64_t need)
{
    if (need <= static_cast<uint64_t>(bufferSizes[0]))
        return 0;
    const int below = classOfSize(need - 1);
    return below + 1 < VroxFreeListNum ? below + 1 : VroxFreeListNum - 1;
}

// Bit c of a row's word is set while the row's class list c holds a free block, so that an allocation
// finds the first non-empty list at or above a class without looking at the empty ones. It follows every
// change of the lists, all of which go through classListPush, classListUnlink, blockTake and
// MemReset_core.
uint32_t nonEmptyClasses[VroxHeapRowNum] = {0, 0, 0};

// Marks the block FREE and pushes it at the front of its class list in row, the row that holds it.
void classListPush(HeapInfo *row, HeapBlockHeader *header)
{
    *header |= HeapBlockFree;
    const int c = classOfSize(blockSize(header));
    HeapFreeLink *head = &row->FreeLists->head[c];
    nonEmptyClasses[rowIndex(row)] |= uint32_t{1} << c;
    HeapFreeLink *link = blockLink(header);
    link->next = head->next;
    link->prev = head;
    head->next->prev = link;
    head->next = link;
}

// Takes the free block out of its class list in row. A list whose last block went links its head to
// itself on both sides: the block's two old neighbours are then that same head.
void classListUnlink(HeapInfo *row, HeapBlockHeader *h)
{
    HeapFreeLink *link = blockLink(h);
    HeapFreeLink *prev = link->prev;
    HeapFreeLink *next = link->next;
    prev->next = next;
    next->prev = prev;
    if (prev == next) {
        const HeapFreeLink *heads = row->FreeLists->head;
        ENGINE_ASSERT(prev >= heads && prev < heads + VroxFreeListNum);
        nonEmptyClasses[rowIndex(row)] &= ~(uint32_t{1} << (prev - heads));
    }
}

// Resolves a handle value to its row and slot; false when it is no handle of a configured row.
bool handleSlot(uint32_t v, HeapInfo **rowOut, uint64_t *indexOut)
{
    if (v < VroxHandleBase || v > VroxHandleLast)
        return false;
    HeapInfo *row = &Buffer_x[(v - VroxHandleBase) >> 28];
    const uint64_t index = v & VroxHandleIndexMask;
    if (index >= row->PtrTblSize)
        return false;
    *rowOut = row;
    *indexOut = index;
    return true;
}

// Header of the live block a handle names, NULL when it names none.
HeapBlockHeader *liveBlock(uint32_t handle)
{
    HeapInfo *row;
    uint64_t index;
    if (!handleSlot(handle, &row, &index) || row->PtrTbl[index] == nullptr)
        return nullptr;
    return blockOfPayload(row->PtrTbl[index]);
}

// Per row: every slot below it holds a block, so the search for the lowest free slot starts there. The
// search raises it past the slot it takes, a free lowers it to the slot it frees, a reset clears it.
uint64_t occupiedBelow[VroxHeapRowNum] = {0, 0, 0};

// Takes a slot for payload and answers the block's handle.
uint32_t slotTake(HeapInfo *row, void *payload)
{
    uint64_t slot = row->PtrTblUsed;
    if (slot < row->PtrTblSize) {
        row->PtrTblUsed = slot + 1;
    } else {
        // The fill mark reached the end: search the lowest free slot. One always exists, since at most
        // Size / 32 blocks fit in the arena and the table is larger than that.
        slot = occupiedBelow[rowIndex(row)];
        while (slot < row->PtrTblSize && row->PtrTbl[slot] != nullptr)
            ++slot;
        ENGINE_ASSERT(slot < row->PtrTblSize);
        occupiedBelow[rowIndex(row)] = slot + 1;
    }
    row->PtrTbl[slot] = payload;
    return MemHandle_Create(static_cast<uint32_t>(rowIndex(row)), static_cast<uint32_t>(slot));
}

// Splits the surplus of a block of row of more than `need` units off as a free block, not merged with
// a free block that may follow it; a surplus of 1 unit stays inside.
void blockTrim(HeapInfo *row, HeapBlockHeader *h, uint64_t need)
{
    const uint64_t size = blockSize(h);
    if (size < need + 2)
        return;
    const uint64_t surplus = size - need;
    blockSetSize(h, need);
    HeapBlockHeader *rest = blockAfter(h);
    blockSet(rest, surplus, need, false);
    blockSetPrevSize(blockAfter(rest), surplus);
    classListPush(row, rest);
}

// Takes a block of at least need units from the class lists (unlinked, FREE cleared, trimmed).
HeapBlockHeader *blockTake(HeapInfo *row, uint64_t need)
{
    // Every block of class k and above fits, so no list is walked; class k - 1 is never searched. The
    // first non-empty class at or above k is the lowest set bit of the row's word from bit k on.
    const uint32_t candidates = nonEmptyClasses[rowIndex(row)] & (~uint32_t{0} << classForNeed(need));
    if (candidates == 0)
        return nullptr;
    const int c = __builtin_ctz(candidates);
    HeapFreeLink *head = &row->FreeLists->head[c];
    HeapBlockHeader *h = blockOfPayload(head->next);
    const uint64_t size = blockSize(h);
    if (size >= need + 2 && size - need >= static_cast<uint64_t>(bufferSizes[c])) {
        // The surplus stays in the class of the block it comes from, below the next bound as the block
        // is (most requests are carved from the front of the arena's one large block). Unlinking the
        // block and pushing the surplus at the front of that same list would put the surplus where the
        // block was, with the list's bit as it is: the surplus takes the block's place directly.
        HeapFreeLink *taken = blockLink(h);
        blockSet(h, need, blockPrevSize(h), false);
        HeapBlockHeader *rest = blockAfter(h);
        blockSet(rest, size - need, need, true);
        blockSetPrevSize(blockAfter(rest), size - need);
        HeapFreeLink *link = blockLink(rest);
        link->next = taken->next;
        link->prev = taken->prev;
        link->prev->next = link;
        link->next->prev = link;
        return h;
    }
    classListUnlink(row, h);
    blockClearFree(h);
    blockTrim(row, h, need);
    return h;
}

// MemAlloc_core on row, answering the payload address beside the handle (payload is left as it was on
// failure).
uint32_t rowAlloc(HeapInfo *row, uint32_t len, void **payload)
{
    if (len > VroxMaxAllocLen || row->FreeLists == nullptr)
        return VroxHandleFail;
    HeapBlockHeader *h = blockTake(row, unitsFor(len));
    if (h == nullptr)
        return VroxHandleFail;
    *payload = blockPayload(h);
    return slotTake(row, *payload);
}

// Walks the blocks of a row from the start sentinel to the end sentinel (included).
template <typename F> void forEachBlock(HeapInfo *row, uint64_t arenaSize, F f)
{
    HeapBlockHeader *h = blockAtUnit(row, 0);
    HeapBlockHeader *end = blockAtUnit(row, arenaSize / VroxUnitSize);
    while (h < end) {
        HeapBlockHeader *next = blockAfter(h);
        f(h);
        h = next;
    }
}

// Merges every run of free blocks into one; a free block without a free successor keeps its list place.
void mergeFreeRuns(HeapInfo *row, uint64_t arenaSize)
{
    HeapBlockHeader *h = blockAtUnit(row, 0);
    HeapBlockHeader *end = blockAtUnit(row, arenaSize / VroxUnitSize - 1);
    while (h < end) {
        HeapBlockHeader *next = blockAfter(h);
        if (blockIsFree(h) && next < end && blockIsFree(next)) {
            classListUnlink(row, h);
            uint64_t size = blockSize(h);
            while (next < end && blockIsFree(next)) {
                classListUnlink(row, next);
                size += blockSize(next);
                next = blockAfter(next);
            }
            blockSetSize(h, size);
            blockSetPrevSize(next, size);
            classListPush(row, h);
        }
        h = next;
    }
}

// Parks each live block's slot number in its header's spare word, so that moving it finds its slot.
void slotsIntoHeaders(HeapInfo *row)
{
    forEachBlock(row, row->Size, [](HeapBlockHeader *h) { *blockSpareWord(h) = UINT64_MAX; });
    for (uint64_t i = 0; i < row->PtrTblUsed; ++i)
        if (row->PtrTbl[i] != nullptr)
            *blockSpareWord(blockOfPayload(row->PtrTbl[i])) = i;
}

void slotsClearHeaders(HeapInfo *row)
{
    forEachBlock(row, row->Size, [](HeapBlockHeader *h) { *blockSpareWord(h) = 0; });
}

// Points the moved block's slot at its new payload.
void slotFollow(HeapInfo *row, HeapBlockHeader *h)
{
    const uint64_t slot = *blockSpareWord(h);
    if (slot != UINT64_MAX)
        row->PtrTbl[slot] = blockPayload(h);
}

// ---- The face's index over its tracking list --------------------------------------------------------------
//
// The tracking nodes form one singly linked list in allocation order (mallocmain). Appending walks to its
// end and vroxfree / vroxRealloc search it by user address, each as many steps as blocks are live. An
// index beside the list gives the same answers in constant time:
//   - the last node of the list;
//   - per payload unit of heap 12: for a user block, the payload unit of its node; for a node, the
//     payload unit of the node before it (0 for the first); and a bit where a listed node begins.
// A user address finds the node its unit names, provided that node is listed and names that address;
// since no two listed nodes name the same user block (checked as they are made), that is the node the
// walk finds first. The index follows the list while the face alone changes it: HeapReset starts it
// empty, and it is given up (the walks answer, as they did, until the next HeapReset) when anything else
// changed the list or the arena under it: mallocmain set from outside, a core reset or compaction of
// heap 12, or a node that would name a block another listed node names already.

constexpr uint64_t ArenaUnits = VroxArenaSize / VroxUnitSize;   // units fit in 16 bits

struct FaceIndex {
    bool valid = true;              // describes the list (it is empty at start, as the list is)
    MallocNode *head = nullptr;     // mallocmain as the face left it
    MallocNode *tail = nullptr;
    uint16_t nodeOfUser[ArenaUnits];
    uint16_t prevOfNode[ArenaUnits];
    uint64_t listed[ArenaUnits / 64];
};
FaceIndex faceIndex;

uint32_t unitOf(const void *p)
{
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(Heap_A)) / VroxUnitSize);
}
MallocNode *nodeAtUnit(uint32_t unit) { return reinterpret_cast<MallocNode *>(Heap_A + unit * VroxUnitSize); }
bool isListed(uint32_t unit) { return (faceIndex.listed[unit / 64] >> (unit % 64) & 1) != 0; }
void setListed(uint32_t unit, bool on)
{
    const uint64_t bit = uint64_t{1} << (unit % 64);
    faceIndex.listed[unit / 64] = on ? faceIndex.listed[unit / 64] | bit : faceIndex.listed[unit / 64] & ~bit;
}

void faceIndexStart()
{
    std::memset(faceIndex.listed, 0, sizeof faceIndex.listed);
    faceIndex.head = faceIndex.tail = nullptr;
    faceIndex.valid = true;
}

bool faceIndexUsable()
{
    if (faceIndex.valid && mallocmain != faceIndex.head)
        faceIndex.valid = false;   // the list was changed from outside
    return faceIndex.valid;
}

// The listed node whose user address is ptr, NULL when none (the index must be usable).
MallocNode *indexedNodeOf(const void *ptr)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(Heap_A);
    if (at >= VroxArenaSize || at % VroxUnitSize != 0)
        return nullptr;   // no payload of the arena: no node names it
    const uint32_t v = faceIndex.nodeOfUser[at / VroxUnitSize];
    if (v == 0 || !isListed(v))
        return nullptr;
    MallocNode *node = nodeAtUnit(v);
    return node->userPtr == ptr ? node : nullptr;
}

// Appends a tracking node for the block a (payload pa). When the node cannot be had the answer is NULL
// and the block stays allocated, unreachable, until the next reset empties the arena.
void *nodeAppend(uint32_t a, void *pa)
{
    void *pb = nullptr;
    const uint32_t b = rowAlloc(&Buffer_x[0], sizeof(MallocNode), &pb);
    if (b == VroxHandleFail)
        return nullptr;
    MallocNode *node = static_cast<MallocNode *>(pb);
    node->userHandle = a;
    node->userPtr = pa;
    node->nodeHandle = b;
    node->next = nullptr;
    if (faceIndexUsable() && indexedNodeOf(pa) != nullptr)
        faceIndex.valid = false;   // another listed node names this block: the arena was used behind the face
    if (faceIndex.valid) {
        const uint32_t v = unitOf(node);
        if (faceIndex.tail == nullptr)
            mallocmain = node;
        else
            faceIndex.tail->next = node;
        faceIndex.prevOfNode[v] = faceIndex.tail == nullptr ? 0 : static_cast<uint16_t>(unitOf(faceIndex.tail));
        faceIndex.nodeOfUser[unitOf(pa)] = static_cast<uint16_t>(v);
        setListed(v, true);
        faceIndex.tail = node;
        faceIndex.head = mallocmain;
        return pa;
    }
    if (mallocmain == nullptr) {
        mallocmain = node;
    } else {
        MallocNode *last = mallocmain;
        while (last->next != nullptr)
            last = last->next;
        last->next = node;
    }
    return pa;
}

MallocNode *nodeFind(const void *ptr, MallocNode **before)
{
    if (faceIndexUsable()) {
        MallocNode *node = indexedNodeOf(ptr);
        if (node != nullptr) {
            const uint32_t p = faceIndex.prevOfNode[unitOf(node)];
            *before = p == 0 ? nullptr : nodeAtUnit(p);
        }
        return node;
    }
    MallocNode *prev = nullptr;
    for (MallocNode *n = mallocmain; n != nullptr; prev = n, n = n->next) {
        if (n->userPtr == ptr) {
            *before = prev;
            return n;
        }
    }
    return nullptr;
}

// Takes node (found by nodeFind, with the node before it) out of the list.
void nodeUnlink(MallocNode *node, MallocNode *before)
{
    if (before == nullptr)
        mallocmain = node->next;
    else
        before->next = node->next;
    if (!faceIndex.valid)
        return;
    const uint32_t v = unitOf(node);
    setListed(v, false);
    if (node->next != nullptr)
        faceIndex.prevOfNode[unitOf(node->next)] = faceIndex.prevOfNode[v];
    if (faceIndex.tail == node)
        faceIndex.tail = before;
    faceIndex.head = mallocmain;
}

// The node's user block has moved to ptr.
void nodeMoved(MallocNode *node, void *ptr)
{
    if (faceIndex.valid && ptr != node->userPtr) {
        if (indexedNodeOf(ptr) != nullptr)
            faceIndex.valid = false;   // another listed node names the new place
        else
            faceIndex.nodeOfUser[unitOf(ptr)] = static_cast<uint16_t>(unitOf(node));
    }
    node->userPtr = ptr;
}

} // namespace

// ---- The face -----------------------------------------------------------------------------------------------

void HeapReset(uint64_t size)
{
    // A refused size leaves the heap as it was, and with it the nodes that describe its live blocks.
    if (MemReset_core(size, VroxMainHeap) != VroxHandleFail) {
        mallocmain = nullptr;
        faceIndexStart();
    }
}

void *vroxmalloc(int len)
{
    void *pa = nullptr;
    const uint32_t a = rowAlloc(&Buffer_x[0], static_cast<uint32_t>(len), &pa);
    if (a == VroxHandleFail)
        return nullptr;
    return nodeAppend(a, pa);
}

void *vroxcalloc(uint64_t count, uint64_t size)
{
    uint64_t product;
    if (__builtin_mul_overflow(count, size, &product) || product > VroxMaxAllocLen)
        return nullptr;
    uint32_t a = MemAlloc_core(static_cast<int>(product), VroxMainHeap);
    if (a == VroxHandleFail)
        return nullptr;
    void *pa = MemPtrGet_core(&a);
    std::memset(pa, 0, product);
    return nodeAppend(a, pa);
}

char *vroxstrdup(const char *text) { return vroxstrdupLength(text, std::strlen(text)); }

char *vroxstrdupLength(const char *text, size_t length)
{
    if (length >= VroxMaxAllocLen)
        return nullptr;
    char *copy = static_cast<char *>(vroxmalloc(static_cast<int>(length + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

void *vroxRealloc(void *ptr, uint64_t len)
{
    MallocNode *before;
    MallocNode *node = nodeFind(ptr, &before);
    if (node == nullptr)
        return nullptr;
    uint32_t h = MemRealloc_core(static_cast<uint32_t>(node->userHandle), len, VroxMainHeap);
    if (h == VroxHandleFail)
        return nullptr;  // the block and its node are as they were
    node->userHandle = h;
    nodeMoved(node, MemPtrGet_core(&h));
    return node->userPtr;
}

int vroxfree(void *ptr)
{
    MallocNode *before;
    MallocNode *node = nodeFind(ptr, &before);
    if (node == nullptr)
        return 0;
    nodeUnlink(node, before);
    uint32_t user = static_cast<uint32_t>(node->userHandle);
    uint32_t own = static_cast<uint32_t>(node->nodeHandle);
    MemFree_core(&user);
    MemFree_core(&own);
    return 0;
}

// ---- Core functions ---------------------------------------------------------------------------------------

uint32_t MemHandle_Create(uint32_t row, uint32_t index)
{
    return (VroxHandleBase + row * 0x10000000u) | (index & VroxHandleIndexMask);
}

uint32_t MemReset_core(uint64_t size, int heap)
{
    HeapInfo *row = heapRow(heap);
    if (row->Base == nullptr)
        return VroxHandleFail;
    const uint64_t units = row->Size / VroxUnitSize;
    // The reserved block, the end sentinel and nothing else must fit: a larger size is refused before
    // anything changes.
    if (size > (units - 2) * VroxUnitSize)
        return VroxHandleFail;

    if (row == &Buffer_x[0])
        faceIndex.valid = false;   // the face's nodes are left behind (HeapReset starts the index again)
    for (HeapFreeLink &head : row->FreeLists->head)
        head.next = head.prev = &head;
    row->FreeLists->endMark = 0;
    nonEmptyClasses[rowIndex(row)] = 0;

    uint64_t first = size == 0 ? 1 : ((size + 15) >> 4) + 1;
    uint64_t freeUnits = units - 1 - first;
    if (freeUnits == 1) {  // a 1-unit free block cannot exist: the reserved block keeps that unit
        ++first;
        freeUnits = 0;
    }
    blockSet(blockAtUnit(row, 0), first, 0, false);
    if (freeUnits != 0) {
        HeapBlockHeader *f = blockAtUnit(row, first);
        blockSet(f, freeUnits, first, false);
        classListPush(row, f);
    }
    blockSet(blockAtUnit(row, units - 1), 1, freeUnits != 0 ? freeUnits : first, false);

    // Slots at and above the fill mark were never used since the last reset and are still NULL.
    std::memset(row->PtrTbl, 0, row->PtrTblUsed * sizeof(void *));
    row->PtrTblUsed = 0;
    occupiedBelow[rowIndex(row)] = 0;
    if (size == 0)
        return 1;
    row->PtrTbl[0] = blockPayload(blockAtUnit(row, 0));
    row->PtrTblUsed = 1;
    return MemHandle_Create(static_cast<uint32_t>(rowIndex(row)), 0);
}

void freeListInsert(HeapBlockHeader *header)
{
    HeapInfo *row = rowContaining(header);
    ENGINE_ASSERT_AS(row != nullptr, "0", "freeListInsert");
    classListPush(row, header);
}

uint32_t MemAlloc_core(int len, int heap)
{
    void *payload = nullptr;
    return rowAlloc(heapRow(heap), static_cast<uint32_t>(len), &payload);
}

uint32_t MemCalloc_core(uint64_t count, uint64_t size, int heap)
{
    uint64_t product;
    if (__builtin_mul_overflow(count, size, &product) || product > VroxMaxAllocLen)
        return VroxHandleFail;
    uint32_t h = MemAlloc_core(static_cast<int>(product), heap);
    if (h != VroxHandleFail)
        std::memset(MemPtrGet_core(&h), 0, product);
    return h;
}

uint32_t MemRealloc_core(uint32_t handle, uint64_t len, int heap)
{
    // Checked before anything is freed: a refused length leaves the block as it was.
    if (len > VroxMaxAllocLen)
        return VroxHandleFail;
    HeapBlockHeader *h = liveBlock(handle);
    if (h == nullptr)
        return MemAlloc_core(static_cast<int>(len), heap);
    if (len == 0) {
        MemFree_core(&handle);
        return MemAlloc_core(0, heap);
    }
    HeapInfo *row = rowContaining(h);
    const uint64_t need = unitsFor(len);
    const uint64_t n = blockSize(h);
    if (need > n) {
        HeapBlockHeader *next = blockAfter(h);
        if (blockIsFree(next) && n + blockSize(next) >= need) {
            classListUnlink(row, next);
            blockSetSize(h, n + blockSize(next));
            blockSetPrevSize(blockAfter(h), blockSize(h));
        }
    }
    if (blockSize(h) >= need) {
        blockTrim(row, h, need);
        return handle;
    }
    uint32_t moved = MemAlloc_core(static_cast<int>(len), heap);
    if (moved == VroxHandleFail)
        return VroxHandleFail;
    unsigned char *dst = static_cast<unsigned char *>(MemPtrGet_core(&moved));
    std::memset(dst, 0, len);
    std::memcpy(dst, blockPayload(h), (n - 1) * VroxUnitSize);
    MemFree_core(&handle);
    return moved;
}

void MemFree_core(uint32_t *handleVar)
{
    const uint32_t v = *handleVar;
    HeapInfo *row;
    uint64_t index;
    if (v == 0 || v == VroxHandleFail || !handleSlot(v, &row, &index) || row->PtrTbl[index] == nullptr)
        return;
    HeapBlockHeader *h = blockOfPayload(row->PtrTbl[index]);
    row->PtrTbl[index] = nullptr;
    if (index < occupiedBelow[rowIndex(row)])
        occupiedBelow[rowIndex(row)] = index;

    uint64_t size = blockSize(h);
    HeapBlockHeader *prev = blockBefore(h);
    const bool joinsPrev = blockPrevSize(h) != 0 && blockIsFree(prev);
    if (joinsPrev) {
        size += blockSize(prev);
        h = prev;
    }
    HeapBlockHeader *next = reinterpret_cast<HeapBlockHeader *>(reinterpret_cast<unsigned char *>(h) +
                                                                size * VroxUnitSize);
    if (blockIsFree(next)) {
        classListUnlink(row, next);
        size += blockSize(next);
    }
    if (joinsPrev) {
        // The merged block keeps the free block before it as its header. When that block is the front
        // of its list and the merged size stays below the next bound, unlinking it and pushing the
        // merged block would leave the list as it is: only the sizes change. (The order of the two
        // unlinks does not matter; the list and its bit come out the same.)
        const int c = classOfSize(blockSize(prev));
        const bool sameClass =
            c == VroxFreeListNum - 1 || size < static_cast<uint64_t>(bufferSizes[c + 1]);
        if (sameClass && row->FreeLists->head[c].next == blockLink(prev)) {
            blockSet(h, size, blockPrevSize(h), true);
            blockSetPrevSize(blockAfter(h), size);
            return;
        }
        classListUnlink(row, prev);
    }
    blockSet(h, size, blockPrevSize(h), false);
    blockSetPrevSize(blockAfter(h), size);
    classListPush(row, h);
}

void *MemPtrGet_core(const uint32_t *handleVar)
{
    const uint32_t v = *handleVar;
    HeapInfo *row;
    uint64_t index;
    if (handleSlot(v, &row, &index))
        return row->PtrTbl[index];
    return reinterpret_cast<void *>(static_cast<uintptr_t>(v));
}

// ---- Other operations ---------------------------------------------------------------------------------------

uint32_t Vrox_MemHandleGetFromPtr(const void *ptr)
{
    HeapInfo *row = rowContaining(ptr);
    if (row == nullptr)
        return VroxHandleFail;
    for (uint64_t i = 0; i < row->PtrTblUsed; ++i)
        if (row->PtrTbl[i] == ptr)
            return MemHandle_Create(static_cast<uint32_t>(rowIndex(row)), static_cast<uint32_t>(i));
    return VroxHandleFail;
}

uint32_t Vrox_MemAllocSizeGet(uint32_t handle)
{
    HeapBlockHeader *h = liveBlock(handle);
    return h == nullptr ? 0 : static_cast<uint32_t>(blockSize(h));
}

void *Vrox_MemEndPtrGet(uint32_t handle)
{
    HeapBlockHeader *h = liveBlock(handle);
    return h == nullptr ? nullptr : blockAfter(h);
}

uint32_t Vrox_MemAllocSizeSet(uint32_t handle, uint64_t len)
{
    HeapBlockHeader *h = liveBlock(handle);
    if (h == nullptr || len > VroxMaxAllocLen)
        return VroxHandleFail;
    const uint64_t need = unitsFor(len);
    if (blockSize(h) <= need)
        return VroxHandleFail;
    blockTrim(rowContaining(h), h, need);
    return 1;
}

uint32_t MemAllocAll_core(int heap)
{
    HeapInfo *row = heapRow(heap);
    if (row->FreeLists == nullptr)
        return VroxHandleFail;
    // The front block of the highest non-empty class is the largest block found at the fronts. It is
    // reserved properly (taken from its list) so that the allocator cannot hand the space out twice.
    for (int c = VroxFreeListNum - 1; c >= 0; --c) {
        HeapFreeLink *head = &row->FreeLists->head[c];
        if (head->next == head)
            continue;
        HeapBlockHeader *h = blockOfPayload(head->next);
        classListUnlink(row, h);
        blockClearFree(h);
        return slotTake(row, blockPayload(h));
    }
    return VroxHandleFail;
}

uint64_t MemTotalFreeSizeGet_core(int heap)
{
    HeapInfo *row = heapRow(heap);
    if (row->Base == nullptr)
        return 0;
    uint64_t units = 0;
    forEachBlock(row, row->Size - VroxUnitSize, [&units](HeapBlockHeader *h) {
        if (blockIsFree(h))
            units += blockSize(h);
    });
    return units * VroxUnitSize;
}

uint64_t freesizeget(void) { return MemTotalFreeSizeGet_core(VroxMainHeap); }

uint64_t MemTotalAllocSizeGet_core(int heap)
{
    HeapInfo *row = heapRow(heap);
    if (row->Base == nullptr)
        return 0;
    uint64_t units = 0;
    forEachBlock(row, row->Size, [&units](HeapBlockHeader *h) {
        if (!blockIsFree(h))
            units += blockSize(h);
    });
    return units * VroxUnitSize;
}

int MemClean_core(int heap)
{
    HeapInfo *row = heapRow(heap);
    if (row->Base == nullptr)
        return 0;
    if (row == &Buffer_x[0])
        faceIndex.valid = false;   // payloads move under the face's nodes
    slotsIntoHeaders(row);

    // Exact fits: a free block takes the contents of the first later allocated block of its size.
    HeapBlockHeader *end = blockAtUnit(row, row->Size / VroxUnitSize - 1);
    for (HeapBlockHeader *h = blockAtUnit(row, 0); h < end; h = blockAfter(h)) {
        if (!blockIsFree(h))
            continue;
        const uint64_t size = blockSize(h);
        HeapBlockHeader *later = blockAfter(h);
        while (later < end && (blockIsFree(later) || blockSize(later) != size))
            later = blockAfter(later);
        if (later >= end)
            continue;
        classListUnlink(row, h);
        blockClearFree(h);
        std::memcpy(blockPayload(h), blockPayload(later), (size - 1) * VroxUnitSize);
        *blockSpareWord(h) = *blockSpareWord(later);
        slotFollow(row, h);
        *blockSpareWord(later) = UINT64_MAX;
        classListPush(row, later);
    }

    SwapFreeBlocks(row->Size, rowIndex(row));
    UpdateFreeList(row->Size, rowIndex(row));
    slotsClearHeaders(row);
    return 0;
}

void SwapFreeBlocks(uint64_t arenaSize, int row)
{
    HeapInfo *r = rowWithArena(row);
    if (r == nullptr)
        return;
    if (r == &Buffer_x[0])
        faceIndex.valid = false;   // payloads move under the face's nodes
    HeapBlockHeader *end = blockAtUnit(r, arenaSize / VroxUnitSize - 1);
    HeapBlockHeader *h = blockAtUnit(r, 0);
    while (h < end && !blockIsFree(h))
        h = blockAfter(h);
    if (h >= end)
        return;  // no free block: nothing slides

    HeapBlockHeader *dst = h;
    uint64_t keptSize = blockPrevSize(h);
    while (h < end) {
        HeapBlockHeader *next = blockAfter(h);
        const uint64_t size = blockSize(h);
        if (blockIsFree(h)) {
            classListUnlink(r, h);
        } else {
            std::memmove(dst, h, size * VroxUnitSize);
            blockSetPrevSize(dst, keptSize);
            slotFollow(r, dst);
            keptSize = size;
            dst = reinterpret_cast<HeapBlockHeader *>(reinterpret_cast<unsigned char *>(dst) + size * VroxUnitSize);
        }
        h = next;
    }
    const uint64_t freeUnits = static_cast<uint64_t>(reinterpret_cast<unsigned char *>(end) -
                                                     reinterpret_cast<unsigned char *>(dst)) / VroxUnitSize;
    blockSet(dst, freeUnits, keptSize, false);
    *blockSpareWord(dst) = UINT64_MAX;
    classListPush(r, dst);
    blockSetPrevSize(end, freeUnits);
}

void UpdateFreeList(uint64_t arenaSize, int row)
{
    if (HeapInfo *r = rowWithArena(row))
        mergeFreeRuns(r, arenaSize);
}

void MemCleanOnlyMerge_core(int row)
{
    if (HeapInfo *r = rowWithArena(row))
        mergeFreeRuns(r, r->Size);
}

uint32_t Mem_functions_test(void)
{
    uint32_t small = MemAlloc_core(8, VroxMainHeap);
    if (small == VroxHandleFail)
        return VroxHandleFail;
    const uint32_t all = MemAllocAll_core(VroxMainHeap);
    Vrox_MemAllocSizeSet(all, 6);
    MemFree_core(&small);
    return 1;
}

int CatchHeap(const char *path)
{
    if (path == nullptr)
        return -1;
    // O_NOFOLLOW and the regular-file check keep the dump from writing through a link or into a device;
    // the file is truncated only once it is known to be the regular file named.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    std::FILE *f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        return -1;
    }
    const HeapInfo *row = &Buffer_x[0];
    for (uint64_t i = 0; i < row->PtrTblUsed; ++i) {
        if (row->PtrTbl[i] == nullptr)
            continue;
        std::fprintf(f, "%lx\n", static_cast<unsigned long>(MemHandle_Create(0, static_cast<uint32_t>(i))));
        std::fputc(13, f);
        std::fputc(10, f);
    }
    return std::fclose(f);
}
