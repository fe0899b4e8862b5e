// The save road's plain steps: names, canvas, SVG document and rewrite, file write, and the KTD export
// that strings the last of them together.
#include "SaveRoad.h"

#include "ktd/KtdEngine.h"

#include <QAbstractButton>
#include <QBrush>
#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace {

const QString kSvgDescription = QStringLiteral("Create SVG File from True Type Font ");
// The painter state a rewritten path keeps; stroke colour, transform and font go.
const char *const kCopiedStyle[] = {"fill", "stroke-opacity", "stroke-width", "stroke-linecap",
                                    "stroke-linejoin"};

// A double truncated towards zero; saturates where an int cannot hold it, NaN gives 0.
int truncated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

// Extent plus one point plus its n-th part (nothing for an empty list), saturating.
int canvasExtent(double extent, double share)
{
    const long long sum = (long long)truncated(extent + 1) + truncated(share);
    return int(qBound<long long>(std::numeric_limits<int>::min(), sum, std::numeric_limits<int>::max()));
}

// Whether v lies exactly halfway between two numbers of six significant digits and the even one of
// them is the one nearer to zero. Such a v has exactly seven significant digits, the last a 5.
bool tieRoundsTowardsZero(double v)
{
    if (v == 0 || !std::isfinite(v))
        return false;
    // v = mantissa * 2^exponent with an odd mantissa: its decimal expansion has exactly -exponent
    // digits after the point when exponent < 0. Seven significant digits allow at most ten of them
    // (mantissa * 5^-exponent has seven digits at most).
    int exponent = 0;
    long long mantissa = std::llround(std::ldexp(std::frexp(v, &exponent), 53));
    exponent -= 53;
    while ((mantissa & 1) == 0) {
        mantissa /= 2;
        ++exponent;
    }
    if (exponent < -10)
        return false;
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed,
                                       exponent < 0 ? -exponent : 0);
    if (written.ec != std::errc())
        return false;
    // The significant digits of the exact expansion.
    std::string digits;
    for (const char *c = text; c != written.ptr; ++c) {
        if (*c >= '0' && *c <= '9' && !(digits.empty() && *c == '0'))
            digits += *c;
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits.size() == 7 && digits[6] == '5' && (digits[5] - '0') % 2 == 0;
}

double withEvenTie(double v)
{
    return tieRoundsTowardsZero(v) ? std::nextafter(v, 0.0) : v;
}

} // namespace

bool holdsAnythingToCut(const QList<QPainterPath> &paths)
{
    // An outline is more than the single move-to of a blank.
    return std::any_of(paths.begin(), paths.end(), [](const QPainterPath &path) { return path.elementCount() > 1; });
}

QString nativeSaveDialog(QWidget *parent, const QString &caption, const QString &proposal,
                         const QString &filter, const QString &defaultSuffix)
{
    // What QFileDialog::getSaveFileName does, with the default suffix it cannot be given.
    QFileDialog dialog(parent, caption, proposal, filter);
    dialog.setSupportedSchemes({QStringLiteral("file")});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        const QString path = withDefaultSuffix(dialog.selectedFiles().value(0), defaultSuffix);
        if (!QFileInfo::exists(path))
            return path;
        // The dialog's own question, in the toolkit's words and language.
        const QString question = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(path).fileName());
        QMessageBox box(QMessageBox::Warning, caption, question, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        // Closed from outside (the power-off hook closing every window, the window manager), the box
        // answers No as if it were clicked, yet no button was: the whole save ends as Cancel does.
        // Escape clicks No and goes back to the dialog.
        bool answered = false;
        QObject::connect(&box, &QMessageBox::buttonClicked, [&answered] { answered = true; });
        const int answer = box.exec();
        if (!answered)
            return QString();
        if (answer == QMessageBox::Yes)
            return path;
    }
}

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + suffix;
}

void modalWarningBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text);
    box.exec();
}

QString proposeKtdFileName(const QString &savePath)
{
    const QString folder = savePath.isEmpty() ? QString() : QFileInfo(savePath).path() + QLatin1Char('/');
    for (int i = 1; i <= 9999; ++i) {
        const QString name = QStringLiteral("TTF%1.ktd").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(folder + name))
            return name;
    }
    return QStringLiteral("TTF0001.ktd");
}

bool isValidKtdBaseName(const QString &path)
{
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9\\-_() ]+")));
    return allowed.match(QFileInfo(path).baseName()).hasMatch();
}

QSize svgCanvasSize(const QList<QPainterPath> &paths, double width, double height)
{
    const int n = paths.size();
    int w = canvasExtent(width, n > 0 ? width / n : 0);
    int h = canvasExtent(height, 0.5 * height);
    if (w >= 1 && h >= 1)
        return QSize(w, h);
    // The laid-out width does not describe the drawing: take the rightmost outline instead.
    double right = 0;
    for (const QPainterPath &path : paths) {
        const QRectF r = path.boundingRect();
        right = qMax(right, r.x() + r.width());
    }
    w = qMax(1, canvasExtent(right, n > 0 ? right / n : 0));
    h = qMax(1, h);
    return QSize(w, h);
}

QString svgTitleForFileName(const QString &fileName)
{
    QString title;
    title.reserve(fileName.size());
    // By code point: a noncharacter beyond the first plane is a surrogate pair.
    for (const uint c : fileName.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || QChar::isNonCharacter(c))
            continue;
        if (c == '&')
            title += QStringLiteral("&amp;");
        else if (c == '<')
            title += QStringLiteral("&lt;");
        else if (c == '>')
            title += QStringLiteral("&gt;");
        else
            title += QString::fromUcs4(&c, 1);
    }
    return title;
}

void setExportTools(QPen &pen, QBrush &brush)
{
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    brush.setColor(QColor(0, 0, 0, 0));
    brush.setStyle(Qt::NoBrush);
}

QPainterPath pathWithEvenTies(const QPainterPath &path)
{
    QPainterPath nudged = path;
    for (int i = 0; i < nudged.elementCount(); ++i) {
        const QPainterPath::Element e = nudged.elementAt(i);
        const double x = withEvenTie(e.x), y = withEvenTie(e.y);
        if (x != e.x || y != e.y)
            nudged.setElementPositionAt(i, x, y);
    }
    return nudged;
}

bool paintGlyphDocument(QSvgGenerator &generator, const QList<QPainterPath> &paths, QSize canvas,
                        const QString &title, const QPen &pen, const QBrush &brush)
{
    generator.setSize(canvas);
    generator.setViewBox(QRect(QPoint(0, 0), canvas));
    generator.setTitle(title);
    generator.setDescription(kSvgDescription);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    for (const QPainterPath &path : paths) {
        // Every draw follows a change of state, so each path gets a group of its own.
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawPath(pathWithEvenTies(path));
    }
    return painter.end();
}

QByteArray glyphDocument(const QList<QPainterPath> &paths, QSize canvas, const QString &title,
                         const QPen &pen, const QBrush &brush)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    if (!paintGlyphDocument(generator, paths, canvas, title, pen, brush))
        return QByteArray();
    return bytes;
}

QString closeSubpaths(const QString &d)
{
    QString value = d.trimmed();
    if (value.isEmpty() || value.at(value.size() - 1).toLower() != QLatin1Char('z'))
        value += QStringLiteral(" z");
    QString closedPath;
    closedPath.reserve(value.size() + 16);
    bool closed = false;
    for (const QChar c : value) {
        if (c == QLatin1Char('Z') || c == QLatin1Char('z')) {
            closed = true;
        } else if (c == QLatin1Char('M')) {
            if (!closed && !closedPath.isEmpty())
                closedPath += QStringLiteral("z ");
            closed = false;
        }
        closedPath += c;
    }
    return closedPath;
}

bool rewriteForEngine(const QByteArray &document, QByteArray &svgText)
{
    // With namespace processing the namespace declarations are not attributes and do not survive.
    QDomDocument parsed;
    if (!parsed.setContent(document, true))
        return false;
    const QDomElement oldSvg = parsed.elementsByTagName(QStringLiteral("svg")).item(0).toElement();
    if (oldSvg.isNull())
        return false;

    QDomDocument rewritten;
    QDomElement svg = rewritten.createElement(QStringLiteral("svg"));
    const QDomNamedNodeMap svgAttributes = oldSvg.attributes();
    for (int i = 0; i < svgAttributes.count(); ++i) {
        const QDomAttr a = svgAttributes.item(i).toAttr();
        svg.setAttribute(a.name(), a.value());
    }

    // The first painter-state group (the second g; the first holds the generator's defaults).
    const QDomNodeList groups = parsed.elementsByTagName(QStringLiteral("g"));
    const QDomElement style = groups.item(groups.count() > 1 ? 1 : 0).toElement();

    const QDomNodeList oldPaths = parsed.elementsByTagName(QStringLiteral("path"));
    for (int p = 0; p < oldPaths.count(); ++p) {
        const QDomElement oldPath = oldPaths.item(p).toElement();
        QDomElement path = rewritten.createElement(QStringLiteral("path"));
        svg.appendChild(path);
        for (const char *name : kCopiedStyle) {
            const QString attribute = QString::fromLatin1(name);
            if (!style.isNull() && style.hasAttribute(attribute))
                path.setAttribute(attribute, style.attribute(attribute));
        }
        const QDomNamedNodeMap attributes = oldPath.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr a = attributes.item(i).toAttr();
            path.setAttribute(a.name(), a.name() == QLatin1String("d") ? closeSubpaths(a.value()) : a.value());
        }
    }
    rewritten.appendChild(svg);
    svgText = rewritten.toByteArray(1);
    return true;
}

bool writeFileImage(const QString &path, const unsigned char *data, qint64 size)
{
    // Unless committed, the temporary file is removed and the old file is left alone. The commit alone
    // is not enough: it renames even after a short write or a failed flush of its buffer, so both
    // are checked first. In a folder that refuses new files no temporary file can be made, and the
    // save is refused: writing the old file in place (QSaveFile's direct-write fallback) truncates it
    // first, and a write that fails then (a full disk) leaves a fragment of it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char *>(data), size) != size || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool exportKtdFile(const QString &path, const QList<QPainterPath> &paths, QSize canvas, const QPen &pen,
                   const QBrush &brush, const KtdConverterFunction &convert)
{
    // A file of empty pieces would cut nothing.
    if (!holdsAnythingToCut(paths))
        return false;
    const QFileInfo file(path);
    const QByteArray document = glyphDocument(paths, canvas, svgTitleForFileName(file.fileName()), pen, brush);
    QByteArray svgText;
    std::unique_ptr<unsigned char[]> image;
    if (rewriteForEngine(document, svgText))
        image.reset(new (std::nothrow) unsigned char[KtdImageCapacity]); // from the system heap, each export
    if (!image) // a document the DOM cannot read, or no room for the image
        return false;

    // The name check admits ASCII only: its length in characters is its byte count.
    const QString baseName = file.baseName();
    const QByteArray shortName = baseName.toUtf8();
    const uint64_t size =
        convert(svgText.constData(), static_cast<uint64_t>(svgText.size()), image.get(), KtdImageCapacity,
                shortName.constData(), static_cast<int32_t>(baseName.size()));
    // 0: the conversion failed. The old file stays as it was unless the whole image is written.
    return size != 0 && size <= KtdImageCapacity
        && writeFileImage(path, image.get(), static_cast<qint64>(size));
}
