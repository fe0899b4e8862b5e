// In-place helpers for NUL-terminated byte strings, used by the SVG reader.
//
// They never grow a caller's buffer: the caller provides the room. The functions that build a longer or
// rearranged result do it in a temporary block of the arena heap (vroxmalloc / vroxfree) and copy it back
// over the caller's text, so they work only while the arena is in use (during a parse). When the arena
// cannot supply the temporary, the text stays unchanged and the function answers as for "nothing done"
// (-1 for CstringInsert, 0 for CstringReplace).
//
// Caller limits, not tested here: dst of the copy functions holds n + 1 bytes and may be src itself;
// start and pos are 0 or more; from is not empty; the text buffer has room for the result and its NUL.
#pragma once

#include <cstdint>

// dst := the last n characters of src when src is longer than n, else the empty text.
void Cstringrightcopy(char *dst, const char *src, uint32_t n);
// dst := the first min(n, strlen(src)) characters of src.
void CstringLeftcopy(char *dst, const char *src, uint32_t n);
// n bytes from src + start as strncpy copies them, then dst[n] := NUL.
void CstringMidcopy(char *dst, const char *src, int start, int n);
// Inserts ins at pos: 1, or -1 when pos is beyond the text's length (text unchanged).
int CstringInsert(char **text, const char *ins, int pos);
// Replaces every occurrence of from by to, left to right, without rescanning: 1, or 0 when from does not
// occur (text unchanged).
int CstringReplace(char **text, const char *from, const char *to);
// Lowest position at or after start where sub occurs; -1 when start is at or beyond the end or none.
int CstringFind(const char *text, const char *sub, int start);
// ASCII 'A'..'Z' to lower case in place; every other byte stays.
void CstringLwr(char *text);
