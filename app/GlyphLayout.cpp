// Glyph layout: one outline path per character, placed as in the string laid out as a whole.
#include "GlyphLayout.h"

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include <QImage>
#include <QRawFont>

namespace {

// A paint device of 72 dots per inch (2835 dots per metre rounds to it) that fonts are bound to.
const QImage &device72Dpi()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

QPainterPath textPath(const QFont &font, const QString &text, QPointF at)
{
    QPainterPath path;
    path.addText(at, font, text);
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
    return QFont(font, &device72Dpi());
}

double glyphPosition(const QFont &font, const QString &text, int i, double prevRight, double baseline)
{
    if (i == 0)
        return 0;
    const double prefixRight = rightEdge(textPath(font, text.left(i + 1), QPointF(0, baseline)).boundingRect());
    const double aloneRight = rightEdge(textPath(font, text.mid(i, 1), QPointF(prevRight, baseline)).boundingRect());
    return prefixRight - aloneRight + prevRight;
}

QList<QPainterPath> layoutGlyphPaths(const QFont &font, const QString &text, bool rightToLeft,
                                     double &height, double &width)
{
    const QFont laid = fontAt72Dpi(font);
    const QRectF whole = textPath(laid, text, QPointF(0, 0)).boundingRect();
    const double baseline = -whole.y();

    QList<QPainterPath> paths;
    if (rightToLeft) {
        paths.append(textPath(laid, text, QPointF(0, baseline)));
        width = rightEdge(whole);
        height = whole.height();
        return paths;
    }

    const QRawFont raw = QRawFont::fromFont(laid);
    double prevRight = 0;
    double firstLeft = 0;
    double maxHeight = whole.height();
    for (int i = 0; i < text.size(); ++i) {
        const double x = glyphPosition(laid, text, i, prevRight, baseline);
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
