// Handle-linked lists: every sequence is checked link by link in both directions, for a link at the
// start of the element and for one further inside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory/LinkList.h"

namespace {

// Backing memory for heap 1; MemResetX_ hands it over again before each list test and before each
// death case that allocates.
alignas(8) unsigned char gArea[4 * 1024 * 1024];

// With LinkOffset 8 the link lies behind before, so list code must reach it through the offset
// rather than at the start of the body.
struct Element {
    uint64_t before;    // a field ahead of the link, for the lists with LinkOffset 8
    ListLink link;
    int value;
};

uint16_t gOffset = 0;   // LinkOffset of the list under test

// Allocates one Element on heap 1 and zeroes it, so a link that was never appended carries no list
// magic and the magic check in ListDeleteByPtr rejects it.
MemHandle newElement()
{
    const MemHandle h = MemAllocX_(1, sizeof(Element), "element", __FILE__, __LINE__);
    std::memset(MemPtrGet(h), 0, sizeof(Element));
    return h;
}

// Finds an element's link gOffset bytes into its body, which must match the offset the list was
// initialised with.
const ListLink *linkOf(MemHandle h)
{
    return reinterpret_cast<const ListLink *>(static_cast<unsigned char *>(MemPtrGet(h)) + gOffset);
}

// Empty when the list holds exactly `order`, walked forwards and backwards link by link.
std::string sequenceCheck(const ListHeader &list, const std::vector<MemHandle> &order)
{
    // The header is checked first: magic, count and emptiness, then Top and Tail both as handles
    // and as body pointers, with an empty list giving 0 and nullptr.
    if (list.Magic != LIST_MAGIC)
        return "list magic";
    if (ListNumOf(&list) != static_cast<int16_t>(order.size()))
        return "Num is " + std::to_string(ListNumOf(&list));
    if (ListIsEmpty(&list) != (order.empty() ? 1 : 0))
        return "ListIsEmpty";
    const MemHandle top = order.empty() ? 0 : order.front();
    const MemHandle tail = order.empty() ? 0 : order.back();
    if (ListTopHandleGet(&list) != top || ListTailHandleGet(&list) != tail)
        return "Top or Tail";
    if (ListTopPtrGet(&list) != (top ? MemPtrGet(top) : nullptr) || ListTailPtrGet(&list) != (tail ? MemPtrGet(tail) : nullptr))
        return "Top or Tail pointer";
    // Each element's Next and Prev must name its neighbours, with 0 past either end. Lookup by
    // position, membership, the top/tail predicates and both link-address lookups must all agree
    // with its place.
    for (size_t i = 0; i < order.size(); ++i) {
        const ListLink *l = linkOf(order[i]);
        const MemHandle next = i + 1 < order.size() ? order[i + 1] : 0;
        const MemHandle prev = i > 0 ? order[i - 1] : 0;
        if (l->Magic != LIST_MAGIC)
            return "link magic of element " + std::to_string(i);
        if (ListNextHandleGet(l) != next || ListPrevHandleGet(l) != prev)
            return "links of element " + std::to_string(i);
        if (ListNextPtrGet(l) != (next ? MemPtrGet(next) : nullptr) || ListPrevPtrGet(l) != (prev ? MemPtrGet(prev) : nullptr))
            return "link pointers of element " + std::to_string(i);
        if (ListAtHandleGet(&list, static_cast<int>(i)) != order[i] || ListAtPtrGet(&list, static_cast<int>(i)) != MemPtrGet(order[i]))
            return "position " + std::to_string(i);
        // ListTheLinkIsRegisted answers -1 for a member and 0 otherwise, as the later checks on a
        // foreign handle and on the unlinked X show.
        if (ListTheLinkIsRegisted(&list, order[i]) != -1)
            return "element " + std::to_string(i) + " not found from the tail";
        if (ListThisIsTop(&list, order[i]) != (i == 0 ? 1 : 0) || ListThisIsTail(&list, order[i]) != (i + 1 == order.size() ? 1 : 0))
            return "top/tail predicates of element " + std::to_string(i);
        if (LinkPtrGet(&list, order[i]) != l || LinkPtrGetByPtr(&list, MemPtrGet(order[i])) != l)
            return "link address of element " + std::to_string(i);
    }
    return "";
}

class LinkListTest : public ::testing::TestWithParam<uint16_t> {
protected:
    // gOffset is set before linkOf can read it, and heap 1 is reset before the six allocations so
    // each test gets fresh handles; the list then takes the same offset.
    void SetUp() override
    {
        gOffset = GetParam();
        MemResetX_(1, gArea, sizeof gArea, 64);
        for (MemHandle &h : e)
            h = newElement();
        __ListInitial__(&list, gOffset);
    }
    ListHeader list;
    MemHandle e[6];
};

void *body(MemHandle h) { return MemPtrGet(h); }

} // namespace

TEST_P(LinkListTest, Sequences)
{
    const MemHandle A = e[0], B = e[1], X = e[2], Y = e[3];
    ASSERT_EQ(sequenceCheck(list, {}), "") << "a fresh list is empty";
    EXPECT_EQ(ListTopPtrGet(&list), nullptr);

    // Steps run in order on one list, each building on the one before. order gives the expected
    // sequence as indices into e, and apply receives e because a captureless lambda cannot see the
    // fixture.
    struct Step {
        const char *behaviour;
        void (*apply)(ListHeader *, const MemHandle *);
        std::vector<int> order;  // indices into e
    } steps[] = {
        {"A into an empty list", [](ListHeader *l, const MemHandle *e) { ListAppendByPtr(l, 0, nullptr, e[0], body(e[0])); }, {0}},
        {"B after the tail A", [](ListHeader *l, const MemHandle *e) { ListAppendByPtr(l, e[0], body(e[0]), e[1], body(e[1])); }, {0, 1}},
        {"X after A, before B", [](ListHeader *l, const MemHandle *e) { ListAppendByPtr(l, e[0], body(e[0]), e[2], body(e[2])); }, {0, 2, 1}},
        {"Y before A becomes Top", [](ListHeader *l, const MemHandle *e) { ListAppendPrevByPtr(l, e[0], body(e[0]), e[3], body(e[3])); }, {3, 0, 2, 1}},
        {"e4 at the tail", [](ListHeader *l, const MemHandle *e) { ListAppendAtTailByPtr(l, e[4], body(e[4])); }, {3, 0, 2, 1, 4}},
        {"e5 at the top", [](ListHeader *l, const MemHandle *e) { ListAppendAtTop(l, e[5]); }, {5, 3, 0, 2, 1, 4}},
        {"delete the middle X", [](ListHeader *l, const MemHandle *e) { EXPECT_EQ(ListDeleteByPtr(l, e[2], body(e[2])), 5); }, {5, 3, 0, 1, 4}},
        {"delete the top", [](ListHeader *l, const MemHandle *e) { EXPECT_EQ(ListDelete(l, e[5]), 4); }, {3, 0, 1, 4}},
        {"delete the tail", [](ListHeader *l, const MemHandle *e) { EXPECT_EQ(ListDelete(l, e[4]), 3); }, {3, 0, 1}},
        {"X before B by handles", [](ListHeader *l, const MemHandle *e) { EXPECT_EQ(ListAppendPrev(l, e[1], e[2]), body(e[2])); }, {3, 0, 2, 1}},
        {"e4 after B by handles", [](ListHeader *l, const MemHandle *e) { EXPECT_EQ(ListAppend(l, e[1], e[4]), body(e[4])); }, {3, 0, 2, 1, 4}},
        {"e5 at the tail by handle", [](ListHeader *l, const MemHandle *e) { EXPECT_EQ(ListAppendAtTail(l, e[5]), body(e[5])); }, {3, 0, 2, 1, 4, 5}},
    };
    // Checking the whole list after every step catches damage to the links of elements the step
    // did not touch.
    for (const Step &s : steps) {
        s.apply(&list, e);
        std::vector<MemHandle> order;
        for (int i : s.order)
            order.push_back(e[i]);
        EXPECT_EQ(sequenceCheck(list, order), "") << s.behaviour;
    }
    // Order queries on Y, A, X, B, e4, e5.
    EXPECT_EQ(ListCmp(&list, Y, A, B), -1);
    // ListCmp walks forward from its second argument and answers -1 when the third is met first, 1
    // when the fourth is, and 0 when they are the same or neither is met. From Y the walk meets A
    // before B, hence the -1 just above.
    EXPECT_EQ(ListCmp(&list, Y, B, A), 1);
    EXPECT_EQ(ListCmp(&list, Y, A, A), 0);
    // From X the walk sees X, B, e4 and e5; A lies behind and is never met, so e5 gives 1.
    EXPECT_EQ(ListCmp(&list, X, A, e[5]), 1) << "the walk starts at the check point";
    EXPECT_EQ(ListCmp(&list, X, A, Y), 0) << "neither met before the end";
    EXPECT_EQ(ListTheLinkIsRegisted(&list, 0x8000 | 900), 0);

    // Unlinking keeps the element's block and its old link values.
    ListDelete(&list, X);
    // After ListDelete the link keeps its magic, Prev A and Next B, so those fields alone cannot
    // tell membership; ListTheLinkIsRegisted can.
    const ListLink *lx = linkOf(X);
    EXPECT_EQ(lx->Magic, LIST_MAGIC);
    EXPECT_EQ(lx->Prev, A);
    EXPECT_EQ(lx->Next, B);
    EXPECT_NE(MemPtrGet(X), nullptr);
    EXPECT_EQ(ListTheLinkIsRegisted(&list, X), 0);

    // Emptying without freeing, then with freeing.
    ListAllDeleteNoFree(&list);
    // ListAllDeleteNoFree only empties the header; A stays allocated and can be appended again.
    EXPECT_EQ(sequenceCheck(list, {}), "");
    EXPECT_NE(MemPtrGet(A), nullptr);
    ListAppendAtTail(&list, A);
    ListAppendAtTail(&list, B);
    ListAllDelete(&list);
    EXPECT_EQ(sequenceCheck(list, {}), "");
    // ListAllDelete releases each element, so its slot in heap 1's table reads as free.
    EXPECT_EQ(HandleTableRead(HeapTbl[1], A), HANDLE_FREE_VAL) << "ListAllDelete frees the elements";
    EXPECT_EQ(HandleTableRead(HeapTbl[1], B), HANDLE_FREE_VAL);
}

TEST_P(LinkListTest, OnlyElementDeleted)
{
    // The tail of an empty list is handle 0 with no body, so this append places the first element.
    ListAppendByPtr(&list, ListTailHandleGet(&list), nullptr, e[0], body(e[0]));
    // ListDeleteByPtr answers the count left. A lone element had Next and Prev 0 while in the list
    // and keeps them afterwards.
    EXPECT_EQ(ListDeleteByPtr(&list, e[0], body(e[0])), 0);
    EXPECT_EQ(sequenceCheck(list, {}), "");
    const ListLink *l = linkOf(e[0]);
    EXPECT_EQ(l->Magic, LIST_MAGIC) << "the element keeps its link";
    EXPECT_EQ(l->Next, 0u);
    EXPECT_EQ(l->Prev, 0u);
    ListAppendAtTopByPtr(&list, e[1], body(e[1]));
    EXPECT_EQ(sequenceCheck(list, {e[1]}), "") << "at the top of an empty list";
}

// Offsets must be multiples of 8, as the last death case shows; 8 puts the link right behind
// Element::before.
INSTANTIATE_TEST_SUITE_P(LinkOffsets, LinkListTest, ::testing::Values(uint16_t{0}, uint16_t{8}));

TEST(LinkListDeathTest, BrokenListsAbort)
{
    // Each case runs in a death-test child, so its damage to the heap or list stays there; message
    // is a regex over the failed assertion's expression text and function name.
    struct Case {
        const char *behaviour;
        void (*run)();
        const char *message;
    } cases[] = {
        {"appending to a list with a wrong magic",
         [] {
             MemResetX_(1, gArea, sizeof gArea, 64);
             ListHeader l;
             __ListInitial__(&l, 0);
             // The wrong magic, set after __ListInitial__, makes the header check in
             // ListAppendByPtr fire before anything is linked.
             l.Magic = 0x1234;
             const MemHandle h = newElement();
             ListAppendByPtr(&l, 0, nullptr, h, MemPtrGet(h));
         },
         "\\(\\(\\(listToAppend\\) -> Magic\\) == 0x5678\\), function ListAppendByPtr"},
        {"deleting everything of a list with a wrong magic",
         [] {
             ListHeader l;
             __ListInitial__(&l, 0);
             l.Magic = 0;
             ListAllDelete(&l);
         },
         "\\(\\(\\(listToDelete\\) -> Magic\\) == 0x5678\\), function ListAllDelete"},
        {"deleting an element that was never linked",
         [] {
             MemResetX_(1, gArea, sizeof gArea, 64);
             ListHeader l;
             __ListInitial__(&l, 0);
             const MemHandle a = newElement(), b = newElement();
             ListAppendAtTail(&l, a);
             // The count is 1, so the empty-list check passes; instead b's zeroed link, which was
             // never appended, fails the magic check.
             ListDelete(&l, b);
         },
         "\\(\\(\\(curP\\) -> Magic\\) == 0x5678\\), function ListDeleteByPtr"},
        {"deleting from an empty list",
         [] {
             MemResetX_(1, gArea, sizeof gArea, 64);
             ListHeader l;
             __ListInitial__(&l, 0);
             const MemHandle a = newElement();
             ListDelete(&l, a);
         },
         "\\(list -> Num\\), function ListDeleteByPtr"},
        {"a handle that does not belong to the body",
         [] {
             MemResetX_(1, gArea, sizeof gArea, 64);
             ListHeader l;
             __ListInitial__(&l, 0);
             const MemHandle a = newElement(), b = newElement();
             // a is paired with b's body, so the check that the handle names that body fails.
             ListAppendByPtr(&l, 0, nullptr, a, MemPtrGet(b));
         },
         "newH == MemHandleGetFromPtr\\( newBodyP\\)"},
        {"a position at the count",
         [] {
             MemResetX_(1, gArea, sizeof gArea, 64);
             ListHeader l;
             __ListInitial__(&l, 0);
             ListAppendAtTail(&l, newElement());
             // Valid positions run from 0 to the count minus 1, so the count itself is out of
             // range.
             ListAtHandleGet(&l, ListNumOf(&l));
         },
         "\\(index < ListNumOf\\(list\\)\\), function ListAtHandleGet"},
        {"ListAtPtrGet past the end reports the position check",
         [] {
             ListHeader l;
             __ListInitial__(&l, 0);
             // ListAtPtrGet reaches ListAtHandleGet, whose position check fires on an empty list.
             ListAtPtrGet(&l, 0);
         },
         "\\(index < ListNumOf\\(list\\)\\), function ListAtHandleGet"},
        {"a freed element met on the way",
         [] {
             MemResetX_(1, gArea, sizeof gArea, 64);
             ListHeader l;
             __ListInitial__(&l, 0);
             const MemHandle a = newElement(), b = newElement();
             ListAppendAtTail(&l, a);
             ListAppendAtTail(&l, b);
             // b is freed while it is still the tail, so resolving the tail pointer passes a freed
             // handle to MemPtrGet, which aborts.
             MemFree(b);
             ListTailPtrGet(&l);
         },
         "\\(0\\), function MemPtrGet"},
        {"ListCmp with a zero handle", [] { ListHeader l; __ListInitial__(&l, 0); ListCmp(&l, 0x8001, 0, 0x8002); },
         "\\(A\\), function ListCmp"},
        {"a link offset off the 8-byte grid", [] { ListHeader l; __ListInitial__(&l, 4); },
         "\\(\\(linkOffset & 7u\\) == 0\\), function __ListInitial__"},
    };
    for (const Case &c : cases)
        EXPECT_DEATH(c.run(), c.message) << c.behaviour;
}
