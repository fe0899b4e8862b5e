/*
 * Walks the arena of Buffer_x[0] in raw memory in four passes and returns the first inconsistency
 * as text, or an empty string if there is none. The boundary-tag walk fills a map of blocks by
 * first unit and counts them. The class-list pass and the pointer-table pass look their elements
 * up in that map. The pointer-table pass also builds the slot map that the tracking-node pass
 * resolves handles against, so the passes must run in this order. The census is copied out only
 * when every check passes.
 */
#include "ArenaCheck.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "memory/newmalloc.h"

namespace {

// The class lower bounds, written out here again so that the checker does not trust the allocator's table.
const uint64_t kClassBounds[31] = {2,     4,     8,     16,    32,    48,     64,     96,     144,    208,   304,
                                   448,   656,   960,   1408,  2064,  3024,   4432,   6496,   9520,   13952, 20448,
                                   29968, 43920, 64368, 94336, 138256, 202624, 296960, 435216, 637840};

// Picks the highest class whose lower bound does not exceed the size. For 50 units, 48 (index 5)
// qualifies but 64 does not, so the class is 5; any size below 2 falls to class 0.
int expectedClass(uint64_t units)
{
    int c = 0;
    for (int i = 0; i < 31; ++i)
        if (kClassBounds[i] <= units)
            c = i;
    return c;
}

// One block of the tiling, as its boundary tag describes it; size counts 16-byte units.
struct Block {
    uint64_t size;
    bool isFree;
};

// The number in brackets is labelled as a unit, but callers also pass a class, a slot index or a
// count.
std::string fail(const std::string &what, uint64_t unit)
{
    std::ostringstream s;
    s << what << " (unit " << unit << ")";
    return s.str();
}

} // namespace

std::string ArenaCheck(bool faceOnly, ArenaCensus *census)
{
    const HeapInfo &row = Buffer_x[0];
    const unsigned char *base = row.Base;
    // The arena is counted in 16-byte units: each block's header word sits in its first unit, and
    // its payload starts at the next unit.
    const uint64_t units = row.Size / 16;
    // Reads the 8-byte header at the start of a unit through memcpy, so no alignment of base is
    // assumed. Bit 0 marks a free block, bits 1 to 31 hold the size in units, and the high 32 bits
    // hold the previous block's size.
    auto word = [&](uint64_t unit) {
        uint64_t w;
        std::memcpy(&w, base + unit * 16, 8);
        return w;
    };

    // Tiling and boundary tags.
    std::map<uint64_t, Block> blocks;  // by first unit
    // Unit 0 starts the 1-unit start sentinel, or the reserved block of a reset with a size.
    const uint64_t h0 = word(0);
    const uint64_t first = (h0 >> 1) & 0x7FFFFFFF;
    // The block at unit 0 must be allocated, be at least one unit long and have no predecessor
    // (previous size 0).
    if ((h0 & 1) || first < 1 || (h0 >> 32) != 0)
        return fail("the first block is not an allocated block with prev 0", 0);
    ArenaCensus c;
    // A first block longer than one unit is recorded as an allocated block, so it also needs a
    // pointer-table slot later; a 1-unit sentinel is not counted.
    if (first > 1) {
        blocks[0] = Block{first, false};
        ++c.blocks;
    }
    uint64_t unit = first, prevSize = first;
    // Each step advances by the block's own size, so the check for sizes below 2 is also what
    // keeps the walk moving and bounds its number of steps.
    while (unit < units - 1) {
        const uint64_t w = word(unit);
        const uint64_t size = (w >> 1) & 0x7FFFFFFF;
        if (size < 2)
            return fail("block shorter than 2 units", unit);
        if ((w >> 32) != prevSize)
            return fail("previous-size field disagrees with the block before", unit);
        // Stops a block from overlapping the end sentinel at units - 1; a walk that lands short of
        // the sentinel fails below.
        if (unit + size > units - 1)
            return fail("block runs into the end sentinel", unit);
        blocks[unit] = Block{size, (w & 1) != 0};
        ++c.blocks;
        if (w & 1) {
            ++c.freeBlocks;
            c.freeUnits += size;
        }
        prevSize = size;
        unit += size;
    }
    const uint64_t he = word(units - 1);
    // The walk must land exactly on the last unit, which must hold an allocated 1-unit block whose
    // previous size is that of the last block walked.
    if (unit != units - 1 || (he & 1) || ((he >> 1) & 0x7FFFFFFF) != 1 || (he >> 32) != prevSize)
        return fail("end sentinel missing or its previous-size field is wrong", units - 1);

    // Class lists.
    std::set<uint64_t> listed;
    // Each class head is the sentinel of a circular doubly linked list, and the walk ends on
    // returning to it.
    for (int cls = 0; cls < 31; ++cls) {
        const HeapFreeLink *head = &row.FreeLists->head[cls];
        const HeapFreeLink *prev = head;
        uint64_t steps = 0;
        for (const HeapFreeLink *l = head->next; l != head; prev = l, l = l->next) {
            // More steps than there are units can only mean a cycle that never passes the head.
            if (++steps > units)
                return fail("class list does not close", cls);
            const unsigned char *p = reinterpret_cast<const unsigned char *>(l);
            if (p < base + 16 || p >= base + row.Size || (p - base) % 16 != 0)
                return fail("class list element outside the arena", cls);
            // The links live in the payload, so the block's header starts one unit before the
            // link's address.
            const uint64_t u = static_cast<uint64_t>(p - base) / 16 - 1;
            auto it = blocks.find(u);
            if (it == blocks.end() || !it->second.isFree)
                return fail("class list names something that is not a free block", u);
            if (expectedClass(it->second.size) != cls)
                return fail("free block in the wrong class list", u);
            if (l->prev != prev)
                return fail("class list prev link disagrees", u);
            if (!listed.insert(u).second)
                return fail("free block listed twice", u);
        }
        if (head->prev != prev)
            return fail("class head prev does not name the last element", cls);
    }
    // Together with the uniqueness check above, equal counts mean that every free block found by
    // the walk is listed exactly once.
    if (listed.size() != c.freeBlocks)
        return fail("a free block is missing from the class lists", listed.size());
    if (row.FreeLists->endMark != 0)
        return "word after the class heads is not 0";

    // Pointer table.
    std::map<const void *, uint64_t> slotOf;
    for (uint64_t i = 0; i < row.PtrTblSize; ++i) {
        const void *p = row.PtrTbl[i];
        if (p == nullptr)
            continue;
        if (i >= row.PtrTblUsed)
            return fail("slot above the fill mark in use", i);
        const unsigned char *q = static_cast<const unsigned char *>(p);
        if (q < base + 16 || q >= base + row.Size || (q - base) % 16 != 0)
            return fail("slot points outside the arena", i);
        const uint64_t u = static_cast<uint64_t>(q - base) / 16 - 1;
        auto it = blocks.find(u);
        if (it == blocks.end() || it->second.isFree)
            return fail("slot names something that is not an allocated block", i);
        if (!slotOf.emplace(p, i).second)
            return fail("two slots name one block", i);
    }
    c.liveSlots = slotOf.size();
    // The allocated count includes a reserved block at unit 0, so that block needs a slot too.
    if (c.liveSlots != c.blocks - c.freeBlocks)
        return fail("allocated blocks and live slots differ in number", c.liveSlots);

    // Tracking nodes.
    std::set<const void *> users;
    for (const MallocNode *n = mallocmain; n != nullptr; n = n->next) {
        // A list longer than the arena has units cannot end.
        if (++c.nodes > units)
            return "tracking list does not end";
        auto own = slotOf.find(n);
        // A handle is the slot index with the top two bits set: slot 5 gives 0xC0000005.
        if (own == slotOf.end() || (0xC0000000u | own->second) != n->nodeHandle)
            return fail("node does not lie in the block its own handle names", c.nodes);
        auto user = slotOf.find(n->userPtr);
        if (user == slotOf.end() || (0xC0000000u | user->second) != n->userHandle)
            return fail("node's user handle does not resolve to its user address", c.nodes);
        if (!users.insert(n->userPtr).second)
            return fail("two nodes for one block", c.nodes);
    }
    // With faceOnly, every live block must be either a user block or a node, one of each per node.
    if (faceOnly && c.liveSlots != 2 * c.nodes)
        return fail("live blocks are not exactly the user blocks and their nodes", c.liveSlots);
    if (census != nullptr)
        *census = c;
    return "";
}
