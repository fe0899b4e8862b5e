// The handle-based block manager.
//
// It carves labelled blocks out of a fixed memory area that its caller supplies (up to four heaps) and
// names every block by a MemHandle; records keep handles, never addresses, and MemPtrGet turns a handle
// into the block's address at each use. A heap is a bump allocator with recycled handles:
//   - layout from the base: the MemTB, the caller's top area, then the blocks, each a MemControl record
//     followed by its data, back to back in allocation order; Top marks the start of the free space;
//   - records lie on 8-byte boundaries; a block's usable size (MemAllocSizeGet) is its request rounded up
//     to 4, the bytes up to the next boundary are padding;
//   - a handle is heap << 15 | first-level slot << 10 | entry; the second-level tables (18,536 bytes each)
//     are blocks of the same heap; entry 0 of slot 0 is reserved, so handle 0 names no block;
//   - freeing a block frees its handle at once; its space comes back only with the next reset or a
//     compaction (MemCleanX).
// Exhaustion is a value (handle 0); broken invariants (a freed handle resolved, a bad heap number) are
// fatal engine assertions.
#pragma once

#include <cstdint>

typedef uint64_t MemHandle;

constexpr unsigned HeapHandleNum = 4;       // heaps 0..3
constexpr unsigned HeapHandleMax = 3;
constexpr unsigned HandleFirstNum = 32;     // first-level slots
constexpr unsigned HandleSecondNum = 1024;  // entries of a second-level table

constexpr uint16_t DIRTY_VAL = 0x4454;      // MemTB.Dirty once a block has been freed
constexpr uint16_t UNLOCK_VAL = 0x554E;     // MemTB.UnLock while an alloc-all block is outstanding

// Entry values of a second-level table (any other value is the data pointer of a live block).
constexpr uint64_t HANDLE_FREE_VAL = 0x66726548;      // "Herf"
constexpr uint64_t HANDLE_RELEASED_VAL = 0x726C7348;  // "Hslr": handle still owned, block gone

// Entry states.
constexpr uint16_t NEVER_USED = 0x1111;
constexpr uint16_t IN_USE = 0xAAAA;
constexpr uint16_t IS_RELEASED = 0xDDDD;
constexpr uint16_t IS_FREE = 0xFFFF;

// MemControl.Flag bits.
constexpr uint16_t MCB_FLAG_FREED = 0x0001;
constexpr uint16_t MCB_FLAG_SECOND_TABLE = 0x0002;

// Guard words of every control record ("0CGM" .. "3CGM" in memory) and of the free space at Top.
constexpr uint32_t MCB_GUARD_0 = 0x4D474330, MCB_GUARD_1 = 0x4D474331, MCB_GUARD_2 = 0x4D474332,
                   MCB_GUARD_3 = 0x4D474333;
constexpr uint32_t FREE_GUARD_0 = 0x4D474330, FREE_GUARD_1 = 0x4E474330, FREE_GUARD_2 = 0x4F474330,
                   FREE_GUARD_3 = 0x50474330;

constexpr uint32_t HandleSecondTblSize = 18536;  // a second-level table, its control record included
constexpr int HandleSecondTblLine = 595;         // the line recorded in a table's control record

// The control record in front of each block's data.
struct MemControl {
    uint32_t Guard[4];
    unsigned char *Next;    // end of the block's data: where the next control record begins
    MemControl *Prev;       // the record allocated before this one (LastMcb of that moment)
    MemHandle Handle;       // the block's handle; all ones for a second-level table
    uint16_t Flag;          // MCB_FLAG_FREED, MCB_FLAG_SECOND_TABLE
    const char *File;       // caller's source file (a literal that outlives the block)
    const char *Label;      // caller's label (a literal)
    int32_t Line;           // caller's line
    int64_t Size;           // requested size; 18536 for a table, -1 for an alloc-all block
    void *Data;             // the address right after this record
};
static_assert(sizeof(MemControl) == 88, "control record with natural 64-bit alignment");

// A second-level handle table: one block of its heap.
struct HandleSecondTbl {
    MemControl Mcb;
    uint16_t FullFlag;                           // 0: may hold a free entry; 0xFFFF: none found
    uint64_t Entry[HandleSecondNum];             // 0 reserved, HANDLE_FREE_VAL, HANDLE_RELEASED_VAL, data
    MemControl *McbPtr[HandleSecondNum];         // control records of the live blocks
    uint16_t State;                              // IN_USE
    uint16_t EntryState[HandleSecondNum];        // NEVER_USED, IN_USE, IS_RELEASED, IS_FREE
};
static_assert(sizeof(HandleSecondTbl) == HandleSecondTblSize, "second-level handle table of 18,536 bytes");

// The heap's control block, at the base of its area.
struct MemTB {
    unsigned char *Top;         // start of the free space
    unsigned char *Limit;       // end of the heap area
    MemControl *FirstMcb;       // first control record, right after the top area
    MemControl *LastMcb;        // record allocated last; NULL after reset
    uint16_t Dirty;             // DIRTY_VAL once a block has been freed
    uint16_t UnLock;            // UNLOCK_VAL while an alloc-all block is outstanding
    unsigned char *MaxTop;      // highest Top reached
    MemHandle MaxHandle;        // highest handle handed out
    HandleSecondTbl *HandleFirstTbl[HandleFirstNum];
};

extern MemTB *HeapTbl[HeapHandleNum];  // NULL until MemResetX_ sets the heap up

// ---- Operations on the conversion's road -----------------------------------------------------------

// Makes base .. base + heapSize an empty heap; answers the top area (topSize bytes after the MemTB),
// whose bytes are left as they were. heap must be below 4, base on an 8-byte boundary, heapSize a
// multiple of 4 that holds the MemTB and the top area, topSize below 2^31.
void *MemResetX_(unsigned heap, void *base, uint32_t heapSize, uint32_t topSize);
// Handle of a new block of at least size bytes (contents undefined); 0 when no handle or space is left.
MemHandle MemAllocX_(unsigned heap, uint32_t size, const char *label, const char *file, int line);
#define MemAllocX(heap, size, label) MemAllocX_((heap), (size), (label), __FILE__, __LINE__)
// Data pointer of the block; NULL for 0, a heap never reset, a slot without table, the reserved entry
// and a released handle; fatal for a freed handle.
void *MemPtrGet(MemHandle h);
// The handle stored in the control record right before p (no check).
MemHandle MemHandleGetFromPtr(const void *p);
// Usable size: the request rounded up to 4 (alloc-all block: up to Limit); 0 when the block's Flag is set.
uint32_t MemAllocSizeGet(MemHandle h);
// Frees the handle; 0, free, never-used and reserved handles and a heap never reset are ignored.
void MemFree(MemHandle h);
// A free handle of the heap, creating a second-level table when needed; 0 when none can be had.
MemHandle MemHandleGet_(unsigned heap, MemTB *tb);
// Control record of a live block; fatal for 0, a slot without table, reserved, released or freed handles.
MemControl *McbPtrGet(MemHandle h);

// ---- Other operations of the module -----------------------------------------------------------------

// One block that takes everything from Top to Limit; 0 when no handle can be had, an alloc-all block is
// already outstanding or not even a control record fits.
MemHandle MemAllocAllX_(unsigned heap, const char *label, const char *file, int line);
// Trims the outstanding alloc-all block to size (rounded up to 4): -1, or 0 when it would pass Limit.
int32_t MemAllocSizeSet(MemHandle h, uint32_t size);
// MemAllocX_ then MemPtrGet: -1 with both outputs set, or 0 with handle 0 and pointer NULL.
int32_t MemQuickAllocX_(unsigned heap, uint32_t size, MemHandle *handle, void **ptr, const char *label,
                        const char *file, int line);
// Next of a live block.
void *MemEndPtrGet(MemHandle h);
// Compaction: slides the live blocks and tables in use down over freed space; nothing for a heap never
// reset. Keeps every handle valid; every address handed out before becomes stale.
void MemCleanX(unsigned heap);
// Copies the words from src up to srcEnd to dst in ascending order (moving data towards lower addresses).
void LongCopyBackward(uint32_t *dst, const uint32_t *src, const uint32_t *srcEnd);
unsigned HeapHandleGet(MemHandle h);     // bits 15-16; assertion when any of bits 17 to 35 is set
unsigned HandleFirstGet(MemHandle h);    // bits 10-14
MemHandle MemHandleMake(unsigned heap, unsigned first, unsigned second);
// The handle's entry; 0 when its slot has no table.
uint64_t HandleTableRead(MemTB *tb, MemHandle h);
void HandleTableSet(MemHandle h, MemTB *tb, uint64_t value);
void MemHandleRelease(MemHandle h, MemTB *tb);
MemHandle HandleReverceSerch(const void *p);   // same as MemHandleGetFromPtr
int IsReleased(const MemControl *m);           // Flag bit 0
int IsSecondHandleTable(const MemControl *m);  // Flag bit 1
MemControl *McbPtrGetByptr(const void *p);     // the control record before a data pointer
// A control record and the structure that begins with it share one address.
void *MemControl2MemAllocBlockPtrCvt(MemControl *m);
MemControl *MemAllocBlock2MemControlPtrCvt(void *block);
HandleSecondTbl *MemControl2HandleSecondTblPtrCvt(MemControl *m);
MemControl *HandleSecondTbl2MemControlPtrCvt(HandleSecondTbl *t);
// Copies guard words, file, line, label and requested size; dst's data pointer := right after dst.
void LogMove(MemControl *dst, const MemControl *src);
void MemManager_UseSizeDraw(void);             // does nothing
