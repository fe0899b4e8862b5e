// Glyph layout: one outline path per character, placed as in the string laid out as a whole.
#include "GlyphLayout.h"

#include "GlyphFace.h"
#include "LineShaping.h"

#include <QLineF>

namespace {

double rightEdge(const QRectF &r)
{
    return r.x() + r.width();
}

QPainterPath blankPath()
{
    QPainterPath blank;
    blank.moveTo(0, 0);
    return blank;
}

// Whether a contour (its elements first..last) encloses nothing: all its points, control points
// included, lie on one straight line. DejaVu Sans gives u, ì, ċ and many more a contour of one point,
// an anchor for marks; the machine would cut it as a closed path at a point.
bool enclosesNothing(const QPainterPath &path, int first, int last)
{
    const QPointF a(path.elementAt(first).x, path.elementAt(first).y);
    QPointF far = a;
    for (int e = first + 1; e <= last; ++e) {
        const QPointF p(path.elementAt(e).x, path.elementAt(e).y);
        if (QLineF(a, p).length() > QLineF(a, far).length())
            far = p;
    }
    const double reach = QLineF(a, far).length();
    if (reach == 0)
        return true;
    for (int e = first + 1; e <= last; ++e) {
        const QPointF p(path.elementAt(e).x, path.elementAt(e).y);
        const double offLine = ((far.x() - a.x()) * (p.y() - a.y()) - (far.y() - a.y()) * (p.x() - a.x())) / reach;
        if (qAbs(offLine) > 1e-9 * qMax(1.0, reach))
            return false;
    }
    return true;
}

// path without its contours that enclose nothing.
QPainterPath withoutEmptyContours(const QPainterPath &path)
{
    QPainterPath kept;
    for (int first = 0; first < path.elementCount();) {
        int last = first;
        while (last + 1 < path.elementCount() && !path.elementAt(last + 1).isMoveTo())
            ++last;
        if (!enclosesNothing(path, first, last)) {
            for (int e = first; e <= last; ++e) {
                const QPainterPath::Element element = path.elementAt(e);
                if (element.isMoveTo()) {
                    kept.moveTo(element.x, element.y);
                } else if (element.isLineTo()) {
                    kept.lineTo(element.x, element.y);
                } else if (element.isCurveTo()) {
                    const QPainterPath::Element c2 = path.elementAt(e + 1), end = path.elementAt(e + 2);
                    kept.cubicTo(element.x, element.y, c2.x, c2.y, end.x, end.y);
                    e += 2;
                }
            }
        }
        first = last + 1;
    }
    return kept;
}

// The text laid out once, as one line (shapeLine), with the glyphs of each cluster on its first code
// unit: a letter with its marks, a consonant with its vowel signs, a ligature, a syllable of jamo, a
// surrogate pair. The cluster's other code units are drawn with it. The font's missing-glyph box and
// the replacement character of a lone surrogate half are not drawn.
struct WholeLine {
    QVector<QVector<ShapedGlyph>> glyphs;  // per code unit: its cluster's glyphs to draw, if it is the first
    QVector<bool> clusterStart;            // per code unit: whether a cluster begins there
    QVector<int> glyphCount;  // per code unit: how many glyphs its cluster has, drawn or not
};

// Whether code unit i is the second half of a surrogate pair: it is drawn, and cut, with the first.
bool secondHalfOfPair(const QString &text, int i)
{
    return i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
}

WholeLine layOutWhole(const GlyphFace &face, const QString &text, double spacing, bool lettersApart)
{
    const ShapedLine shaped = shapeLine(face, text, spacing, lettersApart);
    const int n = text.size();
    WholeLine whole;
    whole.glyphs.resize(n);
    whole.glyphCount.fill(0, n);
    whole.clusterStart = shaped.clusterStart;
    for (const ShapedGlyph &g : shaped.glyphs) {
        ++whole.glyphCount[g.cluster];
        // Glyph 0 is the font's missing-glyph box, which FreeType draws even without font merging: a
        // character the font lacks is cut as nothing. (One the shaper could draw from its decomposition,
        // a letter and a mark the font has, keeps those glyphs.)
        if (g.glyph != 0 && !isLoneSurrogate(text, g.cluster))
            whole.glyphs[g.cluster].append(g);
    }
    return whole;
}

// The outline of a glyph at its place in the line, moved down to the baseline.
QPainterPath glyphPath(const GlyphFace &face, const ShapedGlyph &g, double baseline)
{
    return withoutEmptyContours(face.outline(g.glyph).translated(g.place + QPointF(0, baseline)));
}

// The outlines of the glyphs of the line at their places, with the baseline at y = baseline; the empty
// path when the line draws nothing (the caller makes that the blank path, once it is in its place).
QPainterPath linePath(const GlyphFace &face, const WholeLine &line, double baseline)
{
    QPainterPath path;
    for (const QVector<ShapedGlyph> &cluster : line.glyphs)
        for (const ShapedGlyph &g : cluster)
            path.addPath(glyphPath(face, g, baseline));
    return path;
}

// The path of code unit i with the glyphs of its cluster when it is the cluster's first code unit;
// the blank path when it draws nothing, as every code unit that begins no cluster (it holds no glyphs:
// they all go to their cluster's first code unit).
QPainterPath characterPath(const GlyphFace &face, const WholeLine &line, int i, double baseline)
{
    QPainterPath path;
    for (const ShapedGlyph &g : line.glyphs[i])
        path.addPath(glyphPath(face, g, baseline));
    if (path.elementCount() == 0)
        return blankPath();
    return path;
}

// Which code units of the line belong to a ligature that is cut letter by letter: a cluster of two or
// more letters of the Latin, Greek or Cyrillic script (lettersStandAlone, the shaper's own rule;
// format characters such as joiners besides), which the font draws with fewer glyphs than it has
// letters (fi, ffi as one glyph). Letters cut apart form no optional ligature (shapeLine), so this is
// one the font forms by another rule (a required ligature). In these scripts a letter drawn alone has
// the shape it has in the ligature, so every letter can still be a piece of its own. Any other
// ligature (lam-alef, a syllable of conjoining jamo, a conjunct) is a cluster like the others: its
// letters alone would have other shapes.
QVector<bool> ligatureUnits(const QString &text, const WholeLine &whole)
{
    QVector<bool> ligature(text.size(), false);
    for (int start = 0; start < text.size();) {
        const int end = clusterEnd(whole.clusterStart, start);
        int letters = 0;
        int formats = 0;
        bool splittable = true;
        for (int i = start; splittable && i < end; ++i) {
            const QChar unit = text[i];
            if (unit.category() == QChar::Other_Format) {
                ++formats;
                continue;
            }
            ++letters;
            splittable = !unit.isMark() && !unit.isSurrogate()
                && lettersStandAlone(hb_unicode_script(hb_unicode_funcs_get_default(), unit.unicode()));
        }
        // The shaper keeps a hidden glyph, without advance, for each format character: those are no
        // glyphs of the letters.
        const bool joined = letters > 1 && whole.glyphCount[start] - formats < letters;
        for (int i = start; splittable && joined && i < end; ++i)
            ligature[i] = true;
        start = end;
    }
    return ligature;
}

// The outline of text laid out alone as one line, its baseline at y = baseline, moved right by x; the
// empty path when it draws nothing.
QPainterPath textPath(const GlyphFace &face, const QString &text, double spacing, double x, double baseline)
{
    return linePath(face, layOutWhole(face, text, spacing, true), baseline).translated(x, 0);
}

// The x at which code unit i is added alone so that its outline ends where it ends in the prefix
// text[0..i] laid out as one string; 0 for the first. alone is its outline laid out alone at x = 0
// (at any baseline).
double prefixPlace(const GlyphFace &face, const QString &text, int i, double spacing, const QPainterPath &alone)
{
    if (i == 0)
        return 0;
    const double prefixRight = rightEdge(textPath(face, text.left(i + 1), spacing, 0, 0).boundingRect());
    return prefixRight - rightEdge(alone.boundingRect());
}

} // namespace

bool isLoneSurrogate(const QString &text, int i)
{
    const QChar unit = text[i];
    if (unit.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (unit.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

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

double glyphPosition(const QFont &font, double spacing, const QString &text, int character)
{
    const GlyphFace face = GlyphFace::of(font);
    const WholeLine whole = layOutWhole(face, text, spacing, true);
    // The code unit the character begins at.
    int i = 0;
    for (int c = 0; c < character && i < text.size(); ++c)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    if (character < 0 || i >= text.size())
        return 0;
    if (ligatureUnits(text, whole)[i])
        return prefixPlace(face, text, i, spacing, textPath(face, text.mid(i, 1), spacing, 0, 0));
    if (whole.glyphs[i].isEmpty())
        return 0;
    return whole.glyphs[i].first().place.x();
}

QList<QPainterPath> layoutGlyphPaths(const QFont &font, double spacing, const QString &text, bool rightToLeft,
                                     double &height, double &width)
{
    const GlyphFace face = GlyphFace::of(fontAt72Dpi(font));
    // The one piece of a right-to-left text keeps the font's ligatures; letters cut apart have none.
    const WholeLine line = layOutWhole(face, text, spacing, !rightToLeft);
    const QRectF whole = linePath(face, line, 0).boundingRect();
    const double baseline = -whole.y();

    QList<QPainterPath> paths;
    if (rightToLeft) {
        const QPainterPath path = linePath(face, line, baseline);
        paths.append(path.elementCount() == 0 ? blankPath() : path);
        width = rightEdge(whole);
        height = whole.height();
        return paths;
    }

    const QVector<bool> ligature = ligatureUnits(text, line);
    double prevRight = 0;
    double firstLeft = 0;
    double maxHeight = whole.height();
    for (int i = 0; i < text.size(); ++i) {
        // A character is one piece: the second half of a pair has none of its own.
        if (secondHalfOfPair(text, i))
            continue;
        QPainterPath path;
        double right;
        if (ligature[i]) {
            // The letter is shaped and outlined alone once, for its place and for its piece.
            const QPainterPath alone = textPath(face, text.mid(i, 1), spacing, 0, baseline);
            const double x = prefixPlace(face, text, i, spacing, alone);
            path = alone.translated(x, 0);
            // A format character of the ligature draws nothing and ends at its place.
            right = path.elementCount() == 0 ? x : rightEdge(path.boundingRect());
        } else {
            path = characterPath(face, line, i, baseline);
            right = rightEdge(path.boundingRect());
        }
        if (path.elementCount() == 0)
            path = blankPath();
        paths.append(path);
        const QRectF r = path.boundingRect();
        // A code unit drawn with the cluster before it ends where that cluster ends.
        if (line.clusterStart[i] || ligature[i])
            prevRight = right;
        if (i == 0)
            firstLeft = r.x();
        maxHeight = qMax(r.height(), maxHeight);
    }
    width = prevRight + firstLeft;
    height = maxHeight;
    return paths;
}
