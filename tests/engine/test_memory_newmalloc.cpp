// The arena heap and its face: first addresses, limits, classes, merging, reallocation, shrinking,
// compaction, the dump, a randomised run checked by an independent walker, and the module's assertion.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ArenaCheck.h"
#include "memory/newmalloc.h"

namespace {

unsigned char *base() { return Buffer_x[0].Base; }

// Header word of the block whose header is at unit u, decoded here independently.
uint64_t headerAt(uint64_t unit)
{
    uint64_t w;
    std::memcpy(&w, base() + unit * 16, 8);
    return w;
}
uint64_t unitsAt(uint64_t unit) { return (headerAt(unit) >> 1) & 0x7FFFFFFF; }
bool freeAt(uint64_t unit) { return headerAt(unit) & 1; }
uint64_t unitOf(const void *payload) { return static_cast<uint64_t>(static_cast<const unsigned char *>(payload) - base()) / 16 - 1; }

void expectConsistent(bool faceOnly = true)
{
    const std::string e = ArenaCheck(faceOnly);
    EXPECT_EQ(e, "");
}

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(ArenaHeap, FirstAddressesAfterReset)
{
    for (int round = 0; round < 2; ++round) {  // a second reset after use starts over
        HeapReset(0);
        EXPECT_EQ(freesizeget(), 1048544u);               // 65,534 units
        EXPECT_EQ(MemTotalAllocSizeGet_core(12), 32u);    // the two sentinels
        void *p = vroxmalloc(1);
        ASSERT_EQ(p, base() + 32);
        EXPECT_EQ(Buffer_x[0].PtrTbl[0], p);
        EXPECT_EQ(Buffer_x[0].PtrTbl[1], base() + 64);    // its node: the next 3 units
        ASSERT_NE(mallocmain, nullptr);
        EXPECT_EQ(mallocmain->userHandle, 0xC0000000u);
        EXPECT_EQ(mallocmain->nodeHandle, 0xC0000001u);
        EXPECT_EQ(reinterpret_cast<unsigned char *>(mallocmain), base() + 64);
        EXPECT_TRUE(freeAt(6));
        EXPECT_EQ(unitsAt(6), 65529u);
        EXPECT_EQ(freesizeget(), 65529u * 16);
        EXPECT_EQ(MemTotalAllocSizeGet_core(12), 32u + 32u + 48u);
        expectConsistent();
        std::memset(p, 0xAB, 16);
    }
}

TEST(ArenaHeap, RequestLimits)
{
    struct Case {
        const char *behaviour;
        int len;
        bool served;
        uint64_t blockUnits;  // units of the served block
    } cases[] = {
        {"zero bytes still give one usable unit", 0, true, 2},
        {"one unit of payload", 16, true, 2},
        {"a byte more takes a second unit", 17, true, 3},
        {"negative lengths fail", -1, false, 0},
        {"INT_MIN fails", INT32_MIN, false, 0},
        {"above 10,205,440 fails at once", 10205441, false, 0},
        {"exactly the limit passes the first test but not the arena", 10205440, false, 0},
        {"the whole arena is more than there is", 1048576, false, 0},
        {"the largest request class 24 serves after a reset", 1029872, true, 64368},
        {"one byte more needs class 25, which is empty", 1029873, false, 0},
        {"class 24's block would be large enough but is never searched", 1048464, false, 0},
    };
    for (const Case &c : cases) {
        HeapReset(0);
        const uint64_t before = freesizeget();
        void *p = vroxmalloc(c.len);
        EXPECT_EQ(p != nullptr, c.served) << c.behaviour;
        if (p != nullptr) {
            EXPECT_EQ(unitsAt(unitOf(p)), c.blockUnits) << c.behaviour;
            std::memset(p, 0x5A, c.len);
        } else {
            EXPECT_EQ(freesizeget(), before) << c.behaviour << ": a refused request leaves the heap as it was";
        }
        EXPECT_EQ(ArenaCheck(true), "") << c.behaviour;
    }
}

TEST(ArenaHeap, BlockWhoseNodeCannotBeHadStaysUntilTheReset)
{
    HeapReset(0);
    // Carve the arena down to one free 3-unit block (class 0), each request taken from the class above.
    for (uint64_t need : {64368, 960, 144, 48, 8, 3})
        ASSERT_NE(MemAlloc_core(static_cast<int>((need - 1) * 16), 12), VroxHandleFail) << need;
    ASSERT_EQ(freesizeget(), 48u);
    EXPECT_EQ(vroxmalloc(16), nullptr) << "the block fits, its 3-unit node does not";
    EXPECT_EQ(freesizeget(), 0u) << "the block stays allocated until the next reset";
    EXPECT_EQ(mallocmain, nullptr);
    EXPECT_EQ(ArenaCheck(false), "");
    HeapReset(0);
    EXPECT_EQ(freesizeget(), 65534u * 16);
}

TEST(ArenaHeap, CallocRefusesOverflowAndZeroes)
{
    struct Case {
        const char *behaviour;
        uint64_t count, size;
        bool served;
    } cases[] = {
        {"count x size zeroed", 3, 5, true},
        {"product wrapping to 0 in 64 bits", 1ull << 32, 1ull << 32, false},
        {"product wrapping to a small value", (1ull << 63) + 1, 2, false},
        {"product above the limit", 10205441, 1, false},
        {"huge count", UINT64_MAX, 2, false},
        {"zero count", 0, 100, true},
    };
    for (const Case &c : cases) {
        HeapReset(0);
        void *dirty = vroxmalloc(64);
        std::memset(dirty, 0xEE, 64);
        vroxfree(dirty);  // leave stale bytes where calloc will land
        const uint64_t before = freesizeget();
        unsigned char *p = static_cast<unsigned char *>(vroxcalloc(c.count, c.size));
        EXPECT_EQ(p != nullptr, c.served) << c.behaviour;
        if (p != nullptr) {
            for (uint64_t i = 0; i < c.count * c.size; ++i)
                EXPECT_EQ(p[i], 0) << c.behaviour;
        } else {
            EXPECT_EQ(freesizeget(), before) << c.behaviour;
        }
        EXPECT_EQ(ArenaCheck(true), "") << c.behaviour;
    }
    EXPECT_EQ(MemCalloc_core(1ull << 32, 1ull << 32, 12), VroxHandleFail);
}

TEST(ArenaHeap, StrdupCopiesTextAndNul)
{
    HeapReset(0);
    char *s = vroxstrdup("viewBox");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "viewBox");
    char *e = vroxstrdup("");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e[0], '\0');
    expectConsistent();
}

// With the length known, the copy is the one vroxstrdup makes of that text: the same request (the same
// block), the same bytes, and the same refusal of a text longer than any request.
TEST(ArenaHeap, StrdupOfAKnownLengthIsStrdup)
{
    const std::string texts[] = {"", "d", "M0 0 L10 10", std::string(4000, 'x')};
    for (const std::string &text : texts) {
        HeapReset(0);
        char *plain = vroxstrdup(text.c_str());
        HeapReset(0);
        char *known = vroxstrdupLength(text.c_str(), text.size());
        EXPECT_EQ(known, plain) << text.size();
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(std::string(known), text);
        EXPECT_EQ(std::strlen(known), text.size());
        expectConsistent();
    }
    // A cut copy of a longer text ends where the length says.
    HeapReset(0);
    EXPECT_STREQ(vroxstrdupLength("stroke-width", 6), "stroke");
    const std::string tooLong(VroxMaxAllocLen, 'y');
    EXPECT_EQ(vroxstrdup(tooLong.c_str()), nullptr);
    EXPECT_EQ(vroxstrdupLength(tooLong.c_str(), tooLong.size()), nullptr);
    EXPECT_NE(vroxstrdupLength(tooLong.c_str(), 100), nullptr);
}

TEST(ArenaHeap, ThreeUnitRequestSkipsClassZero)
{
    HeapReset(0);
    uint32_t a = MemAlloc_core(32, 12);   // 3 units
    uint32_t guard = MemAlloc_core(32, 12);
    MemFree_core(&a);                      // a 3-unit free block in class 0, between two allocated blocks
    const uint64_t hole = unitOf(base() + 32);
    ASSERT_TRUE(freeAt(hole));
    ASSERT_EQ(unitsAt(hole), 3u);
    uint32_t c = MemAlloc_core(32, 12);
    EXPECT_NE(MemPtrGet_core(&c), base() + 32) << "served from class 1 or above";
    EXPECT_TRUE(freeAt(hole)) << "the 3-unit block still waits";
    EXPECT_EQ(ArenaCheck(false), "");
    MemFree_core(&guard);
    MemFree_core(&c);
}

namespace {

// The class of a free block of s units, read off the bounds one by one: the last class whose bound is
// not above s, class 0 below the bound of class 1.
int classByScan(uint64_t s)
{
    int c = 0;
    while (c + 1 < VroxFreeListNum && static_cast<uint64_t>(bufferSizes[c + 1]) <= s)
        ++c;
    return c;
}

// The lowest class all of whose blocks hold need units (the last class when none does).
int fitByScan(uint64_t need)
{
    int c = 0;
    while (c + 1 < VroxFreeListNum && static_cast<uint64_t>(bufferSizes[c]) < need)
        ++c;
    return c;
}

// The class list that holds the free block whose header is at unit u, -1 when none does.
int listHolding(uint64_t unit)
{
    const HeapFreeLists *lists = Buffer_x[0].FreeLists;
    const void *link = base() + (unit + 1) * 16;
    for (int c = 0; c < VroxFreeListNum; ++c)
        for (const HeapFreeLink *l = lists->head[c].next; l != &lists->head[c]; l = l->next)
            if (l == link)
                return c;
    return -1;
}

} // namespace

// Every size of free block lands in its class, and a request is served from the lowest non-empty class
// whose every block is large enough: checked for all small sizes and around every class bound up to the
// largest request a fresh arena serves (the bound of its one free block's class 24), against the bounds
// read one by one. The hole X of s units waits between two allocated blocks beside the rest R of the
// arena; X went into its list last, so it is served first in a tie.
TEST(ArenaHeap, EverySizeLandsInItsClassAndRequestsTakeTheLowestFittingClass)
{
    std::vector<uint64_t> sizes;
    for (uint64_t s = 2; s <= 2100; ++s)
        sizes.push_back(s);
    for (int c = 0; c < VroxFreeListNum; ++c)
        for (int64_t d = -1; d <= 1; ++d)
            if (bufferSizes[c] + d > 2100 && bufferSizes[c] + d <= bufferSizes[24])
                sizes.push_back(static_cast<uint64_t>(bufferSizes[c] + d));
    for (uint64_t s : sizes) {
        HeapReset(0);
        uint32_t x = MemAlloc_core(static_cast<int>((s - 1) * 16), 12);
        uint32_t guard = MemAlloc_core(8, 12);
        ASSERT_NE(x, VroxHandleFail) << s;
        ASSERT_NE(guard, VroxHandleFail) << s;
        const uint64_t hole = unitOf(MemPtrGet_core(&x));
        const uint64_t rest = unitOf(MemPtrGet_core(&guard)) + unitsAt(unitOf(MemPtrGet_core(&guard)));
        MemFree_core(&x);
        ASSERT_EQ(unitsAt(hole), s);
        ASSERT_EQ(listHolding(hole), classByScan(s)) << "a free block of " << s << " units";
        const uint64_t restUnits = unitsAt(rest);
        ASSERT_EQ(listHolding(rest), classByScan(restUnits));

        std::vector<uint64_t> needs = {2, s - 1, s, s + 1};
        for (int c = 0; c < VroxFreeListNum && static_cast<uint64_t>(bufferSizes[c]) <= s + 1; ++c)
            for (int64_t d = -1; d <= 1; ++d)
                needs.push_back(static_cast<uint64_t>(bufferSizes[c] + d));
        for (uint64_t need : needs) {
            if (need < 2)
                continue;
            const int fit = fitByScan(need);
            const int holeClass = classByScan(s), restClass = classByScan(restUnits);
            const bool holeFits = holeClass >= fit, restFits = restClass >= fit;
            uint32_t h = MemAlloc_core(static_cast<int>((need - 1) * 16), 12);
            if (!holeFits && !restFits) {
                EXPECT_EQ(h, VroxHandleFail) << s << " and " << need;
                continue;
            }
            const bool fromHole = holeFits && (!restFits || holeClass <= restClass);
            ASSERT_NE(h, VroxHandleFail) << s << " and " << need;
            EXPECT_EQ(unitOf(MemPtrGet_core(&h)), fromHole ? hole : rest)
                << "hole of " << s << " units, request of " << need;
            MemFree_core(&h);
        }
        EXPECT_EQ(ArenaCheck(false), "") << s;
    }
}

TEST(ArenaHeap, FreeMergesWithBothNeighbours)
{
    struct Case {
        const char *behaviour;
        int order[3];  // indices of X, Y, Z
    } cases[] = {
        {"X, Z, Y", {0, 2, 1}}, {"X, Y, Z", {0, 1, 2}}, {"Z, Y, X", {2, 1, 0}},
        {"Y, X, Z", {1, 0, 2}}, {"Y, Z, X", {1, 2, 0}}, {"Z, X, Y", {2, 0, 1}},
    };
    for (const Case &c : cases) {
        HeapReset(0);
        uint32_t h[3] = {MemAlloc_core(40, 12), MemAlloc_core(100, 12), MemAlloc_core(1000, 12)};
        uint32_t guard = MemAlloc_core(8, 12);
        const uint64_t x = unitOf(MemPtrGet_core(&h[0]));
        const uint64_t total = unitsAt(x) + unitsAt(unitOf(MemPtrGet_core(&h[1]))) + unitsAt(unitOf(MemPtrGet_core(&h[2])));
        for (int i : c.order)
            MemFree_core(&h[i]);
        EXPECT_TRUE(freeAt(x)) << c.behaviour;
        EXPECT_EQ(unitsAt(x), total) << c.behaviour << ": one free block holds all three";
        EXPECT_EQ(ArenaCheck(false), "") << c.behaviour;
        MemFree_core(&guard);
        ArenaCensus census;
        EXPECT_EQ(ArenaCheck(false, &census), "");
        EXPECT_EQ(census.freeBlocks, 1u) << c.behaviour << ": and merges with the rest of the arena";
    }
}

TEST(ArenaHeap, FreeOfNothingDoesNothing)
{
    HeapReset(0);
    void *p = vroxmalloc(10);
    int local;
    const uint64_t before = freesizeget();
    EXPECT_EQ(vroxfree(nullptr), 0);
    EXPECT_EQ(vroxfree(&local), 0);
    EXPECT_EQ(vroxfree(static_cast<char *>(p) + 16), 0);
    EXPECT_EQ(freesizeget(), before);
    EXPECT_EQ(vroxfree(p), 0);
    const uint64_t after = freesizeget();
    EXPECT_EQ(vroxfree(p), 0);  // a second free of the same address
    EXPECT_EQ(freesizeget(), after);
    uint32_t zero = 0, fail = VroxHandleFail, stale = 0xC0000000u;
    MemFree_core(&zero);
    MemFree_core(&fail);
    MemFree_core(&stale);
    EXPECT_EQ(freesizeget(), after);
    expectConsistent();
}

TEST(ArenaHeap, FreeOfFirstNodeMakesSecondFirst)
{
    HeapReset(0);
    void *a = vroxmalloc(8);
    void *b = vroxmalloc(8);
    void *c = vroxmalloc(8);
    vroxfree(a);
    ASSERT_NE(mallocmain, nullptr);
    EXPECT_EQ(mallocmain->userPtr, b);
    ASSERT_NE(mallocmain->next, nullptr);
    EXPECT_EQ(mallocmain->next->userPtr, c);
    vroxfree(c);  // the last node
    EXPECT_EQ(mallocmain->next, nullptr);
    expectConsistent();
}

TEST(ArenaHeap, ReallocMovesGrowsAndShrinks)
{
    // A 24-byte block followed by its (allocated) node moves: old 32 payload bytes, then zeros to byte 40.
    HeapReset(0);
    unsigned char *p = static_cast<unsigned char *>(vroxmalloc(24));
    for (int i = 0; i < 32; ++i)
        p[i] = static_cast<unsigned char>(i + 1);
    void *filler = vroxmalloc(200);
    std::memset(filler, 0xFF, 200);
    vroxfree(filler);  // stale bytes where the moved block lands
    unsigned char *q = static_cast<unsigned char *>(vroxRealloc(p, 40));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(q[i], i + 1);
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(q[i], 0);
    EXPECT_EQ(mallocmain->userPtr, q) << "the node follows the block";
    expectConsistent();

    // A free successor large enough: the block grows where it is.
    HeapReset(0);
    uint32_t h = MemAlloc_core(24, 12);
    void *at = MemPtrGet_core(&h);
    uint32_t g = MemRealloc_core(h, 40, 12);
    EXPECT_EQ(g, h);
    EXPECT_EQ(MemPtrGet_core(&g), at);
    EXPECT_EQ(unitsAt(unitOf(at)), 4u);
    EXPECT_EQ(ArenaCheck(false), "");

    // Shrinking a 10-unit block: need 9 keeps all 10 units, need 8 splits off a free 2-unit block.
    struct Case {
        const char *behaviour;
        uint64_t len;
        uint64_t keptUnits;
        bool splits;
    } shrink[] = {
        {"need 9 of 10: the surplus unit stays inside", 128, 10, false},
        {"need 8 of 10: a free 2-unit block splits off", 112, 8, true},
        {"need 2 of 10", 1, 2, true},
    };
    for (const Case &c : shrink) {
        for (int viaSizeSet = 0; viaSizeSet < 2; ++viaSizeSet) {
            HeapReset(0);
            uint32_t b = MemAlloc_core(144, 12);
            uint32_t guard = MemAlloc_core(8, 12);
            const uint64_t u = unitOf(MemPtrGet_core(&b));
            ASSERT_EQ(unitsAt(u), 10u);
            if (viaSizeSet)
                EXPECT_EQ(Vrox_MemAllocSizeSet(b, c.len), 1u) << c.behaviour;
            else
                EXPECT_EQ(MemRealloc_core(b, c.len, 12), b) << c.behaviour;
            EXPECT_EQ(unitsAt(u), c.keptUnits) << c.behaviour;
            EXPECT_EQ(freeAt(u + c.keptUnits), c.splits) << c.behaviour;
            if (c.splits) {
                EXPECT_EQ(unitsAt(u + c.keptUnits), 10 - c.keptUnits) << c.behaviour;
            }
            EXPECT_EQ(ArenaCheck(false), "") << c.behaviour;
            MemFree_core(&guard);
        }
    }
    HeapReset(0);
    uint32_t b = MemAlloc_core(144, 12);
    EXPECT_EQ(Vrox_MemAllocSizeSet(b, 144), VroxHandleFail) << "a block not larger than needed";
    EXPECT_EQ(Vrox_MemAllocSizeSet(b, 1000), VroxHandleFail);
}

TEST(ArenaHeap, ReallocEdgeCases)
{
    // NULL and foreign addresses allocate nothing.
    HeapReset(0);
    const uint64_t before = freesizeget();
    int local;
    EXPECT_EQ(vroxRealloc(nullptr, 10), nullptr);
    EXPECT_EQ(vroxRealloc(&local, 10), nullptr);
    EXPECT_EQ(freesizeget(), before);

    // Length 0 frees the old block first and answers a fresh 2-unit block.
    void *p = vroxmalloc(300);
    void *q = vroxRealloc(p, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(unitsAt(unitOf(q)), 2u);
    std::memset(q, 1, 16);
    expectConsistent();

    // A length above the limit is refused before anything is freed: block, contents and node stay.
    struct Case {
        const char *behaviour;
        uint64_t len;
    } refused[] = {
        {"one above the limit", 10205441},
        {"a length that would wrap an int to a small value", (1ull << 32) + 16},
        {"the largest length", UINT64_MAX},
        {"within the limit but larger than the arena", 2000000},
    };
    for (const Case &c : refused) {
        HeapReset(0);
        unsigned char *b = static_cast<unsigned char *>(vroxmalloc(48));
        std::memset(b, 0x77, 48);
        const uint64_t free0 = freesizeget();
        EXPECT_EQ(vroxRealloc(b, c.len), nullptr) << c.behaviour;
        EXPECT_EQ(freesizeget(), free0) << c.behaviour;
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ(b[i], 0x77) << c.behaviour;
        EXPECT_EQ(mallocmain->userPtr, b) << c.behaviour;
        EXPECT_EQ(ArenaCheck(true), "") << c.behaviour;
        EXPECT_NE(vroxRealloc(b, 64), nullptr) << c.behaviour << ": the old block is still usable";
        uint32_t h = MemAlloc_core(32, 12);
        EXPECT_EQ(MemRealloc_core(h, c.len, 12), VroxHandleFail) << c.behaviour;
        EXPECT_NE(MemPtrGet_core(&h), nullptr) << c.behaviour;
    }
}

TEST(ArenaHeap, ResetWithReservedBlock)
{
    const uint64_t units = VroxArenaSize / 16;
    struct Case {
        const char *behaviour;
        uint64_t size;
        uint32_t answer;
        uint64_t firstUnits;
        uint64_t freeUnits;
    } cases[] = {
        {"size 0: start sentinel only", 0, 1, 1, units - 2},
        {"100 bytes reserve 8 units in slot 0", 100, 0xC0000000u, 8, units - 9},
        {"a size leaving one unit keeps it inside the reserved block", (units - 3) * 16, 0xC0000000u, units - 1, 0},
        {"a size filling the arena leaves no free block", (units - 2) * 16, 0xC0000000u, units - 1, 0},
    };
    for (const Case &c : cases) {
        HeapReset(0);
        vroxmalloc(5000);
        EXPECT_EQ(MemReset_core(c.size, 12), c.answer) << c.behaviour;
        mallocmain = nullptr;  // a core reset leaves the face's nodes behind
        EXPECT_EQ(unitsAt(0), c.firstUnits) << c.behaviour;
        EXPECT_EQ(freesizeget(), c.freeUnits * 16) << c.behaviour;
        EXPECT_EQ(Buffer_x[0].PtrTblUsed, c.size == 0 ? 0u : 1u) << c.behaviour;
        EXPECT_EQ(ArenaCheck(false), "") << c.behaviour;
    }
    // Too big for the arena: refused, the heap stays as it was.
    HeapReset(0);
    void *p = vroxmalloc(5000);
    const uint64_t before = freesizeget();
    EXPECT_EQ(MemReset_core((units - 2) * 16 + 1, 12), VroxHandleFail);
    EXPECT_EQ(MemReset_core(UINT64_MAX, 12), VroxHandleFail);
    EXPECT_EQ(freesizeget(), before);
    EXPECT_EQ(mallocmain->userPtr, p);
    expectConsistent();
    // The face's reset with such a size keeps the nodes too: the block is still tracked and can be freed.
    HeapReset((units - 2) * 16 + 1);
    EXPECT_EQ(freesizeget(), before);
    ASSERT_NE(mallocmain, nullptr);
    EXPECT_EQ(mallocmain->userPtr, p);
    expectConsistent();
    vroxfree(p);
    EXPECT_EQ(freesizeget(), (units - 2) * 16);
    // Heaps 13 and 14 have no arena: nothing to reset, nothing to allocate, nothing to move or merge.
    EXPECT_EQ(MemReset_core(0, 13), VroxHandleFail);
    EXPECT_EQ(MemAlloc_core(8, 14), VroxHandleFail);
    EXPECT_EQ(MemTotalFreeSizeGet_core(13), 0u);
    MemCleanOnlyMerge_core(1);
    UpdateFreeList(VroxArenaSize, 2);
    SwapFreeBlocks(VroxArenaSize, 1);
    EXPECT_EQ(MemClean_core(14), 0);
    EXPECT_EQ(freesizeget(), (units - 2) * 16);
    expectConsistent();
}

TEST(ArenaHeap, HandlesAndLookups)
{
    HeapReset(0);
    EXPECT_EQ(MemHandle_Create(0, 5), 0xC0000005u);
    EXPECT_EQ(MemHandle_Create(2, 0x1FFFFFFF), 0xEFFFFFFFu);
    uint32_t a = MemAlloc_core(100, 12);
    void *pa = MemPtrGet_core(&a);
    EXPECT_EQ(Vrox_MemHandleGetFromPtr(pa), a);
    EXPECT_EQ(Vrox_MemHandleGetFromPtr(static_cast<char *>(pa) + 16), VroxHandleFail);
    int local;
    EXPECT_EQ(Vrox_MemHandleGetFromPtr(&local), VroxHandleFail);
    EXPECT_EQ(Vrox_MemAllocSizeGet(a), 8u);
    EXPECT_EQ(Vrox_MemEndPtrGet(a), static_cast<unsigned char *>(pa) - 16 + 8 * 16);
    uint32_t plain = 0x1234;  // outside the handle range: taken as an address
    EXPECT_EQ(MemPtrGet_core(&plain), reinterpret_cast<void *>(uintptr_t{0x1234}));
    uint32_t noRow = 0xD0000001u;  // row 1 has no slots
    EXPECT_EQ(MemPtrGet_core(&noRow), reinterpret_cast<void *>(uintptr_t{0xD0000001u}));
}

TEST(ArenaHeap, SlotsAreSearchedOnceTheFillMarkIsFull)
{
    HeapReset(0);
    uint32_t first = MemAlloc_core(0, 12);
    MemFree_core(&first);
    // Use up the table by the fill mark with short-lived blocks.
    for (uint64_t i = 1; i < VroxPtrTblSize; ++i) {
        uint32_t h = MemAlloc_core(0, 12);
        ASSERT_EQ(h, 0xC0000000u | i);
        MemFree_core(&h);
    }
    EXPECT_EQ(Buffer_x[0].PtrTblUsed, VroxPtrTblSize);
    uint32_t a = MemAlloc_core(0, 12);
    uint32_t b = MemAlloc_core(0, 12);
    EXPECT_EQ(a, 0xC0000000u) << "lowest free slot";
    EXPECT_EQ(b, 0xC0000001u);
    EXPECT_EQ(ArenaCheck(false), "");

    // Frees in any order, then takes: each take is the lowest slot that no live block holds, as a set
    // of the live slots kept here tells.
    std::set<uint32_t> live = {0, 1};
    std::vector<uint32_t> handles = {a, b};
    std::mt19937 rng(7);
    for (int step = 0; step < 4000; ++step) {
        if (!handles.empty() && rng() % 2 == 0) {
            const size_t k = rng() % handles.size();
            live.erase(handles[k] & 0xFFFFu);
            MemFree_core(&handles[k]);
            handles.erase(handles.begin() + k);
        } else {
            uint32_t expected = 0;
            while (live.count(expected) != 0)
                ++expected;
            const uint32_t h = MemAlloc_core(0, 12);
            ASSERT_EQ(h, 0xC0000000u | expected) << "step " << step;
            live.insert(expected);
            handles.push_back(h);
        }
    }
    EXPECT_EQ(ArenaCheck(false), "");
    HeapReset(0);
    EXPECT_EQ(Buffer_x[0].PtrTblUsed, 0u);
    EXPECT_EQ(ArenaCheck(false), "") << "every slot is NULL again";
}

TEST(ArenaHeap, AllocAllSelfTestAndMerge)
{
    HeapReset(0);
    uint32_t all = MemAllocAll_core(12);
    ASSERT_NE(all, VroxHandleFail);
    EXPECT_EQ(freesizeget(), 0u) << "the largest block is reserved properly";
    EXPECT_EQ(MemAlloc_core(8, 12), VroxHandleFail);
    EXPECT_EQ(MemAllocAll_core(12), VroxHandleFail) << "no free block left";
    EXPECT_EQ(ArenaCheck(false), "");

    HeapReset(0);
    EXPECT_EQ(Mem_functions_test(), 1u);
    EXPECT_EQ(ArenaCheck(false), "");

    // A shrink in place leaves two free blocks side by side; the merge joins them.
    HeapReset(0);
    uint32_t b = MemAlloc_core(144, 12);
    ASSERT_EQ(Vrox_MemAllocSizeSet(b, 1), 1u);
    ArenaCensus c;
    ASSERT_EQ(ArenaCheck(false, &c), "");
    EXPECT_EQ(c.freeBlocks, 2u);
    MemCleanOnlyMerge_core(0);
    ASSERT_EQ(ArenaCheck(false, &c), "");
    EXPECT_EQ(c.freeBlocks, 1u);
    EXPECT_EQ(c.freeUnits, 65534u - 2u);
}

TEST(ArenaHeap, CompactionKeepsHandlesAndContents)
{
    HeapReset(0);
    std::mt19937 rng(7);
    std::vector<uint32_t> live;
    std::vector<std::vector<unsigned char>> contents;
    const int sizes[] = {40, 40, 300, 16, 40, 1000, 300, 5, 40, 2000, 16, 300};
    for (int s : sizes) {
        uint32_t h = MemAlloc_core(s, 12);
        std::vector<unsigned char> bytes(s);
        for (auto &x : bytes)
            x = static_cast<unsigned char>(rng());
        std::memcpy(MemPtrGet_core(&h), bytes.data(), s);
        live.push_back(h);
        contents.push_back(bytes);
    }
    for (int i : {1, 3, 5, 9}) {  // free a few, leaving holes of sizes that later blocks match exactly
        MemFree_core(&live[i]);
        live[i] = 0;
    }
    ASSERT_EQ(ArenaCheck(false), "");
    EXPECT_EQ(MemClean_core(12), 0);
    ArenaCensus c;
    ASSERT_EQ(ArenaCheck(false, &c), "");
    EXPECT_EQ(c.freeBlocks, 1u) << "one free block before the end sentinel";
    EXPECT_TRUE(freeAt(VroxArenaSize / 16 - 1 - c.freeUnits));
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i] == 0)
            continue;
        EXPECT_EQ(std::memcmp(MemPtrGet_core(&live[i]), contents[i].data(), contents[i].size()), 0) << i;
    }
    EXPECT_EQ(MemClean_core(12), 0) << "a compact heap stays as it is";
    ASSERT_EQ(ArenaCheck(false), "");
}

TEST(ArenaHeap, DumpWritesOnlyTheFileGiven)
{
    HeapReset(0);
    vroxmalloc(1);
    const std::string dir = std::string(TEST_BINARY_DIR) + "/catchheap";
    mkdir(dir.c_str(), 0755);
    const std::string out = dir + "/ptr_tbl.txt";
    const std::string victim = dir + "/victim.txt";
    const std::string link = dir + "/link.txt";
    std::remove(out.c_str());
    std::remove(link.c_str());
    { std::ofstream(victim) << "keep me"; }
    { std::ofstream(out) << "old contents that are longer than the dump itself"; }

    EXPECT_EQ(CatchHeap(out.c_str()), 0);
    EXPECT_EQ(slurp(out), std::string("c0000000\n\r\nc0000001\n\r\n", 22));

    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_EQ(CatchHeap(link.c_str()), -1) << "a symbolic link is refused";
    EXPECT_EQ(slurp(victim), "keep me");
    EXPECT_EQ(CatchHeap(dir.c_str()), -1) << "a directory is refused";
    EXPECT_EQ(CatchHeap("/dev/null"), -1) << "a device is refused";
    EXPECT_EQ(CatchHeap((dir + "/missing/ptr_tbl.txt").c_str()), -1);
    EXPECT_EQ(CatchHeap(nullptr), -1);
}

// Random allocations, frees and reallocations of the face; after every step the independent walker
// checks the whole arena and every live block still holds its own bytes.
TEST(ArenaHeap, RandomisedRunStaysConsistent)
{
    HeapReset(0);
    std::mt19937 rng(20240601);
    struct Live {
        unsigned char *p;
        uint64_t len;
        unsigned char tag;
    };
    std::vector<Live> live;
    auto fill = [](const Live &l) {
        for (uint64_t i = 0; i < l.len; ++i)
            l.p[i] = static_cast<unsigned char>(l.tag + i * 7);
    };
    auto intact = [](const Live &l, uint64_t n) {
        for (uint64_t i = 0; i < n; ++i)
            if (l.p[i] != static_cast<unsigned char>(l.tag + i * 7))
                return false;
        return true;
    };
    auto randomLength = [&rng]() -> uint64_t {
        const int k = static_cast<int>(rng() % 100);
        if (k < 70)
            return rng() % 200;
        if (k < 95)
            return rng() % 4000;
        return rng() % 120000;
    };
    int refused = 0;
    for (int step = 0; step < 4000; ++step) {
        const int op = static_cast<int>(rng() % 10);
        if (op < 5 || live.empty()) {
            const uint64_t len = randomLength();
            void *p = vroxmalloc(static_cast<int>(len));
            if (p == nullptr) {
                ++refused;
            } else {
                live.push_back({static_cast<unsigned char *>(p), len, static_cast<unsigned char>(rng())});
                fill(live.back());
            }
        } else if (op < 8) {
            const size_t i = rng() % live.size();
            ASSERT_TRUE(intact(live[i], live[i].len)) << "step " << step;
            vroxfree(live[i].p);
            live.erase(live.begin() + static_cast<long>(i));
        } else {
            const size_t i = rng() % live.size();
            const uint64_t len = rng() % 20 == 0 ? 10205441 : randomLength();
            void *p = vroxRealloc(live[i].p, len);
            if (p == nullptr) {
                ++refused;
                ASSERT_TRUE(intact(live[i], live[i].len)) << "step " << step << ": a failed realloc keeps the block";
            } else {
                Live moved = live[i];
                moved.p = static_cast<unsigned char *>(p);
                const uint64_t keep = len < moved.len ? len : moved.len;
                ASSERT_TRUE(intact(moved, len == 0 ? 0 : keep)) << "step " << step;
                moved.len = len;
                fill(moved);
                live[i] = moved;
            }
        }
        ArenaCensus c;
        const std::string e = ArenaCheck(true, &c);
        ASSERT_EQ(e, "") << "step " << step;
        ASSERT_EQ(c.nodes, live.size()) << "step " << step << ": one node per live block";
    }
    EXPECT_GT(refused, 0) << "the run reached exhaustion and the limit";
    for (const Live &l : live)
        EXPECT_TRUE(intact(l, l.len));
}

namespace {

// The class lists front first, as the header units of their blocks.
using ClassLists = std::vector<std::vector<uint64_t>>;

ClassLists readClassLists()
{
    ClassLists lists(VroxFreeListNum);
    const HeapFreeLists *heads = Buffer_x[0].FreeLists;
    for (int c = 0; c < VroxFreeListNum; ++c)
        for (const HeapFreeLink *l = heads->head[c].next; l != &heads->head[c]; l = l->next)
            lists[c].push_back(unitOf(l));
    return lists;
}

void dropFromLists(ClassLists &lists, uint64_t unit)
{
    for (auto &list : lists)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == unit) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
}

void pushOnList(ClassLists &lists, uint64_t unit, uint64_t units)
{
    auto &list = lists[classByScan(units)];
    list.insert(list.begin(), unit);
}

} // namespace

// The class lists after every allocation and release, against the plain road written out here: a
// request takes the front block of the lowest non-empty class whose every block fits, and a surplus of
// two units or more goes to the front of its class; a release takes its free neighbours out of their
// lists and pushes the merged block at the front of its class. The arena's short cuts must leave every
// list in exactly this order.
TEST(ArenaHeap, ClassListsFollowThePlainRoadAtEveryStep)
{
    HeapReset(0);
    std::mt19937 rng(4711);
    std::vector<uint32_t> live;
    for (int step = 0; step < 6000; ++step) {
        ClassLists expected = readClassLists();
        if (live.empty() || rng() % 100 < 55) {
            const int k = static_cast<int>(rng() % 100);
            const uint64_t len = k < 80 ? rng() % 160 : k < 97 ? rng() % 3000 : rng() % 40000;
            const uint64_t need = std::max<uint64_t>(2, (len + 15) / 16 + 1);
            int fit = fitByScan(need);
            while (fit < VroxFreeListNum && expected[fit].empty())
                ++fit;
            const uint64_t taken = fit < VroxFreeListNum ? expected[fit].front() : 0;
            const uint64_t size = fit < VroxFreeListNum ? unitsAt(taken) : 0;
            uint32_t h = MemAlloc_core(static_cast<int>(len), 12);
            if (fit == VroxFreeListNum) {
                ASSERT_EQ(h, VroxHandleFail) << "step " << step;
                continue;
            }
            ASSERT_NE(h, VroxHandleFail) << "step " << step;
            ASSERT_EQ(unitOf(MemPtrGet_core(&h)), taken) << "step " << step;
            expected[fit].erase(expected[fit].begin());
            if (size >= need + 2)
                pushOnList(expected, taken + need, size - need);   // the surplus split off
            live.push_back(h);
        } else {
            const size_t i = rng() % live.size();
            const uint64_t unit = unitOf(MemPtrGet_core(&live[i]));
            uint64_t start = unit, units = unitsAt(unit);
            const uint64_t before = headerAt(unit) >> 32;
            if (before != 0 && freeAt(unit - before)) {
                dropFromLists(expected, unit - before);
                start = unit - before;
                units += before;
            }
            if (freeAt(start + units)) {
                dropFromLists(expected, start + units);
                units += unitsAt(start + units);
            }
            pushOnList(expected, start, units);
            MemFree_core(&live[i]);
            live.erase(live.begin() + static_cast<long>(i));
            ASSERT_EQ(unitsAt(start), units) << "step " << step;
        }
        ASSERT_EQ(readClassLists(), expected) << "step " << step;
    }
    EXPECT_EQ(ArenaCheck(false), "");
}

TEST(ArenaHeapDeathTest, FreeListInsertOutsideEveryArena)
{
    alignas(16) static HeapBlockHeader outside[4] = {};
    EXPECT_DEATH(freeListInsert(outside), "\\(0\\), function freeListInsert, file .*newmalloc.cpp");
}

TEST(ArenaHeapDeathTest, HeapNumberOutsideTheRows)
{
    EXPECT_DEATH(MemAlloc_core(8, 15), "heap < VroxHeapFirst \\+ VroxHeapRowNum");
    EXPECT_DEATH(MemReset_core(0, 11), "heap >= VroxHeapFirst");
    EXPECT_DEATH(MemCleanOnlyMerge_core(3), "row < VroxHeapRowNum");
    EXPECT_DEATH(SwapFreeBlocks(VroxArenaSize, -1), "row >= 0");
}

// The face's tracking list against a model of it (the user addresses in allocation order): after every
// call the list read from mallocmain is the model, where a release or resize takes the first entry of
// its address, as a walk of the list finds it. The same when the list was emptied from outside, and when
// a user block was freed behind the face and its place handed out again (two nodes then name it).
TEST(ArenaFace, AnswersAsAWalkOfItsList)
{
    struct Case {
        const char *behaviour;
        int disturbance;
    } cases[] = {
        {"the face alone", 0},
        {"the list emptied from outside halfway", 1},
        {"a user block freed behind the face halfway", 2},
    };
    for (const Case &c : cases) {
        HeapReset(0);
        std::mt19937 rng(7);
        std::vector<void *> model;
        auto first = [&model](void *p) {
            for (size_t k = 0; k < model.size(); ++k)
                if (model[k] == p)
                    return static_cast<int>(k);
            return -1;
        };
        for (int step = 0; step < 3000; ++step) {
            if (step == 1500 && c.disturbance == 1) {
                mallocmain = nullptr;
                model.clear();
            }
            if (step == 1500 && c.disturbance == 2) {
                void *a = vroxmalloc(100);
                ASSERT_NE(a, nullptr);
                model.push_back(a);
                uint32_t h = Vrox_MemHandleGetFromPtr(a);
                MemFree_core(&h);
                void *again = vroxmalloc(100);
                ASSERT_EQ(again, a) << "the place is handed out again, and a second node names it";
                model.push_back(again);
                vroxfree(a);   // the walk finds the first node, whose block is gone
                model.erase(model.begin() + first(a));
            }
            const unsigned op = rng() % 10;
            const int len = static_cast<int>(rng() % (rng() % 8 == 0 ? 20000 : 200));
            if (op < 4 || model.empty()) {
                void *p = vroxmalloc(len);
                if (p != nullptr)
                    model.push_back(p);
            } else if (op < 6) {
                void *old = model[rng() % model.size()];
                void *p = vroxRealloc(old, static_cast<uint64_t>(len));
                if (p != nullptr)
                    model[static_cast<size_t>(first(old))] = p;
            } else {
                // A tracked address, usually a recent one, or one the face never handed out.
                void *p = rng() % 8 == 0 ? static_cast<void *>(base() + 16 * (rng() % 65536))
                                         : model[model.size() - 1 - rng() % std::min<size_t>(model.size(), 5)];
                vroxfree(p);
                const int k = first(p);
                if (k >= 0)
                    model.erase(model.begin() + k);
            }
            std::vector<void *> listed;
            for (const MallocNode *n = mallocmain; n != nullptr && listed.size() <= model.size(); n = n->next)
                listed.push_back(n->userPtr);
            ASSERT_EQ(listed, model) << c.behaviour << ", step " << step;
        }
        if (c.disturbance == 0)
            expectConsistent();
    }
    HeapReset(0);
}
