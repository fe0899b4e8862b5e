// An independent walker over the SVG reader's arena (heap 12): it decodes the block headers, the class
// lists, the pointer table and the face's tracking nodes from raw memory and reports the first
// inconsistency it finds.
#pragma once

#include <cstdint>
#include <string>

struct ArenaCensus {
    uint64_t blocks = 0;         // blocks between the sentinels
    uint64_t freeBlocks = 0;
    uint64_t freeUnits = 0;
    uint64_t liveSlots = 0;      // non-NULL pointer-table slots
    uint64_t nodes = 0;          // tracking nodes of the face
};

// Empty when the arena is consistent:
//   - blocks tile the arena from the 1-unit start sentinel to the 1-unit end sentinel, each block's
//     previous-size field equals the size of the block before it, no block is shorter than 2 units;
//   - every free block is in exactly one class list, the one of its size; every list element is a free
//     block of this arena; next and prev links agree;
//   - every live slot below the fill mark names the payload of a distinct allocated block, every slot at
//     or above it is NULL, and every allocated block has exactly one slot;
//   - every tracking node lies in the block its own handle names and its user handle resolves to its user
//     address; with faceOnly, the live blocks are exactly the user blocks and their nodes.
std::string ArenaCheck(bool faceOnly, ArenaCensus *census = nullptr);
