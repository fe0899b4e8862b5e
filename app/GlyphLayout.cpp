// Glyph layout: one outline path per character, placed as in the string laid out as a whole.
#include "GlyphLayout.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// The index of the first code unit of text that belongs to a character the font has no glyph for,
// or is a lone surrogate half; the text's length when there is none.
int firstLacking(const QRawFont &raw, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!raw.supportsCharacter(QChar::surrogateToUcs4(unit, text[i + 1])))
                return i;
            ++i;
        } else if (unit.isSurrogate() || !raw.supportsCharacter(unit)) {
            return i;
        }
    }
    return text.size();
}

// Lays text out on one line as QPainterPath::addText does (design metrics); answers the line.
QTextLine layOutOneLine(QTextLayout &layout)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

// The outline of glyph at its place in a line laid out with its baseline at y = ascent, moved so that
// the baseline comes to y = baseline.
QPainterPath glyphPath(const QRawFont &raw, quint32 glyph, QPointF place, double ascent, double baseline)
{
    return raw.pathForGlyph(glyph).translated(place + QPointF(0, baseline - ascent));
}

// The outlines of text added at at, laid out on one line as QPainterPath::addText lays it out. When
// the text lacks a character (withoutMissing), the glyphs are taken from the same layout one by one
// and the font's missing-glyph box (glyph 0), which FreeType draws even without font merging, is left
// out: such a character adds no outline, as a blank adds none.
QPainterPath textPath(const QFont &font, const QString &text, QPointF at, bool withoutMissing = false)
{
    QPainterPath path;
    if (!withoutMissing) {
        path.addText(at, font, text);
        return path;
    }
    QTextLayout layout(text, font);
    const double ascent = layOutOneLine(layout).ascent();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int g = 0; g < glyphs.size(); ++g)
            if (glyphs[g] != 0)
                path.addPath(glyphPath(raw, glyphs[g], positions[g] + QPointF(at.x(), 0), ascent, at.y()));
    }
    if (path.elementCount() == 0)
        path.moveTo(0, 0);  // no outline at all: the single move-to that addText leaves
    return path;
}

double rightEdge(const QRectF &r)
{
    return r.x() + r.width();
}

// Whether code unit i of text is half of a surrogate pair without its other half.
bool isLoneSurrogate(const QString &text, int i)
{
    const QChar unit = text[i];
    if (unit.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (unit.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

QPainterPath blankPath()
{
    QPainterPath blank;
    blank.moveTo(0, 0);
    return blank;
}

// A glyph of the text laid out as one line, at its place in that line.
struct PlacedGlyph {
    quint32 glyph;
    QPointF place;
    QRawFont raw;

    // The same glyph at the same place: the line answers a glyph again, placed alike, for every stretch
    // of the text that reaches it.
    bool operator==(const PlacedGlyph &other) const { return glyph == other.glyph && place == other.place; }
};

// The glyphs that the line answers for the code units from..from + length - 1, at their places in it.
QVector<PlacedGlyph> glyphsOf(const QTextLayout &layout, int from, int length)
{
    QVector<PlacedGlyph> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns(from, length)) {
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> places = run.positions();
        for (int g = 0; g < indexes.size(); ++g)
            glyphs.append({indexes[g], places[g], run.rawFont()});
    }
    return glyphs;
}

// The glyphs of all that are not among less, each taken as often as it occurs.
QVector<PlacedGlyph> withoutGlyphs(const QVector<PlacedGlyph> &all, QVector<PlacedGlyph> less)
{
    QVector<PlacedGlyph> rest;
    for (const PlacedGlyph &g : all) {
        const int k = less.indexOf(g);
        if (k >= 0)
            less.remove(k);
        else
            rest.append(g);
    }
    return rest;
}

// The text laid out once, as one line, and cut into its clusters: the glyphs of each cluster (a letter
// with its marks, a consonant with its vowel signs, a ligature, a surrogate pair), at their places in
// the line (baseline at y = ascent), belong to the cluster's first code unit; its other code units are
// drawn with them (drawnBefore).
//
// A glyph run of this toolkit carries no string indices, so the clusters are read from the glyphs the
// line answers for the text from each code unit to its end: from any code unit of a cluster on, that
// is the whole cluster and all after it, so the answer changes exactly where a cluster begins, and the
// cluster's glyphs are its answer less the next cluster's. (An answer for a code unit alone holds only
// part of its cluster, and in right-to-left text with letter spacing not at its place in the line.) A
// code unit answered no glyph at all (a control character) takes none of the next cluster's.
struct WholeLine {
    QVector<QVector<PlacedGlyph>> glyphs;
    QVector<bool> drawnBefore;
    double ascent = 0;
};

// One past the last code unit of the cluster that begins at first.
int clusterEnd(const QVector<bool> &drawnBefore, int first)
{
    int end = first + 1;
    while (end < drawnBefore.size() && drawnBefore[end])
        ++end;
    return end;
}

WholeLine layOutWhole(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    WholeLine whole;
    whole.ascent = layOutOneLine(layout).ascent();
    const int n = text.size();
    whole.glyphs.resize(n);
    whole.drawnBefore.fill(false, n);
    QVector<QVector<PlacedGlyph>> fromHere(n + 1);
    for (int i = 0; i < n; ++i)
        fromHere[i] = glyphsOf(layout, i, n - i);
    for (int i = 1; i < n; ++i)
        whole.drawnBefore[i] = fromHere[i].size() == fromHere[i - 1].size() && !glyphsOf(layout, i - 1, 1).isEmpty();
    for (int first = 0; first < n;) {
        const int next = clusterEnd(whole.drawnBefore, first);
        whole.glyphs[first] = withoutGlyphs(fromHere[first], fromHere[next]);
        first = next;
    }
    return whole;
}

// The path of code unit i of text with its glyphs from the whole line: those of its cluster when it is
// the cluster's first code unit, else none. FreeType draws the missing-glyph box (glyph 0) for a
// character the font lacks, even without font merging: it is left out, and a code unit with no other
// glyph is cut as nothing, like a blank; so is a lone surrogate half, which the layout shows as the
// replacement character. A character that is a cluster of its own and one glyph, its own, on the
// baseline, is added alone at its place, exactly as the character alone is drawn; any other (a letter
// carrying its marks, a consonant with its vowel signs, a contextual form) gets the glyphs of the
// whole line: shaped alone, a vowel sign would get the shaper's dotted circle and its own advance.
QPainterPath characterPath(const QFont &font, const QRawFont &raw, const QString &text, int i,
                           const WholeLine &line, double baseline)
{
    if (isLoneSurrogate(text, i))
        return blankPath();
    const QChar unit = text[i];
    QVector<PlacedGlyph> drawn;
    for (const PlacedGlyph &g : line.glyphs[i])
        if (g.glyph != 0)
            drawn.append(g);
    if (drawn.isEmpty())
        return blankPath();
    const bool clusterOfItsOwn = clusterEnd(line.drawnBefore, i) == i + 1;
    const PlacedGlyph &first = drawn.first();
    QPainterPath path;
    if (clusterOfItsOwn && drawn.size() == 1 && !unit.isSurrogate() && first.place.y() == line.ascent
        && raw.glyphIndexesForString(QString(unit)).value(0) == first.glyph) {
        path.addText(QPointF(first.place.x(), baseline), font, QString(unit));
        return path;
    }
    for (const PlacedGlyph &g : drawn)
        path.addPath(glyphPath(g.raw, g.glyph, g.place, line.ascent, baseline));
    return path;
}

// Which code units of the line belong to a ligature: a cluster of two or more characters that are
// neither marks nor halves of surrogate pairs, besides format characters (joiners), which the font
// draws with fewer glyphs than it has such characters (fi, ffi as one glyph). Every character still
// becomes a piece of its own, so such characters are not drawn with the ligature's glyph. (A letter
// with a joiner, or letters joined into one cluster but drawn glyph by glyph, are a cluster like any
// other.)
QVector<bool> ligatureUnits(const QString &text, const WholeLine &whole)
{
    QVector<bool> ligature(text.size(), false);
    for (int start = 0; start < text.size();) {
        const int end = clusterEnd(whole.drawnBefore, start);
        int letters = 0;
        bool onlyLetters = true;
        for (int i = start; onlyLetters && i < end; ++i) {
            onlyLetters = !text[i].isMark() && !text[i].isSurrogate();
            letters += text[i].category() != QChar::Other_Format;
        }
        const bool joined = letters > 1 && whole.glyphs[start].size() < letters;
        for (int i = start; onlyLetters && joined && i < end; ++i)
            ligature[i] = true;
        start = end;
    }
    return ligature;
}

// The x at which code unit i is added alone so that its outline ends where it ends in the prefix
// text[0..i] laid out as one string; 0 for the first. lacking: the index of the text's first code unit
// without a glyph (firstLacking).
double prefixPlace(const QFont &font, const QString &text, int i, double baseline, int lacking)
{
    if (i == 0)
        return 0;
    const double prefixRight =
        rightEdge(textPath(font, text.left(i + 1), QPointF(0, baseline), lacking <= i).boundingRect());
    const double aloneRight = rightEdge(textPath(font, text.mid(i, 1), QPointF(0, baseline)).boundingRect());
    return prefixRight - aloneRight;
}

} // namespace

QFont fontAt72Dpi(const QFont &font)
{
    // A pixel size equal to the point size is what a 72-dpi device gives, whatever the screen says.
    // Binding the font to such a device instead would lose the absolute letter spacing: the toolkit
    // scales it by the device's resolution over the screen's in whole numbers, which is 0 for any
    // screen finer than 72 dpi.
    QFont laid(font);
    if (font.pointSizeF() > 0)
        laid.setPixelSize(qMax(1, qRound(font.pointSizeF())));
    return laid;
}

double glyphPosition(const QFont &font, const QString &text, int i)
{
    const WholeLine whole = layOutWhole(font, text);
    if (i < 0 || i >= text.size())
        return 0;
    if (ligatureUnits(text, whole)[i])
        return prefixPlace(font, text, i, 0, firstLacking(QRawFont::fromFont(font), text));
    if (whole.glyphs[i].isEmpty())
        return 0;
    return whole.glyphs[i].first().place.x();
}

QList<QPainterPath> layoutGlyphPaths(const QFont &font, const QString &text, bool rightToLeft,
                                     double &height, double &width)
{
    const QFont laid = fontAt72Dpi(font);
    const QRawFont raw = QRawFont::fromFont(laid);
    const int lacking = firstLacking(raw, text);
    const bool lacks = lacking < text.size();
    const QRectF whole = textPath(laid, text, QPointF(0, 0), lacks).boundingRect();
    const double baseline = -whole.y();

    QList<QPainterPath> paths;
    if (rightToLeft) {
        paths.append(textPath(laid, text, QPointF(0, baseline), lacks));
        width = rightEdge(whole);
        height = whole.height();
        return paths;
    }

    const WholeLine line = layOutWhole(laid, text);
    const QVector<bool> ligature = ligatureUnits(text, line);
    double prevRight = 0;
    double firstLeft = 0;
    double maxHeight = whole.height();
    for (int i = 0; i < text.size(); ++i) {
        QPainterPath path =
            ligature[i] ? textPath(laid, text.mid(i, 1), QPointF(prefixPlace(laid, text, i, baseline, lacking), baseline))
                        : characterPath(laid, raw, text, i, line, baseline);
        // A joiner's glyph adds no element at all, where a blank's leaves a move-to: cut as a blank.
        if (path.elementCount() == 0)
            path = blankPath();
        paths.append(path);
        const QRectF r = path.boundingRect();
        // A code unit drawn with the cluster before it ends where that cluster ends.
        if (!line.drawnBefore[i] || ligature[i])
            prevRight = rightEdge(r);
        if (i == 0)
            firstLeft = r.x();
        maxHeight = qMax(r.height(), maxHeight);
    }
    width = prevRight + firstLeft;
    height = maxHeight;
    return paths;
}
