// Glyph layout: one outline path per character, placed as in the string laid out as a whole.
#include "GlyphLayout.h"

#include "MainWindow.h"
#include "ui_MainWindow.h"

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
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The layout puts the baseline at the line's ascent; addText puts it at at.y().
    const QPointF origin = at - QPointF(0, line.ascent());
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int g = 0; g < glyphs.size(); ++g)
            if (glyphs[g] != 0)
                path.addPath(raw.pathForGlyph(glyphs[g]).translated(origin + positions[g]));
    }
    if (path.elementCount() == 0)
        path.moveTo(0, 0);  // no outline at all: the single move-to that addText leaves
    return path;
}

double rightEdge(const QRectF &r)
{
    return r.x() + r.width();
}

// The path of one code unit alone. FreeType draws the missing-glyph box for a character the font
// lacks, even without font merging; such a character is cut as nothing, like a blank.
QPainterPath characterPath(const QFont &font, const QRawFont &raw, QChar unit, QPointF at)
{
    if (unit.isSurrogate() || !raw.supportsCharacter(unit)) {
        QPainterPath blank;
        blank.moveTo(0, 0);
        return blank;
    }
    return textPath(font, QString(unit), at);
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

namespace {

// lacking: the index of the text's first code unit without a glyph (firstLacking).
double placeGlyph(const QFont &font, const QString &text, int i, double prevRight, double baseline, int lacking)
{
    if (i == 0)
        return 0;
    const double prefixRight =
        rightEdge(textPath(font, text.left(i + 1), QPointF(0, baseline), lacking <= i).boundingRect());
    const double aloneRight = rightEdge(textPath(font, text.mid(i, 1), QPointF(prevRight, baseline)).boundingRect());
    return prefixRight - aloneRight + prevRight;
}

} // namespace

double glyphPosition(const QFont &font, const QString &text, int i, double prevRight, double baseline)
{
    return placeGlyph(font, text, i, prevRight, baseline, firstLacking(QRawFont::fromFont(font), text.left(i + 1)));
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

    double prevRight = 0;
    double firstLeft = 0;
    double maxHeight = whole.height();
    for (int i = 0; i < text.size(); ++i) {
        const double x = placeGlyph(laid, text, i, prevRight, baseline, lacking);
        const QPainterPath path = characterPath(laid, raw, text[i], QPointF(x, baseline));
        paths.append(path);
        const QRectF r = path.boundingRect();
        prevRight = rightEdge(r);
        if (i == 0)
            firstLeft = r.x();
        maxHeight = qMax(r.height(), maxHeight);
    }
    width = prevRight + firstLeft;
    height = maxHeight;
    return paths;
}

QList<QPainterPath> MainWindow::makePathData(double &height, double &width)
{
    return layoutGlyphPaths(curFont, ui->textEdit->text(),
                            ui->textEdit->layoutDirection() == Qt::RightToLeft, height, width);
}

double MainWindow::CalcPos(QString text, int i, double prevRight, double baseline)
{
    return glyphPosition(fontAt72Dpi(curFont), text, i, prevRight, baseline);
}
