// The SVG reader's SAX string loader: event streams and messages for bounded texts, stops, nested
// passes, faults and arena exhaustion, and the installed Mini-XML loader as an oracle for well-formed
// documents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <mxml.h>

#include "memory/newmalloc.h"
#include "svg/SvgSaxLoader.h"

namespace {

// ---- An event recorder that reads nodes through the library's accessors only ------------------------

std::string g_log;
std::string g_stopAtOpen;   // the callback clears the stop flag at the open of this element
std::string g_prefix;

// Returns the name of the node's parent element, or "-" when there is no parent or the parent has
// no element name. That "-" is the "@-" suffix the expected logs show for nodes at the top level.
std::string ParentName(mxml_node_t *node)
{
    mxml_node_t *p = mxmlGetParent(node);
    const char *name = p ? mxmlGetElement(p) : nullptr;
    return name ? name : "-";
}

// Turns one SAX event into a single log line such as "open a b=[1] @-". It reads the node only
// through the library's getters, so the loader's nodes are checked the way any client would see
// them. Comments and directives are element nodes whose name is the whole markup text, so they
// print through mxmlGetElement.
std::string Describe(mxml_node_t *node, mxml_sax_event_t event)
{
    // A null node is printed instead of dereferenced, so an event fired without a node shows up as
    // a mismatched log rather than a crash.
    if (!node)
        return "event " + std::to_string((int)event) + " without a node";
    std::string s;
    switch (event) {
    case MXML_SAX_ELEMENT_OPEN:
        s = "open " + std::string(mxmlGetElement(node));
        // Attributes print in index order, so the log also checks that the loader keeps them in
        // the order of the document.
        for (int i = 0; i < mxmlElementGetAttrCount(node); i++) {
            const char *name = nullptr;
            const char *value = mxmlElementGetAttrByIndex(node, i, &name);
            s += " " + std::string(name) + "=[" + value + "]";
        }
        break;
    case MXML_SAX_ELEMENT_CLOSE:
        s = "close " + std::string(mxmlGetElement(node));
        break;
    case MXML_SAX_COMMENT:
        s = "comment [" + std::string(mxmlGetElement(node)) + "]";
        break;
    case MXML_SAX_CDATA:
        s = "cdata [" + std::string(mxmlGetCDATA(node)) + "]";
        break;
    case MXML_SAX_DIRECTIVE:
        s = "directive [" + std::string(mxmlGetElement(node)) + "]";
        break;
    case MXML_SAX_DATA:
        // With mxml_opaque_cb, data arrives as one opaque run. Without a type callback it arrives
        // as text words, and "word+" marks a word that had whitespace before it: "x y" gives "word
        // [x]" then "word+ [y]".
        if (mxmlGetType(node) == MXML_OPAQUE) {
            s = "data [" + std::string(mxmlGetOpaque(node)) + "]";
        } else {
            int blank = 0;
            const char *word = mxmlGetText(node, &blank);
            s = "word" + std::string(blank ? "+" : "") + " [" + word + "]";
        }
        break;
    }
    // Every line ends with the parent's name, so the comparison covers where each node sits in the
    // tree, not only the order of events.
    return s + " @" + ParentName(node);
}

// This is the SAX callback for most loads here, and its user data is the stop flag. At the open of
// the element named by g_stopAtOpen it clears the flag to 0, which asks the loader to stop. The
// flag may be null when a load passes none, and then nothing is written.
void Record(mxml_node_t *node, mxml_sax_event_t event, void *stop)
{
    g_log += g_prefix + Describe(node, event) + "\n";
    if (event == MXML_SAX_ELEMENT_OPEN && stop && g_stopAtOpen == mxmlGetElement(node))
        *(int32_t *)stop = 0;
}

// The text in a heap block of exactly its length, so that a read past it is an error of the sanitizer
// build.
std::vector<char> Exact(const std::string &text) { return std::vector<char>(text.begin(), text.end()); }

// Holds what one load produced: the recorded event log, the stderr text captured during it, and
// the loader's own answer on how it ended.
struct LoadResult {
    std::string events;
    std::string messages;
    SvgSaxEnding ending;
};

// Runs the loader once from a fresh state: the arena is reset and m_Isfirsttimeloadstring is set
// to -1, as every test here does before a top-level load. The length is passed on as given, so it
// may be shorter than the text. The stop flag starts at -1 and only Record clears it.
LoadResult Load(const std::string &text, int32_t length, mxml_type_t (*typeCallback)(mxml_node_t *) = mxml_opaque_cb,
                const std::string &stopAtOpen = "")
{
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    // An empty vector has no usable data pointer, so the empty text passes a literal "" instead;
    // length still decides what is read.
    std::vector<char> exact = Exact(text);
    g_log.clear();
    g_prefix.clear();
    g_stopAtOpen = stopAtOpen;
    int32_t stop = -1;
    // Stderr is captured around this one call only, so the messages belong to this load alone.
    testing::internal::CaptureStderr();
    const SvgSaxEnding ending = SvgSaxLoadString(nullptr, exact.empty() ? "" : exact.data(), typeCallback, Record, &stop,
                                                 length);
    std::string messages = testing::internal::GetCapturedStderr();
    return {g_log, messages, ending};
}

int32_t Len(const std::string &s) { return (int32_t)s.size(); }

// ---- The table -----------------------------------------------------------------------------------------

struct LoaderCase {
    const char *behaviour;
    std::string text;
    int32_t length;        // -2: the whole text
    // Names the element whose open clears the stop flag; an empty string means no stop.
    const char *stopAtOpen;
    // Holds the expected log, one Describe line per event, each ending in a newline.
    const char *events;
    // Holds the exact expected stderr; an empty string means the load must print nothing.
    const char *messages;
};

// Each row gives a text, how much of it the loader may read, and the exact events and messages.
// The rows fix several rules. A stop acts only after the next element close and prints nothing. A
// fault ends the load with one message and no further events. A top-level directive becomes the
// parent of the nodes after it. A NUL byte before the length ends the text just as the length
// would.
const LoaderCase kLoaderCases[] = {
    {"a length shorter than the text ends it there", "<a><b/></a><c/>", 11, "",
     "open a @-\nopen b @a\nclose b @a\nclose a @-\n", ""},
    {"a length that cuts the root short leaves it open", "<a><b/></a>", 7, "", "open a @-\nopen b @a\nclose b @a\n",
     "mxml: Missing close tag </a> of the root element!\n"},
    {"a length ending inside a tag is text ending inside a tag", "<a><b c=\"1\"/></a>", 9, "", "open a @-\n",
     "mxml: Early EOF in element <b>!\n"},
    {"a NUL byte before the length ends the text", std::string("<a/>\0<b/>", 9), -2, "", "open a @-\nclose a @-\n", ""},
    {"length 0 reads nothing", "<a/>", 0, "", "", ""},
    {"a byte-order mark is skipped", "\xEF\xBB\xBF<a/>", -2, "", "open a @-\nclose a @-\n", ""},
    {"a byte-order mark cut by the length ends the text", "\xEF\xBB\xBF<a/>", 2, "", "", ""},
    {"multi-byte characters are read whole", "<a b=\"\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80\"/>", -2, "",
     "open a b=[\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80] @-\nclose a @-\n", ""},
    {"a character cut by the length ends the text", "<a b=\"\xE2\x98\xBA\"/>", 8, "", "",
     "mxml: Early EOF in element <a>!\n"},
    {"entities resolve in values and text", "<a b=\"&lt;&#65;&#x42;&quot;\">&amp;&apos;&gt;</a>", -2, "",
     "open a b=[<AB\"] @-\ndata [&'>] @a\nclose a @-\n", ""},
    {"an unknown entity ends the load", "<a>x&foo;y</a>", -2, "", "open a @-\n",
     "mxml: Entity name 'foo;' not supported under parent <a>: entities declared in a DOCTYPE are not resolved!\n"},
    {"an entity name is read whole, with its _ - . and :", "<a b=\"&ns_ex-t.1:x;\"/>", -2, "", "",
     "mxml: Entity name 'ns_ex-t.1:x;' not supported under parent <a>: entities declared in a DOCTYPE are not "
     "resolved!\n"},
    {"an entity an Illustrator header declares is refused as such",
     "<!DOCTYPE svg [\n\t<!ENTITY ns_extend \"http://ns.adobe.com/Extensibility/1.0/\">\n]>\n"
     "<svg xmlns:x=\"&ns_extend;\"/>",
     -2, "", "directive [!DOCTYPE svg [\n\t<!ENTITY ns_extend \"http://ns.adobe.com/Extensibility/1.0/\"] @-\n"
     "data [\n]>\n] @!DOCTYPE svg [\n\t<!ENTITY ns_extend \"http://ns.adobe.com/Extensibility/1.0/\"\n",
     "mxml: Entity name 'ns_extend;' not supported under parent <svg>: entities declared in a DOCTYPE are not "
     "resolved!\n"},
    {"an entity outside every element names no parent", "&foo;<a/>", -2, "", "",
     "mxml: Entity name 'foo;' not supported outside the root element: entities declared in a DOCTYPE are not "
     "resolved!\n"},
    {"an unterminated entity ends the load", "<a b=\"&amp\"/>", -2, "", "",
     "mxml: Character entity 'amp' not terminated under parent <a>!\n"},
    {"a character entity naming a control character ends the load", "<a>&#1;</a>", -2, "", "open a @-\n",
     "mxml: Bad control character 0x01 under parent <a> not allowed by XML standard!\n"},
    {"a character entity beyond Unicode ends the load", "<a>&#x110000;</a>", -2, "", "open a @-\n",
     "mxml: Bad character entity '&#x110000;' under parent <a>!\n"},
    {"comments are element nodes named !-- text --", "<a><!-- x-y --><!----><!--->--></a>", -2, "",
     "open a @-\ncomment [!-- x-y --] @a\ncomment [!----] @a\ncomment [!--->--] @a\nclose a @-\n", ""},
    {"a comment before the root has no parent", "<!-- Inkscape --><a/>", -2, "",
     "comment [!-- Inkscape --] @-\nopen a @-\nclose a @-\n", ""},
    {"CDATA keeps markup characters", "<a><![CDATA[.st0{fill:none}<b>&x;]]></a>", -2, "",
     "open a @-\ncdata [.st0{fill:none}<b>&x;] @a\nclose a @-\n", ""},
    {"directives and declarations", "<a><?pi x?><!DOCTYPE a></a>", -2, "",
     "open a @-\ndirective [?pi x?] @a\ndirective [!DOCTYPE a] @a\nclose a @-\n", ""},
    {"a top-level directive is the parent of what follows", "<?xml version=\"1.0\"?><a/>", -2, "",
     "directive [?xml version=\"1.0\"?] @-\nopen a @?xml version=\"1.0\"?\nclose a @?xml version=\"1.0\"?\n", ""},
    {"a stop takes effect only after the next element close, and reports nothing", "<a><b><c/><d/></b><e/></a>", -2,
     "b", "open a @-\nopen b @a\nopen c @b\nclose c @b\n", ""},
    {"a stop at an empty element stops right after its close", "<a><b/><c/></a>", -2, "b",
     "open a @-\nopen b @a\nclose b @a\n", ""},
    {"a stop set before data lets the data through", "<a><b>t<!--c--></b><c/></a>", -2, "b",
     "open a @-\nopen b @a\ndata [t] @b\ncomment [!--c--] @b\nclose b @a\n", ""},
    {"a mismatched close tag ends the load", "<a><b></a>", -2, "", "open a @-\nopen b @a\n",
     "mxml: Mismatched close tag </a> under parent <b>!\n"},
    {"a close tag with no element open", "</a>", -2, "", "", "mxml: Mismatched close tag </a> with no element open!\n"},
    {"a missing close tag is reported at the end", "<a><b><c>", -2, "", "open a @-\nopen b @a\nopen c @b\n",
     "mxml: Missing close tag </c> under parent <b>!\n"},
    {"an open root at the end is reported too", "<a><b/>", -2, "", "open a @-\nopen b @a\nclose b @a\n",
     "mxml: Missing close tag </a> of the root element!\n"},
    {"so is a root under a top-level directive", "<?pi?><a>", -2, "", "directive [?pi?] @-\nopen a @?pi?\n",
     "mxml: Missing close tag </a> of the root element!\n"},
    {"text ending inside a tag", "<a><b c=\"1", -2, "", "open a @-\n", "mxml: Early EOF in element <b>!\n"},
    {"text ending inside a close tag", "<a></a", -2, "", "open a @-\n", "mxml: Early EOF in close tag </a>!\n"},
    {"text ending inside a comment", "<a><!-- x -", -2, "", "open a @-\n", "mxml: Early EOF in comment node!\n"},
    {"text ending inside CDATA", "<a><![CDATA[x]]", -2, "", "open a @-\n", "mxml: Early EOF in CDATA node!\n"},
    {"text ending inside a directive", "<a><?pi", -2, "", "open a @-\n",
     "mxml: Early EOF in processing instruction node!\n"},
    {"an attribute without a value", "<a b c=\"1\"/>", -2, "", "", "mxml: Missing value for attribute 'b' in element a!\n"},
    {"a duplicate attribute", "<a b=\"1\" b=\"2\"/>", -2, "", "", "mxml: Duplicate attribute 'b' in element a!\n"},
    {"a slash not followed by >", "<a><b/ ></a>", -2, "", "open a @-\n", "mxml: Expected '>' after '/' for element <b>!\n"},
    {"a bare < inside a tag", "<a<b/>", -2, "", "", "mxml: Bare < in element <a>!\n"},
    {"a control character in the text", "<a>\x01</a>", -2, "", "open a @-\n",
     "mxml: Bad control character 0x01 not allowed by XML standard!\n"},
    {"a bad UTF-8 continuation byte", "<a>\xC3(</a>", -2, "", "open a @-\n",
     "mxml: Invalid UTF-8 sequence at lead byte 0xc3!\n"},
    {"an overlong UTF-8 form", "<a>\xC0\x80</a>", -2, "", "open a @-\n",
     "mxml: Invalid UTF-8 sequence for character 0x0000!\n"},
    {"text outside the root is dropped", "x <a/> y", -2, "", "open a @-\nclose a @-\n", ""},
    {"the control character right below the blank", "<a>\x1F</a>", -2, "", "open a @-\n",
     "mxml: Bad control character 0x1f not allowed by XML standard!\n"},
    {"a character beside the name characters ends an element name", "<a@/>", -2, "", "",
     "mxml: Bad character in element name <a>!\n"},
    {"a slash ends an attribute name", "<a b/=\"1\"/>", -2, "", "", "mxml: Missing value for attribute 'b' in element a!\n"},
    {"brackets and braces end an attribute name", "<a b[c=\"1\"/>", -2, "", "",
     "mxml: Missing value for attribute 'b' in element a!\n"},
};

}  // namespace

TEST(SvgSaxLoader, EventStreamsAndMessagesByTable)
{
    // Feeds every table row through Load, with a length of -2 standing for the whole text.
    for (const LoaderCase &c : kLoaderCases) {
        // Tags each failure with the row's behaviour, since one test covers all the rows.
        SCOPED_TRACE(c.behaviour);
        LoadResult r = Load(c.text, c.length == -2 ? Len(c.text) : c.length, mxml_opaque_cb, c.stopAtOpen);
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.messages, c.messages);
    }
}

// How a load ended, its answer: at the end of the text with every element closed, by its stop flag, or
// by a fault.
TEST(SvgSaxLoader, ALoadAnswersHowItEnded)
{
    // Gives the expected SvgSaxEnding per text. The empty text, and a document whose only open
    // node at the end is a top-level directive, both count as read to the end. A root left open
    // counts as a fault, in line with the missing-close-tag message rows of the table.
    const struct {
        const char *behaviour;
        std::string text;
        const char *stopAtOpen;
        SvgSaxEnding ending;
    } cases[] = {
        {"a document read to its end", "<a><b/></a>", "", SvgSaxEndOfText},
        {"an empty text", "", "", SvgSaxEndOfText},
        {"a top-level directive left as the parent", "<?xml version=\"1.0\"?><a/>", "", SvgSaxEndOfText},
        {"a stop below the root", "<a><b><c/></b></a>", "c", SvgSaxStopped},
        {"a stop at the close of the root", "<a><b/></a>", "a", SvgSaxStopped},
        {"a mismatched close tag", "<a><b></a>", "", SvgSaxFault},
        {"text ending inside a tag", "<a><b c=\"1", "", SvgSaxFault},
        {"the root left open at the end", "<a><b/>", "", SvgSaxFault},
    };
    // Each case runs with its full length; a stop named in the case decides between Stopped and
    // the other two answers.
    for (const auto &c : cases)
        EXPECT_EQ(Load(c.text, Len(c.text), mxml_opaque_cb, c.stopAtOpen).ending, c.ending) << c.behaviour;
}

TEST(SvgSaxLoader, WordModeWithoutTypeCallback)
{
    // Here 19 is the whole text. Splitting at whitespace makes the double blank before z yield one
    // "word+ [z]". The blank before <b/> and the blank before </a> each give an empty "word+ []".
    LoadResult r = Load("<a>x y  z <b/> </a>", 19, MXML_NO_CALLBACK);
    EXPECT_EQ(r.events, "open a @-\nword [x] @a\nword+ [y] @a\nword+ [z] @a\nword+ [] @a\nopen b @a\nclose b @a\n"
                        "word+ [] @a\nclose a @-\n");
    EXPECT_EQ(r.messages, "");
}

// ---- Attributes of one element --------------------------------------------------------------------------

namespace {

// <r><a a0="" a1="" ... (count attributes, then tail)</r>
std::string ManyAttributes(int count, const std::string &tail = "")
{
    std::string s = "<r><a";
    for (int k = 0; k < count; ++k)
        s += " a" + std::to_string(k) + "=\"" + std::to_string(k % 10) + "\"";
    return s + tail + "/></r>";
}

}  // namespace

// Setting an attribute costs the library a scan of those already set, so one element holds at most
// SvgSaxMaxAttributes of them; beyond that it is malformed input. Up to the bound the events are the
// installed library's.
TEST(SvgSaxLoader, AttributesOfOneElementAreBounded)
{
    // The expected message embeds the bound itself, so the cases follow SvgSaxMaxAttributes
    // instead of a fixed count.
    const std::string tooMany = "mxml: More than " + std::to_string(SvgSaxMaxAttributes) + " attributes in element <a>!\n";
    struct Case {
        const char *behaviour;
        std::string text;
        bool loads;            // the events are the library's, without a message
        std::string messages;  // otherwise: only r opens, and this message
    } cases[] = {
        {"as many attributes as allowed", ManyAttributes(SvgSaxMaxAttributes), true, ""},
        {"one more ends the load", ManyAttributes(SvgSaxMaxAttributes + 1), false, tooMany},
        {"a hundred thousand more end the load at the first one too many", ManyAttributes(100000), false, tooMany},
        {"a duplicate at the bound is still a duplicate", ManyAttributes(SvgSaxMaxAttributes - 1, " a7=\"x\""), false,
         "mxml: Duplicate attribute 'a7' in element a!\n"},
        {"a duplicate of the last attribute", ManyAttributes(3, " a2=\"x\""), false,
         "mxml: Duplicate attribute 'a2' in element a!\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Our load runs first and fills g_log. The library run below clears and refills g_log, so
        // our events have to be taken into ours before that.
        const LoadResult ours = Load(c.text, Len(c.text));
        if (c.loads) {
            g_log.clear();
            testing::internal::CaptureStderr();
            // The installed library's own SAX loader on the same text is the oracle. It returns
            // whatever tree it kept, which is deleted here, and it gets no stop flag.
            if (mxml_node_t *left = mxmlSAXLoadString(nullptr, c.text.c_str(), mxml_opaque_cb, Record, nullptr))
                mxmlDelete(left);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(ours.events, g_log);
            EXPECT_EQ(ours.messages, "");
        } else {
            // The fault comes while a's tag is still being read, so only the enclosing r was
            // reported open and no event for a appears.
            EXPECT_EQ(ours.events, "open r @-\n");
            EXPECT_EQ(ours.messages, c.messages);
        }
    }
}

// ---- Attribute shadows ----------------------------------------------------------------------------------

namespace {

// Log of RecordShadow: for each attribute, name=value followed by ';' when the shadow is a
// separate buffer equal to the library's value, or '!' otherwise.
std::string g_shadow;

// At each element open, compares each attribute's shadow with the library's value, then overwrites
// the shadow's first byte. The first attribute's shadow is also released, after which
// SvgNodeAttrValue for index 0 is expected to return null.
void RecordShadow(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    if (event != MXML_SAX_ELEMENT_OPEN)
        return;
    for (int i = 0; i < SvgNodeAttrCount(node); i++) {
        const char *name = nullptr;
        char *value = SvgNodeAttrValue(node, i, &name);
        // Takes the library's value by name, so the pointer comparison below tells a real copy
        // from the node's own string.
        const char *libraryValue = mxmlElementGetAttr(node, name);
        // The shadow is an arena copy equal to the node's own value.
        g_shadow += std::string(name) + "=" + value + (value != libraryValue && !strcmp(value, libraryValue) ? ";" : "!");
        value[0] = 'X';   // edits stay in the copy
        if (i == 0) {
            SvgNodeAttrRelease(node, 0);
            g_shadow += SvgNodeAttrValue(node, 0, &name) ? "kept " : "released ";
        }
    }
}

}  // namespace

TEST(SvgSaxLoader, AttributeValuesAreEditableArenaCopiesFreedAtClose)
{
    HeapReset(0);
    // Free space is measured right after the reset, so any block the load fails to return shows up
    // as a difference.
    const uint64_t freeBefore = freesizeget();
    g_shadow.clear();
    const char text[] = "<svg width=\"10mm\" d=\"M0 0\"><g/></svg>";
    testing::internal::CaptureStderr();
    SvgSaxLoadString(nullptr, text, mxml_opaque_cb, RecordShadow, nullptr, (int32_t)strlen(text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Element g has no attributes and adds nothing. "released" follows width because index 0 was
    // released before d was read. Both values print unedited because each comparison ran before
    // the 'X' was written.
    EXPECT_EQ(g_shadow, "width=10mm;released d=M0 0;");
    // Buffers, shadows and copies all went back to the arena.
    EXPECT_EQ(freesizeget(), freeBefore);
    // The loader is expected to leave mallocmain null once it has returned.
    EXPECT_EQ(mallocmain, nullptr);
    // A node the loader did not make has no shadow.
    mxml_node_t *own = mxmlNewElement(nullptr, "a");
    mxmlElementSetAttr(own, "b", "1");
    EXPECT_EQ(SvgNodeAttrCount(own), 0);
    // Even index 0 of a node without shadows yields null, here with a null name out-pointer.
    EXPECT_EQ(SvgNodeAttrValue(own, 0, nullptr), nullptr);
    mxmlDelete(own);
}

// ---- Nested passes --------------------------------------------------------------------------------------

namespace {

// Holds the stop flag handed to each nested pass that RecordOuter starts.
int32_t g_innerStop;
// Counts the opens of use seen by NestForever across all nesting levels.
int g_nestLevels;

// Callback of the nested pass. It indents its lines by two blanks so they stand apart in the
// shared log, and it stops at the open of r, so the pass ends after r closes.
void RecordInner(mxml_node_t *node, mxml_sax_event_t event, void *stop)
{
    g_log += "  " + Describe(node, event) + "\n";
    if (event == MXML_SAX_ELEMENT_OPEN && std::string(mxmlGetElement(node)) == "r")
        *(int32_t *)stop = 0;
}

// Callback of the outer pass. At the open of use it runs a nested load from inside the callback,
// and once that returns the outer pass carries on with its next event.
void RecordOuter(mxml_node_t *node, mxml_sax_event_t event, void *stop)
{
    g_log += Describe(node, event) + "\n";
    if (event == MXML_SAX_ELEMENT_OPEN && std::string(mxmlGetElement(node)) == "use") {
        // Each nested pass starts with its flag at -1, the same starting value the outer load
        // uses.
        g_innerStop = -1;
        // Another text and length are given: the nested pass still reads the recorded text.
        SvgSaxLoadString(nullptr, "<other/>", mxml_opaque_cb, RecordInner, &g_innerStop, 8);
    }
}

// Starts another nested load at every open of use, from inside the load that saw it. Each nested
// load rereads the recorded text, which contains use. So nesting only ends when the loader refuses
// a level.
void NestForever(mxml_node_t *node, mxml_sax_event_t event, void *stop)
{
    if (event == MXML_SAX_ELEMENT_OPEN && std::string(mxmlGetElement(node)) == "use") {
        g_nestLevels++;
        int32_t innerStop = -1;
        SvgSaxLoadString(nullptr, nullptr, mxml_opaque_cb, NestForever, &innerStop, 0);
    }
}

}  // namespace

TEST(SvgSaxLoader, NestedPassRereadsTheRecordedTextAndTheOuterPassGoesOn)
{
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    g_log.clear();
    // r is the inner pass's stop point, and use sits after p's close so the outer pass has already
    // passed r when nesting begins.
    const std::string text = "<a><p><r/><q/></p><use/><z/></a>";
    std::vector<char> exact = Exact(text);
    int32_t stop = -1;
    testing::internal::CaptureStderr();
    const SvgSaxEnding ending = SvgSaxLoadString(nullptr, exact.data(), mxml_opaque_cb, RecordOuter, &stop, Len(text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the nested pass ended by its stop";
    EXPECT_EQ(ending, SvgSaxEndOfText) << "the outer pass's own ending";
    // The inner pass starts from the top of the recorded text and stops after r closes, so it logs
    // only a, p, r and the close of r. It prints no message for a and p left open, since a stop
    // reports nothing.
    EXPECT_EQ(g_log, "open a @-\nopen p @a\nopen r @p\nclose r @p\nopen q @p\nclose q @p\nclose p @a\nopen use @a\n"
                     "  open a @-\n  open p @a\n  open r @p\n  close r @p\n"
                     "close use @a\nopen z @a\nclose z @a\nclose a @-\n");
    // Once every pass has returned, the globals holding the recorded text's start and length still
    // name the outer text.
    EXPECT_EQ(bufferstartpointer, exact.data());
    EXPECT_EQ(Inputfilelength, Len(text));
}

TEST(SvgSaxLoader, NestingIsBoundedAndEveryLevelUnwinds)
{
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    g_nestLevels = 0;
    const char text[] = "<a><use/></a>";
    int32_t stop = -1;
    testing::internal::CaptureStderr();
    // The outer stop flag stays -1 throughout; only the depth bound can end this load early.
    const SvgSaxEnding ending = SvgSaxLoadString(nullptr, text, mxml_opaque_cb, NestForever, &stop, (int32_t)strlen(text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "mxml: Loads nested more than " + std::to_string(SvgSaxMaxNestedLoads) + " deep!\n");
    EXPECT_EQ(ending, SvgSaxFault) << "the refused load ends every load around it";
    // The outermost load and SvgSaxMaxNestedLoads nested ones each met the use; the next was refused.
    EXPECT_EQ(g_nestLevels, SvgSaxMaxNestedLoads + 1);
    EXPECT_EQ(mallocmain, nullptr);
}

// ---- Arena exhaustion -----------------------------------------------------------------------------------

namespace {

// Takes every block the arena still has, largest first.
void FillArena()
{
    // Each size is requested until vroxmalloc returns null, finishing with size 0, so no request
    // of any listed size can still succeed afterwards.
    for (int size : {65536, 4096, 256, 16, 0})
        while (vroxmalloc(size))
            ;
}

}  // namespace

// Covers two ways to run out of arena: no space left before the load starts, and one value needing
// more than the arena holds. Either is a fault with one message and no event. The value case gives
// no open of a, since the attribute is read before the open is reported.
TEST(SvgSaxLoader, ArenaExhaustionEndsTheLoadWithAMessage)
{
    struct Case {
        const char *behaviour;
        bool fill;
        // The number of 'v' bytes in the single attribute value.
        size_t valueLength;
        const char *message;
    } cases[] = {
        {"no room for the string buffer", true, 1, "mxml: Unable to allocate string buffer!\n"},
        {"a value longer than the arena", false, 700000, "mxml: Unable to expand attribute value buffer!\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        HeapReset(0);
        m_Isfirsttimeloadstring = -1;
        if (c.fill)
            FillArena();
        std::string text = "<a b=\"" + std::string(c.valueLength, 'v') + "\"/>";
        g_log.clear();
        g_prefix.clear();
        testing::internal::CaptureStderr();
        // No stop flag is passed here, and Record checks for null before writing one.
        EXPECT_EQ(SvgSaxLoadString(nullptr, text.c_str(), mxml_opaque_cb, Record, nullptr, Len(text)), SvgSaxFault);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(g_log, "");
    }
}

// ---- The installed library as an oracle ----------------------------------------------------------------

namespace {

struct OracleCase {
    const char *behaviour;
    const char *text;
    bool words;   // no type callback: text words instead of opaque runs
};

// Well-formed texts covering prologs, doctypes, comments, CDATA, entities, non-ASCII and long
// names, printable ASCII limits, and word mode. Each must give identical events from both loaders
// with no message.
const OracleCase kOracleCases[] = {
    {"an application document",
     "<svg width=\"104.775mm\" height=\"25.4mm\" viewBox=\"0 0 297 72\" xmlns=\"http://www.w3.org/2000/svg\">\n"
     " <g fill=\"#000000\" stroke=\"none\">\n  <path d=\"M0,0 z\"/>\n  <path d=\"M10,10 L20,10 L20,20 z\"/>\n </g>\n</svg>\n",
     false},
    {"an editor document with comment, defs, use and style",
     "<!-- Generator: Adobe Illustrator 24.0 -->\n<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" version='1.1'>\n"
     "<style type=\"text/css\"><![CDATA[\n\t.st0{fill:none;stroke:#000000;}\n]]></style>\n"
     "<defs><circle id=\"c\" cx=\"5\" cy=\"5\" r=\"4\"/></defs>\n<use xlink:href=\"#c\" x=\"10\"/>\n"
     "<rect class=\"st0\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n</svg>",
     false},
    {"a prolog, doctype and processing instruction",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
     "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg><?php echo 1 ?><g/></svg>",
     false},
    {"entities, quotes and markup characters in values",
     "<svg a='x\"y' b=\"&lt;&amp;&gt;&#65;&#x263a;\" c = \"p>q\"\n d=\"1\tline\nnext\">&quot;t&apos;</svg>", false},
    {"names with namespace prefixes, digits and dots", "<a:b x.y-z=\"1\" _k=\"2\"><c1.d/></a:b>", false},
    {"names with characters beyond ASCII among plain ones",
     "<\xC3\xA9l\xC3\xA9ment a\xE2\x98\xBA" "b=\"1\" \xF0\x9F\x98\x80z=\"2\"><x\xC3\xA9y/></\xC3\xA9l\xC3\xA9ment>", false},
    {"names longer than the loader's first buffers",
     "<element-with-a-name-that-is-longer-than-sixty-four-characters-by-quite-a-few-more.x "
     "attribute-with-a-name-that-is-longer-than-sixty-four-characters-by-quite-a-few\xC3\xA9-more=\"v\">"
     "</element-with-a-name-that-is-longer-than-sixty-four-characters-by-quite-a-few-more.x>",
     false},
    {"a byte-order mark and non-ASCII text", "\xEF\xBB\xBF<svg><text>Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5</text></svg>", false},
    {"comments with inner hyphens and an arrow", "<a><!-- a-b --><!--->--><!-- <b> --></a>", false},
    {"empty elements with and without blanks", "<a><b/><c /><d x=\"1\"/><e x=\"1\" /></a>", false},
    {"the ends of printable ASCII in text and values", "<a b=\" ~\x7F\" c='\x7F'>\x7F ~\t\x7F</a>", false},
    {"text words and blanks in word mode", "<a>one two\n three<b>four</b> five <c/>six </a>", true},
    {"CDATA and comments in word mode", "<a> <![CDATA[x y]]> <!--c--> z</a>", true},
};

// Loads one oracle case into g_log, through our loader when ours is true and through the installed
// library otherwise. Only our loader needs the arena reset and the first-load flag. The library's
// returned tree is deleted after each run.
void RunOracle(const OracleCase &c, bool ours)
{
    g_log.clear();
    g_prefix.clear();
    g_stopAtOpen.clear();
    // The words flag picks word mode by passing no type callback, as in the word-mode test above.
    mxml_type_t (*type)(mxml_node_t *) = c.words ? MXML_NO_CALLBACK : mxml_opaque_cb;
    if (ours) {
        HeapReset(0);
        m_Isfirsttimeloadstring = -1;
        // No stop flag is passed, and g_stopAtOpen was cleared above, so the load can only end at
        // the end of the text or by a fault.
        SvgSaxLoadString(nullptr, c.text, type, Record, nullptr, (int32_t)strlen(c.text));
    } else {
        if (mxml_node_t *left = mxmlSAXLoadString(nullptr, c.text, type, Record, nullptr))
            mxmlDelete(left);
    }
}

}  // namespace

namespace {

// Record, and every arena copy of an opened element equal to the library's value of the same name.
void RecordAndCompareShadows(mxml_node_t *node, mxml_sax_event_t event, void *stop)
{
    Record(node, event, stop);
    if (event != MXML_SAX_ELEMENT_OPEN)
        return;
    // The counts must match first, because the loop below walks our count and relies on the same
    // index naming the same attribute in both.
    EXPECT_EQ(SvgNodeAttrCount(node), mxmlElementGetAttrCount(node));
    for (int i = 0; i < SvgNodeAttrCount(node); i++) {
        const char *name = nullptr, *libraryName = nullptr;
        const char *copy = SvgNodeAttrValue(node, i, &name);
        const char *value = mxmlElementGetAttrByIndex(node, i, &libraryName);
        // Names are compared as pointers: the shadow must report the very name string the node
        // holds.
        EXPECT_EQ(name, libraryName);
        EXPECT_STREQ(copy, value);
    }
}

} // namespace

// The loader takes the plain bytes of values and names in runs, many at a time. Values of every length
// up to 40 (whole runs of 16 bytes, their ends and the bytes left over), with one character that ends a
// run placed at every position, give the library's events and values and equal arena copies; cut at
// every byte inside the value, the text ends inside the tag, and no byte past the cut is read (the text
// lies in a block of exactly its length).
TEST(SvgSaxLoader, ValuesOfEveryLengthWithARunEndAtEveryPlace)
{
    // Each entry is inserted into the value to end a run of plain bytes. The empty entry tests
    // plain values only.
    const struct {
        const char *behaviour;
        std::string text;
    } stops[] = {
        {"no run end", ""},
        {"an entity", "&amp;"},
        {"a character entity", "&#x263a;"},
        {"a tab", "\t"},
        {"a line feed", "\n"},
        {"a two-byte character", "\xC3\xA9"},
        {"a three-byte character", "\xE2\x98\xBA"},
        {"a four-byte character", "\xF0\x9F\x98\x80"},
        {"the other quote", "'"},
        {"the last ASCII character", "\x7F"},
    };
    // Supplies plain value bytes, and is long enough that every length up to 40 takes a prefix of
    // it.
    const std::string plain = "M0.5,-1e3 L2 3 C4,5 6,7 8,9 zABCDEFGHIJKLMNOP";
    // Stderr is captured across all the loops at once. The single check after them requires that
    // neither loader printed anything for any text.
    testing::internal::CaptureStderr();
    for (const auto &stop : stops) {
        SCOPED_TRACE(stop.behaviour);
        for (size_t length = 0; length <= 40; ++length) {
            for (size_t at = 0; at <= length; ++at) {
                // With no run end the position does not matter, so only position 0 is run.
                if (stop.text.empty() && at > 0)
                    break;
                for (char quote : {'"', '\''}) {
                    // When the inserted character is a single quote, the value is always delimited
                    // by double quotes so the quote stays inside the value. Otherwise both kinds
                    // of quote are tried.
                    const std::string q(1, quote == '"' || stop.text != "'" ? quote : '"');
                    const std::string value = plain.substr(0, at) + stop.text + plain.substr(at, length - at);
                    // The element name grows by at % 3 letters, so the value starts at shifting
                    // offsets in the text; at 4, for example, gives "<an k=". The empty e value
                    // follows so that a run ending at the closing quote is also covered.
                    const std::string text =
                        "<a" + std::string(at % 3, 'n') + " k=" + q + value + q + " e=" + q + q + "/>";
                    SCOPED_TRACE(text);
                    g_log.clear();
                    if (mxml_node_t *left = mxmlSAXLoadString(nullptr, text.c_str(), mxml_opaque_cb, Record, nullptr))
                        mxmlDelete(left);
                    const std::string library = g_log;
                    // An empty library log would make the comparison pass trivially, so the test
                    // halts on it.
                    ASSERT_NE(library, "");
                    HeapReset(0);
                    m_Isfirsttimeloadstring = -1;
                    std::vector<char> exact = Exact(text);
                    g_log.clear();
                    SvgSaxLoadString(nullptr, exact.data(), mxml_opaque_cb, RecordAndCompareShadows, nullptr,
                                     Len(text));
                    EXPECT_EQ(g_log, library);
                }
            }
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no messages from either loader";
    // Cuts a one-value text at every byte from 6, the end of <a k=", up to the last value byte.
    // For length 2 the text is <a k="M0"/> and the cuts are 6, 7 and 8.
    for (size_t length = 0; length <= 40; ++length) {
        const std::string text = "<a k=\"" + plain.substr(0, length) + "\"/>";
        for (size_t cut = 6; cut < 7 + length; ++cut) {
            // substr gives exactly cut bytes, and the same cut is the length, so the loader sees
            // the text end inside the tag.
            const LoadResult r = Load(text.substr(0, cut), static_cast<int32_t>(cut));
            // No open event is expected: every cut falls inside a's own tag, so a is never
            // completed.
            EXPECT_EQ(r.events, "") << text << " cut at " << cut;
            EXPECT_EQ(r.messages, "mxml: Early EOF in element <a>!\n") << text << " cut at " << cut;
        }
    }
}

TEST(SvgSaxLoader, WellFormedDocumentsGiveTheInstalledLibrarysEvents)
{
    // Each case runs through the library first, then through ours, and each run's stderr is
    // captured on its own.
    for (const OracleCase &c : kOracleCases) {
        SCOPED_TRACE(c.behaviour);
        testing::internal::CaptureStderr();
        RunOracle(c, false);
        std::string libraryMessages = testing::internal::GetCapturedStderr();
        // g_log is copied here because the second run clears it.
        std::string library = g_log;
        testing::internal::CaptureStderr();
        RunOracle(c, true);
        std::string ourMessages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_log, library);
        EXPECT_EQ(ourMessages, libraryMessages);
        EXPECT_EQ(ourMessages, "");
        // Guards against both loaders producing nothing, which would let the equality pass
        // trivially.
        EXPECT_NE(library, "");
    }
}
