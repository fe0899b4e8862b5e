// Definitions of the SVG reader's shared state, with the values they hold when the program starts.
#include "svg/SvgGlobals.h"

#include <cstring>

// The current transform starts as the identity (a = d = 1, every other entry 0), so an element
// outside any group draws untransformed.
SvgTransformNode temptransform = {nullptr, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0};
SvgTransformNode transformstructinputs = {nullptr, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0};
SvgTransformNode *Transformmatrix = nullptr;

SvgStyleData styledatagroup = {};
SvgStyleNode *styledatagroupList = nullptr;

const char *strSvgfile_g = nullptr;
int32_t m_filelength = 0;
// The three stop flags start at -1 so each pass runs until something sets its flag to 0.
int32_t bMainSVGParserresult = -1;
int32_t bParseresult_g = -1;
int32_t m_Classgradationresult = -1;

double m_dpiunits = SvgDpiUnitsDefault;
// Both axes start at one pixel's size, 2540/96 ≈ 26.458 hundredths of a millimetre, until the
// first `svg` element sets them.
FPoint SvgUnitMultiplier = {static_cast<float>(SvgDpiUnitsDefault), static_cast<float>(SvgDpiUnitsDefault)};
float m_SvgPictureWidth = 0.0f;
float m_SvgPictureHeight = 0.0f;
float m_SvgViewBoxWidth = 0.0f;
float m_SvgViewBoxHeight = 0.0f;
int32_t m_SvgAxesScaledApart = 0;

int32_t m_IscommentRead = 0;
int32_t m_IsSvgElementfound = 0;
int32_t nsvgcount = 0;
int32_t Groupindex = 0;
int32_t m_IsGroupIndexFlag = 0;
int32_t b_IsFirstgelement = 0;
int32_t bIsOutofscopeelement_g = 0;
char m_Outofscopeelement[SvgOutofscopeNameSize] = {};
uint32_t doubleparseindex = 0;
uint32_t doubleparseindexprev = 0;

const char *m_Userefdata = nullptr;
// SvgNoUseSize (-100) marks "no size given", which is also the state outside every use pass.
double m_UseWidth = SvgNoUseSize;
double m_UseHeight = SvgNoUseSize;

char m_gradientlink[SvgGradientLinkSize] = {};
int32_t m_gradientlink_Classflag = 0;

namespace {
uint64_t s_lookupBytesRead = 0;  // bytes the look-up passes of this parse were charged
}

bool SvgLookupPassTake(void)
{
    // A non-positive length is charged as 0 bytes. The check comes before the add, so a refused
    // pass charges nothing.
    const uint64_t length = m_filelength > 0 ? static_cast<uint64_t>(m_filelength) : 0;
    // The budget is 64 MiB (67108864 bytes). A 1 MiB document therefore gets 64 look-up passes per
    // parse, and the 65th is refused.
    if (s_lookupBytesRead + length > SvgLookupReadBudget)
        return false;
    s_lookupBytesRead += length;
    return true;
}

void SvgLookupBudgetReset(void)
{
    // This must run at the start of each parse, or the bytes charged by the previous parse would
    // shrink the budget of the next one.
    s_lookupBytesRead = 0;
}

float m_SvgCoordinateMinX = 0.0f;
float m_SvgCoordinateMinY = 0.0f;
float m_SvgCoordinateMaxX = 0.0f;
float m_SvgCoordinateMaxY = 0.0f;
// The -1 flags mean the next tracked point starts the matching bounds instead of growing them.
int32_t bIsFirtSvgCoordinate_g = -1;
FRect m_PieceRect = {0.0f, 0.0f, 0.0f, 0.0f};
int32_t m_IsPiecePointflag = -1;
FRect bezierregion = {0.0f, 0.0f, 0.0f, 0.0f};
int32_t m_IsFirstBezierPoint = -1;
FRect rectbounds = {0.0f, 0.0f, 0.0f, 0.0f};
int32_t m_IsFirstPathRectRegion = -1;

int StringCopy(char *dst, int dstSize, const char *src)
{
    // This returns before strlen, so dst is left untouched. src must still be a terminated,
    // non-null text whenever dstSize is positive.
    if (dstSize <= 0)
        return 0;
    size_t n = strlen(src);
    // For example, dstSize 4 with "hello" copies "hel", writes the terminator at dst[3] and
    // answers 3.
    if (n > static_cast<size_t>(dstSize - 1))
        n = static_cast<size_t>(dstSize - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
    return static_cast<int>(n);
}
