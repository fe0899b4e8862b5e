// The save road: the name check and the proposals, the canvas, the generator's document and its
// titles, the rewrite of d, the SVG text handed to the engine, the atomic file write, and the whole
// road through the main window with the save dialog, the warning box and (for its failure) the
// engine's conversion answered by the test, and the real save dialog with its replace question typed
// into; faces that give nothing to cut or whose file cannot be read, and font files changed under the
// program (cut short in place, replaced by rename). A saved file is decoded by the independent KTD
// reader.
#include "GlyphLayout.h"
#include "MainWindow.h"
#include "SaveRoad.h"
#include "TTFtoKTD_Util.h"

#include "KtdReader.h"
#include "ui_MainWindow.h"

#include "ProgramRun.h"
#include "TestPaths.h"

#include <QDomDocument>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <pwd.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool touch(const QString &path, const QByteArray &bytes = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The SVG text of a text laid out in font, as the export builds it.
QByteArray engineText(const QFont &font, const QString &text, QList<QPainterPath> *laidOut = nullptr)
{
    double height = 0, width = 0;
    const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, text, false, height, width);
    if (laidOut)
        *laidOut = paths;
    QPen pen;
    QBrush brush;
    setExportTools(pen, brush);
    QByteArray svgText;
    rewriteForEngine(glyphDocument(paths, svgCanvasSize(paths, width, height), "t.ktd", pen, brush), svgText);
    return svgText;
}

QMap<QString, QString> attributesOf(const QDomElement &e)
{
    QMap<QString, QString> map;
    const QDomNamedNodeMap attributes = e.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        map.insert(attributes.item(i).toAttr().name(), attributes.item(i).toAttr().value());
    return map;
}

// Lowers the file size limit of the process while it lives (writes past it fail with EFBIG).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

// Makes path the working directory while it lives; the previous one comes back however the test ends.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const QString &path) : previous_(QDir::currentPath()), ok_(QDir::setCurrent(path)) {}
    ~WorkingDirectory() { QDir::setCurrent(previous_); }
    bool ok() const { return ok_; }

private:
    QString previous_;
    bool ok_;
};

const QFile::Permissions kEveryoneReadsAndWrites = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
const QFile::Permissions kEveryoneReadsAndSearches =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kEveryoneWrites = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Reaches files from this thread as user nobody while it lives, where the test runs as root (root
// writes in any folder whatever its permissions); any other user keeps its own access.
class FileAccessAsNobody
{
public:
    FileAccessAsNobody()
    {
        if (::geteuid() != 0) {
            ok_ = true;
            return;
        }
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return;
        previous_ = ::setfsuid(nobody->pw_uid);
        changed_ = true;
        ok_ = ::setfsuid(nobody->pw_uid) == int(nobody->pw_uid);
    }
    ~FileAccessAsNobody()
    {
        if (changed_)
            ::setfsuid(uid_t(previous_));
    }
    bool ok() const { return ok_; }

private:
    int previous_ = 0;
    bool changed_ = false;
    bool ok_ = false;
};

// A disk of 64 KiB (tmpfs) mounted on a folder while it lives, in a mount namespace of the test's own
// thread: nothing outside sees it, and none is left behind if the test ends early. Mounting needs
// root; where it cannot be done, missing() says why.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : folder_(QFile::encodeName(folder))
    {
        static const int namespaceError = ownMountNamespace();
        if (namespaceError != 0) {
            missing_ = QStringLiteral("no mount namespace of the test's own (%1): a disk without room needs root")
                           .arg(QString::fromLocal8Bit(std::strerror(namespaceError)));
            return;
        }
        if (::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
            missing_ = QStringLiteral("no tmpfs mounted (%1): a disk without room needs root")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool ok() const { return mounted_; }
    QString missing() const { return missing_; }

    // Fills the room left with the file at path; true when the disk is full then.
    static bool fill(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        ssize_t written = 0;
        while ((written = ::write(fd, block.constData(), size_t(block.size()))) > 0) {
        }
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    // 0, or why this thread cannot have mounts of its own.
    static int ownMountNamespace()
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return errno;
        // The system may share its mounts with new namespaces: these stay here.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return errno;
        return 0;
    }

    QByteArray folder_;
    QString missing_;
    bool mounted_ = false;
};

// The box of a decoded image's path data on the mat, in hundredths of a millimetre: every point of
// its polylines and of its curves sampled at 4096 steps each, each piece about its centre.
QRectF sampledOutlineBox(const ktdread::Image &image)
{
    double left = 1e18, right = -1e18, top = 1e18, bottom = -1e18;
    const auto add = [&](double x, double y) {
        left = qMin(left, x);
        right = qMax(right, x);
        top = qMin(top, y);
        bottom = qMax(bottom, y);
    };
    for (const ktdread::Piece &piece : image.pieces) {
        const double cx = piece.affine[4], cy = piece.affine[5];
        for (const ktdread::PathRecord &path : piece.paths) {
            QPointF at(path.start.x, path.start.y);
            add(cx + at.x(), cy + at.y());
            for (const ktdread::PathGroup &group : path.groups) {
                if (group.type == 0) {
                    for (const ktdread::Point &p : group.points) {
                        at = QPointF(p.x, p.y);
                        add(cx + at.x(), cy + at.y());
                    }
                    continue;
                }
                for (size_t k = 0; k + 2 < group.points.size(); k += 3) {
                    const QPointF c1(group.points[k].x, group.points[k].y),
                        c2(group.points[k + 1].x, group.points[k + 1].y),
                        end(group.points[k + 2].x, group.points[k + 2].y);
                    for (int step = 1; step <= 4096; ++step) {
                        const double t = step / 4096.0, u = 1 - t;
                        const QPointF p = u * u * u * at + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end;
                        add(cx + p.x(), cy + p.y());
                    }
                    at = end;
                }
            }
        }
    }
    if (left > right)
        return QRectF();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// A coordinate as the document must write it, from the C library: %.6g in the C locale rounds the
// exact value to nearest with a tie to the even digit. Zero is written without a sign.
QString cNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const locale_t previous = uselocale(c);
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    uselocale(previous);
    freelocale(c);
    return QString::fromLatin1(text);
}

// The numbers of a d attribute, in order.
QStringList numbersOf(const QString &d)
{
    QStringList numbers;
    for (const QString &token : d.split(QRegularExpression("[ ,MLCz]"), Qt::SkipEmptyParts))
        numbers << token;
    return numbers;
}

// The d attributes of the generator's document, in document order.
QStringList documentDs(const QByteArray &document)
{
    QDomDocument doc;
    doc.setContent(document, true);
    QStringList ds;
    const QDomNodeList paths = doc.elementsByTagName("path");
    for (int i = 0; i < paths.count(); ++i)
        ds << paths.item(i).toElement().attribute("d");
    return ds;
}

// Answers the save dialog and the question whether to replace a file as a user would, one step after
// the other as they show: "type NAME" types NAME into the dialog's name field and accepts it, "cancel"
// cancels the dialog, "yes" and "no" answer the question (which may show over the dialog), "escape"
// presses Escape on it and "close" closes it from outside. Every window
// is answered once each time it shows; one the steps do not expect is cancelled, or answered No. What was asked goes to asked: the
// question's text, or "dialog" for a dialog no step expected. The watch lives as long as the timer.
std::unique_ptr<QTimer> answerSaveDialogs(const QStringList &steps, QStringList *asked)
{
    auto watch = std::make_unique<QTimer>();
    auto left = std::make_shared<QStringList>(steps);
    auto answered = std::make_shared<QPointer<QWidget>>();
    QObject::connect(watch.get(), &QTimer::timeout, [left, answered, asked] {
        if (*answered && !(*answered)->isVisible())
            answered->clear();
        const QString step = left->value(0);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == answered->data()) // the window answered last may still be closing
                continue;
            if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                if (step.startsWith("type ")) {
                    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(step.mid(5));
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                } else {
                    if (step != "cancel")
                        *asked << "dialog";
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
                *asked << box->text();
                if (step == "close") // as the window manager or the power-off hook closes it
                    QMetaObject::invokeMethod(box, "close", Qt::QueuedConnection);
                else if (step == "escape")
                    QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
                else
                    QMetaObject::invokeMethod(box->button(step == "yes" ? QMessageBox::Yes : QMessageBox::No),
                                              "click", Qt::QueuedConnection);
            } else {
                continue;
            }
            *answered = w;
            if (!left->isEmpty())
                left->removeFirst();
            return;
        }
    });
    watch->start(10);
    return watch;
}

} // namespace

class TestSaveRoad : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fileNameCheck();
    void proposals();
    void canvas();
    void generatorDocument();
    void numbersTieToEven();
    void glyphNumbersAsTheCLibraryWritesThem();
    void titles();
    void subpathsClosed();
    void textForTheEngine();
    void unreadableDocument();
    void exportTools();
    void atomicWrite();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void exportWritesOnlyAWholeImage();
    void saveRoad();
    void savedFileDecodes_data();
    void savedFileDecodes();
    void powerOffDuringADialog();
    void nameWrittenEndsInTheSuffix();
    void typedNameGetsTheSuffix();
    void spacingReachesTheSavedFile();
    void fileHoldsThePreviewsSize_data();
    void fileHoldsThePreviewsSize();
    void faceThatCannotBeCutIsRefused_data();
    void faceThatCannotBeCutIsRefused();
    void faceStaysCutAfterItsFileGoes();
    void saveAfterTheFontIsCutShort();
    void fontReplacedByRename_data();
    void fontReplacedByRename();

private:
    // Saves the window's text through its Save button, the dialog answering path; the warnings shown
    // go to warnings. Answers the saved file decoded.
    static ktdread::Result saveThroughTheWindow(MainWindow &w, const QString &path, QStringList &warnings);

    const QString startDirectory_ = QDir::currentPath();
};

ktdread::Result TestSaveRoad::saveThroughTheWindow(MainWindow &w, const QString &path, QStringList &warnings)
{
    w.saveDialog = [path](QWidget *, const QString &, const QString &, const QString &, const QString &) {
        return path;
    };
    w.warningBox = [&warnings](const QString &, const QString &text) { warnings << text; };
    w.on_btnSave_clicked();
    const QByteArray bytes = contents(path);
    return ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

// Every test leaves the working directory as it found it, whether its checks pass or not.
void TestSaveRoad::cleanup()
{
    QCOMPARE(QDir::currentPath(), startDirectory_);
}

void TestSaveRoad::fileNameCheck()
{
    struct Case {
        const char *behaviour;
        QString path;
        bool valid;
    };
    const Case cases[] = {
        {"blanks and parentheses", "/tmp/my file (2).ktd", true},
        {"the base name ends at the first dot", "/tmp/my.file.ktd", true},
        {"hyphens and underscores", "a-b_c.ktd", true},
        {"the folder may hold anything", QString::fromUtf8("/tmp/ü+&/name.ktd"), true},
        {"after the first dot anything", QString::fromUtf8("abc.d&e+ü.ktd"), true},
        {"a non-ASCII letter", QString::fromUtf8("/tmp/ü.ktd"), false},
        {"a plus sign", "a+b.ktd", false},
        {"an empty base name", "/tmp/.ktd", false},
        {"a colon", "a:b.ktd", false},
        {"a line feed at the end of the base name", "ab\n.ktd", false},
        {"a tab", "a\tb.ktd", false},
    };
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    QStringList warnings;
    w->warningBox = [&](const QString &title, const QString &text) {
        QCOMPARE(title, w->windowTitle());
        warnings << text;
    };
    for (const Case &c : cases) {
        warnings.clear();
        QVERIFY2(isValidKtdBaseName(c.path) == c.valid, c.behaviour);
        QVERIFY2(w->checkFileName(c.path) == c.valid, c.behaviour);
        QVERIFY2(warnings == (c.valid ? QStringList() : QStringList{w->strInvalidName}), c.behaviour);
    }
}

void TestSaveRoad::proposals()
{
    QTemporaryDir work, other;
    QVERIFY(work.isValid() && other.isValid());
    const WorkingDirectory workingDirectory(work.path());
    QVERIFY(workingDirectory.ok());
    QVERIFY(touch(work.filePath("TTF0001.ktd")) && touch(work.filePath("TTF0002.ktd")));
    QVERIFY(touch(other.filePath("TTF0001.ktd")) && touch(other.filePath("TTF0003.ktd")));

    struct Case {
        const char *behaviour;
        QString savePath;
        QString proposal;
    };
    const Case cases[] = {
        {"first save: the working directory", "", "TTF0003.ktd"},
        {"after a save elsewhere: that folder", other.filePath("saved.ktd"), "TTF0002.ktd"},
        {"a folder with none of them", other.filePath("empty/saved.ktd"), "TTF0001.ktd"},
    };
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    for (const Case &c : cases) {
        QVERIFY2(proposeKtdFileName(c.savePath) == c.proposal, c.behaviour);
        w->savePath = c.savePath;
        QVERIFY2(w->MakeKtdFileName() == c.proposal, c.behaviour);
    }

    // All 9999 taken: TTF0001.ktd again.
    QTemporaryDir full;
    for (int i = 1; i <= 9999; ++i)
        QVERIFY(touch(full.filePath(QStringLiteral("TTF%1.ktd").arg(i, 4, 10, QLatin1Char('0')))));
    QCOMPARE(proposeKtdFileName(full.filePath("x.ktd")), QStringLiteral("TTF0001.ktd"));
    QVERIFY(QFile::remove(full.filePath("TTF9999.ktd")));
    QCOMPARE(proposeKtdFileName(full.filePath("x.ktd")), QStringLiteral("TTF9999.ktd"));
}

void TestSaveRoad::canvas()
{
    struct Case {
        const char *behaviour;
        QList<QPainterPath> paths;
        double width, height;
        QSize canvas;
    };
    const QList<QPainterPath> three = {boxPath(0, 0, 50, 60), boxPath(50, 0, 100, 60), boxPath(100, 0, 150, 60)};
    const Case cases[] = {
        {"three paths of 150.4 x 60.2 points", three, 150.4, 60.2, QSize(201, 91)},
        {"each term truncated on its own", {boxPath(0, 0, 100, 40)}, 100.5, 40.9, QSize(201, 61)},
        {"no path: nothing is divided by 0", {}, 0, 0, QSize(1, 1)},
        // "j " : the width is the j's left edge, below 0; the j's right edge takes over.
        {"a negative width: the largest right edge", {boxPath(-1.3, 0, 13.25, 70), blankPath()}, -1.3, 70,
         QSize(14 + 6, 71 + 35)},
        {"a width giving 0: the largest right edge", {boxPath(-0.5, 0, 30, 10)}, -0.5, 10, QSize(31 + 30, 11 + 5)},
        {"outlines all left of 0: at least 1", {boxPath(-20, 0, -5, 10)}, -20, 10, QSize(1, 16)},
        {"a blank alone keeps its canvas of 1", {blankPath()}, 0, 0, QSize(1, 1)},
    };
    for (const Case &c : cases) {
        const QSize size = svgCanvasSize(c.paths, c.width, c.height);
        QVERIFY2(size == c.canvas,
                 qPrintable(QStringLiteral("%1: %2 x %3").arg(c.behaviour).arg(size.width()).arg(size.height())));
    }

    // The real "j ": a canvas the generator writes with its view box.
    double height = 0, width = 0;
    const QList<QPainterPath> paths = layoutGlyphPaths(testFont("DejaVu Sans"), 0, "j ", false, height, width);
    QVERIFY(width < 0);
    const QSize size = svgCanvasSize(paths, width, height);
    QVERIFY(size.width() > paths[0].boundingRect().right());
    QByteArray svgText;
    QVERIFY(rewriteForEngine(glyphDocument(paths, size, "j.ktd", QPen(), QBrush()), svgText));
    QDomDocument doc;
    QVERIFY(doc.setContent(svgText));
    QCOMPARE(doc.documentElement().attribute("viewBox"),
             QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
    QVERIFY(doc.documentElement().hasAttribute("width") && doc.documentElement().hasAttribute("height"));
}

void TestSaveRoad::generatorDocument()
{
    const QList<QPainterPath> paths = {boxPath(0, 0, 50, 60), blankPath(), boxPath(100, 0, 150, 60)};
    QPen pen;
    QBrush brush;
    setExportTools(pen, brush);
    const QByteArray document = glyphDocument(paths, svgCanvasSize(paths, 150.4, 60.2), "doc.ktd", pen, brush);
    QVERIFY(document.startsWith("<?xml"));
    QDomDocument doc;
    QVERIFY(doc.setContent(document, true));
    const QDomElement svg = doc.documentElement();
    QCOMPARE(svg.attribute("width"), QStringLiteral("70.9083mm"));
    QCOMPARE(svg.attribute("height"), QStringLiteral("32.1028mm"));
    QCOMPARE(svg.attribute("viewBox"), QStringLiteral("0 0 201 91"));
    QCOMPARE(svg.firstChildElement("title").text(), QStringLiteral("doc.ktd"));
    QCOMPARE(svg.firstChildElement("desc").text(), QStringLiteral("Create SVG File from True Type Font "));
    // The generator's defaults, then one group of painter state per path.
    const QDomNodeList groups = doc.elementsByTagName("g");
    QCOMPARE(groups.count(), 4);
    for (int i = 1; i < 4; ++i) {
        const QDomElement g = groups.item(i).toElement();
        QCOMPARE(g.attribute("fill"), QStringLiteral("none"));
        QCOMPARE(g.attribute("stroke-linecap"), QStringLiteral("round"));
        QCOMPARE(g.attribute("stroke-linejoin"), QStringLiteral("round"));
        QCOMPARE(g.elementsByTagName("path").count(), 1);
    }
    QCOMPARE(doc.elementsByTagName("path").item(1).toElement().attribute("d"), QStringLiteral("M0,0"));
    QCOMPARE(doc.elementsByTagName("path").item(0).toElement().attribute("d"),
             QStringLiteral("M0,0 L50,0 L50,60 L0,60 L0,0"));

    // The intermediate document as a file.
    QTemporaryDir dir;
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->ui->textEdit->setText("Hi");
    w->CreateSVG(dir.filePath("hi.svg"));
    QDomDocument written;
    QVERIFY(written.setContent(contents(dir.filePath("hi.svg")), true));
    QCOMPARE(written.documentElement().firstChildElement("title").text(), QStringLiteral("hi.svg"));
    QCOMPARE(written.elementsByTagName("path").count(), 2);
}

void TestSaveRoad::numbersTieToEven()
{
    struct Case {
        const char *behaviour;
        double value;
        const char *written;
    };
    const Case cases[] = {
        {"a tie whose even neighbour is nearer to zero", 1234.125, "1234.12"},
        {"a tie whose even neighbour is farther from zero", 1234.375, "1234.38"},
        {"a tie after a zero digit", 100.0625, "100.062"},
        {"a tie at one decimal", 12345.25, "12345.2"},
        {"a tie at the units", 123456.5, "123456"},
        {"a negative tie", -1234.125, "-1234.12"},
        {"a tie in 1/32 steps of an outline", 12.40625, "12.4062"},
        {"a tie that carries into the exponent form", 999999.5, "1e+06"},
        {"an integer tie in exponent form", 1234565, "1.23456e+06"},
        {"just above a tie rounds up", 1234.1250000001, "1234.13"},
        {"eight digits are no tie", 1234.0625, "1234.06"},
        {"short numbers stay", 1234.5, "1234.5"},
        {"small numbers in exponent form", 2.5e-05, "2.5e-05"},
        {"zero", 0, "0"},
    };
    for (const Case &c : cases) {
        QPainterPath path;
        path.moveTo(c.value, 1);
        const QStringList ds = documentDs(glyphDocument({path}, QSize(10, 10), "t.ktd", QPen(), QBrush()));
        const QString expected = QStringLiteral("M%1,1").arg(QLatin1String(c.written));
        QVERIFY2(ds == QStringList{expected}, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, ds.join('|'))));
        QVERIFY2(cNumber(c.value) == QLatin1String(c.written), c.behaviour);
    }
    // The painted copy moves no coordinate that is not such a tie, and moves ties by one unit at most.
    QPainterPath mixed;
    mixed.moveTo(1234.125, 0.1);
    mixed.cubicTo(1234.375, 12.40625, 7, 8, 100.0625, -0.0);
    const QPainterPath nudged = pathWithEvenTies(mixed);
    const double expected[][2] = {{std::nextafter(1234.125, 0.0), 0.1},
                                  {1234.375, std::nextafter(12.40625, 0.0)},
                                  {7, 8},
                                  {std::nextafter(100.0625, 0.0), -0.0}};
    QCOMPARE(nudged.elementCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(nudged.elementAt(i).type, mixed.elementAt(i).type);
        QVERIFY(nudged.elementAt(i).x == expected[i][0] && nudged.elementAt(i).y == expected[i][1]);
    }
}

void TestSaveRoad::glyphNumbersAsTheCLibraryWritesThem()
{
    struct Case {
        const char *behaviour;
        QFont font;
        QString text;
        double spacing = 0; // points after every cluster
    };
    const Case cases[] = {
        {"a sans serif at 72 pt", testFont("DejaVu Sans"), "Hello Morvanta"},
        {"a serif at 999 pt", testFont("DejaVu Serif", 999), "Wave"},
        {"spaced at 36 pt", testFont("Liberation Sans", 36), "Quorvel 1234", 3.5},
    };
    int ties = 0;
    for (const Case &c : cases) {
        double height = 0, width = 0;
        const QList<QPainterPath> paths = layoutGlyphPaths(c.font, c.spacing, c.text, false, height, width);
        const QStringList ds = documentDs(glyphDocument(paths, svgCanvasSize(paths, width, height), "t.ktd",
                                                        QPen(), QBrush()));
        QVERIFY2(ds.size() == paths.size(), c.behaviour);
        for (int p = 0; p < paths.size(); ++p) {
            QStringList expected;
            for (int e = 0; e < paths[p].elementCount(); ++e) {
                const QPainterPath::Element el = paths[p].elementAt(e);
                expected << cNumber(el.x) << cNumber(el.y);
                ties += cNumber(el.x) != QString::number(el.x, 'g', 6);
                ties += cNumber(el.y) != QString::number(el.y, 'g', 6);
            }
            QVERIFY2(numbersOf(ds[p]) == expected, qPrintable(QStringLiteral("%1: path %2").arg(c.behaviour).arg(p)));
        }
    }
    // The outlines do hold ties that Qt's own formatting would send the other way.
    QVERIFY(ties > 0);
}

void TestSaveRoad::titles()
{
    struct Case {
        const char *behaviour;
        QString fileName;
        QString title;    // as escaped for the document
        QString readBack; // as the parsed document reads it
    };
    const Case cases[] = {
        {"a plain name", "TTF0001.ktd", "TTF0001.ktd", "TTF0001.ktd"},
        {"an ampersand", "abc.d&e.ktd", "abc.d&amp;e.ktd", "abc.d&e.ktd"},
        {"angle brackets", "a.<b>.ktd", "a.&lt;b&gt;.ktd", "a.<b>.ktd"},
        {"a CDATA end", "x.]]>.ktd", "x.]]&gt;.ktd", "x.]]>.ktd"},
        {"control characters dropped", QString::fromLatin1("x.\x01\x1f\t\n\x7f.ktd"), "x..ktd", "x..ktd"},
        {"non-ASCII kept", QString::fromUtf8("x.ü€.ktd"), QString::fromUtf8("x.ü€.ktd"), QString::fromUtf8("x.ü€.ktd")},
        {"U+FFFE and U+FFFF dropped", QString::fromUtf8("x.\uFFFE\uFFFF.ktd"), "x..ktd", "x..ktd"},
        {"U+FDD0 to U+FDEF dropped", QString::fromUtf8("x.\uFDD0a\uFDEF.ktd"), "x.a.ktd", "x.a.ktd"},
        {"noncharacters beyond the first plane dropped", QString::fromUtf8("x.\U0001FFFE\U0001FFFFb\U0010FFFF.ktd"),
         "x.b.ktd", "x.b.ktd"},
        {"their neighbours kept", QString::fromUtf8("x.\uFDCF\uFDF0\uFFFD\U0001FFFD\U0001F600.ktd"),
         QString::fromUtf8("x.\uFDCF\uFDF0\uFFFD\U0001FFFD\U0001F600.ktd"),
         QString::fromUtf8("x.\uFDCF\uFDF0\uFFFD\U0001FFFD\U0001F600.ktd")},
    };
    for (const Case &c : cases) {
        const QString title = svgTitleForFileName(c.fileName);
        QVERIFY2(title == c.title, c.behaviour);
        QDomDocument doc;
        QVERIFY2(doc.setContent(glyphDocument({blankPath()}, QSize(10, 10), title, QPen(), QBrush()), true), c.behaviour);
        QVERIFY2(doc.documentElement().firstChildElement("title").text() == c.readBack, c.behaviour);
    }
}

void TestSaveRoad::subpathsClosed()
{
    struct Case {
        const char *behaviour;
        const char *d;
        const char *closed;
    };
    const Case cases[] = {
        {"a blank", "M0,0", "M0,0 z"},
        {"one open subpath", "M1,2 L3,4 L1,2", "M1,2 L3,4 L1,2 z"},
        {"each subpath before the next M", "M1,2 L3,4 M5,6 L7,8", "M1,2 L3,4 z M5,6 L7,8 z"},
        {"a curve's trailing blank is trimmed", "M1,2 C1,2 3,4 5,6 M7,8 L9,9 C1,1 2,2 3,3 ",
         "M1,2 C1,2 3,4 5,6 z M7,8 L9,9 C1,1 2,2 3,3 z"},
        {"already closed stays", "M1,2 L3,4 Z M5,6 L7,8 z", "M1,2 L3,4 Z M5,6 L7,8 z"},
        {"a closed one, then an open one", "M1,2 L3,4 z M5,6 L7,8", "M1,2 L3,4 z M5,6 L7,8 z"},
        {"a lower-case m gets nothing", "M1,2 L3,4 m5,6 L7,8", "M1,2 L3,4 m5,6 L7,8 z"},
        {"white space around", "  \tM1,2 L3,4\n", "M1,2 L3,4 z"},
        {"empty counts as open", "", " z"},
        {"the first M gets nothing before it", "M1,2", "M1,2 z"},
    };
    for (const Case &c : cases)
        QVERIFY2(closeSubpaths(QString::fromLatin1(c.d)) == QLatin1String(c.closed),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, closeSubpaths(QString::fromLatin1(c.d)))));
}

void TestSaveRoad::textForTheEngine()
{
    QList<QPainterPath> paths;
    const QString text = QStringLiteral("Ab c");
    const QByteArray svgText = engineText(testFont("DejaVu Sans"), text, &paths);
    QVERIFY(!svgText.isEmpty());
    for (const char *absent : {"<?xml", "xmlns", "<title", "<desc", "<defs", "<g", "stroke=", "transform", "font-"})
        QVERIFY2(!svgText.contains(absent), absent);

    // Line by line: the svg element, one path a line indented by a blank, the close; every line ends
    // with a line feed.
    const QList<QByteArray> lines = svgText.split('\n');
    QCOMPARE(lines.size(), text.size() + 3);
    QVERIFY(lines.first().startsWith("<svg ") && lines.first().endsWith(">"));
    for (int i = 1; i <= text.size(); ++i)
        QVERIFY(lines[i].startsWith(" <path ") && lines[i].endsWith("/>"));
    QCOMPARE(lines[text.size() + 1], QByteArray("</svg>"));
    QVERIFY(lines.last().isEmpty());

    QDomDocument doc;
    QVERIFY(doc.setContent(svgText));
    const QDomElement svg = doc.documentElement();
    QCOMPARE(svg.tagName(), QStringLiteral("svg"));
    const QMap<QString, QString> svgAttributes = attributesOf(svg);
    QCOMPARE(svgAttributes.keys(), QStringList({"baseProfile", "height", "version", "viewBox", "width"}));
    QCOMPARE(svgAttributes["version"], QStringLiteral("1.2"));
    QCOMPARE(svgAttributes["baseProfile"], QStringLiteral("tiny"));
    QVERIFY(svgAttributes["width"].endsWith("mm") && svgAttributes["height"].endsWith("mm"));
    // Width in millimetres is the view box extent times 25.4 / 72, to six digits.
    const QStringList viewBox = svgAttributes["viewBox"].split(' ');
    QCOMPARE(viewBox.size(), 4);
    QCOMPARE(svgAttributes["width"].chopped(2).toDouble(), QString::number(viewBox[2].toDouble() * 25.4 / 72, 'g', 6).toDouble());

    const QMap<QString, QString> style = {{"fill", "none"},          {"stroke-opacity", "1"},
                                          {"stroke-width", "1"},     {"stroke-linecap", "round"},
                                          {"stroke-linejoin", "round"}, {"vector-effect", "none"},
                                          {"fill-rule", "evenodd"}};
    const QDomNodeList elements = svg.childNodes();
    QCOMPARE(elements.count(), text.size());
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement path = elements.item(i).toElement();
        QCOMPARE(path.tagName(), QStringLiteral("path"));
        QMap<QString, QString> attributes = attributesOf(path);
        const QString d = attributes.take("d");
        QCOMPARE(attributes, style);
        QVERIFY(d.endsWith('z'));
        // Every glyph contour is a subpath of its own, closed before the next.
        int moves = 0;
        for (int e = 0; e < paths[i].elementCount(); ++e)
            moves += paths[i].elementAt(e).isMoveTo();
        QCOMPARE(d.count('M'), moves);
        QCOMPARE(d.count(" z M"), moves - 1);
        QCOMPARE(d.count('z'), moves);
    }
    QCOMPARE(elements.item(2).toElement().attribute("d"), QStringLiteral("M0,0 z"));
}

void TestSaveRoad::unreadableDocument()
{
    struct Case {
        const char *behaviour;
        QByteArray document;
    };
    const Case cases[] = {
        {"ill-formed", "<svg><title>a]]>&</title>"},
        {"empty", ""},
        {"no svg element", "<g><path d=\"M0,0\"/></g>"},
    };
    for (const Case &c : cases) {
        QByteArray svgText = "untouched";
        QVERIFY2(!rewriteForEngine(c.document, svgText), c.behaviour);
        QVERIFY2(svgText == "untouched", c.behaviour);
    }
}

void TestSaveRoad::exportTools()
{
    QPen pen;
    QBrush brush;
    setExportTools(pen, brush);
    QCOMPARE(pen.style(), Qt::SolidLine);
    QCOMPARE(pen.capStyle(), Qt::RoundCap);
    QCOMPARE(pen.joinStyle(), Qt::RoundJoin);
    QCOMPARE(pen.color(), QColor(Qt::black));
    QCOMPARE(pen.widthF(), 1.0);
    QCOMPARE(brush.color(), QColor(0, 0, 0, 0));
    QCOMPARE(brush.style(), Qt::NoBrush);
}

void TestSaveRoad::atomicWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.ktd");
    const QByteArray old = "the previous file";
    QByteArray image(4096, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);

    struct Case {
        const char *behaviour;
        rlim_t limit; // 0: none
        bool written;
    };
    const Case cases[] = {
        {"a write that fails halfway leaves the old file", 1000, false},
        {"a complete write replaces it", 0, true},
    };
    for (const Case &c : cases) {
        QVERIFY(touch(path, old));
        bool result = false;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limit) {
                limit = std::make_unique<FileSizeLimit>(c.limit);
                QVERIFY2(limit->ok(), c.behaviour);
            }
            result = writeFileImage(path, reinterpret_cast<const unsigned char *>(image.constData()), image.size());
        }
        QVERIFY2(result == c.written, c.behaviour);
        QVERIFY2(contents(path) == (c.written ? image : old), c.behaviour);
        QVERIFY2(QDir(dir.path()).entryList(QDir::Files) == QStringList{"out.ktd"}, c.behaviour);
    }
    QVERIFY(!writeFileImage(dir.filePath("missing/out.ktd"), nullptr, 0));
}

// A save that cannot be made whole never touches the old file: in a folder that refuses new files (no
// file can be made beside the old one to take its place) the save is refused, however short or long
// the old file; on a disk without room the new file fails and the old one stays; together, the old
// file stays whole (it was written over in place, and a full disk left a fragment of it). Through
// the window such a save shows the failure message.
void TestSaveRoad::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("refusesNewFiles");
    QTest::addColumn<bool>("withoutRoom");
    QTest::addColumn<QByteArray>("old");   // the file beforehand; null: none
    QTest::addColumn<bool>("oldWritable");
    QTest::addColumn<bool>("throughTheWindow");
    QTest::addColumn<bool>("written");

    // The new image written alone is 8 KiB; through the window it is the engine's, larger than 1 KiB.
    const QByteArray none, tiny = "old", kibibyte(1024, 'o'), longer(3 * 4096, 'o');
    QTest::newRow("a folder that refuses new files, over a longer file")
        << true << false << longer << true << false << false;
    QTest::newRow("a folder that refuses new files, over a shorter file")
        << true << false << tiny << true << false << false;
    QTest::newRow("a folder that refuses new files, a file that cannot be written")
        << true << false << tiny << false << false << false;
    QTest::newRow("a folder that refuses new files, no file: none made")
        << true << false << none << true << false << false;
    QTest::newRow("a disk without room") << false << true << kibibyte << true << false << false;
    QTest::newRow("a folder that refuses new files on a disk without room")
        << true << true << kibibyte << true << false << false;
    QTest::newRow("the window, a folder that refuses new files") << true << false << longer << true << true << false;
    QTest::newRow("the window, a folder that refuses new files on a disk without room")
        << true << true << kibibyte << true << true << false;
    QTest::newRow("the window, a disk without room") << false << true << kibibyte << true << true << false;
    QTest::newRow("the window, an ordinary folder") << false << false << kibibyte << true << true << true;
}

void TestSaveRoad::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, refusesNewFiles);
    QFETCH(bool, withoutRoom);
    QFETCH(QByteArray, old);
    QFETCH(bool, oldWritable);
    QFETCH(bool, throughTheWindow);
    QFETCH(bool, written);

    // The new image: the engine's for a text through the window (laid out before the folder is
    // closed), else a pattern twice as long as the longer old file.
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->ui->textEdit->setText("Hello World");
    QByteArray image(8192, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 1);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<SmallDisk> disk;
    if (withoutRoom) {
        disk = std::make_unique<SmallDisk>(dir.path());
        if (!disk->ok())
            QSKIP(qPrintable(disk->missing()));
    }
    const QString path = dir.filePath("out.ktd");
    if (!old.isNull()) {
        QVERIFY(touch(path, old));
        QVERIFY(QFile::setPermissions(path, oldWritable ? kEveryoneReadsAndWrites : QFile::ReadOwner | QFile::ReadOther));
    }
    QStringList before = QDir(dir.path()).entryList(QDir::Files);
    if (withoutRoom) {
        QVERIFY(SmallDisk::fill(dir.filePath("filler")));
        before << "filler";
    }
    QVERIFY(QFile::setPermissions(dir.path(), refusesNewFiles ? kEveryoneReadsAndSearches
                                                              : kEveryoneReadsAndSearches | kEveryoneWrites));

    QStringList warnings;
    bool result = false;
    {
        // Root writes in any folder whatever its permissions: its files are reached as nobody's.
        const FileAccessAsNobody asNobody;
        QVERIFY2(asNobody.ok(), "no user nobody to reach the files as");
        if (throughTheWindow) {
            saveThroughTheWindow(*w, path, warnings);
            result = warnings.isEmpty();
        } else {
            result = writeFileImage(path, reinterpret_cast<const unsigned char *>(image.constData()), image.size());
        }
    }
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QCOMPARE(result, written);
    QCOMPARE(warnings, throughTheWindow && !written ? QStringList{w->strSaveFailed} : QStringList());
    QCOMPARE(QFileInfo::exists(path), !old.isNull() || written);
    const QByteArray now = contents(path);
    if (!written) {
        QCOMPARE(now.size(), old.size());
        QVERIFY2(now == old, "the old file changed");
    } else if (throughTheWindow) {
        QVERIFY(ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(now.constData()), now.size()).ok());
    } else {
        QVERIFY(now == image);
    }
    // No temporary file is left behind.
    QStringList after = QDir(dir.path()).entryList(QDir::Files);
    if (written && old.isNull())
        before << "out.ktd";
    before.sort();
    after.sort();
    QCOMPARE(after, before);
}

void TestSaveRoad::exportWritesOnlyAWholeImage()
{
    struct Case {
        const char *behaviour;
        int answer; // what the conversion answers: 0, the engine's own size (1), past the buffer (2)
        bool exported;
    };
    const Case cases[] = {
        {"the engine's image is written whole", 1, true},
        {"a failed conversion leaves the old file", 0, false},
        {"an answer past the buffer leaves the old file", 2, false},
    };
    const uint64_t capacity = 20 * 1024 * 1024;
    QPen pen;
    QBrush brush;
    setExportTools(pen, brush);
    double height = 0, width = 0;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(72);
    const QList<QPainterPath> paths = layoutGlyphPaths(font, 0, "Hi", false, height, width);
    const QByteArray old = "old contents";
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("my.name.ktd");
        QVERIFY(touch(path, old));
        QByteArray name;
        uint64_t offered = 0;
        const KtdConverterFunction convert = [&](const char *svg, uint64_t svgLength, unsigned char *out,
                                                 uint64_t outSize, const char *shortName, int32_t nameLength) {
            name = QByteArray(shortName, nameLength);
            offered = outSize;
            const uint64_t size = CreateKTDData(svg, svgLength, out, outSize, shortName, nameLength);
            return c.answer == 0 ? 0 : c.answer == 1 ? size : outSize + 1;
        };
        QVERIFY2(exportKtdFile(path, paths, svgCanvasSize(paths, width, height), pen, brush, convert) == c.exported,
                 c.behaviour);
        QVERIFY2(name == "my" && offered == capacity, c.behaviour);
        const QByteArray bytes = contents(path);
        if (c.exported)
            QVERIFY2(ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()).ok(),
                     c.behaviour);
        else
            QVERIFY2(bytes == old, c.behaviour);
    }
}

void TestSaveRoad::saveRoad()
{
    QTemporaryDir dir;
    const WorkingDirectory workingDirectory(dir.path());
    QVERIFY(workingDirectory.ok());

    enum Warning { None, Invalid, TooLarge, Failed };
    struct Case {
        const char *behaviour;
        QString text;
        int pointSize;
        QStringList answers;     // what the dialog returns, in turn (names in the test folder)
        bool engineFails;
        rlim_t fileSizeLimit;    // 0: none
        QStringList proposals;   // what the dialog is offered
        QList<Warning> warnings;
        QString savePath;        // afterwards (name in the test folder), empty: unchanged
        const char *file;        // the file expected to hold an image afterwards, or nullptr
    };
    const QByteArray old = "old contents";
    const Case cases[] = {
        {"cancel does nothing", "Hello", 72, {""}, false, 0, {"TTF0001.ktd"}, {}, "", nullptr},
        {"a bad name warns and asks again with a fresh proposal", "Hello", 72,
         {QString::fromUtf8("ü.ktd"), "a+b.ktd", "good.ktd"}, false, 0,
         {"TTF0001.ktd", "TTF0001.ktd", "TTF0001.ktd"}, {Invalid, Invalid}, "good.ktd", "good.ktd"},
        {"the next proposal looks in the folder of the last save", "Hi", 72, {"TTF0001.ktd"}, false, 0,
         {"@TTF0001.ktd"}, {}, "TTF0001.ktd", "TTF0001.ktd"},
        {"then the next free name there", "Hi", 72, {""}, false, 0, {"@TTF0002.ktd"}, {}, "", nullptr},
        {"too large: a warning, no file", "WWWWWWWWWW", 999, {"large.ktd"}, false, 0, {"@TTF0002.ktd"},
         {TooLarge}, "large.ktd", nullptr},
        {"the engine fails: a warning, no file", "Hello", 72, {"failed.ktd"}, true, 0, {"@TTF0002.ktd"},
         {Failed}, "failed.ktd", nullptr},
        {"an unwritable target keeps the old file", "Hello", 72, {"old.ktd"}, false, 100, {"@TTF0002.ktd"},
         {Failed}, "old.ktd", nullptr},
        {"an escaped title: saved", "Hi", 72, {"abc.d&e<f>]]>.ktd"}, false, 0, {"@TTF0002.ktd"}, {},
         "abc.d&e<f>]]>.ktd", "abc.d&e<f>]]>.ktd"},
        {"control characters after the first dot: saved", "Hi", 72, {"ctl.\x01\x1b.ktd"}, false, 0,
         {"@TTF0002.ktd"}, {}, "ctl.\x01\x1b.ktd", "ctl.\x01\x1b.ktd"},
        {"noncharacters after the first dot: saved", "Hi", 72, {QString::fromUtf8("nonchar.\uFFFE\uFFFF.ktd")},
         false, 0, {"@TTF0002.ktd"}, {}, QString::fromUtf8("nonchar.\uFFFE\uFFFF.ktd"), "nonchar.\uFFFE\uFFFF.ktd"},
        // About 249 mm of outlines; with the blanks' origin the check read 347.5 mm.
        {"blanks around and between fit: saved", "  a  b  ", 400, {"blanks.ktd"}, false, 0, {"@TTF0002.ktd"}, {},
         "blanks.ktd", "blanks.ktd"},
        // Nothing to cut: never a file of empty pieces.
        {"a text the font lacks: the failure message, no file", QString::fromUtf8("\u65E5\u672C"), 72,
         {"lacks.ktd"}, false, 0, {"@TTF0002.ktd"}, {Failed}, "lacks.ktd", nullptr},
    };

    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    QVERIFY(touch(dir.filePath("old.ktd"), old));
    QStringList saved = {"old.ktd"};
    for (const Case &c : cases) {
        w->ui->textEdit->setText(c.text);
        w->ui->lineSize->setText(QString::number(c.pointSize)); // typed, not confirmed
        const QString savedBefore = w->savePath;

        QStringList answers;
        for (const QString &a : c.answers)
            answers << (a.isEmpty() ? a : dir.filePath(a));
        QStringList offered;
        QList<Warning> warnings;
        bool cursorOnInDialogs = false;
        bool dialogGotWindowCaptionFilterAndSuffix = true;
        w->saveDialog = [&](QWidget *parent, const QString &caption, const QString &proposal, const QString &filter,
                            const QString &defaultSuffix) {
            cursorOnInDialogs |= QApplication::overrideCursor() != nullptr;
            dialogGotWindowCaptionFilterAndSuffix &= parent == w.get() && caption == QLatin1String("Save As")
                && filter == QLatin1String("KTD files (*.ktd)") && defaultSuffix == QLatin1String("ktd");
            offered << proposal;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        w->warningBox = [&](const QString &, const QString &text) {
            cursorOnInDialogs |= QApplication::overrideCursor() != nullptr;
            warnings << (text == w->strInvalidName ? Invalid
                         : text == w->strTooLarge  ? TooLarge
                         : text == w->strSaveFailed ? Failed
                                                    : None);
        };
        w->convertToKtd = c.engineFails ? KtdConverterFunction([](const char *, uint64_t, unsigned char *, uint64_t,
                                                                  const char *, int32_t) { return uint64_t(0); })
                                        : KtdConverterFunction(CreateKTDData);

        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
            w->on_btnSave_clicked();
        }

        QStringList expectedOffers;
        for (const QString &p : c.proposals)
            expectedOffers << (p.startsWith('@') ? dir.path() + '/' + p.mid(1) : p);
        QVERIFY2(offered == expectedOffers, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, offered.join(", "))));
        QVERIFY2(warnings == c.warnings, c.behaviour);
        QVERIFY2(!cursorOnInDialogs && dialogGotWindowCaptionFilterAndSuffix, c.behaviour);
        QVERIFY2(!QApplication::overrideCursor(), c.behaviour);
        QVERIFY2(w->savePath == (c.savePath.isEmpty() ? savedBefore : dir.filePath(c.savePath)), c.behaviour);
        // The typed size took effect once a name was accepted.
        if (!c.savePath.isEmpty())
            QVERIFY2(w->curFont.pointSize() == c.pointSize, c.behaviour);
        if (c.file) {
            const QByteArray image = contents(dir.filePath(QString::fromUtf8(c.file)));
            const ktdread::Result read =
                ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.constData()), image.size());
            QVERIFY2(read.ok(), qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, read.report().c_str())));
            saved << QString::fromUtf8(c.file);
        }
        QVERIFY2(contents(dir.filePath("old.ktd")) == old, c.behaviour);
        // Nothing else appeared: no partial, temporary or refused file.
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.sort();
        saved.sort();
        QVERIFY2(files == saved, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, files.join(", "))));
    }
    // The export's pen and brush stay with the window.
    QCOMPARE(w->pen.capStyle(), Qt::RoundCap);
    QCOMPARE(w->brush.color(), QColor(0, 0, 0, 0));
}

void TestSaveRoad::savedFileDecodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << QStringLiteral("Hello");
    QTest::newRow("a character outside the BMP") << QString::fromUcs4(U"H\U0001F600o");
}

void TestSaveRoad::savedFileDecodes()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->ui->textEdit->setText(text);
    QStringList warnings;
    const ktdread::Result read = saveThroughTheWindow(*w, dir.filePath("Hello.ktd"), warnings);
    QCOMPARE(warnings, QStringList());
    QVERIFY2(read.ok(), read.report().c_str());
    QCOMPARE(std::string(read.image.shortName.begin(), read.image.shortName.begin() + 5), std::string("Hello"));

    // One piece per character, each as large as its outline's exact box in hundredths of a millimetre.
    double height = 0, width = 0;
    const QList<QPainterPath> paths = w->makePathData(height, width);
    QCOMPARE(int(read.image.pieces.size()), text.toUcs4().size());
    QCOMPARE(int(read.image.pieces.size()), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QRectF r = paths[i].boundingRect();
        const ktdread::Piece &piece = read.image.pieces[i];
        QVERIFY2(qAbs(piece.width - r.width() * 2540 / 72) <= 1 && qAbs(piece.height - r.height() * 2540 / 72) <= 1,
                 qPrintable(QStringLiteral("piece %1: %2 x %3 for %4 x %5").arg(i).arg(piece.width).arg(piece.height)
                                .arg(r.width() * 2540 / 72).arg(r.height() * 2540 / 72)));
    }
}

void TestSaveRoad::powerOffDuringADialog()
{
    // The program as a whole: Save pressed, the real save dialog answered, and SIGTERM while one of the
    // road's windows shows: the save dialog itself, the question whether to replace a file, or a
    // warning box. Had the road gone on, the next dialog would be answered with a good name.
    struct Case {
        const char *behaviour;
        const char *text;
        const char *size;
        QString answers;     // typed into the save dialogs in turn, separated by "|"
        const char *awaited; // the report's line that shows the window, up to "="
        const char *shown;   // what it reported
        const char *existing; // a file in the working directory before (holding "old"), or nullptr
    };
    QTemporaryDir dir;
    const Case cases[] = {
        {"the save dialog", "Hello", "", "<leave open>|good.ktd", "save-dialog=", "Save As", nullptr},
        // The report's lines end at the question's own line break.
        {"the replace question", "Hello", "", "old.ktd|good.ktd", "question=", "old.ktd already exists.", "old.ktd"},
        {"the invalid-name warning", "Hello", "", "a+b.ktd|good.ktd", "warning=",
         "The file name contains invalid characters.", nullptr},
        {"the too-large warning", "WWWWWWWWWW", "999", "large.ktd|good.ktd", "warning=",
         "Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please "
         "reduce the characters or the font size.", nullptr},
        {"the failed-save warning", "Hello", "", dir.filePath("missing/failed.ktd") + "|good.ktd", "warning=",
         "Failed to save KTD file.", nullptr},
    };
    for (const Case &c : cases) {
        QTemporaryDir work;
        if (c.existing)
            QVERIFY2(touch(QDir(work.path()).filePath(c.existing), "old"), c.behaviour);
        QProcessEnvironment report;
        report.insert("TTF2KTD_STARTUP_REPORT", "save");
        report.insert("TTF2KTD_SAVE_TEXT", c.text);
        report.insert("TTF2KTD_SAVE_SIZE", c.size);
        report.insert("TTF2KTD_SAVE_ANSWERS", c.answers);
        const ProgramRun run = runProgram({}, "C.UTF-8", report, c.awaited, SIGTERM, work.path());
        QVERIFY2(run.reached, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, run.errors)));
        const QString key = QString::fromLatin1(c.awaited).chopped(1);
        QVERIFY2(run.values(key).value(0) == QString::fromUtf8(c.shown),
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, run.values(key).join(", "))));
        // One dialog only: no Save As after the windows were closed...
        QVERIFY2(run.values("save-dialog") == QStringList{"Save As"},
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, run.values("save-dialog").join(", "))));
        // ...the event loop ended by itself with 0...
        QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0 && run.report.value("exit") == "0",
                 qPrintable(QStringLiteral("%1: exit %2, %3").arg(c.behaviour).arg(run.exitCode).arg(run.report.value("exit"))));
        // ...and nothing was written.
        const QStringList expected = c.existing ? QStringList{c.existing} : QStringList();
        QVERIFY2(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == expected, c.behaviour);
        if (c.existing)
            QVERIFY2(contents(QDir(work.path()).filePath(c.existing)) == "old", c.behaviour);
        QVERIFY2(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(), c.behaviour);
    }
}

void TestSaveRoad::nameWrittenEndsInTheSuffix()
{
    struct Case {
        const char *behaviour;
        const char *path;
        const char *written;
    };
    const Case cases[] = {
        {"the suffix: kept", "/tmp/a.ktd", "/tmp/a.ktd"},
        {"the suffix in capitals: kept", "/tmp/A.KTD", "/tmp/A.KTD"},
        {"a dot in the name", "/tmp/design.v2", "/tmp/design.v2.ktd"},
        {"the suffix inside the name", "/tmp/a.ktd.old", "/tmp/a.ktd.old.ktd"},
        {"a dot in the folder only", "/tmp/dir.v2/name", "/tmp/dir.v2/name.ktd"},
        {"a suffix that only begins like it", "/tmp/a.ktdx", "/tmp/a.ktdx.ktd"},
    };
    for (const Case &c : cases) {
        const QString written = withDefaultSuffix(QString::fromUtf8(c.path), "ktd");
        QVERIFY2(written == QLatin1String(c.written), qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, written)));
    }
    QCOMPARE(withDefaultSuffix("/tmp/name", QString()), QStringLiteral("/tmp/name"));
}

void TestSaveRoad::typedNameGetsTheSuffix()
{
    // The real save dialog, typed into: the file written is named as typed when that ends in ".ktd"
    // (the dialog's filter shows it in any case), else as typed with ".ktd" added, a name with a dot
    // of its own included; the name check sees that full name. Where that file exists, the question
    // whether to replace it names it: Yes writes it, No (or Escape) goes back to the dialog, and the
    // question closed from outside ends the save.
    struct Case {
        const char *behaviour;
        QStringList steps;    // as answerSaveDialogs takes them
        const char *existing; // a file there before (holding "old"), or nullptr
        const char *saved;    // the file written, or nullptr when none is
        const char *question; // the file the replace question names, or nullptr when none is asked
    };
    const Case cases[] = {
        {"no suffix: .ktd added", {"type plain"}, nullptr, "plain.ktd", nullptr},
        {"with .ktd: kept", {"type done.ktd"}, nullptr, "done.ktd", nullptr},
        {"blanks and parentheses, no suffix", {"type my file (2)"}, nullptr, "my file (2).ktd", nullptr},
        {"a dot in the name: .ktd added", {"type design.v2"}, nullptr, "design.v2.ktd", nullptr},
        {"two dots: .ktd added", {"type my.file.old"}, nullptr, "my.file.old.ktd", nullptr},
        {"the suffix in capitals: kept", {"type CAPS.KTD"}, nullptr, "CAPS.KTD", nullptr},
        {"an existing file without a suffix typed: asked by its full name", {"type old", "yes"}, "old.ktd",
         "old.ktd", "old.ktd"},
        {"a dot in the name, the file exists: asked by the name written", {"type design.v3", "yes"},
         "design.v3.ktd", "design.v3.ktd", "design.v3.ktd"},
        {"No goes back to the dialog", {"type keep.v1", "no", "cancel"}, "keep.v1.ktd", nullptr, "keep.v1.ktd"},
        {"No, then another name", {"type keep.v1", "no", "type other.v1"}, "keep.v1.ktd", "other.v1.ktd",
         "keep.v1.ktd"},
        {"Escape is No: another name", {"type keep.v1", "escape", "type other.v1"}, "keep.v1.ktd", "other.v1.ktd",
         "keep.v1.ktd"},
        {"the question closed from outside ends the save as Cancel does", {"type keep.v1", "close", "type other.v1"},
         "keep.v1.ktd", nullptr, "keep.v1.ktd"},
        {"a file named as typed is not the one written: no question", {"type typed.v1"}, "typed.v1",
         "typed.v1.ktd", nullptr},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
        w->ui->textEdit->setText("Hi");
        w->savePath = dir.filePath("first.ktd"); // proposals in the test folder
        QStringList warnings;
        w->warningBox = [&](const QString &, const QString &text) { warnings << text; };
        if (c.existing)
            QVERIFY2(touch(dir.filePath(c.existing), "old"), c.behaviour);
        QStringList questions;
        const std::unique_ptr<QTimer> user = answerSaveDialogs(c.steps, &questions);
        w->on_btnSave_clicked();

        QVERIFY2(warnings.isEmpty(), c.behaviour);
        const QStringList expectedQuestions =
            c.question ? QStringList{QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(c.question)}
                       : QStringList();
        QVERIFY2(questions == expectedQuestions, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, questions.join('|'))));
        QStringList expectedFiles;
        if (c.existing)
            expectedFiles << c.existing;
        if (c.saved && !expectedFiles.contains(c.saved))
            expectedFiles << c.saved;
        expectedFiles.sort();
        QVERIFY2(QDir(dir.path()).entryList(QDir::Files, QDir::Name) == expectedFiles,
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, QDir(dir.path()).entryList(QDir::Files).join(", "))));
        if (c.existing && (!c.saved || QLatin1String(c.saved) != QLatin1String(c.existing)))
            QVERIFY2(contents(dir.filePath(c.existing)) == "old", c.behaviour);
        if (!c.saved) {
            QVERIFY2(w->savePath == dir.filePath("first.ktd"), c.behaviour);
            continue;
        }
        const QString saved = dir.filePath(QString::fromUtf8(c.saved));
        QVERIFY2(w->savePath == saved, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, w->savePath)));
        const QByteArray image = contents(saved);
        QVERIFY2(ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(image.constData()), image.size()).ok(),
                 c.behaviour);
    }
}

// A Save with letter spacing: each piece's centre in the decoded file lies the spacing further right
// (2 mm, 200 hundredths of a millimetre, exactly as typed: not as QFont keeps it, to 1/64 pt) for every
// character before it than without it.
void TestSaveRoad::spacingReachesTheSavedFile()
{
    QTemporaryDir dir;
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->ui->textEdit->setText("Hello World");
    QStringList warnings;
    const ktdread::Result plain = saveThroughTheWindow(*w, dir.filePath("plain.ktd"), warnings);
    w->ui->dsbLetterSpace->setValue(2);
    const ktdread::Result spaced = saveThroughTheWindow(*w, dir.filePath("spaced.ktd"), warnings);
    QCOMPARE(warnings, QStringList());
    QVERIFY2(plain.ok() && spaced.ok(), (plain.report() + spaced.report()).c_str());

    // The characters with outlines, in order, and the pieces that cut something (a blank's piece, where
    // the file keeps one, is a point).
    double height = 0, width = 0;
    const QList<QPainterPath> paths = w->makePathData(height, width);
    QVector<int> characters;
    for (int k = 0; k < paths.size(); ++k)
        if (paths[k].elementCount() > 1)
            characters.append(k);
    const auto drawn = [](const ktdread::Result &read) {
        QVector<float> centres;
        for (const ktdread::Piece &piece : read.image.pieces)
            if (piece.width != 0 || piece.height != 0)
                centres.append(piece.affine[4]);
        return centres;
    };
    const QVector<float> plainCentres = drawn(plain), spacedCentres = drawn(spaced);
    QCOMPARE(plainCentres.size(), characters.size());
    QCOMPARE(spacedCentres.size(), characters.size());
    const double perCharacter = 200;
    for (int c = 1; c < characters.size(); ++c) {
        const int k = characters[c] - characters[0]; // characters after the first with an outline
        const double moved = (spacedCentres[c] - spacedCentres[0]) - (plainCentres[c] - plainCentres[0]);
        QVERIFY2(qAbs(moved - k * perCharacter) <= 2,
                 qPrintable(QStringLiteral("character %1 moved %2, not %3").arg(k).arg(moved).arg(k * perCharacter)));
    }
}

// What the preview shows is what the file holds: the drawing that the engine fits, decoded from the
// saved file, has the size that the preview states for the outlines, in millimetres to its one
// decimal, both as the union of its pieces' boxes about their centres (the engine's own bounds) and
// as the box of its path data with every curve sampled finely (where the machine's knife goes). A
// character without outline (a blank, a virama its cluster holds) neither widens the drawing nor makes
// the engine shrink it to fit the mat: " WW" at 400 pt with the blank's origin in the drawing was 315
// mm wide and was cut 0.929 times its size. The size is the outlines', not their control points': a
// curve of DejaVu Serif's U+2D14 bulges 0.03 em less far than its control points on either side, and
// the control points of its kappa symbol reach 0.045 em beyond it above and below. Two of the first
// at 480 pt are 292.7 mm across and their control points 299.5 mm: they were refused as too large.
void TestSaveRoad::fileHoldsThePreviewsSize_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("a blank first") << "DejaVu Sans" << " WW" << 400;
    QTest::newRow("blanks around and between") << "DejaVu Sans" << "  a  b  " << 400;
    QTest::newRow("a conjunct whose virama draws nothing")
        << "Lohit Devanagari" << QString::fromUtf8("\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F") << 400;
    QTest::newRow("letters alone") << "DejaVu Sans" << "Hello" << 72;
    QTest::newRow("control points beyond the curves across, 480 pt")
        << "DejaVu Serif" << QString::fromUtf8("\u2D14\u2D14") << 480;
    QTest::newRow("control points beyond the curves above and below, 400 pt")
        << "DejaVu Serif" << QString::fromUtf8("x\u03F0x") << 400;
}

void TestSaveRoad::fileHoldsThePreviewsSize()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QVERIFY(QFontDatabase::addApplicationFont(QString::fromLatin1(kLohitDevanagariFile)) >= 0);

    QTemporaryDir dir;
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->curFont.setFamily(family);
    w->ui->textEdit->setText(text);
    w->ui->lineSize->setText(QString::number(pointSize));
    QStringList warnings;
    const ktdread::Result read = saveThroughTheWindow(*w, dir.filePath("size.ktd"), warnings);
    QCOMPARE(warnings, QStringList());

    double height = 0, width = 0;
    const QList<QPainterPath> paths = w->makePathData(height, width);
    const QPair<double, double> shown = TTFtoKTD_Util().GetItemSize(paths, false);

    QVERIFY2(read.ok(), read.report().c_str());
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const ktdread::Piece &piece : read.image.pieces) {
        if (piece.width == 0 && piece.height == 0) // an empty piece, at a point
            continue;
        left = qMin(left, piece.affine[4] - piece.width / 2.0);
        right = qMax(right, piece.affine[4] + piece.width / 2.0);
        top = qMin(top, piece.affine[5] - piece.height / 2.0);
        bottom = qMax(bottom, piece.affine[5] + piece.height / 2.0);
    }
    const QRectF cut = sampledOutlineBox(read.image);
    // Hundredths of a millimetre to the preview's millimetres, within its rounding to one decimal.
    const struct {
        const char *measure;
        double width, height;
    } measures[] = {{"the pieces' boxes", (right - left) / 100, (bottom - top) / 100},
                    {"the sampled path data", cut.width() / 100, cut.height() / 100}};
    for (const auto &m : measures)
        QVERIFY2(qAbs(m.width - shown.first) <= 0.06 && qAbs(m.height - shown.second) <= 0.06,
                 qPrintable(QStringLiteral("by %1 the file holds %2 x %3 mm, the preview shows %4 x %5 mm")
                                .arg(m.measure).arg(m.width).arg(m.height).arg(shown.first).arg(shown.second)));
}

// A face that gives nothing to cut is refused with the failure message, and no file is written: a
// colour font of pictures only, a listed font whose file went away before the program first laid it
// out (FreeType cannot open it, though the font list still names it), or that cannot be read (here a
// folder stands in its place, which the test can make even as root). The toolkit then draws the text in
// another family: in letters that family has, nothing of it may be cut instead.
void TestSaveRoad::faceThatCannotBeCutIsRefused_data()
{
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QString>("fate"); // what becomes of the listed copy: "kept", "removed" or "a folder"
    QTest::addColumn<QString>("text");
    QTest::newRow("a colour font of pictures only") << QString::fromLatin1(kNotoColorEmojiFile) << "kept"
                                                    << QString::fromUcs4(U"\U0001F600\U0001F603");
    QTest::newRow("a font whose file went away") << QString::fromLatin1(kGuseulFile) << "removed"
                                                 << QString::fromUtf8("\uAC00\uB098");
    QTest::newRow("a font whose file went away, in letters another family has")
        << QString::fromLatin1(kBandalFile) << "removed" << QStringLiteral("Hello");
    QTest::newRow("a font whose file cannot be read, in letters another family has")
        << QString::fromLatin1(kBandalFile) << "a folder" << QStringLiteral("Hello");
}

void TestSaveRoad::faceThatCannotBeCutIsRefused()
{
    QFETCH(QString, fontFile);
    QFETCH(QString, fate);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QString loaded = fontFile;
    if (fate != QLatin1String("kept")) {
        loaded = dir.filePath(QFileInfo(fontFile).fileName());
        QVERIFY(QFile::copy(fontFile, loaded));
    }
    const int id = QFontDatabase::addApplicationFont(loaded);
    QVERIFY(id >= 0);
    const auto unload = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });
    if (fate != QLatin1String("kept"))
        QVERIFY(QFile::remove(loaded));
    if (fate == QLatin1String("a folder"))
        QVERIFY(QDir().mkdir(loaded));

    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->curFont.setFamily(QFontDatabase::applicationFontFamilies(id).value(0));
    w->ui->textEdit->setText(text);
    QStringList warnings;
    const QString path = dir.filePath("nothing.ktd");
    saveThroughTheWindow(*w, path, warnings);
    QCOMPARE(warnings, QStringList{w->strSaveFailed});
    QVERIFY(!QFileInfo::exists(path));
}

// A font whose file goes away after it was laid out is still cut as before: its face stays open.
void TestSaveRoad::faceStaysCutAfterItsFileGoes()
{
    QTemporaryDir dir;
    const QString loaded = dir.filePath(QStringLiteral("Guseul.ttf"));
    QVERIFY(QFile::copy(QString::fromLatin1(kGuseulFile), loaded));
    const int id = QFontDatabase::addApplicationFont(loaded);
    QVERIFY(id >= 0);
    const auto unload = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });

    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->curFont.setFamily(QFontDatabase::applicationFontFamilies(id).value(0));
    w->ui->textEdit->setText(QString::fromUtf8("\uAC00\uB098"));
    QStringList warnings;
    const ktdread::Result before = saveThroughTheWindow(*w, dir.filePath("before.ktd"), warnings);
    QVERIFY(QFile::remove(loaded));
    const ktdread::Result after = saveThroughTheWindow(*w, dir.filePath("after.ktd"), warnings);
    QCOMPARE(warnings, QStringList());
    QVERIFY2(before.ok() && after.ok(), (before.report() + after.report()).c_str());
    QCOMPARE(after.image.pieces.size(), before.image.pieces.size());
    QCOMPARE(int(after.image.pieces.size()), 2);
    for (size_t k = 0; k < after.image.pieces.size(); ++k)
        QCOMPARE(after.image.pieces[k].pathData, before.image.pieces[k].pathData);
}

// A font file cut short in place after a layout (as cp does when it copies over it) never ends the
// program: the save of the same text answers with the face as it was laid out before, or fails with
// the message and writes nothing. The save runs in a child process, so that a crash there (SIGBUS, a
// read through a mapping of the file beyond its new end) is reported rather than ending the test.
void TestSaveRoad::saveAfterTheFontIsCutShort()
{
    QTemporaryDir dir;
    const QString loaded = dir.filePath(QStringLiteral("Guseul.ttf"));
    QVERIFY(QFile::copy(QString::fromLatin1(kGuseulFile), loaded));
    const int id = QFontDatabase::addApplicationFont(loaded);
    QVERIFY(id >= 0);
    const auto unload = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });

    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->curFont.setFamily(QFontDatabase::applicationFontFamilies(id).value(0));
    w->ui->textEdit->setText(QString::fromUtf8("\uAC00\uB098"));
    QStringList warnings;
    const ktdread::Result before = saveThroughTheWindow(*w, dir.filePath("before.ktd"), warnings);
    QCOMPARE(warnings, QStringList());
    QVERIFY2(before.ok(), before.report().c_str());

    QFile font(loaded);
    QVERIFY(font.resize(font.size() / 2));
    const QString after = dir.filePath("after.ktd");
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // A crash ends the child with its own signal, not through the test's handler.
        for (const int sig : {SIGBUS, SIGSEGV, SIGABRT})
            std::signal(sig, SIG_DFL);
        QStringList childWarnings;
        saveThroughTheWindow(*w, after, childWarnings);
        _exit(childWarnings.isEmpty() ? 0 : childWarnings == QStringList{w->strSaveFailed} ? 1 : 2);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(!WIFSIGNALED(status), qPrintable(QStringLiteral("the save ended with signal %1").arg(WTERMSIG(status))));
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 1) { // failed with the message
        QVERIFY(!QFileInfo::exists(after));
        return;
    }
    QCOMPARE(WEXITSTATUS(status), 0);
    const QByteArray bytes = contents(after);
    const ktdread::Result read =
        ktdread::ReadKtdImage(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    QVERIFY2(read.ok(), read.report().c_str());
    QCOMPARE(read.image.pieces.size(), before.image.pieces.size());
    for (size_t k = 0; k < read.image.pieces.size(); ++k)
        QCOMPARE(read.image.pieces[k].pathData, before.image.pieces[k].pathData);
}

// A font file replaced by rename (as a package upgrade replaces it) holds another font under the same
// file name. Where the toolkit takes it up as the new face it is (its font registered again), the new
// font is cut, as a copy of it under a name of its own is; the face cache, which knew the old file by
// that name, hands out nothing of the old one. Where the toolkit still draws the old face, the file no
// longer holds what the family names: the save fails with the message and writes nothing, rather than
// cutting the other font.
void TestSaveRoad::fontReplacedByRename_data()
{
    QTest::addColumn<bool>("registeredAgain");
    QTest::newRow("the toolkit takes up the new font") << true;
    QTest::newRow("the toolkit still draws the old face") << false;
}

void TestSaveRoad::fontReplacedByRename()
{
    QFETCH(bool, registeredAgain);
    QTemporaryDir dir;
    const QString text = QString::fromUtf8("\uAC00\uB098");
    const auto saveIn = [&](const QString &family, const QString &name, QStringList &warnings) {
        auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
        w->curFont.setFamily(family);
        w->ui->textEdit->setText(text);
        return std::make_pair(saveThroughTheWindow(*w, dir.filePath(name), warnings), w->strSaveFailed);
    };

    // The new font as cut from a copy of its own.
    const QString reference = dir.filePath(QStringLiteral("reference.ttf"));
    QVERIFY(QFile::copy(QString::fromLatin1(kGuseulFile), reference));
    const int referenceId = QFontDatabase::addApplicationFont(reference);
    QVERIFY(referenceId >= 0);
    QStringList warnings;
    const ktdread::Result expected = saveIn(QStringLiteral("Guseul"), "expected.ktd", warnings).first;
    QFontDatabase::removeApplicationFont(referenceId);
    QVERIFY2(expected.ok(), expected.report().c_str());

    const QString face = dir.filePath(QStringLiteral("face.ttf"));
    QVERIFY(QFile::copy(QString::fromLatin1(kBandalFile), face));
    int id = QFontDatabase::addApplicationFont(face);
    QVERIFY(id >= 0);
    const ktdread::Result old = saveIn(QStringLiteral("Bandal"), "old.ktd", warnings).first;
    QCOMPARE(warnings, QStringList());
    QVERIFY2(old.ok(), old.report().c_str());

    const QString upgrade = dir.filePath(QStringLiteral("face.ttf.new"));
    QVERIFY(QFile::copy(QString::fromLatin1(kGuseulFile), upgrade));
    QVERIFY(::rename(QFile::encodeName(upgrade).constData(), QFile::encodeName(face).constData()) == 0);
    if (registeredAgain) {
        QFontDatabase::removeApplicationFont(id);
        id = QFontDatabase::addApplicationFont(face);
        QVERIFY(id >= 0);
    }
    const auto unload = qScopeGuard([&id] { QFontDatabase::removeApplicationFont(id); });

    const QString after = dir.filePath(QStringLiteral("after.ktd"));
    const auto [read, failed] = saveIn(registeredAgain ? QStringLiteral("Guseul") : QStringLiteral("Bandal"),
                                       "after.ktd", warnings);
    if (!registeredAgain) {
        QCOMPARE(warnings, QStringList{failed});
        QVERIFY(!QFileInfo::exists(after));
        return;
    }
    QCOMPARE(warnings, QStringList());
    QVERIFY2(read.ok(), read.report().c_str());
    QCOMPARE(read.image.pieces.size(), expected.image.pieces.size());
    for (size_t k = 0; k < read.image.pieces.size(); ++k)
        QCOMPARE(read.image.pieces[k].pathData, expected.image.pieces[k].pathData);
}

QTEST_MAIN(TestSaveRoad)
#include "test_saveroad.moc"
