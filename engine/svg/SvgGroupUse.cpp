// The `g`, `symbol` and `use` element parsers.
#include "svg/SvgGroupUse.h"

#include <cstring>

#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"

int ParseGAttributes(mxml_node_t *node)
{
    EachAttribute(node, [](const char *, char *) { return Take::Other; });
    if (Groupindex != 1 || b_IsFirstgelement != -1)
        return -1;

    // The outermost `g`: its piece enters the piece count with its first path.
    b_IsFirstgelement = 0;
    SvgPieceSlots slots;
    uint32_t *pathCount = nullptr;
    if (!AddPiecestructToSvgBuffer(&slots) || !AddUlongdatapointertoSvgBuffer(&pathCount))
        return 0; // no group piece: the shapes inside write nothing into a half-made header
    *pathCount = 0;
    GroupPiece = slots;
    GroupPiecepathcount = pathCount;
    m_IsPiecePointflag = -1;
    return -1;
}

void ParseUseAttributes(mxml_node_t *node)
{
    // x and y in a matrix of their own: a transform or viewBox attribute of the same element works on
    // the shared item matrix and must not reset them.
    float x = 0.0f;
    float y = 0.0f;
    // SVG 2's plain href names the target where xlink:href is absent, wherever either stands.
    const char *href = nullptr;
    bool xlinkHref = false;
    EachAttribute(node, [&x, &y, &href, &xlinkHref](const char *name, char *value) {
        if (std::strcmp(name, "xlink:href") == 0) {
            xlinkHref = true;
            href = value;
        } else if (std::strcmp(name, "href") == 0) {
            if (!xlinkHref)
                href = value;
        } else if (std::strcmp(name, "x") == 0) {
            x = convertunitstopixels(value, SvgAxisX);
        } else if (std::strcmp(name, "y") == 0) {
            y = convertunitstopixels(value, SvgAxisY);
        } else if (std::strcmp(name, "width") == 0) {
            m_UseWidth = convertunitstopixels(value, SvgAxisX);
        } else if (std::strcmp(name, "height") == 0) {
            m_UseHeight = convertunitstopixels(value, SvgAxisY);
        } else {
            return Take::Other;
        }
        return Take::Used;
    });
    // The first character (normally "#") is passed over unchecked; an empty value names nothing.
    if (href != nullptr)
        m_Userefdata = href[0] != '\0' ? vroxstrdup(href + 1) : nullptr;

    // current := current x translate(x, y), the translation acting on points first.
    const SvgTransformNode t = temptransform;
    const float ia = 1.0f, ib = 0.0f, ic = 0.0f, id = 1.0f;
    temptransform.a = t.a * ia + t.c * ib;
    temptransform.b = t.b * ia + t.d * ib;
    temptransform.c = t.a * ic + t.c * id;
    temptransform.d = t.b * ic + t.d * id;
    temptransform.e = t.a * x + t.c * y + t.e;
    temptransform.f = t.b * x + t.d * y + t.f;
}
