// Intrusive doubly linked lists of block-manager blocks.
//
// Elements are named by their MemHandle; each carries its ListLink inside its own data, LinkOffset bytes
// from the start (a multiple of 8, so links are read in place), and every step from one element to the
// next resolves a handle with MemPtrGet.
// Invariants: Top and Tail are both 0 exactly when Num is 0; the first element's Prev and the last
// element's Next are 0; every element's handle is MemHandleGetFromPtr of its data pointer. Unlinking
// leaves the element's link values as they were and does not free the element. Broken invariants are
// fatal engine assertions; the list functions report no failure as a value.
#pragma once

#include <cstdint>

#include "memory/XMemManager.h"

constexpr MemHandle NO_ALLOCED_MEM = 0;
constexpr uint64_t LIST_MAGIC = 0x5678;

struct ListHeader {
    uint64_t Magic;        // LIST_MAGIC once initialised
    MemHandle Top;         // first element, NO_ALLOCED_MEM when empty
    MemHandle Tail;        // last element, NO_ALLOCED_MEM when empty
    uint16_t Num;          // element count, 16-bit wrap-around
    uint16_t LinkOffset;   // offset of the ListLink inside each element's data
};

struct ListLink {
    uint64_t Magic;        // LIST_MAGIC once linked
    MemHandle Next;        // following element, 0 at the end
    MemHandle Prev;        // preceding element, 0 at the start
};

// ---- Operations on the conversion's road -------------------------------------------------------------

void __ListInitial__(ListHeader *list, uint16_t linkOffset);
// Links newH right after curH; into an empty list as its only element (cur is then not looked at).
void ListAppendByPtr(ListHeader *list, MemHandle curH, void *curBodyP, MemHandle newH, void *newBodyP);
// Unlinks the element; answers the new Num (zero-extended).
int ListDeleteByPtr(ListHeader *list, MemHandle delH, void *delP);
MemHandle ListTopHandleGet(const ListHeader *list);
MemHandle ListTailHandleGet(const ListHeader *list);
MemHandle ListNextHandleGet(const ListLink *link);
MemHandle ListPrevHandleGet(const ListLink *link);
int16_t ListNumOf(const ListHeader *list);
int ListIsEmpty(const ListHeader *list);       // 1 or 0
void *ListTopPtrGet(const ListHeader *list);   // NULL when empty
void *ListTailPtrGet(const ListHeader *list);
void *ListNextPtrGet(const ListLink *link);    // NULL at the end
void *ListPrevPtrGet(const ListLink *link);

// ---- Other operations of the module ---------------------------------------------------------------------

void ListAppendPrevByPtr(ListHeader *list, MemHandle curH, void *curBodyP, MemHandle newH, void *newBodyP);
void ListAppendAtTailByPtr(ListHeader *list, MemHandle h, void *p);
void ListAppendAtTopByPtr(ListHeader *list, MemHandle h, void *p);
void *ListAppend(ListHeader *list, MemHandle curH, MemHandle newH);      // answers newH's data pointer
void *ListAppendPrev(ListHeader *list, MemHandle curH, MemHandle newH);
void *ListAppendAtTail(ListHeader *list, MemHandle h);
void *ListAppendAtTop(ListHeader *list, MemHandle h);
int ListDelete(ListHeader *list, MemHandle h);
void ListAllDelete(ListHeader *list);          // frees every element with MemFree, then empties the head
void ListAllDeleteNoFree(ListHeader *list);    // empties the head only
// -1 when A comes first walking by Next from checkPoint (included), 1 for B, 0 for A == B or neither.
int ListCmp(const ListHeader *list, MemHandle checkPoint, MemHandle A, MemHandle B);
int ListTheLinkIsRegisted(const ListHeader *list, MemHandle h);   // -1 when h is in the list, else 0
MemHandle ListAtHandleGet(const ListHeader *list, int index);      // index in 0 .. Num - 1
void *ListAtPtrGet(const ListHeader *list, int index);
int ListThisIsTop(const ListHeader *list, MemHandle h);   // 1 or 0
int ListThisIsTail(const ListHeader *list, MemHandle h);  // 1 or 0
ListLink *LinkPtrGetByPtr(const ListHeader *list, void *body);
ListLink *LinkPtrGet(const ListHeader *list, MemHandle h);
