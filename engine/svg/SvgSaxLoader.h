// The SVG reader's SAX string loader: an XML tokenizer of our own that hands real Mini-XML nodes to a
// SAX callback, in the library's event model (element open after all attributes, element close,
// comment, data, CDATA and directive events).
//
// It differs from the library's mxmlSAXLoadString in what the reader needs:
//   - a sixth argument bounds the text: the text ends at that many bytes or at a NUL byte, whichever
//     comes first; a multi-byte character cut by the bound ends the text;
//   - the first call of a parse (m_Isfirsttimeloadstring -1, or no other load running) records the text
//     start and length; every nested call re-reads that same recorded text from its start, whatever text
//     and length it is given, each with its own read position;
//   - after every element-close event (also the close right after the open of "/>"), the int behind
//     stopFlag is tested; 0 ends the load at once, as the end of the text would;
//   - its work buffers and each element's attribute values come from the engine's arena; the loads
//     of a parse share one set of work buffers, so a nested load re-reads what the load around it read
//     without room of its own for it.
//
// Node headers come from the library (system heap). Each element carries, through mxmlSetUserData, a
// shadow of its attributes whose values are arena copies that the reader may edit in place (never
// lengthen) or release early with SvgNodeAttrRelease; they are freed at the element's close. No node
// outlives its close event: callbacks must not keep nodes.
//
// Faults end the load with one message on standard error ("mxml: <text>"), every node loaded so far
// deleted and SvgSaxFault as the answer: an unknown or bad entity, a mismatched close tag, text ending
// inside a tag, comment, CDATA section or directive, a bad byte sequence, a duplicate attribute, an
// element with more than SvgSaxMaxAttributes attributes, arena exhaustion, and an element still open at
// the end of the text ("Missing close tag </%s> under parent <%s>!", or "Missing close tag </%s> of the
// root element!"). A fault of a nested load ends every load around it as a fault too (without a second
// message and without handing on a further event): the text of the parse was not read whole. A stop is
// no fault: whatever is still open then is deleted without a word. Loads nest at most
// SvgSaxMaxNestedLoads deep inside the outermost one; a deeper call is refused with a message and reads
// nothing. Every load answers how it ended.
#pragma once

#include <cstdint>

#include <mxml.h>

// Nested loads allowed inside the outermost one (use passes inside use passes, the style sheet's pass,
// gradient passes): enough for any reference chain a document needs, and it ends reference cycles.
constexpr int SvgSaxMaxNestedLoads = 48;

// Attributes one element may have: several times what drawing programs write on one element. The
// library's set scans the attributes already set, so an element costs the square of their number; with
// the bound, the cost of a load stays linear in the text it reads (an element beyond it is a fault).
constexpr int SvgSaxMaxAttributes = 128;

// How a load ended.
enum SvgSaxEnding : int32_t {
    SvgSaxEndOfText = 0,   // the text was read to its end (its length or a NUL) with every element closed
    SvgSaxStopped = 1,     // the stop flag ended it after an element close
    SvgSaxFault = 2,       // a fault (or a load refused): its message is on standard error
};
// -1: the next load records the text start and length (the reader sets it at every parse start).
extern int32_t m_Isfirsttimeloadstring;
// The recorded text of the running parse.
extern int32_t Inputfilelength;
extern const char *bufferstartpointer;

// XML's white space: blank, tab, line feed, carriage return (c a character, or -1 at the end of a text).
bool SvgXmlIsSpace(int c);

// Ends every running load at once, as a fault, without a further message: the reader gives up a parse
// that cannot be read whole (having said why). Nothing happens when no load runs.
void SvgSaxEndEveryLoad(void);

// Prints one message of the engine on standard error, as the loader prints its own: "mxml: <text>".
void SvgSaxMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Loads length bytes of text (or up to its first NUL) with SAX events. top: the parent of the top-level
// nodes, or null. typeCallback gives the node type of an element's text content (MXML_NO_CALLBACK:
// text words; mxml_opaque_cb: one opaque node per run of text). stopFlag may be null. Answers how the
// load ended. The length is taken as an unsigned 32-bit count.
SvgSaxEnding SvgSaxLoadString(mxml_node_t *top, const char *text, mxml_type_t (*typeCallback)(mxml_node_t *),
                              mxml_sax_cb_t saxCallback, void *stopFlag, int32_t length);

// SvgSaxLoadString whose elements carry no arena shadow of their attributes (SvgNodeAttrCount answers 0;
// the library's own attributes are there): a pass that only looks at attributes takes no arena room
// for them.
SvgSaxEnding SvgSaxLoadPlainString(mxml_node_t *top, const char *text, mxml_type_t (*typeCallback)(mxml_node_t *),
                                   mxml_sax_cb_t saxCallback, void *stopFlag, int32_t length);

// Loads the one element whose "<" stands at offset of the recorded text, with its subtree, as
// SvgSaxLoadString would read it there, and ends after its close (a stop, reported as such), or earlier
// by the stop flag or a fault. bytesRead, when given, receives the bytes it read. Runs only inside a
// load of the parse, which has recorded the text.
SvgSaxEnding SvgSaxLoadElementAt(uint32_t offset, mxml_type_t (*typeCallback)(mxml_node_t *), mxml_sax_cb_t saxCallback,
                                 void *stopFlag, uint32_t *bytesRead);

// The offset in the recorded text of the "<" of the element whose open event the innermost running load
// is handing on.
uint32_t SvgSaxElementOffset(void);

// The attributes of an element loaded by SvgSaxLoadString, in document order (entities resolved). A
// node that did not come from the loader has none.
int SvgNodeAttrCount(mxml_node_t *node);
// Value of attribute index (an arena copy, editable in place), its name through *name; null for an
// index out of range or a value already released.
char *SvgNodeAttrValue(mxml_node_t *node, int index, const char **name);
// Frees the value of attribute index now (vroxfree) and clears it.
void SvgNodeAttrRelease(mxml_node_t *node, int index);
