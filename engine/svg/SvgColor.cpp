// Colours, CSS classes and gradients. See SvgColor.h.
#include "svg/SvgColor.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "memory/CstringUtil.h"
#include "memory/EngineAssert.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgCss.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgNamespace.h"
#include "svg/SvgNumber.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"

namespace {

// A table row from the colour as it is usually written, 0xRRGGBB.
constexpr SvgColourKeyword Row(const char *name, uint32_t rgb)
{
    return {name, ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu)};
}

}  // namespace

// The colour keywords of SVG 1.1 without crimson, indigo and the "grey" spellings, with "fuschia" for
// fuchsia, the three extra rows lightgoldenrod, lightslateblue and violetred, and mistyrose as listed.
const SvgColourKeyword m_ColoRefValues[SvgColourKeywordCount] = {
    Row("aliceblue", 0xF0F8FF),       Row("antiquewhite", 0xFAEBD7),     Row("aqua", 0x00FFFF),
    Row("aquamarine", 0x7FFFD4),      Row("azure", 0xF0FFFF),            Row("beige", 0xF5F5DC),
    Row("bisque", 0xFFE4C4),          Row("black", 0x000000),            Row("blanchedalmond", 0xFFEBCD),
    Row("blue", 0x0000FF),            Row("blueviolet", 0x8A2BE2),       Row("brown", 0xA52A2A),
    Row("burlywood", 0xDEB887),       Row("cadetblue", 0x5F9EA0),        Row("chartreuse", 0x7FFF00),
    Row("chocolate", 0xD2691E),       Row("coral", 0xFF7F50),            Row("cornflowerblue", 0x6495ED),
    Row("cornsilk", 0xFFF8DC),        Row("cyan", 0x00FFFF),             Row("darkblue", 0x00008B),
    Row("darkcyan", 0x008B8B),        Row("darkgoldenrod", 0xB8860B),    Row("darkgray", 0xA9A9A9),
    Row("darkgreen", 0x006400),       Row("darkkhaki", 0xBDB76B),        Row("darkmagenta", 0x8B008B),
    Row("darkolivegreen", 0x556B2F),  Row("darkorange", 0xFF8C00),       Row("darkorchid", 0x9932CC),
    Row("darkred", 0x8B0000),         Row("darksalmon", 0xE9967A),       Row("darkseagreen", 0x8FBC8F),
    Row("darkslateblue", 0x483D8B),   Row("darkslategray", 0x2F4F4F),    Row("darkturquoise", 0x00CED1),
    Row("darkviolet", 0x9400D3),      Row("deeppink", 0xFF1493),         Row("deepskyblue", 0x00BFFF),
    Row("dimgray", 0x696969),         Row("dodgerblue", 0x1E90FF),       Row("firebrick", 0xB22222),
    Row("floralwhite", 0xFFFAF0),     Row("forestgreen", 0x228B22),      Row("fuschia", 0xFF00FF),
    Row("gainsboro", 0xDCDCDC),       Row("ghostwhite", 0xF8F8FF),       Row("gold", 0xFFD700),
    Row("goldenrod", 0xDAA520),       Row("gray", 0x808080),             Row("green", 0x008000),
    Row("greenyellow", 0xADFF2F),     Row("honeydew", 0xF0FFF0),         Row("hotpink", 0xFF69B4),
    Row("indianred", 0xCD5C5C),       Row("ivory", 0xFFFFF0),            Row("khaki", 0xF0E68C),
    Row("lavender", 0xE6E6FA),        Row("lavenderblush", 0xFFF0F5),    Row("lawngreen", 0x7CFC00),
    Row("lemonchiffon", 0xFFFACD),    Row("lightblue", 0xADD8E6),        Row("lightcoral", 0xF08080),
    Row("lightcyan", 0xE0FFFF),       Row("lightgoldenrod", 0xEEDD82),   Row("lightgoldenrodyellow", 0xFAFAD2),
    Row("lightgray", 0xD3D3D3),       Row("lightgreen", 0x90EE90),       Row("lightpink", 0xFFB6C1),
    Row("lightsalmon", 0xFFA07A),     Row("lightseagreen", 0x20B2AA),    Row("lightskyblue", 0x87CEFA),
    Row("lightslateblue", 0x8470FF),  Row("lightslategray", 0x778899),   Row("lightsteelblue", 0xB0C4DE),
    Row("lightyellow", 0xFFFFE0),     Row("lime", 0x00FF00),             Row("limegreen", 0x32CD32),
    Row("linen", 0xFAF0E6),           Row("magenta", 0xFF00FF),          Row("maroon", 0x800000),
    Row("mediumaquamarine", 0x66CDAA), Row("mediumblue", 0x0000CD),      Row("mediumorchid", 0xBA55D3),
    Row("mediumpurple", 0x9370DB),    Row("mediumseagreen", 0x3CB371),   Row("mediumslateblue", 0x7B68EE),
    Row("mediumspringgreen", 0x00FA9A), Row("mediumturquoise", 0x48D1CC), Row("mediumvioletred", 0xC71585),
    Row("midnightblue", 0x191970),    Row("mintcream", 0xF5FFFA),        Row("mistyrose", 0xE1E4E1),
    Row("moccasin", 0xFFE4B5),        Row("navajowhite", 0xFFDEAD),      Row("navy", 0x000080),
    Row("oldlace", 0xFDF5E6),         Row("olive", 0x808000),            Row("olivedrab", 0x6B8E23),
    Row("orange", 0xFFA500),          Row("orangered", 0xFF4500),        Row("orchid", 0xDA70D6),
    Row("palegoldenrod", 0xEEE8AA),   Row("palegreen", 0x98FB98),        Row("paleturquoise", 0xAFEEEE),
    Row("palevioletred", 0xDB7093),   Row("papayawhip", 0xFFEFD5),       Row("peachpuff", 0xFFDAB9),
    Row("peru", 0xCD853F),            Row("pink", 0xFFC0CB),             Row("plum", 0xDDA0DD),
    Row("powderblue", 0xB0E0E6),      Row("purple", 0x800080),           Row("red", 0xFF0000),
    Row("rosybrown", 0xBC8F8F),       Row("royalblue", 0x4169E1),        Row("saddlebrown", 0x8B4513),
    Row("salmon", 0xFA8072),          Row("sandybrown", 0xF4A460),       Row("seagreen", 0x2E8B57),
    Row("seashell", 0xFFF5EE),        Row("sienna", 0xA0522D),           Row("silver", 0xC0C0C0),
    Row("skyblue", 0x87CEEB),         Row("slateblue", 0x6A5ACD),        Row("slategray", 0x708090),
    Row("snow", 0xFFFAFA),            Row("springgreen", 0x00FF7F),      Row("steelblue", 0x4682B4),
    Row("tan", 0xD2B48C),             Row("teal", 0x008080),             Row("thistle", 0xD8BFD8),
    Row("tomato", 0xFF6347),          Row("turquoise", 0x40E0D0),        Row("violet", 0xEE82EE),
    Row("violetred", 0xD02090),       Row("wheat", 0xF5DEB3),            Row("white", 0xFFFFFF),
    Row("whitesmoke", 0xF5F5F5),      Row("yellow", 0xFFFF00),           Row("yellowgreen", 0x9ACD32),
};

uint32_t m_gradationColor = 0;
char gradationref[SvgGradationRefSize] = {};

namespace {

// Work buffers of the colour readers (terminator included).
constexpr int kRgbFieldSize = 8;
constexpr int kHexSize = 8;
constexpr int kDeclarationSize = 32;

// The ids of the gradient passes running inside one another, outermost first.
char s_chain[SvgGradientMaxChain][SvgGradientLinkSize];
int s_chainDepth = 0;

void SetStop(void *stopFlag)
{
    if (stopFlag != nullptr)
        *static_cast<int32_t *>(stopFlag) = 0;
    else
        m_Classgradationresult = 0;
}

// Removes every occurrence of sub (not empty) from text, left to right without rescanning, in place.
void RemoveAll(char *text, const char *sub)
{
    const size_t n = strlen(sub);
    char *out = text;
    const char *in = text;
    while (*in != '\0') {
        if (strncmp(in, sub, n) == 0) {
            in += n;
            continue;
        }
        *out++ = *in++;
    }
    *out = '\0';
}

// Replaces every `from` by `to`, in place.
void ReplaceChar(char *text, char from, char to)
{
    for (char *p = text; *p != '\0'; ++p)
        if (*p == from)
            *p = to;
}

// Copies text[from, to) into a buffer of size bytes, cut to size - 1 characters.
void CopyRange(char *out, int size, const char *from, const char *to)
{
    size_t n = static_cast<size_t>(to - from);
    if (n > static_cast<size_t>(size) - 1)
        n = static_cast<size_t>(size) - 1;
    memcpy(out, from, n);
    out[n] = '\0';
}

// atoi in the "C" locale: blanks, a sign, decimal digits; values beyond the int range saturate.
int ReadInt(const char *text)
{
    const char *p = text;
    while (SvgXmlIsSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= static_cast<long long>(INT_MAX) + 1)
            v = v * 10 + (*p - '0');
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// The value of the attribute named name (the first one), or null.
char *AttributeValue(mxml_node_t *node, const char *name)
{
    const int count = SvgNodeAttrCount(node);
    for (int i = 0; i < count; ++i) {
        const char *n = nullptr;
        char *value = SvgNodeAttrValue(node, i, &n);
        if (value != nullptr && n != nullptr && strcmp(n, name) == 0)
            return value;
    }
    return nullptr;
}

bool NameIs(mxml_node_t *node, const char *name)
{
    const char *n = SvgElementName(node);
    return n != nullptr && strcmp(n, name) == 0;
}

// Gradient mode: from the element with the searched id on, the first gradient reference or stop counts.
void GradientPassEvent(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag)
{
    const char *id = AttributeValue(node, "id");
    const bool referenced = id != nullptr && strcmp(id, m_gradientlink) == 0;
    if (event != MXML_SAX_ELEMENT_OPEN || (!referenced && m_gradientlink_Classflag != -1))
        return;
    m_gradientlink_Classflag = -1;
    if (NameIs(node, "linearGradient") || NameIs(node, "radialGradient")) {
        if (ParseLineargradation(node) == 1) {
            GetColorValue(gradationref);
            SetStop(stopFlag);
        }
    } else if (NameIs(node, "stop")) {
        ParseStopElement(node);
        SetStop(stopFlag);
    }
}

// The gradient pass for url(#id) (text at least "url"): the colour of the stop it reaches, 0 for none.
uint32_t GradientColour(const char *text)
{
    // The id runs from the sixth character to the one before the last: url(#g1) names g1.
    const size_t length = strlen(text);
    char id[SvgGradientLinkSize];
    if (length > 6)
        CopyRange(id, SvgGradientLinkSize, text + 5, text + length - 1);
    else
        id[0] = '\0';
    if (id[0] == '\0')
        return 0;   // a reference without an id names nothing
    // A gradient already on the chain would run the chain again for ever; a chain this deep is cut.
    if (s_chainDepth >= SvgGradientMaxChain)
        return 0;
    for (int i = 0; i < s_chainDepth; ++i)
        if (strcmp(s_chain[i], id) == 0)
            return 0;
    StringCopy(s_chain[s_chainDepth++], SvgGradientLinkSize, id);

    m_gradationColor = 0;
    StringCopy(m_gradientlink, SvgGradientLinkSize, id);
    m_Classgradationresult = -1;
    ParseClassandLinearGradation(strSvgfile_g);
    --s_chainDepth;
    return m_gradationColor;
}

// rgb(r, g, b): the prefix and the closing character cut off in place, three integer fields.
uint32_t RgbColour(char *text)
{
    size_t length = strlen(text);
    const size_t cut = length < 4 ? length : 4;
    memmove(text, text + cut, length - cut + 1);
    length -= cut;
    if (length > 0)
        text[length - 1] = '\0';
    RemoveAll(text, " ");
    ReplaceChar(text, ',', ' ');
    // "  " becomes " " in one pass: ",,," leaves two blanks, an empty field between them.
    char *out = text;
    for (const char *in = text; *in != '\0'; ++in) {
        *out++ = *in;
        if (in[0] == ' ' && in[1] == ' ')
            ++in;
    }
    *out = '\0';
    char field[3][kRgbFieldSize];
    const char *p = text;
    for (auto &f : field) {
        const char *blank = strchr(p, ' ');
        const char *end = blank != nullptr ? blank : p + strlen(p);
        CopyRange(f, kRgbFieldSize, p, end);
        p = blank != nullptr ? blank + 1 : end;
    }
    const uint32_t r = static_cast<uint32_t>(ReadInt(field[0]));
    const uint32_t g = static_cast<uint32_t>(ReadInt(field[1]));
    const uint32_t b = static_cast<uint32_t>(ReadInt(field[2]));
    return r | g << 8 | b << 16;
}

// #rgb, #rrggbb and the other lengths, read from a copy.
uint32_t HexColour(const char *text)
{
    char digits[kHexSize];
    StringCopy(digits, kHexSize, text + 1);
    size_t n = strlen(digits);
    if (n > 6)
        n = 6;   // #rrggbbaa and the like: the colour is in the first six digits
    digits[n] = '\0';
    char rrggbb[7];
    if (n == 3) {
        for (int i = 0; i < 3; ++i)
            rrggbb[2 * i] = rrggbb[2 * i + 1] = digits[i];
    } else {
        memset(rrggbb, '0', 6 - n);
        memcpy(rrggbb + 6 - n, digits, n);
    }
    char bbggrr[7] = {rrggbb[4], rrggbb[5], rrggbb[2], rrggbb[3], rrggbb[0], rrggbb[1], '\0'};
    return converthexstringtoULONG(bbggrr);
}


}  // namespace

void ParseClassandLinearGradation(const char *text)
{
    m_gradientlink_Classflag = 0;
    if (!SvgLookupPassTake())
        return;  // beyond the look-up budget: the reference finds nothing
    SvgSaxLoadString(nullptr, text, MXML_NO_CALLBACK, ParseClassandLinearGradation_Callback, &m_Classgradationresult,
                     m_filelength);
}

void ParseClassandLinearGradation_Callback(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag)
{
    if (node != nullptr)
        GradientPassEvent(node, event, stopFlag);
}

namespace {

// The named colours of CSS: the keyword table's rows but its own spellings, and the rows it lacks.
bool IsNamedColour(const SvgCssToken &t)
{
    static const char *const kNotCss[] = {"fuschia", "lightgoldenrod", "lightslateblue", "violetred"};
    static const char *const kMore[] = {"crimson",   "indigo",    "fuchsia",        "darkgrey",
                                        "darkslategrey", "dimgrey", "grey",       "lightgrey",
                                        "lightslategrey", "slategrey", "rebeccapurple", "transparent",
                                        "currentcolor"};
    // CSS's system colours, the deprecated ones included.
    static const char *const kSystem[] = {
        "accentcolor", "accentcolortext", "activetext", "buttonborder", "buttonface", "buttontext", "canvas",
        "canvastext", "field", "fieldtext", "graytext", "highlight", "highlighttext", "linktext", "mark",
        "marktext", "selecteditem", "selecteditemtext", "visitedtext", "activeborder", "activecaption",
        "appworkspace", "background", "buttonhighlight", "buttonshadow", "captiontext", "inactiveborder",
        "inactivecaption", "inactivecaptiontext", "infobackground", "infotext", "menu", "menutext", "scrollbar",
        "threeddarkshadow", "threedface", "threedhighlight", "threedlightshadow", "threedshadow", "window",
        "windowframe", "windowtext"};
    if (SvgCssTokenIsOneOf(t, kMore) || SvgCssTokenIsOneOf(t, kSystem))
        return true;
    if (SvgCssTokenIsOneOf(t, kNotCss))
        return false;
    for (const SvgColourKeyword &row : m_ColoRefValues)
        if (SvgCssTokenIs(t, row.name))
            return true;
    return false;
}

// The arguments of rgb(), rgba(), hsl() or hsla(): three components and an optional alpha, all apart by
// commas, or all by white space with "/" before the alpha. A component is a number, a percentage, a
// calculation, or (apart by blanks) none; hue marks a colour whose first component may carry a unit.
bool HasColourArguments(const char *from, const char *to, bool hue)
{
    int components = 0;
    int commas = 0;
    bool slash = false;
    bool blanksApart = false;       // two components follow each other without a separator
    bool needComponent = true;      // at the start, and after a separator
    for (const char *p = from;;) {
        const SvgCssToken t = SvgCssNextToken(p, to);
        p = t.next;
        if (t.kind == SvgCssTokenKind::End)
            break;
        if (t.kind == SvgCssTokenKind::Comma) {
            if (needComponent || slash || blanksApart)
                return false;
            ++commas;
            needComponent = true;
            continue;
        }
        if (t.kind == SvgCssTokenKind::Slash) {
            if (needComponent || slash || commas > 0)
                return false;
            slash = true;
            needComponent = true;
            continue;
        }
        if (!needComponent) {
            if (commas > 0)
                return false;
            blanksApart = true;
        }
        const bool component =
            t.kind == SvgCssTokenKind::Number || t.kind == SvgCssTokenKind::Percentage ||
            (t.kind == SvgCssTokenKind::Dimension && hue && components == 0) ||
            (t.kind == SvgCssTokenKind::Function && SvgCssIsLength(t, true)) ||
            (t.kind == SvgCssTokenKind::Ident && SvgCssTokenIs(t, "none") && commas == 0);
        if (!component || components == 4 || (slash && components != 3))
            return false;
        ++components;
        needComponent = false;
    }
    if (needComponent)
        return false;   // no component, or a separator last
    if (commas > 0)
        return components == commas + 1 && (components == 3 || components == 4);
    return components == 3 || (components == 4 && slash);
}

// The colour that the token is (a keyword, a hash, a colour function), none when it is no colour.
bool IsColourToken(const SvgCssToken &t)
{
    static const char *const kNewer[] = {"hwb", "lab", "lch", "oklab", "oklch", "color", "color-mix", "light-dark"};
    switch (t.kind) {
    case SvgCssTokenKind::Ident:
        return IsNamedColour(t);
    case SvgCssTokenKind::Hash: {
        const size_t n = static_cast<size_t>(t.to - t.from);
        if (n != 3 && n != 4 && n != 6 && n != 8)
            return false;
        for (const char *p = t.from; p < t.to; ++p)
            if (!((*p >= '0' && *p <= '9') || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f')))
                return false;
        return true;
    }
    case SvgCssTokenKind::Function:
        if (SvgCssTokenIs(t, "rgb") || SvgCssTokenIs(t, "rgba"))
            return HasColourArguments(t.inside, t.close, false);
        if (SvgCssTokenIs(t, "hsl") || SvgCssTokenIs(t, "hsla"))
            return HasColourArguments(t.inside, t.close, true);
        return SvgCssTokenIsOneOf(t, kNewer) && SvgCssNextToken(t.inside, t.close).kind != SvgCssTokenKind::End;
    default:
        return false;
    }
}

}  // namespace

bool SvgIsCssColour(const char *from, const char *to)
{
    const SvgCssToken t = SvgCssNextToken(from, to);
    return IsColourToken(t) && SvgCssNextToken(t.next, to).kind == SvgCssTokenKind::End;
}

bool SvgIsPaint(const char *from, const char *to)
{
    const SvgCssToken t = SvgCssNextToken(from, to);
    const SvgCssToken after = SvgCssNextToken(t.next, to);
    const bool last = after.kind == SvgCssTokenKind::End;
    static const char *const kKeywords[] = {"none", "context-fill", "context-stroke"};
    if (t.kind == SvgCssTokenKind::Ident && SvgCssTokenIsOneOf(t, kKeywords))
        return last;
    if (t.kind == SvgCssTokenKind::Function && SvgCssTokenIs(t, "url")) {
        // A fallback for a paint server that is missing or cannot be drawn.
        if (last)
            return true;
        return ((after.kind == SvgCssTokenKind::Ident && SvgCssTokenIs(after, "none")) || IsColourToken(after)) &&
               SvgCssNextToken(after.next, to).kind == SvgCssTokenKind::End;
    }
    if (!IsColourToken(t))
        return false;
    // SVG 1.1's ICC colour after the colour it stands in for.
    if (after.kind == SvgCssTokenKind::Function && SvgCssTokenIs(after, "icc-color"))
        return SvgCssNextToken(after.next, to).kind == SvgCssTokenKind::End;
    return last;
}

uint32_t GetColorValue(char *text)
{
    if (text[0] == '\0')
        return SvgNoColour;
    if (strncmp(text, "url", 3) == 0)
        return GradientColour(text);
    if (strncmp(text, "RGB", 3) == 0 || strncmp(text, "rgb", 3) == 0)
        return RgbColour(text);
    if (strcmp(text, "none") == 0)
        return SvgNoColour;
    if (text[0] != '#') {
        CstringLwr(text);
        for (const SvgColourKeyword &row : m_ColoRefValues)
            if (strcmp(row.name, text) == 0)
                return row.value;
        return SvgNoColour;
    }
    return HexColour(text);
}

uint32_t GetGradationColorValue(char *text)
{
    if (text[0] == '#' || strncmp(text, "stop", 4) != 0)
        return GetColorValue(text);
    RemoveAll(text, " ");
    RemoveAll(text, "\n");
    ReplaceChar(text, ':', '=');
    ReplaceChar(text, ';', '@');
    const char *p = text;
    while (*p != '\0') {
        const char *eq = strchr(p, '=');
        if (eq == nullptr)
            break;
        const char *at = strchr(eq + 1, '@');
        const char *end = at != nullptr ? at : eq + 1 + strlen(eq + 1);
        char name[kDeclarationSize];
        char value[kDeclarationSize];
        CopyRange(name, kDeclarationSize, p, eq);
        CopyRange(value, kDeclarationSize, eq + 1, end);
        if (strcmp(name, "stop-color") == 0)
            return GetColorValue(value);
        if (at == nullptr)
            break;
        p = at + 1;
    }
    return SvgNoColour;
}

int ParseLineargradation(mxml_node_t *node)
{
    const char *href = AttributeValue(node, "xlink:href");
    if (href == nullptr)
        return 0;
    // "url(" and at most 59 characters of the href fill the 64 bytes; a longer href gets no ")".
    strcpy(gradationref, "url(");
    const size_t n = strlen(href);
    StringCopy(gradationref + 4, SvgGradationRefSize - 4, href);
    if (n <= 58)
        strcat(gradationref, ")");
    return 1;
}

void ParseStopElement(mxml_node_t *node)
{
    const int count = SvgNodeAttrCount(node);
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        char *value = SvgNodeAttrValue(node, i, &name);
        if (value != nullptr && name != nullptr && (strcmp(name, "style") == 0 || strcmp(name, "stop-color") == 0))
            m_gradationColor = GetGradationColorValue(value);
    }
}

uint32_t converthexstringtoULONG(char *text)
{
    CstringLwr(text);
    uint32_t v = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<uint32_t>(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            digit = static_cast<uint32_t>(*p - 'a' + 10);
        else
            return SvgNoColour;
        v = v * 16 + digit;
    }
    return v;
}
