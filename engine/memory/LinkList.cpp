// Handle-linked lists over block-manager blocks. See LinkList.h for the invariants.
#include "memory/LinkList.h"

#include "memory/EngineAssert.h"

// Assertions of this module carry the expression texts its callers and their logs know.
#define LIST_ASSERT(e, text) ENGINE_ASSERT_AS((e), (text), __func__)

namespace {

// The link record sits LinkOffset bytes into the block's body, the same offset for every element
// of one list.
inline ListLink *linkOf(const ListHeader *list, void *body)
{
    return reinterpret_cast<ListLink *>(static_cast<unsigned char *>(body) + list->LinkOffset);
}

} // namespace

// A null body gives a null link, so LinkPtrGet answers null whenever MemPtrGet does.
ListLink *LinkPtrGetByPtr(const ListHeader *list, void *body) { return body == nullptr ? nullptr : linkOf(list, body); }

ListLink *LinkPtrGet(const ListHeader *list, MemHandle h) { return LinkPtrGetByPtr(list, MemPtrGet(h)); }

void __ListInitial__(ListHeader *list, uint16_t linkOffset)
{
    // Any offset would do for the list itself, but links are read and written in place as ListLink
    // records of 64-bit fields, and records must never be reached misaligned: blocks start on 8-byte
    // boundaries, so an offset off that grid would put every link of the list off it. The lists in use
    // link at offset 0.
    ENGINE_ASSERT((linkOffset & 7u) == 0);
    // The magic marks an initialised header; every insert and delete asserts it before touching
    // the links.
    list->Magic = LIST_MAGIC;
    // Top and Tail both NO_ALLOCED_MEM with Num 0 is the empty state that the first insert
    // asserts.
    list->Top = NO_ALLOCED_MEM;
    list->Tail = NO_ALLOCED_MEM;
    list->Num = 0;
    list->LinkOffset = linkOffset;
}

namespace {

// Links newH right after (after) or right before cur; into an empty list as its only element. fn names
// the public operation in the assertions.
void linkBeside(ListHeader *list, MemHandle curH, void *curBodyP, MemHandle newH, void *newBodyP, bool after,
                const char *fn)
{
    ENGINE_ASSERT_AS(newH, "newH", fn);
    ENGINE_ASSERT_AS(newBodyP, "newBodyP", fn);
    ENGINE_ASSERT_AS(newH == MemHandleGetFromPtr(newBodyP), "newH == MemHandleGetFromPtr( newBodyP)", fn);
    ENGINE_ASSERT_AS(list->Magic == LIST_MAGIC, "((listToAppend) -> Magic) == 0x5678", fn);
    ListLink *newP = linkOf(list, newBodyP);
    // Num is counted up before the links are made; oldNum alone chooses between the empty-list
    // case and the neighbour case.
    const uint16_t oldNum = list->Num++;
    // Into an empty list cur is never read, which is why ListAppendAtTopByPtr can pass no current
    // element.
    if (oldNum == 0) {
        ENGINE_ASSERT_AS(list->Top == NO_ALLOCED_MEM, "list -> Top == NO_ALLOCED_MEM", fn);
        ENGINE_ASSERT_AS(list->Tail == NO_ALLOCED_MEM, "list -> Tail == NO_ALLOCED_MEM", fn);
        list->Top = list->Tail = newH;
        newP->Next = newP->Prev = NO_ALLOCED_MEM;
    } else {
        ENGINE_ASSERT_AS(list->Top, "list -> Top", fn);
        ENGINE_ASSERT_AS(list->Tail, "list -> Tail", fn);
        ENGINE_ASSERT_AS(curH == MemHandleGetFromPtr(curBodyP), "curH == MemHandleGetFromPtr( curBodyP)", fn);
        ListLink *curP = linkOf(list, curBodyP);
        ENGINE_ASSERT_AS(curP->Magic == LIST_MAGIC, "((curP) -> Magic) == 0x5678", fn);
        // The neighbour on the far side of the new element: cur's Next when appending after, else its Prev.
        MemHandle &curFar = after ? curP->Next : curP->Prev;
        const MemHandle farH = curFar;
        // Handles are compared as signed 64-bit values here; the far neighbour must not be
        // negative.
        ENGINE_ASSERT_AS(static_cast<int64_t>(farH) >= 0, after ? "0 <= nextH" : "0 <= prevH", fn);
        curFar = newH;
        // After cur the order becomes cur, new, far; before cur it becomes far, new, cur. So new
        // takes cur on one side and far on the other.
        newP->Prev = after ? curH : farH;
        newP->Next = after ? farH : curH;
        // With a far neighbour its pointer back toward cur now names new; without one, new is the
        // new end: Tail when appending after, Top when before.
        if (farH != NO_ALLOCED_MEM) {
            ListLink *farP = LinkPtrGet(list, farH);
            ENGINE_ASSERT_AS(farP->Magic == LIST_MAGIC,
                             after ? "((nextP) -> Magic) == 0x5678" : "((prevP) -> Magic) == 0x5678", fn);
            (after ? farP->Prev : farP->Next) = newH;
        } else {
            (after ? list->Tail : list->Top) = newH;
        }
    }
    // The new link is marked only once it is linked, on both paths.
    newP->Magic = LIST_MAGIC;
}

} // namespace

void ListAppendByPtr(ListHeader *list, MemHandle curH, void *curBodyP, MemHandle newH, void *newBodyP)
{
    linkBeside(list, curH, curBodyP, newH, newBodyP, true, __func__);
}

void ListAppendPrevByPtr(ListHeader *list, MemHandle curH, void *curBodyP, MemHandle newH, void *newBodyP)
{
    linkBeside(list, curH, curBodyP, newH, newBodyP, false, __func__);
}

// The tail case has its own code rather than linkBeside; it also asserts that the old tail has no
// Next.
void ListAppendAtTailByPtr(ListHeader *list, MemHandle h, void *p)
{
    const MemHandle bodyHandle = h;
    void *bodyP = p;
    LIST_ASSERT(bodyHandle, "bodyHandle");
    LIST_ASSERT(bodyP, "bodyP");
    LIST_ASSERT(bodyHandle == MemHandleGetFromPtr(bodyP), "bodyHandle == MemHandleGetFromPtr( bodyP)");
    LIST_ASSERT(list->Magic == LIST_MAGIC, "((listToAppend) -> Magic) == 0x5678");
    ListLink *newP = LinkPtrGetByPtr(list, bodyP);
    LIST_ASSERT(newP, "newP");
    const uint16_t oldNum = list->Num++;
    if (oldNum == 0) {
        LIST_ASSERT(list->Top == NO_ALLOCED_MEM, "list -> Top == NO_ALLOCED_MEM");
        LIST_ASSERT(list->Tail == NO_ALLOCED_MEM, "list -> Tail == NO_ALLOCED_MEM");
        list->Top = list->Tail = bodyHandle;
        newP->Next = newP->Prev = NO_ALLOCED_MEM;
    } else {
        LIST_ASSERT(list->Top, "list -> Top");
        LIST_ASSERT(list->Tail, "list -> Tail");
        const MemHandle tailH = list->Tail;
        // Stricter than linkBeside: the tail handle must be above zero.
        LIST_ASSERT(static_cast<int64_t>(tailH) > 0, "0 < tailH");
        ListLink *tailP = LinkPtrGet(list, tailH);
        LIST_ASSERT(tailP->Magic == LIST_MAGIC, "((tailP) -> Magic) == 0x5678");
        LIST_ASSERT(tailP->Next == NO_ALLOCED_MEM, "tailP -> Next == NO_ALLOCED_MEM");
        tailP->Next = bodyHandle;
        newP->Prev = tailH;
        newP->Next = NO_ALLOCED_MEM;
        list->Tail = bodyHandle;
    }
    newP->Magic = LIST_MAGIC;
}

// An empty list takes the plain insert with no current element; otherwise the new element goes
// before the current Top.
void ListAppendAtTopByPtr(ListHeader *list, MemHandle h, void *p)
{
    if (list->Num == 0)
        ListAppendByPtr(list, NO_ALLOCED_MEM, nullptr, h, p);
    else
        ListAppendPrevByPtr(list, list->Top, MemPtrGet(list->Top), h, p);
}

// These handle forms resolve both handles to pointers and answer the body pointer of the new
// element.
void *ListAppend(ListHeader *list, MemHandle curH, MemHandle newH)
{
    void *newP = MemPtrGet(newH);
    ListAppendByPtr(list, curH, MemPtrGet(curH), newH, newP);
    return newP;
}

void *ListAppendPrev(ListHeader *list, MemHandle curH, MemHandle newH)
{
    void *newP = MemPtrGet(newH);
    ListAppendPrevByPtr(list, curH, MemPtrGet(curH), newH, newP);
    return newP;
}

void *ListAppendAtTail(ListHeader *list, MemHandle h)
{
    void *p = MemPtrGet(h);
    ListAppendAtTailByPtr(list, h, p);
    return p;
}

void *ListAppendAtTop(ListHeader *list, MemHandle h)
{
    void *p = MemPtrGet(h);
    ListAppendAtTopByPtr(list, h, p);
    return p;
}

// Unlinks the element and answers the count left. The block is not freed, and the removed link
// keeps its own Next, Prev and Magic.
int ListDeleteByPtr(ListHeader *list, MemHandle delH, void *delP)
{
    LIST_ASSERT(list->Num, "list -> Num");
    LIST_ASSERT(list->Top, "list -> Top");
    LIST_ASSERT(list->Tail, "list -> Tail");
    LIST_ASSERT(delH == MemHandleGetFromPtr(delP), "delH == MemHandleGetFromPtr( delP)");
    ListLink *curP = linkOf(list, delP);
    LIST_ASSERT(curP->Magic == LIST_MAGIC, "((curP) -> Magic) == 0x5678");
    const MemHandle next = curP->Next;
    const MemHandle prev = curP->Prev;
    // A following element takes over the removed one's Prev; without one, the removed element must
    // be the Tail and its Prev becomes the Tail.
    if (next != NO_ALLOCED_MEM) {
        ListLink *nextP = LinkPtrGet(list, next);
        LIST_ASSERT(nextP->Magic == LIST_MAGIC, "((nextP) -> Magic) == 0x5678");
        nextP->Prev = prev;
    } else {
        LIST_ASSERT(delH == list->Tail, "delH == list -> Tail");
        list->Tail = prev;
    }
    // Mirrors the step above for the front: the Prev neighbour takes the Next, or the Next becomes
    // the Top.
    if (prev != NO_ALLOCED_MEM) {
        ListLink *prevP = LinkPtrGet(list, prev);
        LIST_ASSERT(prevP->Magic == LIST_MAGIC, "((prevP) -> Magic) == 0x5678");
        prevP->Next = next;
    } else {
        LIST_ASSERT(delH == list->Top, "delH == list -> Top");
        list->Top = next;
    }
    --list->Num;
    return list->Num;
}

int ListDelete(ListHeader *list, MemHandle h) { return ListDeleteByPtr(list, h, MemPtrGet(h)); }

void ListAllDelete(ListHeader *list)
{
    LIST_ASSERT(list->Magic == LIST_MAGIC, "((listToDelete) -> Magic) == 0x5678");
    // spy counts down from Num once per freed block, so the assertions check that the chain is
    // exactly Num long.
    int spy = list->Num;
    for (MemHandle cur = list->Top; cur != NO_ALLOCED_MEM;) {
        const ListLink *curP = LinkPtrGet(list, cur);
        LIST_ASSERT(curP->Magic == LIST_MAGIC, "((curP) -> Magic) == 0x5678");
        // Next is read before MemFree because the link lives inside the block being freed.
        const MemHandle next = curP->Next;
        MemFree(cur);
        LIST_ASSERT(0 < spy, "0 < spy");
        --spy;
        cur = next;
    }
    LIST_ASSERT(spy == 0, "spy == 0");
    list->Top = list->Tail = NO_ALLOCED_MEM;
    list->Num = 0;
}

// Only the header is reset; the blocks stay allocated and their links are left as they were.
void ListAllDeleteNoFree(ListHeader *list)
{
    LIST_ASSERT(list->Magic == LIST_MAGIC, "((listToDelete) -> Magic) == 0x5678");
    list->Top = list->Tail = NO_ALLOCED_MEM;
    list->Num = 0;
}

MemHandle ListTopHandleGet(const ListHeader *list) { return list->Top; }

MemHandle ListTailHandleGet(const ListHeader *list) { return list->Tail; }

MemHandle ListNextHandleGet(const ListLink *link) { return link->Next; }

MemHandle ListPrevHandleGet(const ListLink *link) { return link->Prev; }

int16_t ListNumOf(const ListHeader *list) { return static_cast<int16_t>(list->Num); }

int ListIsEmpty(const ListHeader *list) { return list->Num == 0 ? 1 : 0; }

void *ListTopPtrGet(const ListHeader *list) { return list->Top == NO_ALLOCED_MEM ? nullptr : MemPtrGet(list->Top); }

void *ListTailPtrGet(const ListHeader *list) { return list->Tail == NO_ALLOCED_MEM ? nullptr : MemPtrGet(list->Tail); }

void *ListNextPtrGet(const ListLink *link) { return link->Next == NO_ALLOCED_MEM ? nullptr : MemPtrGet(link->Next); }

void *ListPrevPtrGet(const ListLink *link) { return link->Prev == NO_ALLOCED_MEM ? nullptr : MemPtrGet(link->Prev); }

// Walks forward from checkPoint and answers -1 when A is met first and 1 when B is met first.
// Equal handles give 0, and so does a walk that meets neither.
int ListCmp(const ListHeader *list, MemHandle checkPoint, MemHandle A, MemHandle B)
{
    LIST_ASSERT(checkPoint, "checkPoint");
    LIST_ASSERT(A, "A");
    LIST_ASSERT(B, "B");
    if (A == B)
        return 0;
    for (MemHandle cur = checkPoint; cur != NO_ALLOCED_MEM; cur = LinkPtrGet(list, cur)->Next) {
        if (cur == A)
            return -1;
        if (cur == B)
            return 1;
    }
    return 0;
}

// Searches from the Tail backwards; -1 means h is in the list and 0 means it is not.
int ListTheLinkIsRegisted(const ListHeader *list, MemHandle h)
{
    for (MemHandle cur = list->Tail; cur != NO_ALLOCED_MEM; cur = LinkPtrGet(list, cur)->Prev)
        if (cur == h)
            return -1;
    return 0;
}

MemHandle ListAtHandleGet(const ListHeader *list, int index)
{
    // Only the upper bound is checked; a negative index skips the loop and answers the Top.
    ENGINE_ASSERT_AS(index < ListNumOf(list), "index < ListNumOf(list)", "ListAtHandleGet");
    MemHandle cur = list->Top;
    for (; index > 0; --index) {
        // With Num matching the chain, an index below Num never runs off the end.
        ENGINE_ASSERT_AS(cur != NO_ALLOCED_MEM, "0 == index", "ListAtHandleGet");
        cur = LinkPtrGet(list, cur)->Next;
    }
    return cur;
}

void *ListAtPtrGet(const ListHeader *list, int index)
{
    const MemHandle h = ListAtHandleGet(list, index);
    // An empty chain position gives null rather than a call to MemPtrGet.
    return h == NO_ALLOCED_MEM ? nullptr : MemPtrGet(h);
}

int ListThisIsTop(const ListHeader *list, MemHandle h) { return list->Top == h ? 1 : 0; }

int ListThisIsTail(const ListHeader *list, MemHandle h) { return list->Tail == h ? 1 : 0; }
