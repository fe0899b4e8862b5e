// The `g`, `symbol` and `use` element parsers.
#include "svg/SvgGroupUse.h"

#include <cstring>

#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgNamespace.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgTransform.h"

namespace {

bool UseSizeGiven(double size) { return size != SvgNoUseSize; }

// The size of the use whose pass runs along an axis, 0.01 mm: its own, or 100% of the root's viewBox.
double UseExtent(double given, int axis)
{
    if (UseSizeGiven(given))
        return given;
    char whole[] = "100%";
    return convertunitstopixels(whole, axis);
}

// current := current x (sx, 0, 0, sy, tx, ty), the item acting on points first.
void ComposeScaleAndMove(double sx, double sy, double tx, double ty)
{
    const SvgTransformNode item = {nullptr, static_cast<float>(sx), 0.0f, 0.0f, static_cast<float>(sy),
                                   static_cast<float>(tx), static_cast<float>(ty), 0};
    SvgComposeTransform(item, SvgTranslationSum::Between);
}

// A symbol's viewBox shown in its use's size: the box's numbers are user units, scaled like every length
// by the axis multipliers, as is the use's size.
void MapSymbolViewBox(char *viewBox, const char *aspect)
{
    SvgBox box;
    SvgParseViewBox(viewBox, &box);
    const SvgBox converted = {box.x * SvgUnitMultiplier.x, box.y * SvgUnitMultiplier.y, box.width * SvgUnitMultiplier.x,
                              box.height * SvgUnitMultiplier.y};
    const SvgBox viewport = {0.0, 0.0, UseExtent(m_UseWidth, SvgAxisX), UseExtent(m_UseHeight, SvgAxisY)};
    if (!(viewport.width > 0.0 && viewport.height > 0.0))
        return;   // no viewport to fit (a root of no size): the symbol keeps its scale
    SvgViewBoxMap map;
    if (SvgMapViewBox(converted, viewport, aspect != nullptr ? SvgParseAspect(aspect) : SvgAspectDefault, &map))
        ComposeScaleAndMove(map.sx, map.sy, map.tx, map.ty);
}

} // namespace

int ParseGAttributes(mxml_node_t *node)
{
    const char *name = SvgElementName(node);
    const bool symbol = name != nullptr && std::strcmp(name, "symbol") == 0;
    char *viewBox = nullptr;
    const char *aspect = nullptr;
    EachAttribute(node, [symbol, &viewBox, &aspect](const char *attr, char *value) {
        if (symbol && std::strcmp(attr, "viewBox") == 0)
            viewBox = value;
        else if (symbol && std::strcmp(attr, "preserveAspectRatio") == 0)
            aspect = value;
        else
            return Take::Other;
        return Take::Used;
    });
    if (viewBox != nullptr)
        MapSymbolViewBox(viewBox, aspect);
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

bool SvgUseSizeShowsNothing(void)
{
    return (UseSizeGiven(m_UseWidth) && !(m_UseWidth > 0.0)) || (UseSizeGiven(m_UseHeight) && !(m_UseHeight > 0.0));
}

const char *SvgUseReference(const char *href, const char *xlinkHref)
{
    const char *value = href != nullptr ? href : xlinkHref;
    if (value == nullptr || value[0] != '#' || value[1] == '\0')
        return nullptr;
    return value + 1;
}

void ParseUseAttributes(mxml_node_t *node)
{
    // x and y in a matrix of their own: a transform attribute of the same element works on the shared
    // item matrix and must not reset them.
    float x = 0.0f;
    float y = 0.0f;
    const char *href = nullptr;
    const char *xlinkHref = nullptr;
    m_UseWidth = m_UseHeight = SvgNoUseSize;
    EachAttribute(node, [&x, &y, &href, &xlinkHref](const char *name, char *value) {
        if (std::strcmp(name, "xlink:href") == 0) {
            xlinkHref = value;
        } else if (std::strcmp(name, "href") == 0) {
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
    const char *reference = SvgUseReference(href, xlinkHref);
    if (reference != nullptr)
        m_Userefdata = vroxstrdup(reference);

    // current := current x translate(x, y), the translation acting on points first.
    const SvgTransformNode item = {nullptr, 1.0f, 0.0f, 0.0f, 1.0f, x, y, 0};
    SvgComposeTransform(item, SvgTranslationSum::Between);
}
