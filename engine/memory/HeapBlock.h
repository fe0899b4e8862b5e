// Growing an array on the system heap, for what grows with the document (the style sheet and its index,
// the ids and references of the uses): the arena is the reader's fixed working room.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

// Gives block (an array from new[] with room elements, the first used of them in use) room for need
// elements at least: twice its room where that is more, and never fewer than least. The elements in use
// are kept. False, and the block as it was, when the room would pass most or the system heap has none.
template <typename T, typename Size>
bool GrowHeapBlock(T *&block, Size &room, Size used, uint64_t need, uint64_t least, uint64_t most)
{
    if (need <= room)
        return true;
    uint64_t wanted = 2 * static_cast<uint64_t>(room);
    if (wanted < need)
        wanted = need;
    if (wanted < least)
        wanted = least;
    if (wanted > most)
        return false;
    T *grown = new (std::nothrow) T[static_cast<size_t>(wanted)];
    if (grown == nullptr)
        return false;
    if (used > 0)
        std::memcpy(grown, block, static_cast<size_t>(used) * sizeof(T));
    delete[] block;
    block = grown;
    room = static_cast<Size>(wanted);
    return true;
}
