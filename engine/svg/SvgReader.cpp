// The SVG reader's document reader.
#include "svg/SvgReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "memory/EngineAssert.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgColor.h"
#include "svg/SvgGroupUse.h"
#include "svg/SvgNamespace.h"
#include "svg/SvgPath.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReferences.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgShapes.h"
#include "svg/SvgStyleSheet.h"
#include "svg/SvgTransform.h"

namespace {

// Use passes running now.
int s_useNesting = 0;
// Bytes the use passes of this parse have re-read.
uint64_t s_useBytesRead = 0;
// Full length of the name in m_Outofscopeelement (the field keeps at most 49 characters of it).
size_t s_outofscopeLength = 0;

const SvgTransformNode kIdentity = {nullptr, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0};

inline bool nameIs(const char *name, const char *what) { return name != nullptr && std::strcmp(name, what) == 0; }

// A `g`, or an `a`, which groups its children as a `g` does.
inline bool isGroupName(const char *name) { return nameIs(name, "g") || nameIs(name, "a"); }

// The elements that push a transform and a style at their open and pop them at their close (a `use`
// pushes its own for its pass and pops them when the pass is over).
inline bool pushesRecords(const char *name) { return isGroupName(name) || nameIs(name, "symbol"); }

// The style of the first `svg` element from its open to its close: what an element inherits where no
// group is around it (the style stack is empty). It lives outside the arena, as the root pushes nothing.
SvgStyleData s_rootStyle;

// Depth inside a subtree that is skipped by depth (0: none), counted from the element that began it:
//   - a `symbol` draws only through a use: one met anywhere else is skipped with its subtree, since it
//     has pushed nothing that its close could pop;
//   - a shape draws no children: what is written inside it is passed over;
//   - nor does a use: it draws its target alone;
//   - nor an element whose display is none.
uint32_t s_skipDepth = 0;

// Whether the main pass has met the document's first element, its root.
bool s_rootMet = false;

// Whether an element stands under a DOCTYPE that the loader ended inside its internal subset: a
// declaration is read to its first ">", as the XML library reads it, so markup in an entity's value
// stands before the root as elements of the document, and which element is the root cannot be told.
bool underOpenDoctypeSubset(mxml_node_t *node)
{
    mxml_node_t *parent = mxmlGetParent(node);
    const char *text = parent != nullptr ? mxmlGetElement(parent) : nullptr;
    return text != nullptr && std::strncmp(text, "!DOCTYPE", 8) == 0 && std::strchr(text, '[') != nullptr &&
           std::strchr(text, ']') == nullptr;
}

// -1 while the dispatcher is handed the element a use pass was started for.
int s_openingUseTarget = 0;

// Whether the root's inkscape:version names the Inkscape that wrote the document as 0.92 or later: its
// px are 1/96 inch then, whatever a comment says (the 90 px per inch of a first comment naming Inkscape
// are those of the versions before).
bool s_pixelOfInkscapeVersion = false;

// Whether an inkscape:version text ("1.2.2 (b0a8486541, 2022-12-01)", "0.92.4 ...", "0.48.4 r9939")
// begins with a version of 0.92 or later.
bool namesInkscape092OrLater(const char *version)
{
    // The whole number of the digits at p (at most 100000), p moved past them; -1 where none stands.
    auto whole = [](const char *&p) {
        long v = -1;
        for (; *p >= '0' && *p <= '9'; ++p)
            v = std::min((v < 0 ? 0 : v * 10) + (*p - '0'), 100000L);
        return v;
    };
    const char *p = version;
    const long major = whole(p);
    if (major != 0)
        return major > 0;
    return *p++ == '.' && whole(p) >= 92;
}

// Notes whether the root's inkscape:version gives the document Inkscape's px of 1/96 inch; if so, the
// pixel is that size from here on.
void notePixelOfInkscapeVersion(mxml_node_t *root)
{
    const char *version = mxmlElementGetAttr(root, "inkscape:version");
    if (version == nullptr || !namesInkscape092OrLater(version))
        return;
    s_pixelOfInkscapeVersion = true;
    m_dpiunits = SvgDpiUnitsDefault;
}

// Whether the reader reads an element of the name (parse: its shape parser, or null); the subtree of
// any other is skipped.
bool isReadElement(const char *name, int (*parse)(mxml_node_t *))
{
    static const char *const kRead[] = {"g", "a", "symbol", "use", "switch", "image", "text", "flowRoot"};
    if (parse != nullptr)
        return true;
    for (const char *read : kRead)
        if (std::strcmp(name, read) == 0)
            return true;
    return false;
}

// The parser of a shape (a basic shape or a path), or null.
int (*shapeParser(const char *name))(mxml_node_t *)
{
    static const struct {
        const char *name;
        int (*parse)(mxml_node_t *);
    } kShapes[] = {
        {"path", ParsePathAttributes},         {"rect", ParseRectangleAttributes},
        {"line", ParseLineAttributes},         {"circle", ParseCircleAttributes},
        {"ellipse", ParseEllipseAttributes},   {"polyline", ParsePolylineAttributes},
        {"polygon", ParsePolygonAttributes},
    };
    for (const auto &s : kShapes)
        if (std::strcmp(name, s.name) == 0)
            return s.parse;
    return nullptr;
}

// Starts skipping the subtree of the element called name.
void beginSkip(const char *name)
{
    StringCopy(m_Outofscopeelement, SvgOutofscopeNameSize, name);
    s_outofscopeLength = std::strlen(name);
    bIsOutofscopeelement_g = -1;
}

// Whether name is the name of the skipped element. A name too long for the field matches by the part
// the field holds and by its length.
bool isSkippedName(const char *name)
{
    if (name == nullptr)
        return false;
    if (std::strlen(m_Outofscopeelement) < static_cast<size_t>(SvgOutofscopeNameSize) - 1)
        return std::strcmp(name, m_Outofscopeelement) == 0;
    return std::strlen(name) == s_outofscopeLength &&
           std::strncmp(name, m_Outofscopeelement, static_cast<size_t>(SvgOutofscopeNameSize) - 1) == 0;
}


// Pushes the current transform and style for the children of the element called name. A push without
// room in the arena would leave the element's children with the records of its parent and its close
// popping its parent's: the parse fails instead. -1 pushed, 0 not (and the parse abandoned).
int pushCurrentRecords(const char *name)
{
    if (TransmatrixAdd(&Transformmatrix, &temptransform)) {
        if (StyleGroupAdd(&styledatagroupList, &styledatagroup))
            return -1;
        Transmatrixremovelast(&Transformmatrix);
    }
    SvgSaxMessage("No room in the work area for the transform and style of <%s>!", name);
    SvgSaxEndEveryLoad();
    return 0;
}

// The 301st piece ends the parse: every pass stops at its next element close.
bool pieceLimitReached()
{
    if (Noofpieces == nullptr || *Noofpieces <= SvgMaxPieces)
        return false;
    parseresult |= SvgErrorTooManyPieces;
    bMainSVGParserresult = 0;
    bParseresult_g = 0;
    return true;
}

void loadCurrentFromStacks()
{
    Transmatrixgetlastdata(&Transformmatrix, &temptransform);
    if (styledatagroupList != nullptr)
        StyleGroupgetlastdata(&styledatagroupList, &styledatagroup);
    else
        styledatagroup = s_rootStyle;
}

void popBothStacks()
{
    Transmatrixremovelast(&Transformmatrix);
    StyleGroupremovelast(&styledatagroupList);
    loadCurrentFromStacks();
}

void completeGroupPieceAtOutermostClose()
{
    if (Groupindex == 0 && m_IsGroupIndexFlag == -1) {
        m_IsGroupIndexFlag = 0;
        CompleteSvgGroupPiece(&m_PieceRect);
    }
}

// The group bookkeeping at a `g` open, in both passes.
void openGroupLevel()
{
    if (Groupindex == 0)
        b_IsFirstgelement = -1;
    m_IsGroupIndexFlag = -1;
    ++Groupindex;
}

// Runs one use pass for m_Userefdata over its target's subtree alone, for the use element whose "<"
// stands at useOffset (none: the pass was asked for without one). A use on a reference cycle draws
// nothing; a bound on nesting or re-reading that is reached fails the parse with its reason. Every pass
// reads the text the parse recorded, from the offset the index gives.
void runUsePass(uint32_t useOffset, bool fromUse)
{
    const char *ref = m_Userefdata;
    if (ref == nullptr || ref[0] == '\0')
        return;
    uint32_t offset = 0;
    if (!SvgFindIdElement(ref, &offset))
        return;   // no element has the id: the use draws nothing
    if (fromUse && SvgUseIsCyclic(useOffset))
        return;   // SVG's error: the use would draw itself
    if (s_useNesting >= SvgUseMaxNesting) {
        SvgSaxMessage("Use elements nested more than %d deep!", SvgUseMaxNesting);
        SvgSaxEndEveryLoad();
        return;
    }
    ++s_useNesting;
    bParseresult_g = -1;
    const uint32_t depth = doubleparseindex;
    uint32_t read = 0;
    const SvgSaxEnding ending = SvgSaxLoadElementAt(offset, mxml_opaque_cb, sax_doubleparse, &bParseresult_g, &read);
    doubleparseindex = depth;   // a pass stopped inside its target leaves the count of what it opened
    --s_useNesting;
    s_useBytesRead += read + SvgUsePassCharge;
    // A pass that ended in a fault has failed the parse already, its reason said.
    if (ending != SvgSaxFault && s_useBytesRead > SvgUseReadBudget) {
        SvgSaxMessage("Use elements re-read more than %u MiB, each counting its target's bytes and %u more!",
                      static_cast<unsigned>(SvgUseReadBudget >> 20), static_cast<unsigned>(SvgUsePassCharge));
        SvgSaxEndEveryLoad();
    }
}

// The steps of an element's open that skip it: inside a subtree being skipped it is counted, and not
// handed to its parser.
bool openIsSkipped()
{
    if (bIsOutofscopeelement_g != 0)
        return true;
    if (s_skipDepth != 0) {
        ++s_skipDepth;
        return true;
    }
    return false;
}

// The close of the element called name, in every pass: a close inside a skipped subtree pops nothing
// (what opened there pushed nothing); an element that pushed its records pops them, and the outermost
// `g`'s close completes the group piece.
void closeElement(const char *name)
{
    if (s_skipDepth != 0) {
        --s_skipDepth;
        return;
    }
    if (bIsOutofscopeelement_g != 0) {
        if (isSkippedName(name))
            bIsOutofscopeelement_g = 0;
        return;
    }
    if (nameIs(name, "svg")) {
        std::memset(&s_rootStyle, 0, sizeof s_rootStyle);   // the first svg's close: a second is an error
        return;
    }
    if (!pushesRecords(name))
        return;
    popBothStacks();
    if (isGroupName(name) && Groupindex > 0)
        --Groupindex;
    completeGroupPieceAtOutermostClose();
}

} // namespace

// ---- Entry point ---------------------------------------------------------------------------------------

void SvgConversionReset(void)
{
    // The current records and the stacks (the stacks' nodes went with the arena), and the root's style.
    temptransform = kIdentity;
    transformstructinputs = kIdentity;
    Transformmatrix = nullptr;
    ClearStyleData();
    styledatagroupList = nullptr;
    std::memset(&s_rootStyle, 0, sizeof s_rootStyle);
    // The passes' stop flags and the result word.
    bMainSVGParserresult = -1;
    bParseresult_g = -1;
    m_Classgradationresult = -1;
    parseresult = 0;
    // Units and the picture: a document without a root size has none.
    m_dpiunits = SvgDpiUnitsDefault;
    SvgUnitMultiplier = FPoint{static_cast<float>(SvgDpiUnitsDefault), static_cast<float>(SvgDpiUnitsDefault)};
    m_SvgPictureWidth = m_SvgPictureHeight = 0.0f;
    m_SvgViewBoxWidth = m_SvgViewBoxHeight = 0.0f;
    m_SvgAxesScaledApart = 0;
    s_pixelOfInkscapeVersion = false;
    // The document reader: comment, svg element, groups, the skipped subtree, the use passes.
    m_IscommentRead = 0;
    m_IsSvgElementfound = 0;
    nsvgcount = 0;
    SvgSvgPrefixesForget();
    s_rootMet = false;
    Groupindex = 0;
    m_IsGroupIndexFlag = 0;
    b_IsFirstgelement = 0;
    bIsOutofscopeelement_g = 0;
    m_Outofscopeelement[0] = '\0';
    s_outofscopeLength = 0;
    s_skipDepth = 0;
    doubleparseindex = 0;
    doubleparseindexprev = 0;
    s_openingUseTarget = 0;
    s_useNesting = 0;
    s_useBytesRead = 0;
    // The use reference and the group slots pointed into the previous parse's arena and buffer.
    m_Userefdata = nullptr;
    m_UseWidth = m_UseHeight = SvgNoUseSize;
    GroupPiece = SvgPieceSlots{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    GroupPiecepathcount = nullptr;
    // The gradient look-up and its budget.
    m_gradientlink[0] = '\0';
    m_gradientlink_Classflag = 0;
    m_gradationColor = 0;
    gradationref[0] = '\0';
    SvgLookupBudgetReset();
    // The bounds, the piece rectangle, the trackers and the last fit.
    m_SvgCoordinateMinX = m_SvgCoordinateMinY = m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 0.0f;
    bIsFirtSvgCoordinate_g = -1;
    m_PieceRect = bezierregion = rectbounds = FRect{0.0f, 0.0f, 0.0f, 0.0f};
    m_IsPiecePointflag = m_IsFirstBezierPoint = m_IsFirstPathRectRegion = -1;
    SvgFitForget();
    // The loader's recording, the style sheet and the id index.
    m_Isfirsttimeloadstring = -1;
    SvgStyleSheetForget();
    SvgReferencesRelease();
}

uint32_t SvgReadDocument(const char *svgText, void *pieceBuf, int32_t textLength, uint32_t pieceBufLength)
{
    HeapReset(0);
    SvgConversionReset();
    if (pieceBuf == nullptr || pieceBufLength < 4 || (reinterpret_cast<uintptr_t>(pieceBuf) & 3u) != 0) {
        Svgpiecebufferstartaddress = svgpiecebufferptr = Noofpieces = nullptr;
        m_piecebufferlength = 0;
        parseresult = SvgErrorBufferFull;
        return parseresult;
    }
    SetupSvgPieceBuffer(pieceBuf, pieceBufLength);
    // A negative length or a missing text reads as an empty document.
    strSvgfile_g = svgText != nullptr ? svgText : "";
    m_filelength = svgText != nullptr && textLength > 0 ? textLength : 0;

    // A text the main pass could not read to its end (not well-formed, cut short, an element beyond the
    // loader's bounds) is never converted in part; the loader has said why.
    if (SvgSaxLoadString(nullptr, strSvgfile_g, mxml_opaque_cb, sax_cb, &bMainSVGParserresult, m_filelength) ==
        SvgSaxFault)
        parseresult |= SvgErrorInvalidDocument;
    SvgStyleSheetFinish();
    SvgReferencesRelease();   // the use passes are over: the index's heap room goes back now, not at the next parse

    // A group piece whose outermost `g` never closed (the text ended or broke inside it).
    if (GroupPiece.size != nullptr)
        CompleteSvgGroupPiece(&m_PieceRect);
    m_IsGroupIndexFlag = 0;
    Groupindex = 0;
    return parseresult;
}

uint32_t ParseSAX_SVGFile(const char *svgText, void *pieceBuf, int32_t textLength, uint32_t pieceBufLength,
                          uint32_t worksheetWidth, uint32_t worksheetHeight)
{
    SvgReadDocument(svgText, pieceBuf, textLength, pieceBufLength);
    return SvgFitToWorksheet(worksheetWidth, worksheetHeight);
}

uint32_t SvgFitToWorksheet(uint32_t worksheetWidth, uint32_t worksheetHeight)
{
    if (Noofpieces == nullptr)
        return parseresult;
    if (*Noofpieces == 0)
        return parseresult | SvgErrorNoPieces;
    if ((parseresult & SvgErrorMask) != 0)
        return parseresult;
    ScaleRegionsToWorksheet(FRect{0.0f, 0.0f, static_cast<float>(worksheetWidth), static_cast<float>(worksheetHeight)});
    return parseresult;
}

// ---- Passes and dispatch ---------------------------------------------------------------------------------


void sax_cb(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag)
{
    if (pieceLimitReached())
        return;
    if (event == MXML_SAX_ELEMENT_OPEN && !s_rootMet) {
        s_rootMet = true;
        // An SVG document is an svg element: one inside another kind of document is not a drawing of its own.
        if (!underOpenDoctypeSubset(node) && !nameIs(SvgElementName(node), "svg")) {
            SvgSaxMessage("The document's root element <%s> is not an svg element!", mxmlGetElement(node));
            SvgSaxEndEveryLoad();
            return;
        }
    }
    const bool element = event == MXML_SAX_ELEMENT_OPEN || event == MXML_SAX_ELEMENT_CLOSE;
    const char *name = element ? SvgElementName(node) : mxmlGetElement(node);
    switch (event) {
    case MXML_SAX_COMMENT:
        // Only the document's first comment tells the pixel size, wherever it stands, unless the root
        // named the Inkscape version that wrote it.
        if (m_IscommentRead == 0 && name != nullptr && !s_pixelOfInkscapeVersion) {
            if (std::strstr(name, "Adobe Illustrator") != nullptr)
                m_dpiunits = SvgDpiUnitsIllustrator;
            else if (std::strstr(name, "Inkscape") != nullptr)
                m_dpiunits = SvgDpiUnitsInkscape;
            else
                m_dpiunits = SvgDpiUnitsDefault;
        }
        m_IscommentRead = -1;
        break;
    case MXML_SAX_ELEMENT_OPEN:
        if (openIsSkipped())
            break;
        s_openingUseTarget = 0;
        if (ParseSVGElements(node) == 0)
            bMainSVGParserresult = 0;
        break;
    case MXML_SAX_ELEMENT_CLOSE:
        bParseresult_g = -1;
        closeElement(name);
        break;
    default:
        break;
    }
}

void sax_doubleparse(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag)
{
    if (pieceLimitReached())
        return;
    // The pass reads its target's subtree alone: the first element it opens is the target.
    switch (event) {
    case MXML_SAX_ELEMENT_CLOSE:
        --doubleparseindex;
        closeElement(SvgElementName(node));
        break;
    case MXML_SAX_ELEMENT_OPEN: {
        const bool target = doubleparseindex == doubleparseindexprev;
        ++doubleparseindex;
        if (openIsSkipped())
            break;
        s_openingUseTarget = target ? -1 : 0;
        bParseresult_g = ParseSVGElements(node);
        break;
    }
    default:
        bParseresult_g = -1;
        break;
    }
}

int ParseSVGElements(mxml_node_t *node)
{
    if (node == nullptr)
        return -1;
    const char *name = SvgElementName(node);
    if (name == nullptr)
        return -1;
    if (m_IsSvgElementfound == 0 && std::strcmp(name, "svg") != 0)
        return -1; // nothing is read before the first svg element
    loadCurrentFromStacks();

    // A symbol draws only as a use's target, and not for a use that gave itself no width or height.
    if (nameIs(name, "symbol") && (s_openingUseTarget == 0 || SvgUseSizeShowsNothing())) {
        s_skipDepth = 1;
        return -1;
    }
    if (nameIs(name, "svg")) {
        if (m_IsSvgElementfound == 0) {
            SvgNoteSvgPrefixes(node);
            notePixelOfInkscapeVersion(node);
            ParseSVGAttributes(node);
            m_IsSvgElementfound = -1;
            ++nsvgcount;
            // The root's own style is what its children inherit, as a group's; of display none or
            // opacity 0, it draws nothing at all.
            if (ParseElementStyle(node) != SvgStyleShown) {
                s_skipDepth = 1;
                return -1;
            }
            s_rootStyle = styledatagroup;
            return -1;
        }
        // One drawing per document: a second one inside it, or beside it, is not cut in part.
        SvgSaxMessage("A second svg element <%s>: a document is read as one drawing!", mxmlGetElement(node));
        SvgSaxEndEveryLoad();
        return 0;
    }
    int (*const parse)(mxml_node_t *) = shapeParser(name);
    if (!isReadElement(name, parse)) {
        beginSkip(name);
        return -1;
    }
    // The element's own style, in CSS's cascade. One whose display is none or whose opacity is 0 is not
    // cut, nor anything inside it; a symbol's display does not count (it draws only through a use,
    // whatever it says), its opacity does.
    const int shown = ParseElementStyle(node);
    if (shown == SvgStyleTransparent || (shown == SvgStyleDisplayNone && !nameIs(name, "symbol"))) {
        s_skipDepth = 1;
        return -1;
    }
    if (isGroupName(name) || nameIs(name, "symbol")) {
        if (isGroupName(name))
            openGroupLevel();
        if (ParseGAttributes(node) == 0)
            return 0;
        return pushCurrentRecords(name);
    }
    if (parse != nullptr) {
        s_skipDepth = 1;   // what is written inside a shape is not drawn
        return parse(node);
    }
    if (nameIs(name, "use")) {
        // The pass looks for this use's own copy of its reference, with its own size; the enclosing
        // pass's reference, size and use depth come back when it returns.
        const uint32_t useOffset = SvgSaxElementOffset();
        const char *enclosingRef = m_Userefdata;
        const double enclosingWidth = m_UseWidth;
        const double enclosingHeight = m_UseHeight;
        const uint32_t enclosingDepth = doubleparseindexprev;
        m_Userefdata = nullptr;
        ParseUseAttributes(node);
        const char *ownRef = m_Userefdata;
        temptransform.usedepth = doubleparseindex;
        doubleparseindexprev = doubleparseindex;
        int go = pushCurrentRecords(name);
        if (go != 0) {
            runUsePass(useOffset, true);
            popBothStacks();
            go = pieceLimitReached() ? 0 : -1;
        }
        m_Userefdata = enclosingRef;
        m_UseWidth = enclosingWidth;
        m_UseHeight = enclosingHeight;
        doubleparseindexprev = enclosingDepth;
        if (ownRef != nullptr)
            vroxfree(const_cast<char *>(ownRef));
        s_skipDepth = 1;   // what is written inside a use is not drawn: only its target
        return go;
    }
    if (nameIs(name, "switch"))
        return -1;
    if (nameIs(name, "image")) {
        parseresult |= SvgResultImageIgnored;
        return -1;
    }
    // text and flowRoot: their children are read as usual (those of unlisted names are skipped).
    parseresult |= SvgResultTextIgnored;
    return -1;
}

// ---- Stacks --------------------------------------------------------------------------------------------

namespace {

// Both stacks are singly linked lists whose last node is the top. Beside the links, each kind of stack
// keeps the chain of its nodes, bottom first, for the list it was last given, so that the top and the
// node below it are at hand and every push, pop and read is one step (a walk from the head at every step
// made deep nesting cost the square of its depth). The lists change only through these operations; a
// list other than the one the chain describes, or one that a reset emptied (its head no longer the
// chain's first node), is taken up by one walk from its head. Every node is a block of the arena, so a
// list holds at most as many nodes as the arena has room for.
template <typename Node>
struct StackChain {
    static constexpr size_t kCapacity = VroxArenaSize / sizeof(Node);
    Node **head = nullptr;
    size_t depth = 0;
    Node *node[kCapacity];
};

template <typename Node>
StackChain<Node> &chainOf(Node **stack)
{
    static StackChain<Node> chain;
    const bool current = chain.head == stack && (chain.depth == 0 ? *stack == nullptr : chain.node[0] == *stack);
    if (!current) {
        chain.head = stack;
        chain.depth = 0;
        for (Node *n = *stack; n != nullptr; n = n->next) {
            ENGINE_ASSERT(chain.depth < StackChain<Node>::kCapacity);
            chain.node[chain.depth++] = n;
        }
    }
    return chain;
}

template <typename Node>
void appendNode(Node **stack, Node *node)
{
    StackChain<Node> &chain = chainOf(stack);
    ENGINE_ASSERT(chain.depth < StackChain<Node>::kCapacity);
    node->next = nullptr;
    if (chain.depth == 0)
        *stack = node;
    else
        chain.node[chain.depth - 1]->next = node;
    chain.node[chain.depth++] = node;
}

template <typename Node>
int removeLastNode(Node **stack)
{
    StackChain<Node> &chain = chainOf(stack);
    if (chain.depth == 0)
        return 0;
    vroxfree(chain.node[--chain.depth]);
    if (chain.depth == 0)
        *stack = nullptr;
    else
        chain.node[chain.depth - 1]->next = nullptr;
    return -1;
}

template <typename Node>
const Node *topNode(Node **stack)
{
    const StackChain<Node> &chain = chainOf(stack);
    return chain.depth != 0 ? chain.node[chain.depth - 1] : nullptr;
}

} // namespace

int TransmatrixAdd(SvgTransformNode **stack, const SvgTransformNode *record)
{
    SvgTransformNode *node = static_cast<SvgTransformNode *>(vroxmalloc(static_cast<int>(sizeof(SvgTransformNode))));
    if (node == nullptr)
        return 0;
    *node = *record;
    appendNode(stack, node);
    return -1;
}

int Transmatrixremovelast(SvgTransformNode **stack) { return removeLastNode(stack); }

int Transmatrixgetlastdata(SvgTransformNode **stack, SvgTransformNode *out)
{
    SvgTransformNode *next = out->next;
    const SvgTransformNode *top = topNode(stack);
    *out = top != nullptr ? *top : kIdentity;
    out->next = next;
    return -1;
}

int StyleGroupAdd(SvgStyleNode **stack, const SvgStyleData *record)
{
    SvgStyleNode *node = static_cast<SvgStyleNode *>(vroxmalloc(static_cast<int>(sizeof(SvgStyleNode))));
    if (node == nullptr)
        return 0;
    node->style = *record;
    appendNode(stack, node);
    return -1;
}

int StyleGroupremovelast(SvgStyleNode **stack) { return removeLastNode(stack); }

int StyleGroupgetlastdata(SvgStyleNode **stack, SvgStyleData *out)
{
    const SvgStyleNode *top = topNode(stack);
    if (top != nullptr)
        *out = top->style;
    else
        std::memset(out, 0, sizeof *out);
    return -1;
}

// ---- Further operations --------------------------------------------------------------------------------

void initializeglobalvaraibales(void)
{
    // The pixel size and the current records stay as they are.
    const double dpiunits = m_dpiunits;
    const SvgTransformNode transform = temptransform;
    const SvgStyleData style = styledatagroup;
    SvgConversionReset();
    m_dpiunits = dpiunits;
    temptransform = transform;
    styledatagroup = style;
    if (Svgpiecebufferstartaddress != nullptr)
        std::memset(Svgpiecebufferstartaddress, 0, m_piecebufferlength);
}

void ClearSvgTransformData(void)
{
    const uint32_t depth = temptransform.usedepth;
    SvgTransformNode *next = temptransform.next;
    temptransform = kIdentity;
    temptransform.next = next;
    temptransform.usedepth = depth;
}

void ClearStyleData(void) { std::memset(&styledatagroup, 0, sizeof styledatagroup); }

void ParseUseElement(void) { runUsePass(0, false); }

void DoubleParse(const char *) { runUsePass(0, false); }

mxml_node_t *mxmlcheckElement(mxml_node_t *node, const char *name, const char *value)
{
    if (node == nullptr || value == nullptr || name == nullptr)
        return nullptr;
    const int count = mxmlElementGetAttrCount(node);
    for (int k = 0; k < count; ++k) {
        const char *attrName = nullptr;
        const char *attrValue = mxmlElementGetAttrByIndex(node, k, &attrName);
        if (attrValue != nullptr && nameIs(attrName, name) && std::strcmp(attrValue, value) == 0)
            return node;
    }
    return nullptr;
}
