// Lengths, units, transform lists, style declarations and the cascade.
#include "svg/SvgAttributes.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <iterator>

#include "memory/CstringUtil.h"
#include "svg/SvgColor.h"
#include "svg/SvgCss.h"
#include "svg/SvgNumber.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgStyleSheet.h"
#include "svg/SvgTransform.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The characters of the unit at the end of the text of len characters: two ASCII letters, else a "Q"
// (CSS's quarter millimetre), else a "%", else none (a text of one character or none has no two last
// characters).
size_t UnitLength(const char *text, size_t len)
{
    if (len >= 2 && IsAsciiLetter(text[len - 1]) && IsAsciiLetter(text[len - 2]))
        return 2;
    if (len >= 1 && (text[len - 1] == 'Q' || text[len - 1] == '%'))
        return 1;
    return 0;
}

// Cuts the white space after a length and its unit off the end of text in place, the unit into unit
// (UnitLength). The white space before it is the number's to pass over, as CSS reads a length among
// blanks.
void CutUnit(char *text, char unit[3])
{
    size_t len = strlen(text);
    while (len > 0 && SvgXmlIsSpace(text[len - 1]))
        text[--len] = '\0';
    const size_t n = UnitLength(text, len);
    memcpy(unit, text + len - n, n);
    unit[n] = '\0';
    text[len - n] = '\0';
}

// Hundredths of a millimetre per unit; one pixel (m_dpiunits) for px, no unit and any other.
double UnitHundredths(const char *unit)
{
    static const struct {
        const char *unit;
        double hundredths;
    } kUnits[] = {{"pt", 2540.0 / 72.0}, {"pc", 2540.0 / 6.0}, {"mm", 100.0}, {"cm", 1000.0}, {"in", 2540.0},
                  {"Q", 25.0}};
    if (unit[0] == '\0')
        return m_dpiunits;  // the common case: a bare number
    for (const auto &u : kUnits)
        if (strcmp(unit, u.unit) == 0)
            return u.hundredths;
    return m_dpiunits;
}

// A length of value in the unit (as CutUnit cuts it: two letters, "Q", "%" or none) along axis: the value of
// convertunitstopixels for the number and the unit written so.
float LengthInUnit(double value, const char *unit, int axis);

// A float cut toward zero to an int; NaN gives 0 and values beyond the int range saturate.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

// The viewBox reader's preparation: brackets, commas and line breaks become blanks and every run of
// blanks one blank. Answers the new length.
int PrepareList(char *text)
{
    char *out = text;
    for (const char *in = text; *in; in++) {
        const char c = strchr("(),\n\t\r", *in) != nullptr ? ' ' : *in;
        if (c != ' ' || out == text || out[-1] != ' ')
            *out++ = c;
    }
    *out = '\0';
    return static_cast<int>(out - text);
}

// The field at *pos up to the next blank (cut to the field buffer), *pos moved past that blank. A field
// that would begin at or beyond the end of the text is empty.
void ReadField(const char *text, int len, int *pos, char field[SvgListFieldSize])
{
    field[0] = '\0';
    if (*pos >= len)
        return;
    const char *start = text + *pos;
    const char *blank = strchr(start, ' ');
    int n = blank ? static_cast<int>(blank - start) : len - *pos;
    StringCopy(field, n + 1 < SvgListFieldSize ? n + 1 : SvgListFieldSize, start);
    *pos += n + 1;
}

// Current transform := current x item matrix, the translation summed between the products.
void ComposeItem(void) { SvgComposeTransform(transformstructinputs, SvgTranslationSum::Between); }

void ComposeTranslation(float tx, float ty)
{
    cleartransformstructinputs();
    transformstructinputs.e = tx;
    transformstructinputs.f = ty;
    ComposeItem();
}

double Radians(float degrees) { return static_cast<double>(degrees) * kPi / 180.0; }

// A number read as a float; one beyond the float range reads as 0, as one that is not finite.
float PlainFloat(double v) { return std::fabs(v) <= static_cast<double>(FLT_MAX) ? static_cast<float>(v) : 0.0f; }

// One entry of a transform list as read: its keyword and its numbers, each with the unit written after
// it (its letters or "%" cut as a length's unit is, UnitLength; empty where none is written).
enum TransformKind { kTranslate, kScale, kRotate, kSkewX, kSkewY, kMatrix };
struct TransformEntry {
    TransformKind kind;
    int count;
    double value[6];
    char unit[6][3];
};

// Reads the entry at t[pos] of the list t of n characters (terminated there) as SVG's grammar reads
// it: a keyword, blanks, "(", its numbers (read as path data reads them: apart by white space with at
// most one comma, or by nothing where the next begins with its sign or point), ")" or the end of the
// list. Answers false at a fault: an unknown keyword, a missing parenthesis, a character that begins no
// number, a comma too many, a count of numbers the keyword does not take.
bool ReadTransformEntry(const char *t, size_t n, size_t &pos, TransformEntry &e)
{
    static const struct {
        const char *name;
        TransformKind kind;
        int fewest, most;
    } kKeywords[] = {{"translate", kTranslate, 1, 2}, {"scale", kScale, 1, 2}, {"rotate", kRotate, 1, 3},
                     {"skewX", kSkewX, 1, 1},         {"skewY", kSkewY, 1, 1}, {"matrix", kMatrix, 6, 6}};
    size_t k = pos;
    while (k < n && IsAsciiLetter(t[k]))
        ++k;
    const auto *keyword = std::find_if(std::begin(kKeywords), std::end(kKeywords), [&](const auto &w) {
        return strlen(w.name) == k - pos && memcmp(w.name, t + pos, k - pos) == 0;
    });
    if (keyword == std::end(kKeywords))
        return false;
    e.kind = keyword->kind;
    e.count = 0;
    pos = SvgSkipSpace(t, n, k);
    if (pos >= n || t[pos] != '(')
        return false;
    pos = SvgSkipSpace(t, n, pos + 1);
    for (;;) {
        double v;
        const size_t end = SvgReadNumber(t, n, pos, &v);
        if (end == pos || e.count == 6)
            return false;
        size_t u = end;
        while (u < n && IsAsciiLetter(t[u]))
            ++u;
        if (u == end && u < n && t[u] == '%')
            ++u;
        char *unit = e.unit[e.count];
        const size_t letters = UnitLength(t + end, u - end);
        memcpy(unit, t + u - letters, letters);
        unit[letters] = '\0';
        e.value[e.count++] = v;
        pos = SvgSkipSpace(t, n, u);
        if (pos >= n)
            break;   // an entry left open at the end of the list
        if (t[pos] == ')') {
            ++pos;
            break;
        }
        pos = SvgSkipSeparator(t, n, u);
    }
    return e.count >= keyword->fewest && e.count <= keyword->most && (e.kind != kRotate || e.count != 2);
}

// Composes one entry into the current transform.
void ComposeEntry(const TransformEntry &e)
{
    SvgTransformNode &I = *cleartransformstructinputs();
    auto length = [&e](int k, int axis) { return LengthInUnit(e.value[k], e.unit[k], axis); };
    switch (e.kind) {
    case kTranslate:
        I.e = length(0, SvgAxisX);
        // The second number may be left out: it is 0 then.
        I.f = e.count > 1 ? length(1, SvgAxisY) : LengthInUnit(0.0, "", SvgAxisY);
        ComposeItem();
        break;
    case kScale: {
        // One number scales both axes; a scale of 0 collapses what it maps (such an element is not cut).
        I.a = PlainFloat(e.value[0]);
        I.d = e.count > 1 ? PlainFloat(e.value[1]) : I.a;
        ComposeItem();
        break;
    }
    case kRotate: {
        const double r = Radians(PlainFloat(e.value[0]));
        const float cosv = static_cast<float>(cos(r));
        const float sinv = static_cast<float>(sin(r));
        if (e.count == 3) {
            const float cx = length(1, SvgAxisX);
            const float cy = length(2, SvgAxisY);
            ComposeTranslation(cx, cy);
            cleartransformstructinputs();
            I.a = cosv, I.b = sinv, I.c = -sinv, I.d = cosv;
            ComposeItem();
            ComposeTranslation(-cx, -cy);
        } else {
            I.a = cosv, I.b = sinv, I.c = -sinv, I.d = cosv;
            ComposeItem();
        }
        break;
    }
    case kSkewX:
        I.c = static_cast<float>(tan(Radians(PlainFloat(e.value[0]))));
        ComposeItem();
        break;
    case kSkewY:
        I.b = static_cast<float>(tan(Radians(PlainFloat(e.value[0]))));
        ComposeItem();
        break;
    case kMatrix:
        I.a = PlainFloat(e.value[0]);
        I.b = PlainFloat(e.value[1]);
        I.c = PlainFloat(e.value[2]);
        I.d = PlainFloat(e.value[3]);
        I.e = length(4, SvgAxisX);
        I.f = length(5, SvgAxisY);
        ComposeItem();
        break;
    }
}

// Reads the list t of n characters entry by entry (entries apart by white space with at most one
// comma, or by nothing), composing each into the current transform when compose is set. False at the
// first fault.
bool ReadTransformList(const char *t, size_t n, bool compose)
{
    size_t pos = SvgSkipSpace(t, n, 0);
    while (pos < n) {
        TransformEntry e;
        if (!ReadTransformEntry(t, n, pos, e))
            return false;
        if (compose)
            ComposeEntry(e);
        pos = SvgSkipSeparator(t, n, pos);
    }
    return true;
}

// A transform list, composed into the current transform entry by entry (the first acting on points
// last). A list in error is none at all, as SVG renderers draw the element untransformed.
void ParseTransformList(const char *value)
{
    const size_t n = strlen(value);
    if (ReadTransformList(value, n, false))
        ReadTransformList(value, n, true);
}

// The four numbers of a viewBox value (edited in place): groups of four, the last group gives the box.
void ReadViewBoxFields(char *value, char field[4][SvgListFieldSize])
{
    int len = PrepareList(value);
    int pos = 0;
    do {
        for (int k = 0; k < 4; ++k)
            ReadField(value, len, &pos, field[k]);
    } while (pos < len);
}

}  // namespace

// ---- Style --------------------------------------------------------------------------------------------

namespace {

// ---- Valid values --------------------------------------------------------------------------------------

// The tokens of text[from, to) one after another.
template <typename Take>
bool EachToken(const char *from, const char *to, Take take)
{
    for (const char *p = from;;) {
        const SvgCssToken t = SvgCssNextToken(p, to);
        if (t.kind == SvgCssTokenKind::End)
            return true;
        if (!take(t))
            return false;
        p = t.next;
    }
}

// The one token of text[from, to), or a token of kind Other where it holds none or more.
SvgCssToken OnlyToken(const char *from, const char *to)
{
    SvgCssToken t = SvgCssNextToken(from, to);
    if (t.kind == SvgCssTokenKind::End || SvgCssNextToken(t.next, to).kind != SvgCssTokenKind::End)
        t.kind = SvgCssTokenKind::Other;
    return t;
}

template <size_t N>
bool IsKeyword(const SvgCssToken &t, const char *const (&words)[N])
{
    return t.kind == SvgCssTokenKind::Ident && SvgCssTokenIsOneOf(t, words);
}

bool IsPaintValue(const char *from, const char *to) { return SvgIsPaint(from, to); }

bool IsWidthValue(const char *from, const char *to) { return SvgCssIsLength(OnlyToken(from, to), false); }

bool IsOffsetValue(const char *from, const char *to) { return SvgCssIsLength(OnlyToken(from, to), true); }

// none, or lengths that are not negative, apart by commas, blanks or both (one comma at most between two).
bool IsDashArrayValue(const char *from, const char *to)
{
    static const char *const kNone[] = {"none"};
    if (IsKeyword(OnlyToken(from, to), kNone))
        return true;
    bool needLength = true;
    bool afterComma = false;
    const bool read = EachToken(from, to, [&](const SvgCssToken &t) {
        if (t.kind == SvgCssTokenKind::Comma) {
            if (needLength)
                return false;
            needLength = afterComma = true;
            return true;
        }
        if (!SvgCssIsLength(t, false))
            return false;
        needLength = afterComma = false;
        return true;
    });
    return read && !needLength && !afterComma;
}

bool IsVisibilityValue(const char *from, const char *to)
{
    static const char *const kValues[] = {"visible", "hidden", "collapse"};
    return IsKeyword(OnlyToken(from, to), kValues);
}

// One keyword of CSS's display (its older single keywords among them), or two or three of the keywords
// that make an outer and an inner display.
bool IsDisplayValue(const char *from, const char *to)
{
    static const char *const kAlone[] = {
        "none", "contents", "inline-block", "inline-table", "inline-flex", "inline-grid", "inline-list-item",
        "table-row-group", "table-header-group", "table-footer-group", "table-row", "table-cell",
        "table-column-group", "table-column", "table-caption", "ruby-base", "ruby-text", "ruby-base-container",
        "ruby-text-container", "compact", "marker", "-webkit-box", "-webkit-inline-box", "-moz-box",
        "-moz-inline-box"};
    static const char *const kParts[] = {"block", "inline", "run-in", "flow", "flow-root", "table",
                                         "flex",  "grid",   "ruby",   "list-item", "math"};
    if (IsKeyword(OnlyToken(from, to), kAlone))
        return true;
    int parts = 0;
    return EachToken(from, to, [&parts](const SvgCssToken &t) { return ++parts <= 3 && IsKeyword(t, kParts); }) &&
           parts > 0;
}

bool IsOpacityValue(const char *from, const char *to)
{
    const SvgCssToken t = OnlyToken(from, to);
    return t.kind == SvgCssTokenKind::Number || t.kind == SvgCssTokenKind::Percentage ||
           (t.kind == SvgCssTokenKind::Function && SvgCssIsLength(t, true));
}

// ---- The properties --------------------------------------------------------------------------------------

// The properties, with the fields of the style record that hold the inherited ones (display and opacity
// have none: they are the element's own) and the values each takes.
struct StyleField {
    const char *name;
    size_t offset;
    int size;         // 0: no field
    bool attribute;   // also a presentation attribute (stroke-width is read from declarations only)
    bool (*valid)(const char *from, const char *to);
};
constexpr StyleField kStyleFields[SvgStylePropertyCount] = {
    {"fill", offsetof(SvgStyleData, fill), SvgStyleFillSize, true, IsPaintValue},
    {"stroke", offsetof(SvgStyleData, stroke), SvgStyleStrokeSize, true, IsPaintValue},
    {"stroke-width", offsetof(SvgStyleData, strokewidth), SvgStyleStrokeWidthSize, false, IsWidthValue},
    {"stroke-dasharray", offsetof(SvgStyleData, strokedasharray), SvgStyleDashArraySize, true, IsDashArrayValue},
    {"stroke-dashoffset", offsetof(SvgStyleData, strokedashoffset), SvgStyleDashOffsetSize, true, IsOffsetValue},
    {"visibility", offsetof(SvgStyleData, visibility), SvgStyleVisibilitySize, true, IsVisibilityValue},
    {"display", 0, 0, true, IsDisplayValue},
    {"opacity", 0, 0, true, IsOpacityValue},
};

// CSS's keywords that every property takes, and what they stand for here.
enum class WideKeyword { None, Inherit, Initial, Unset };

WideKeyword WideKeywordOf(const char *text)
{
    static const char *const kInherit[] = {"inherit"};
    static const char *const kInitial[] = {"initial"};
    // revert (and revert-layer) roll back to no value of the document's own: the same as unset here.
    static const char *const kUnset[] = {"unset", "revert", "revert-layer"};
    const SvgCssToken t = OnlyToken(text, text + strlen(text));
    if (IsKeyword(t, kInherit))
        return WideKeyword::Inherit;
    if (IsKeyword(t, kInitial))
        return WideKeyword::Initial;
    if (IsKeyword(t, kUnset))
        return WideKeyword::Unset;
    return WideKeyword::None;
}

// The presentation attribute's property, or -1.
int PresentationProperty(const char *name)
{
    for (int k = 0; k < SvgStylePropertyCount; ++k)
        if (kStyleFields[k].attribute && name[0] == kStyleFields[k].name[0] && strcmp(name, kStyleFields[k].name) == 0)
            return k;
    return -1;
}

// The element whose style is being read: the record it inherits (the current style as its reading
// begins, its parent's), and what its own properties without a field say.
struct ElementStyle {
    const SvgStyleData inherited = styledatagroup;
    bool displayNone = false;
    bool transparent = false;   // opacity 0
};

// Sets a property of the element to value, where the value is valid for it (else the value before it
// stands): an inherited property into its field of the current style, cut to the field's room.
// inherit and unset take the inherited record's value, initial the empty field of an element that
// sets nothing. display and opacity are the element's own: inherit, initial and unset leave it drawn (a
// parent of display none or opacity 0 is not read, nor is anything inside it).
void SetProperty(ElementStyle &e, int property, const char *value)
{
    if (!SvgStyleValueIsValid(property, value))
        return;
    const WideKeyword wide = WideKeywordOf(value);
    const StyleField &f = kStyleFields[property];
    if (property == SvgPropertyDisplay) {
        e.displayNone = wide == WideKeyword::None && SvgCssKeywordIs(value, "none");
        return;
    }
    if (property == SvgPropertyOpacity) {
        // A number or a percentage of 0 or less (clamped to 0); a calculation is taken as drawn.
        const SvgCssToken t = OnlyToken(value, value + strlen(value));
        e.transparent = (t.kind == SvgCssTokenKind::Number || t.kind == SvgCssTokenKind::Percentage) &&
                        !(SvgAtof(t.from) > 0.0);
        return;
    }
    char *field = reinterpret_cast<char *>(&styledatagroup) + f.offset;
    if (wide == WideKeyword::Inherit || wide == WideKeyword::Unset)
        std::memcpy(field, reinterpret_cast<const char *>(&e.inherited) + f.offset, static_cast<size_t>(f.size));
    else if (wide == WideKeyword::Initial)
        std::memset(field, 0, static_cast<size_t>(f.size));
    else
        StringCopy(field, f.size, value);
}

// Applies what the style sheet's rules give the element (SvgStyleSheetMatch has found them for its class
// names): their !important declarations, or the others.
void ApplyClassRules(ElementStyle &e, const SvgSheetDeclarations &sheet, bool important)
{
    for (int k = 0; k < SvgStylePropertyCount; ++k) {
        const char *value = important ? sheet.important[k] : sheet.normal[k];
        if (value != nullptr)
            SetProperty(e, k, value);
    }
}

// Applies the declarations of a list, those with !important or the others.
struct DeclarationPass {
    ElementStyle *element;
    bool important;
};

void TakeDeclaration(void *context, const char *name, size_t nameLength, const char *value, bool important)
{
    const DeclarationPass &pass = *static_cast<const DeclarationPass *>(context);
    if (pass.important != important)
        return;
    const int property = SvgStylePropertyOfDeclaration(name, nameLength);
    if (property >= 0)
        SetProperty(*pass.element, property, value);
}

void ApplyDeclarations(ElementStyle &e, const char *text, bool important)
{
    DeclarationPass pass = {&e, important};
    SvgCssEachDeclaration(text, text + strlen(text), TakeDeclaration, &pass);
}

// The class attribute alone: the sheet's rules of its names, the !important declarations last.
void ParseClassNames(const char *value)
{
    ElementStyle e;
    SvgSheetDeclarations sheet;
    SvgStyleSheetMatch(value, &sheet);
    ApplyClassRules(e, sheet, false);
    ApplyClassRules(e, sheet, true);
}

}  // namespace

int SvgStylePropertyOfDeclaration(const char *name, size_t length)
{
    for (int k = 0; k < SvgStylePropertyCount; ++k)
        if (SvgCssNameIs(name, length, kStyleFields[k].name))
            return k;
    return -1;
}

bool SvgStyleValueIsValid(int property, const char *value)
{
    const size_t n = strlen(value);
    return WideKeywordOf(value) != WideKeyword::None || SvgCssHoldsVariable(value, n) ||
           kStyleFields[property].valid(value, value + n);
}

bool SvgIsStyleAttribute(const char *name)
{
    return strcmp(name, "class") == 0 || strcmp(name, "style") == 0 || PresentationProperty(name) >= 0;
}

bool SvgStyleDrawsNothing(void)
{
    if (styledatagroup.visibility[0] != '\0' && !SvgCssKeywordIs(styledatagroup.visibility, "visible"))
        return true;
    return strcmp(styledatagroup.fill, "none") == 0 && strcmp(styledatagroup.stroke, "none") == 0;
}

bool SvgShapeDrawsNothing(void) { return SvgStyleDrawsNothing() || SvgTransformCollapses(); }

int ParseElementStyle(mxml_node_t *node)
{
    ElementStyle e;
    const char *classes = nullptr;
    const char *style = nullptr;
    const int count = SvgNodeAttrCount(node);
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        const char *value = SvgNodeAttrValue(node, i, &name);
        if (value == nullptr || name == nullptr)
            continue;
        if (strcmp(name, "class") == 0) {
            classes = value;
        } else if (strcmp(name, "style") == 0) {
            style = value;
        } else {
            const int property = PresentationProperty(name);
            if (property >= 0)
                SetProperty(e, property, value);
        }
    }
    SvgSheetDeclarations sheet;
    if (classes != nullptr) {
        SvgStyleSheetMatch(classes, &sheet);
        ApplyClassRules(e, sheet, false);
    }
    if (style != nullptr)
        ApplyDeclarations(e, style, false);
    if (classes != nullptr)
        ApplyClassRules(e, sheet, true);
    if (style != nullptr)
        ApplyDeclarations(e, style, true);
    if (e.displayNone)
        return SvgStyleDisplayNone;
    return e.transparent ? SvgStyleTransparent : SvgStyleShown;
}

namespace {

// Half a unit of the last digit of the decimal number at the start of text (after blanks), exponent
// included: the precision its writer gave it. 0 for a text that does not begin with one.
double HalfUnitOf(const char *text)
{
    while (SvgXmlIsSpace(*text))
        ++text;
    SvgDecimalForm form;
    if (SvgDecimalEnd(text, strlen(text), 0, &form) == 0)
        return 0.0;
    return 0.5 * std::pow(10.0, static_cast<double>(form.exponent - form.fractionDigits));
}

// The `svg` element's width or height as written.
struct RootLength {
    bool seen = false;
    bool percent = false;
    float picture = 0.0f;    // 0.01 mm, as the picture size keeps it (a percentage as px)
    double exact = 0.0;      // the same in double
    double halfUnit = 0.0;   // its precision, 0.01 mm
};

RootLength ReadRootLength(char *text)
{
    RootLength r;
    r.seen = true;
    char unit[3];
    CutUnit(text, unit);
    r.percent = unit[0] == '%';
    const double hundredths = UnitHundredths(unit);
    r.exact = SvgAtof(text) * hundredths;
    r.picture = static_cast<float>(r.exact);
    r.halfUnit = HalfUnitOf(text) * hundredths;
    return r;
}

// A length of the picture taken from the viewBox's extent (a percentage): that many pixels.
void TakeBoxExtent(RootLength &r, float box, double boxHalfUnit)
{
    r.exact = static_cast<double>(box) * m_dpiunits;
    r.picture = static_cast<float>(r.exact);
    r.halfUnit = boxHalfUnit * m_dpiunits;
}

// Whether width / height and boxWidth / boxHeight can be the same aspect, each number being known to
// its half unit: the two ranges of aspects the numbers allow meet.
bool AspectsAgree(const RootLength &width, const RootLength &height, double boxWidth, double boxWidthHalf,
                  double boxHeight, double boxHeightHalf)
{
    if (!(width.exact > 0.0 && height.exact > 0.0))
        return true;   // no aspect to compare: the rule of old stands
    auto range = [](double w, double dw, double h, double dh, double &low, double &high) {
        low = (w - dw) / (h + dh);
        high = h - dh > 0.0 ? (w + dw) / (h - dh) : HUGE_VAL;
    };
    double pictureLow, pictureHigh, boxLow, boxHigh;
    range(width.exact, width.halfUnit, height.exact, height.halfUnit, pictureLow, pictureHigh);
    range(boxWidth, boxWidthHalf, boxHeight, boxHeightHalf, boxLow, boxHigh);
    return pictureLow <= boxHigh && boxLow <= pictureHigh;
}

// The next blank-separated word of text at *pos into word (cut to its room); false when none is left.
bool NextWord(const char *text, size_t *pos, char word[SvgListFieldSize])
{
    size_t p = *pos;
    while (SvgXmlIsSpace(text[p]))
        ++p;
    if (text[p] == '\0')
        return false;
    size_t n = 0;
    for (; text[p] != '\0' && !SvgXmlIsSpace(text[p]); ++p)
        if (n + 1 < static_cast<size_t>(SvgListFieldSize))
            word[n++] = text[p];
    word[n] = '\0';
    *pos = p;
    return true;
}

}  // namespace

SvgAspect SvgParseAspect(const char *text)
{
    static const char *const kAligns[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                          "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    char word[SvgListFieldSize];
    size_t pos = 0;
    if (!NextWord(text, &pos, word))
        return SvgAspectDefault;
    if (strcmp(word, "defer") == 0 && !NextWord(text, &pos, word))
        return SvgAspectDefault;
    SvgAspect aspect = SvgAspectDefault;
    if (strcmp(word, "none") == 0) {
        aspect.none = true;
    } else {
        int k = 0;
        while (k < 9 && strcmp(word, kAligns[k]) != 0)
            ++k;
        if (k == 9)
            return SvgAspectDefault;
        aspect.alignX = 0.5 * (k % 3);
        aspect.alignY = 0.5 * (k / 3);
    }
    if (NextWord(text, &pos, word)) {
        if (strcmp(word, "slice") == 0)
            aspect.slice = true;
        else if (strcmp(word, "meet") != 0)
            return SvgAspectDefault;
        if (NextWord(text, &pos, word))
            return SvgAspectDefault;
    }
    return aspect;
}

bool SvgMapViewBox(const SvgBox &viewBox, const SvgBox &viewport, const SvgAspect &aspect, SvgViewBoxMap *map)
{
    if (!(viewBox.width > 0.0 && viewBox.height > 0.0))
        return false;
    double sx = viewport.width / viewBox.width;
    double sy = viewport.height / viewBox.height;
    double alignX = 0.0, alignY = 0.0;
    if (!aspect.none) {
        sx = sy = aspect.slice ? std::fmax(sx, sy) : std::fmin(sx, sy);
        alignX = aspect.alignX;
        alignY = aspect.alignY;
    }
    map->sx = sx;
    map->sy = sy;
    map->tx = viewport.x - viewBox.x * sx + (viewport.width - viewBox.width * sx) * alignX;
    map->ty = viewport.y - viewBox.y * sy + (viewport.height - viewBox.height * sy) * alignY;
    return true;
}

void SvgParseViewBox(char *value, SvgBox *box)
{
    char field[4][SvgListFieldSize];
    ReadViewBoxFields(value, field);
    *box = SvgBox{SvgAtoff(field[0]), SvgAtoff(field[1]), SvgAtoff(field[2]), SvgAtoff(field[3])};
}

SvgTransformNode *cleartransformstructinputs(void)
{
    SvgTransformNode &I = transformstructinputs;
    I.a = I.d = 1.0f;
    I.b = I.c = I.e = I.f = 0.0f;
    return &transformstructinputs;
}

float convertunitstopixels(char *text, int axis)
{
    char unit[3];
    CutUnit(text, unit);
    return LengthInUnit(SvgAtof(text), unit, axis);
}

namespace {

float LengthInUnit(double value, const char *unit, int axis)
{
    const bool onX = axis == SvgAxisX || axis == SvgAxisDiagonal;
    if (unit[0] == '%') {
        // The extent a percentage is of: the box's along the axis, or its normalised diagonal.
        auto extent = [axis](float width, float height) {
            if (axis != SvgAxisDiagonal)
                return static_cast<double>(axis == SvgAxisX ? width : height);
            return std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height) / std::sqrt(2.0);
        };
        if (m_SvgViewBoxWidth > 0.0f && m_SvgViewBoxHeight > 0.0f)
            return static_cast<float>(value / 100.0 * extent(m_SvgViewBoxWidth, m_SvgViewBoxHeight) *
                                      static_cast<double>(onX ? SvgUnitMultiplier.x : SvgUnitMultiplier.y));
        return static_cast<float>(value / 100.0 * extent(m_SvgPictureWidth, m_SvgPictureHeight));
    }
    return SvgScaledLength(value, UnitHundredths(unit), onX ? SvgAxisX : SvgAxisY);
}

}  // namespace

float SvgLengthOnY(float lengthOnX)
{
    if (m_SvgAxesScaledApart == 0)
        return lengthOnX;
    return static_cast<float>(static_cast<double>(lengthOnX) * SvgUnitMultiplier.y / SvgUnitMultiplier.x);
}

float SvgLengthOnX(float lengthOnY)
{
    if (m_SvgAxesScaledApart == 0)
        return lengthOnY;
    return static_cast<float>(static_cast<double>(lengthOnY) * SvgUnitMultiplier.x / SvgUnitMultiplier.y);
}

void ParseSVGAttributes(mxml_node_t *element)
{
    const float u = static_cast<float>(m_dpiunits);
    SvgUnitMultiplier.x = SvgUnitMultiplier.y = u;
    m_SvgViewBoxWidth = m_SvgViewBoxHeight = 0.0f;
    m_SvgAxesScaledApart = 0;
    RootLength width, height;
    bool viewBoxSeen = false;
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};   // min x, min y, width, height
    double boxHalf[2] = {0.0, 0.0};            // the precision of the width and the height
    SvgAspect aspect = SvgAspectDefault;
    int count = SvgNodeAttrCount(element);
    for (int i = 0; i < count; i++) {
        const char *name = nullptr;
        char *value = SvgNodeAttrValue(element, i, &name);
        if (!value)
            continue;
        if (strcmp(name, "width") == 0) {
            width = ReadRootLength(value);
            m_SvgPictureWidth = width.picture;
        } else if (strcmp(name, "height") == 0) {
            height = ReadRootLength(value);
            m_SvgPictureHeight = height.picture;
        } else if (strcmp(name, "viewBox") == 0) {
            char field[4][SvgListFieldSize];
            ReadViewBoxFields(value, field);
            for (int k = 0; k < 4; ++k)
                box[k] = SvgAtoff(field[k]);
            boxHalf[0] = HalfUnitOf(field[2]);
            boxHalf[1] = HalfUnitOf(field[3]);
            viewBoxSeen = true;
        } else if (strcmp(name, "preserveAspectRatio") == 0) {
            aspect = SvgParseAspect(value);
        }
    }
    // A viewBox without a positive width and height is none (SVG's error); 0 has always kept the pixel.
    const float boxWidth = box[2];
    const float boxHeight = box[3];
    const bool validBox = viewBoxSeen && boxWidth > 0.0f && boxHeight > 0.0f;
    if (validBox) {
        m_SvgViewBoxWidth = boxWidth;
        m_SvgViewBoxHeight = boxHeight;
        // A percentage is of a viewport that a lone document does not have: it takes the box's extent.
        if (width.percent) {
            TakeBoxExtent(width, boxWidth, boxHalf[0]);
            m_SvgPictureWidth = width.picture;
        }
        if (height.percent) {
            TakeBoxExtent(height, boxHeight, boxHalf[1]);
            m_SvgPictureHeight = height.picture;
        }
    }
    if (!width.seen || !height.seen || !viewBoxSeen)
        return;
    const float pictureWidth = m_SvgPictureWidth;
    const float pictureHeight = m_SvgPictureHeight;
    // A zero size would divide by zero: the multipliers then stay one pixel's size.
    if (pictureHeight == 0.0f || !validBox)
        return;
    const float mx = static_cast<float>(static_cast<double>(pictureWidth) / static_cast<double>(boxWidth));
    const float my = static_cast<float>(static_cast<double>(pictureHeight) / static_cast<double>(boxHeight));
    const bool agree = AspectsAgree(width, height, boxWidth, boxHalf[0], boxHeight, boxHalf[1]);
    if (aspect.none || (agree && TruncToInt(pictureWidth / pictureHeight) == TruncToInt(boxWidth / boxHeight))) {
        SvgUnitMultiplier.x = mx;
        SvgUnitMultiplier.y = pictureHeight / boxHeight;
        if (!agree && SvgUnitMultiplier.x != 0.0f && SvgUnitMultiplier.y != 0.0f)
            m_SvgAxesScaledApart = -1;
    } else if (agree) {
        SvgUnitMultiplier.x = SvgUnitMultiplier.y = mx < my ? mx : my;
    } else {
        // The scale of the fit; where it puts the box (its move) changes no cut, as the worksheet fit
        // moves the drawing to the origin.
        SvgViewBoxMap map;
        SvgMapViewBox(SvgBox{box[0], box[1], boxWidth, boxHeight}, SvgBox{0.0, 0.0, pictureWidth, pictureHeight}, aspect,
                      &map);
        SvgUnitMultiplier.x = static_cast<float>(map.sx);
        SvgUnitMultiplier.y = static_cast<float>(map.sy);
    }
}

void Parseotherelements(const char *name, char *value)
{
    // Each whole name is compared only when its first letter matches.
    if (name[0] == 't' && strcmp(name, "transform") == 0) {
        ParseTransformList(value);
    } else if (name[0] == 's' && strcmp(name, "style") == 0) {
        ParseStyleData(value);
    } else if (name[0] == 'c' && strcmp(name, "class") == 0) {
        ParseClassNames(value);
    } else {
        const int property = PresentationProperty(name);   // fill, stroke, the dash settings, ...
        if (property >= 0) {
            ElementStyle e;
            SetProperty(e, property, value);
        }
    }
}

void ParseStyleData(char *text)
{
    ElementStyle e;
    ApplyDeclarations(e, text, false);
    ApplyDeclarations(e, text, true);
}
