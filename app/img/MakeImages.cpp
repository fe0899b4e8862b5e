// Draws the application's images (the size symbol, the application icon and the maker's logo) at their
// normal size and at double resolution ("@2x"), as 8-bit RGBA PNG files into the folder given as the
// only argument. Every shape is drawn in the normal size's coordinates and scaled, so the two variants
// show the same picture. Run through make-images.sh; the results are committed.
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cstdio>
#include <functional>

namespace {

const char *kLogoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Renders one picture at scale 1 and 2 and writes name.png and name@2x.png.
bool writeImage(const QString &folder, const QString &name, QSize size,
                const std::function<void(QPainter &)> &draw)
{
    for (int scale = 1; scale <= 2; ++scale) {
        QImage image(size * scale, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        const QString path = folder + "/" + name + (scale == 2 ? "@2x" : "") + ".png";
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make-images: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

// The size symbol: a vertical and a horizontal double arrow crossing in a light square.
void drawSizeSymbol(QPainter &p)
{
    p.setPen(QPen(QColor(90, 98, 110), 1.0));
    p.setBrush(QColor(236, 240, 245));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);

    const QColor ink(30, 86, 160);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 4.5), QPointF(10, 15.5));
    p.drawLine(QPointF(4.5, 10), QPointF(15.5, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF heads[4][3] = {
        {{10, 2.5}, {7.5, 6}, {12.5, 6}},     // up
        {{10, 17.5}, {7.5, 14}, {12.5, 14}},  // down
        {{2.5, 10}, {6, 7.5}, {6, 12.5}},     // left
        {{17.5, 10}, {14, 7.5}, {14, 12.5}},  // right
    };
    for (const auto &head : heads)
        p.drawPolygon(head, 3);
}

// The application icon: a capital T cut out of a blue rounded square, with a cutting line below it.
void drawAppIcon(QPainter &p)
{
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, QColor(64, 140, 220));
    fill.setColorAt(1, QColor(22, 70, 150));
    p.setPen(QPen(QColor(16, 50, 110), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2.5, 2.5, 59, 59), 12, 12);

    QPainterPath letter;
    letter.addRect(QRectF(14, 12, 36, 9));   // the bar
    letter.addRect(QRectF(27.5, 12, 9, 36)); // the stem
    letter.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(letter.simplified());

    QPen dashes(QColor(255, 255, 255, 200), 1.5, Qt::DashLine, Qt::RoundCap);
    dashes.setDashPattern({2.0, 2.0});
    p.setPen(dashes);
    p.drawLine(QPointF(12, 54), QPointF(52, 54));
}

// The maker's logo: the word QUORVEL in dark blue with a red square before it.
bool drawLogo(QPainter &p, const QRawFont &font)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 45));
    p.drawRect(QRectF(1, 6, 12, 12));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(4, 9, 6, 6));

    QPainterPath word;
    qreal x = 17;
    const QString text = QStringLiteral("QUORVEL");
    const QVector<quint32> glyphs = font.glyphIndexesForString(text);
    const QVector<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    for (int i = 0; i < glyphs.size(); ++i) {
        word.addPath(font.pathForGlyph(glyphs[i]).translated(x, 17.5));
        x += advances[i].x() + 0.4;
    }
    p.setBrush(QColor(20, 40, 90));
    p.drawPath(word);
    return x <= 108;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_app_images <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QRawFont logoFont(QString::fromLatin1(kLogoFontFile), 14);
    if (!logoFont.isValid()) {
        std::fprintf(stderr, "make-images: cannot read %s\n", kLogoFontFile);
        return 1;
    }
    bool logoFits = true;
    const bool ok = writeImage(folder, "ic_size", QSize(20, 20), drawSizeSymbol)
        && writeImage(folder, "About_icon_mac", QSize(64, 64), drawAppIcon)
        && writeImage(folder, "logo_quorvel", QSize(108, 24),
                      [&](QPainter &p) { logoFits = drawLogo(p, logoFont); });
    if (!logoFits)
        std::fprintf(stderr, "make-images: the logo is wider than its image\n");
    return ok && logoFits ? 0 : 1;
}
