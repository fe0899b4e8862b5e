// The SVG reader's arena heap and its malloc-like face.
//
// The reader and the XML loader take all their working memory from one fixed arena of 1 MiB (heap 12)
// through vroxmalloc, vroxcalloc, vroxstrdup, vroxRealloc and vroxfree. Inside, the arena is a
// segregated-fit heap with boundary tags:
//   - the arena is a sequence of 16-byte units, wholly covered by blocks lying back to back; a block is a
//     header unit followed by its payload, so payload addresses are multiples of 16;
//   - a header word holds the FREE flag (bit 0), the block's size in units (bits 1-31, header included)
//     and the size of the block before it (bits 32-63), so both neighbours are found in constant time;
//   - free blocks sit in 31 circular size-class lists, linked through their first payload unit, and are
//     at least 2 units long; a 1-unit allocated sentinel closes each end of the arena;
//   - every block is named by a 32-bit handle (0xC0000000 | slot) whose slot in the pointer table holds
//     its payload address; the face keeps one tracking node per block that maps the address back.
// HeapReset(0) at the start of every parse drops everything at once; nothing goes back to the system.
// Exhaustion is a value (0xFFFFFFFF from the core functions, NULL from the face), never a message.
#pragma once

#include <cstddef>
#include <cstdint>

// Heap numbers 12, 13 and 14 map onto the rows 0..2 of Buffer_x; only heap 12 has an arena.
constexpr int VroxHeapFirst = 12;
constexpr int VroxHeapRowNum = 3;
constexpr int VroxMainHeap = 12;

constexpr uint64_t VroxUnitSize = 16;                // bytes per unit
constexpr uint64_t VroxArenaSize = 0x100000;         // heap 12's arena, bytes
constexpr uint64_t VroxPtrTblSize = 0x10000;         // heap 12's pointer-table slots
constexpr uint64_t VroxMaxAllocLen = 10205440;       // 637,840 units x 16: the longest request ever tried
constexpr uint64_t VroxMaxAllocUnits = 637840;
constexpr uint32_t VroxHandleFail = 0xFFFFFFFFu;     // failure value of the core functions
constexpr uint32_t VroxHandleBase = 0xC0000000u;     // handle of row 0, slot 0
constexpr uint32_t VroxHandleLast = 0xEFFFFFFFu;     // highest value that is read as a handle
constexpr uint32_t VroxHandleIndexMask = 0x0FFFFFFFu;
constexpr int VroxFreeListNum = 31;                  // size classes

// Header word of a block.
typedef uint64_t HeapBlockHeader;
constexpr uint64_t HeapBlockFree = 1;                // bit 0

// A class head, and the link a free block keeps in its first payload unit: the payload addresses of the
// neighbouring free blocks of its class, or the address of the class head.
struct HeapFreeLink {
    HeapFreeLink *next;
    HeapFreeLink *prev;
};

// The class heads of one heap; the zero word after them ends every search of the heads.
struct HeapFreeLists {
    HeapFreeLink head[VroxFreeListNum];
    uint64_t endMark;
};

// One row of Buffer_x.
struct HeapInfo {
    HeapFreeLists *FreeLists;   // the heap's class heads
    unsigned char *Base;        // the arena (16-byte aligned)
    uint64_t Size;              // arena size in bytes
    void **PtrTbl;              // slot i: payload address of the live block with index i, NULL when free
    uint64_t PtrTblSize;        // slots of the pointer table
    uint64_t PtrTblUsed;        // lowest slot never used since the last reset
};

// Tracking node of the face: itself a 32-byte block of heap 12.
struct MallocNode {
    uint64_t userHandle;        // the user block's handle
    void *userPtr;              // the user block's payload address
    uint64_t nodeHandle;        // the node's own handle
    MallocNode *next;           // next node in allocation order, NULL at the end
};
static_assert(sizeof(MallocNode) == 32, "a tracking node fills exactly two payload units");

extern HeapInfo Buffer_x[VroxHeapRowNum];
extern const int64_t bufferSizes[VroxFreeListNum + 1];  // lower bounds of the classes in units, then -1
extern MallocNode *mallocmain;                           // first tracking node, NULL when none

// ---- The face (heap 12) ---------------------------------------------------------------------------

// Resets heap 12 (MemReset_core(size, 12)) and empties the tracking list; a size the arena cannot hold
// changes nothing.
void HeapReset(uint64_t size);
// Payload of at least len bytes, contents undefined; NULL when the block or its node cannot be had.
void *vroxmalloc(int len);
// count x size zero bytes; NULL when the product overflows, exceeds VroxMaxAllocLen or does not fit.
void *vroxcalloc(uint64_t count, uint64_t size);
// A copy of text on the heap; NULL on failure.
char *vroxstrdup(const char *text);
// vroxstrdup of a text whose length is known: the length bytes at text (no NUL among them) and a NUL.
char *vroxstrdupLength(const char *text, size_t length);
// The block's new address (possibly the same). NULL on failure, the old block and its node then stay as
// they were; NULL without allocating for NULL or an address that the face did not hand out.
void *vroxRealloc(void *ptr, uint64_t len);
// Releases the block and its node; NULL and addresses the face did not hand out are ignored. Answers 0.
int vroxfree(void *ptr);

// ---- Core functions -------------------------------------------------------------------------------

// Resets the heap. Size 0 answers 1; a size answers the handle of a reserved first block of that many
// bytes, or VroxHandleFail (heap untouched) when it does not fit the arena or the heap has no arena.
uint32_t MemReset_core(uint64_t size, int heap);
// Handle of a new block of at least len bytes, VroxHandleFail on failure.
uint32_t MemAlloc_core(int len, int heap);
// Marks the block FREE and pushes it at the front of its class list (assertion "0" when the header lies
// in no arena).
void freeListInsert(HeapBlockHeader *header);
// Handle of the resized block (possibly the same); VroxHandleFail on failure with the block untouched.
uint32_t MemRealloc_core(uint32_t handle, uint64_t len, int heap);
// Frees the block whose handle *handleVar holds; the variable keeps its value.
void MemFree_core(uint32_t *handleVar);
// The address *handleVar resolves to (a value outside the handle range is taken as an address).
void *MemPtrGet_core(const uint32_t *handleVar);

// ---- Other operations of the module (not on the conversion's road) --------------------------------

uint32_t MemHandle_Create(uint32_t row, uint32_t index);
// MemAlloc_core(count x size) with the block zeroed; VroxHandleFail also when the product overflows.
uint32_t MemCalloc_core(uint64_t count, uint64_t size, int heap);
// Handle of the slot that holds exactly ptr; VroxHandleFail when no arena contains it or no slot holds it.
uint32_t Vrox_MemHandleGetFromPtr(const void *ptr);
// Size of the live block in units, header included (0 for a handle that names no live block).
uint32_t Vrox_MemAllocSizeGet(uint32_t handle);
// Address right after the live block (its successor's header); NULL for a handle naming no live block.
void *Vrox_MemEndPtrGet(uint32_t handle);
// Shrinks the block in place to fit len bytes: 1 when done, VroxHandleFail when it is not larger.
uint32_t Vrox_MemAllocSizeSet(uint32_t handle, uint64_t len);
// Takes the block at the front of the highest non-empty class list (unlinked, allocated, entered into the
// pointer table) and answers its handle; VroxHandleFail when the heap has no free block.
uint32_t MemAllocAll_core(int heap);
uint64_t freesizeget(void);                       // free bytes of heap 12
uint64_t MemTotalFreeSizeGet_core(int heap);      // free bytes of the heap (end sentinel excluded)
uint64_t MemTotalAllocSizeGet_core(int heap);     // bytes of all allocated blocks, sentinels included
// Compaction: exact fits, sliding, merging. Keeps handles valid but moves payloads: not for a heap that
// the face's tracking nodes describe. Answers 0.
int MemClean_core(int heap);
// The passes take a row 0..2; a row without arena (heaps 13 and 14) has nothing to move or merge.
void SwapFreeBlocks(uint64_t arenaSize, int row);   // the sliding pass
void UpdateFreeList(uint64_t arenaSize, int row);   // the merging pass
void MemCleanOnlyMerge_core(int row);               // merges each free block with a free successor
// Self-test on heap 12: 1, or VroxHandleFail when its first allocation fails.
uint32_t Mem_functions_test(void);
// Writes the handle of every live slot of heap 12 ("%lx\n" then CR LF) to the regular file at path.
// A symbolic link, a device or any other non-regular file is refused: only the file named is ever
// written. Answers the result of closing the file (0), or -1 when it cannot be opened as such.
int CatchHeap(const char *path);
