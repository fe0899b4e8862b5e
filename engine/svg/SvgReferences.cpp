// The document's references. See SvgReferences.h.
//
// The ids: an open-addressing table of offsets into a pool of the ids. The graph: a node per element
// that has an id or is a use, in document order (so by offset), each with the node around it whose
// subtree it belongs to (none when that is a use's: a use's children are not drawn) and, for a use,
// the node of its target. Its edges: a node to the nodes it holds, a use to its target. The uses on a
// cycle are found by Tarjan's strongly connected components, walked without recursion.
#include "svg/SvgReferences.h"

#include <cstring>
#include <memory>
#include <new>

#include <mxml.h>

#include "memory/HeapBlock.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgGroupUse.h"
#include "svg/SvgNamespace.h"
#include "svg/SvgSaxLoader.h"

namespace {

struct IdEntry {
    uint32_t hash;
    uint32_t offset;
    size_t name;     // into s_idNames
    size_t length;
};

IdEntry *s_idTable = nullptr;   // s_idSlots entries; length 0 marks a free one (ids are never empty)
size_t s_idSlots = 0;
size_t s_idCount = 0;
char *s_idNames = nullptr;      // the ids, and the references of the uses
size_t s_idNamesUsed = 0;
size_t s_idNamesRoom = 0;
bool s_indexBuilt = false;
bool s_indexFull = false;       // the system heap refused room: the parse fails

struct RefNode {
    uint32_t offset;    // of the element's "<"
    int32_t parent;     // the node whose subtree it belongs to, or -1
    int32_t target;     // a use's target node, or -1
    size_t ref;         // a use's reference, into s_idNames, while the index is built
    size_t refLength;   // 0: the use names no element
    bool use;
    bool cyclic;        // a use on a reference cycle
};
RefNode *s_nodes = nullptr;
size_t s_nodeCount = 0;
size_t s_nodeRoom = 0;

// The noted elements open while the index is built, innermost last, each with its depth.
struct OpenNode {
    int32_t node;
    uint32_t depth;
};
OpenNode *s_open = nullptr;
size_t s_openCount = 0;
size_t s_openRoom = 0;
uint32_t s_depth = 0;

// Room on the system heap for one more element of the block.
template <typename T>
bool RoomForOneMore(T *&block, size_t &room, size_t used)
{
    return GrowHeapBlock(block, room, used, static_cast<uint64_t>(used) + 1, 256, SIZE_MAX / sizeof(T));
}

uint32_t IdHash(const char *text, size_t length)
{
    uint32_t h = 2166136261u;
    for (size_t k = 0; k < length; ++k)
        h = (h ^ static_cast<unsigned char>(text[k])) * 16777619u;
    return h;
}

IdEntry *IdSlotFor(const char *id, size_t length, uint32_t hash)
{
    size_t k = hash & (s_idSlots - 1);
    for (;;) {
        IdEntry &e = s_idTable[k];
        if (e.length == 0 || (e.hash == hash && e.length == length && std::memcmp(s_idNames + e.name, id, length) == 0))
            return &e;
        k = (k + 1) & (s_idSlots - 1);
    }
}

bool GrowIdTable()
{
    const size_t slots = s_idSlots == 0 ? 1024 : 2 * s_idSlots;
    IdEntry *table = new (std::nothrow) IdEntry[slots]();
    if (table == nullptr)
        return false;
    IdEntry *old = s_idTable;
    const size_t oldSlots = s_idSlots;
    s_idTable = table;
    s_idSlots = slots;
    for (size_t k = 0; k < oldSlots; ++k)
        if (old[k].length != 0)
            *IdSlotFor(s_idNames + old[k].name, old[k].length, old[k].hash) = old[k];
    delete[] old;
    return true;
}

// Appends length bytes to the pool; answers their place, or false when there is no room.
bool PoolAdd(const char *text, size_t length, size_t *at)
{
    if (!GrowHeapBlock(s_idNames, s_idNamesRoom, s_idNamesUsed, static_cast<uint64_t>(s_idNamesUsed) + length, 4096,
                       SIZE_MAX))
        return false;
    std::memcpy(s_idNames + s_idNamesUsed, text, length);
    *at = s_idNamesUsed;
    s_idNamesUsed += length;
    return true;
}

// Enters the first element that carries the id.
bool IndexId(const char *id, uint32_t offset)
{
    const size_t length = std::strlen(id);
    if (length == 0)
        return true;
    if (2 * (s_idCount + 1) > s_idSlots && !GrowIdTable())
        return false;
    const uint32_t hash = IdHash(id, length);
    IdEntry *e = IdSlotFor(id, length, hash);
    if (e->length != 0)
        return true;   // a later element with the same id
    size_t at = 0;
    if (!PoolAdd(id, length, &at))
        return false;
    *e = IdEntry{hash, offset, at, length};
    ++s_idCount;
    return true;
}

const IdEntry *FindId(const char *id, size_t length)
{
    if (s_idSlots == 0 || length == 0)
        return nullptr;
    const IdEntry *e = IdSlotFor(id, length, IdHash(id, length));
    return e->length != 0 ? e : nullptr;
}

// The node of the element whose "<" stands at offset, or -1.
int32_t NodeAt(uint32_t offset)
{
    size_t low = 0;
    size_t high = s_nodeCount;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (s_nodes[mid].offset < offset)
            low = mid + 1;
        else
            high = mid;
    }
    return low < s_nodeCount && s_nodes[low].offset == offset ? static_cast<int32_t>(low) : -1;
}

// Notes an element that has an id or is a use; false when there is no room.
bool NoteElement(mxml_node_t *node, uint32_t offset, const char *id, bool use)
{
    if (!RoomForOneMore(s_nodes, s_nodeRoom, s_nodeCount) || !RoomForOneMore(s_open, s_openRoom, s_openCount))
        return false;
    RefNode n = {offset, -1, -1, 0, 0, use, false};
    if (s_openCount > 0 && !s_nodes[s_open[s_openCount - 1].node].use)
        n.parent = s_open[s_openCount - 1].node;
    if (use) {
        const char *ref = SvgUseReference(mxmlElementGetAttr(node, "href"), mxmlElementGetAttr(node, "xlink:href"));
        if (ref != nullptr && !PoolAdd(ref, std::strlen(ref), &n.ref))
            return false;
        n.refLength = ref != nullptr ? std::strlen(ref) : 0;
    }
    if (id != nullptr && !IndexId(id, offset))
        return false;
    s_open[s_openCount++] = {static_cast<int32_t>(s_nodeCount), s_depth};
    s_nodes[s_nodeCount++] = n;
    return true;
}

mxml_type_t IgnoreContent(mxml_node_t *) { return MXML_IGNORE; }

void IndexCallback(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    if (s_indexFull)
        return;
    if (event == MXML_SAX_ELEMENT_OPEN) {
        ++s_depth;
        const char *id = mxmlElementGetAttr(node, "id");
        const char *name = SvgElementName(node);
        const bool use = name != nullptr && std::strcmp(name, "use") == 0;
        if ((id != nullptr || use) && !NoteElement(node, SvgSaxElementOffset(), id, use))
            s_indexFull = true;
    } else if (event == MXML_SAX_ELEMENT_CLOSE) {
        if (s_openCount > 0 && s_open[s_openCount - 1].depth == s_depth)
            --s_openCount;
        --s_depth;
    }
}

// Marks the uses on a reference cycle: those in a strongly connected component of more than one node,
// and those whose target is the use itself.
bool MarkCycles()
{
    const size_t n = s_nodeCount;
    // Each node's children (the nodes of its subtree that are drawn with it), in one array.
    std::unique_ptr<size_t[]> first(new (std::nothrow) size_t[n + 1]());
    std::unique_ptr<int32_t[]> children(new (std::nothrow) int32_t[n > 0 ? n : 1]);
    std::unique_ptr<int32_t[]> index(new (std::nothrow) int32_t[n > 0 ? n : 1]);
    std::unique_ptr<int32_t[]> low(new (std::nothrow) int32_t[n > 0 ? n : 1]);
    std::unique_ptr<int32_t[]> stack(new (std::nothrow) int32_t[n > 0 ? n : 1]);
    std::unique_ptr<bool[]> onStack(new (std::nothrow) bool[n > 0 ? n : 1]());
    std::unique_ptr<int32_t[]> walk(new (std::nothrow) int32_t[n > 0 ? n : 1]);    // nodes being visited
    std::unique_ptr<size_t[]> next(new (std::nothrow) size_t[n > 0 ? n : 1]);      // their next edge
    if (!first || !children || !index || !low || !stack || !onStack || !walk || !next)
        return false;
    for (size_t v = 0; v < n; ++v)
        if (s_nodes[v].parent >= 0)
            ++first[static_cast<size_t>(s_nodes[v].parent) + 1];
    for (size_t v = 0; v < n; ++v)
        first[v + 1] += first[v];
    {
        std::unique_ptr<size_t[]> fill(new (std::nothrow) size_t[n > 0 ? n : 1]);
        if (!fill)
            return false;
        for (size_t v = 0; v < n; ++v)
            fill[v] = first[v];
        for (size_t v = 0; v < n; ++v)
            if (s_nodes[v].parent >= 0)
                children[fill[static_cast<size_t>(s_nodes[v].parent)]++] = static_cast<int32_t>(v);
    }
    // The edges of node v: a use's one to its target, any other node's to its children.
    auto edgeCount = [&](size_t v) -> size_t {
        if (s_nodes[v].use)
            return s_nodes[v].target >= 0 ? 1 : 0;
        return first[v + 1] - first[v];
    };
    auto edgeAt = [&](size_t v, size_t k) -> size_t {
        return static_cast<size_t>(s_nodes[v].use ? s_nodes[v].target : children[first[v] + k]);
    };
    for (size_t v = 0; v < n; ++v)
        index[v] = -1;
    int32_t counter = 0;
    size_t stackCount = 0;
    auto visit = [&](size_t v) {
        index[v] = low[v] = counter++;
        stack[stackCount++] = static_cast<int32_t>(v);
        onStack[v] = true;
    };
    for (size_t root = 0; root < n; ++root) {
        if (index[root] != -1)
            continue;
        size_t depth = 0;
        walk[0] = static_cast<int32_t>(root);
        next[0] = 0;
        visit(root);
        for (;;) {
            const size_t v = static_cast<size_t>(walk[depth]);
            if (next[depth] < edgeCount(v)) {
                const size_t w = edgeAt(v, next[depth]++);
                if (index[w] == -1) {
                    ++depth;
                    walk[depth] = static_cast<int32_t>(w);
                    next[depth] = 0;
                    visit(w);
                } else if (onStack[w] && index[w] < low[v]) {
                    low[v] = index[w];
                }
                continue;
            }
            // v is done: the root of a component takes the component off the stack.
            if (low[v] == index[v]) {
                size_t members = 0;
                while (stack[stackCount - 1 - members] != static_cast<int32_t>(v))
                    ++members;
                ++members;
                const bool cycle = members > 1 || (s_nodes[v].use && s_nodes[v].target == static_cast<int32_t>(v));
                for (size_t k = 0; k < members; ++k) {
                    const int32_t member = stack[--stackCount];
                    onStack[member] = false;
                    if (cycle && s_nodes[member].use)
                        s_nodes[member].cyclic = true;
                }
            }
            if (depth == 0)
                break;
            --depth;
            const size_t parent = static_cast<size_t>(walk[depth]);
            if (low[v] < low[parent])
                low[parent] = low[v];
        }
    }
    return true;
}

// Builds the index: the ids and the nodes in one plain load, then the uses' targets and the cycles.
bool BuildIndex()
{
    s_depth = 0;
    s_openCount = 0;
    int32_t go = -1;
    SvgSaxLoadPlainString(nullptr, strSvgfile_g, IgnoreContent, IndexCallback, &go, m_filelength);
    delete[] s_open;
    s_open = nullptr;
    s_openCount = s_openRoom = 0;
    if (s_indexFull)
        return false;
    for (size_t v = 0; v < s_nodeCount; ++v) {
        RefNode &n = s_nodes[v];
        if (!n.use || n.refLength == 0)
            continue;
        const IdEntry *e = FindId(s_idNames + n.ref, n.refLength);
        n.target = e != nullptr ? NodeAt(e->offset) : -1;
    }
    return MarkCycles();
}

} // namespace

bool SvgFindIdElement(const char *id, uint32_t *offset)
{
    if (!s_indexBuilt) {
        s_indexBuilt = true;
        if (!BuildIndex()) {
            s_indexFull = true;
            SvgSaxMessage("No room for the index of the element ids!");
            SvgSaxEndEveryLoad();
        }
    }
    if (s_indexFull)
        return false;
    const IdEntry *e = FindId(id, std::strlen(id));
    if (e == nullptr)
        return false;
    *offset = e->offset;
    return true;
}

bool SvgUseIsCyclic(uint32_t offset)
{
    const int32_t v = s_indexBuilt && !s_indexFull ? NodeAt(offset) : -1;
    return v >= 0 && s_nodes[v].cyclic;
}

void SvgReferencesRelease(void)
{
    delete[] s_idTable;
    delete[] s_idNames;
    delete[] s_nodes;
    delete[] s_open;
    s_idTable = nullptr;
    s_idNames = nullptr;
    s_nodes = nullptr;
    s_open = nullptr;
    s_idSlots = s_idCount = s_idNamesUsed = s_idNamesRoom = 0;
    s_nodeCount = s_nodeRoom = s_openCount = s_openRoom = 0;
    s_indexBuilt = false;
    s_indexFull = false;
}
