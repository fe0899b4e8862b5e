// The preview dialog: its form, the size label in both units and several languages (blanks adding
// nothing to it), the too-large notice and the failure message of a text with nothing to cut, the scene
// around the outlines, a second preview replacing the first, the main window's Preview slot, a face
// whose file cannot be read, and screenshots for a person to look at.
#include "MainWindow.h"
#include "PreviewDialog.h"
#include "TTFtoKTD_Util.h"

#include "ui_MainWindow.h"
#include "ui_PreviewDialog.h"

#include "TestPaths.h"

#include <QGraphicsItemGroup>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QFontDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const double kPointsPerMm = 72.0 / 25.4;


QGraphicsView *view(PreviewDialog &d)
{
    return d.findChild<QGraphicsView *>("gvTextPreview");
}

QString label(PreviewDialog &d, const char *name)
{
    return d.findChild<QLabel *>(name)->text();
}

} // namespace

class TestPreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void labels();
    void sceneAroundTheOutlines();
    void secondPreviewShowsOnlyItself();
    void previewSlotRunsTheDialog();
    void textWithBlanks_data();
    void textWithBlanks();
    void spacingWidensThePreview();
    void unreadableFaceShowsNothing();
    void screenshots();
};

void TestPreviewDialog::form()
{
    PreviewDialog d(nullptr);
    QCOMPARE(d.objectName(), QStringLiteral("PreviewDialog"));
    QCOMPARE(d.size(), QSize(400, 310));
    QCOMPARE(d.windowTitle(), QStringLiteral("Preview"));
    QVERIFY(!(d.windowFlags() & Qt::WindowContextHelpButtonHint));
    QGraphicsView *v = view(d);
    QCOMPARE(v->focusPolicy(), Qt::NoFocus);
    QCOMPARE(v->alignment(), Qt::AlignCenter);
    QVERIFY(v->renderHints() & QPainter::Antialiasing);
    QCOMPARE(d.findChild<QPushButton *>("btnExit")->text(), QStringLiteral("Close"));
    QLabel *message = d.findChild<QLabel *>("lblMessage");
    QCOMPARE(message->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(message->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    QVERIFY(message->wordWrap());
    QCOMPARE(d.findChild<QLabel *>("lblIcon")->pixmap(Qt::ReturnByValue).size(), QSize(20, 20));
}

void TestPreviewDialog::labels()
{
    const QString englishNotice =
        QStringLiteral("Cannot save the file since the pattern is larger than the cutting area of Morvanta machine.");
    const QString germanNotice = QString::fromUtf8(
        "Die Datei kann nicht gespeichert werden, da das Muster größer\nals der Schneidebereich der "
        "Morvanta-Maschine ist.");
    struct Case {
        const char *behaviour;
        const char *langCode;
        QList<QPainterPath> paths;
        bool inch;
        QString size;
        QString message;
        const char *title;
    };
    const QList<QPainterPath> small = {boxPath(0, 0, 120, 45.25)};
    const QList<QPainterPath> wide = {boxPath(0, 0, 297 * kPointsPerMm, 20)};
    const Case cases[] = {
        {"millimetres, height first", "en", small, false, QString::fromUtf8("↕:16.0 mm  ↔:42.3 mm"), "", "Preview"},
        {"inches with two decimals", "en", small, true, QString::fromUtf8("↕:0.63 inch  ↔:1.67 inch"), "",
         "Preview"},
        {"German inches", "de", small, true, QString::fromUtf8("↕:0.63 Zoll  ↔:1.67 Zoll"), "", "Vorschau"},
        {"297 mm shows the notice", "en", wide, false, QString::fromUtf8("↕:7.1 mm  ↔:297.0 mm"), englishNotice,
         "Preview"},
        {"the German notice keeps its line break", "de", wide, false,
         QString::fromUtf8("↕:7.1 mm  ↔:297.0 mm"), germanNotice, "Vorschau"},
        {"no catalogue: English", "xx", wide, false, QString::fromUtf8("↕:7.1 mm  ↔:297.0 mm"), englishNotice,
         "Preview"},
        {"nothing to show", "en", {}, false, QString::fromUtf8("↕:0.0 mm  ↔:0.0 mm"), "", "Preview"},
        {"blanks add nothing to the figure", "en", {blankPath(), boxPath(72, 72, 192, 117.25), blankPath()}, false,
         QString::fromUtf8("↕:16.0 mm  ↔:42.3 mm"), "", "Preview"},
        // A text that gives nothing to cut: a save of it fails, and the preview says so.
        {"nothing to cut: the failure message", "en", {blankPath(), blankPath()}, false,
         QString::fromUtf8("↕:0.0 mm  ↔:0.0 mm"), "Failed to save KTD file.", "Preview"},
        {"nothing to cut in German", "de", {blankPath()}, true, QString::fromUtf8("↕:0.00 Zoll  ↔:0.00 Zoll"),
         QString::fromUtf8("Die KTD-Datei konnte nicht gespeichert werden."), "Vorschau"},
    };
    PreviewDialog d(nullptr);
    for (const Case &c : cases) {
        d.updateUI(QString::fromLatin1(c.langCode), c.paths, c.inch);
        QVERIFY2(label(d, "lblSize") == c.size, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, label(d, "lblSize"))));
        QVERIFY2(label(d, "lblMessage") == c.message, c.behaviour);
        QVERIFY2(d.windowTitle() == QString::fromUtf8(c.title), c.behaviour);
        QVERIFY2(label(d, "lblIcon").isEmpty(), c.behaviour);
        // The refresh's catalogue is gone again.
        QVERIFY2(QCoreApplication::translate("PreviewDialog", "Close") == QLatin1String("Close"), c.behaviour);
    }
    // The notice follows the same check as a Save.
    TTFtoKTD_Util util;
    QVERIFY(util.CheckItemSize(small, false) && !util.CheckItemSize(wide, false));
}

void TestPreviewDialog::sceneAroundTheOutlines()
{
    struct Case {
        const char *behaviour;
        QList<QPainterPath> paths;
        QSizeF sceneSize;
    };
    // Item boxes are widened by half the 1-unit pen on every side.
    const Case cases[] = {
        {"small outlines: the view less 10 each way", {boxPath(0, 0, 50, 20), boxPath(60, 5, 90, 30)}, QSizeF(370, 190)},
        {"wider than the view: as wide as the outlines", {boxPath(0, 0, 600, 20)}, QSizeF(601, 190)},
        {"higher than the view", {boxPath(0, 0, 20, 400)}, QSizeF(370, 401)},
    };
    PreviewDialog d(nullptr);
    for (const Case &c : cases) {
        view(d)->resize(380, 200);
        d.updateUI("en", c.paths, false);
        QGraphicsScene *scene = view(d)->scene();
        QVERIFY2(scene, c.behaviour);
        QVERIFY2(scene->sceneRect() == QRectF(QPointF(0, 0), c.sceneSize),
                 qPrintable(QStringLiteral("%1: %2 x %3").arg(c.behaviour).arg(scene->sceneRect().width())
                                .arg(scene->sceneRect().height())));
        // One group holding one path item per path, centred in the scene.
        const QList<QGraphicsItem *> top = scene->items(Qt::AscendingOrder);
        QGraphicsItemGroup *group = qgraphicsitem_cast<QGraphicsItemGroup *>(top.value(0));
        QVERIFY2(group && group->childItems().size() == c.paths.size(), c.behaviour);
        QVERIFY2(scene->items().size() == c.paths.size() + 1, c.behaviour);
        const QPointF centre = group->sceneBoundingRect().center();
        QVERIFY2(qAbs(centre.x() - c.sceneSize.width() / 2) < 1e-9
                     && qAbs(centre.y() - c.sceneSize.height() / 2) < 1e-9,
                 c.behaviour);
        for (int i = 0; i < c.paths.size(); ++i) {
            auto *item = qgraphicsitem_cast<QGraphicsPathItem *>(group->childItems()[i]);
            QVERIFY2(item && item->path() == c.paths[i], c.behaviour);
            QVERIFY2(item->brush().style() == Qt::NoBrush && item->pen().color() == Qt::black, c.behaviour);
        }
        QVERIFY2(view(d)->renderHints() & QPainter::Antialiasing, c.behaviour);
        QVERIFY2(view(d)->transform().isIdentity(), c.behaviour);
    }
}

void TestPreviewDialog::secondPreviewShowsOnlyItself()
{
    PreviewDialog d(nullptr);
    d.updateUI("en", {boxPath(0, 0, 10, 10), boxPath(20, 0, 30, 10)}, false);
    QPointer<QGraphicsScene> first = view(d)->scene();
    d.updateUI("en", {boxPath(0, 0, 40, 40)}, false);
    QVERIFY(first.isNull()); // released with its outlines
    QGraphicsScene *second = view(d)->scene();
    QVERIFY(second);
    QCOMPARE(second->items().size(), 2);
    QCOMPARE(label(d, "lblSize"), QString::fromUtf8("↕:14.1 mm  ↔:14.1 mm"));
}

void TestPreviewDialog::previewSlotRunsTheDialog()
{
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->ui->textEdit->setText("Hi");
    // A size typed but not confirmed takes effect.
    w->ui->lineSize->setText("100");
    bool ranModal = false;
    QTimer::singleShot(0, [&] {
        ranModal = w->previewDlg.isVisible() && w->previewDlg.isModal();
        QTest::mouseClick(w->previewDlg.findChild<QPushButton *>("btnExit"), Qt::LeftButton);
    });
    w->on_btnPreview_clicked();
    QVERIFY(ranModal);
    QVERIFY(!w->previewDlg.isVisible());
    QCOMPARE(w->curFont.pointSize(), 100);

    double height = 0, width = 0;
    const QList<QPainterPath> paths = w->makePathData(height, width);
    const QPair<double, double> size = TTFtoKTD_Util().GetItemSize(paths, false);
    QCOMPARE(label(w->previewDlg, "lblSize"),
             QStringLiteral("\u2195:%1 mm  \u2194:%2 mm").arg(size.second, 0, 'f', 1).arg(size.first, 0, 'f', 1));
    QCOMPARE(view(w->previewDlg)->scene()->items().size(), 3);
}

// Text with blanks through the Preview button: the figure is the box of the outlines alone (the box
// of the paths that have outlines, their curves' extremes, from QPainterPath itself), and a text that
// fits shows no notice however many blanks surround it.
void TestPreviewDialog::textWithBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size");
    QTest::newRow("blanks around and between, 400 pt") << QStringLiteral("  a  b  ") << QStringLiteral("400");
    QTest::newRow("a leading blank, 72 pt") << QStringLiteral(" Hi") << QStringLiteral("72");
}

void TestPreviewDialog::textWithBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, size);
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->ui->textEdit->setText(text);
    w->ui->lineSize->setText(size);
    QTimer::singleShot(0, [&] { w->previewDlg.close(); });
    w->on_btnPreview_clicked();

    double height = 0, width = 0;
    QRectF drawn;
    for (const QPainterPath &path : w->makePathData(height, width))
        if (path.elementCount() > 1)
            drawn = drawn.isNull() ? path.boundingRect() : drawn.united(path.boundingRect());
    const QString shown = label(w->previewDlg, "lblSize");
    const QRegularExpressionMatch m =
        QRegularExpression(QString::fromUtf8("^↕:([0-9.]+) mm  ↔:([0-9.]+) mm$")).match(shown);
    QVERIFY2(m.hasMatch(), qPrintable(shown));
    const double mmPerPoint = 25.4 / 72;
    QVERIFY2(qAbs(m.captured(2).toDouble() - drawn.width() * mmPerPoint) <= 0.051,
             qPrintable(QStringLiteral("%1 for %2 mm drawn").arg(shown).arg(drawn.width() * mmPerPoint)));
    QVERIFY2(qAbs(m.captured(1).toDouble() - drawn.height() * mmPerPoint) <= 0.051,
             qPrintable(QStringLiteral("%1 for %2 mm drawn").arg(shown).arg(drawn.height() * mmPerPoint)));
    QCOMPARE(label(w->previewDlg, "lblMessage"), QString());
}

// Eleven characters have ten gaps: the spacing widens the previewed text ten times, in the window's
// unit, and leaves its height. The label rounds each width to its last decimal (millimetres twice) and
// QFont keeps the spacing in 1/64 pt.
void TestPreviewDialog::spacingWidensThePreview()
{
    struct Case {
        const char *behaviour;
        const char *localeName;
        double spacing;
        double lastDecimal;
        double pointsPerUnit;
    };
    const Case cases[] = {
        {"2 mm", "en_GB", 2, 0.1, kPointsPerMm},
        {"20 mm", "en_GB", 20, 0.1, kPointsPerMm},
        {"-1 mm", "en_GB", -1, 0.1, kPointsPerMm},
        {"0.20 inch", "en_US", 0.2, 0.01, 72},
    };
    // The size label of a preview run through the Preview button (closed at once), read back as height
    // and width.
    const auto previewedSize = [](MainWindow &w, QString &shown) {
        QTimer::singleShot(0, [&] { w.previewDlg.close(); });
        w.on_btnPreview_clicked();
        shown = label(w.previewDlg, "lblSize");
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromUtf8("^↕:([0-9.]+) \\S+  ↔:([0-9.]+) \\S+$")).match(shown);
        return m.hasMatch() ? qMakePair(m.captured(1).toDouble(), m.captured(2).toDouble()) : qMakePair(-1.0, -1.0);
    };
    for (const Case &c : cases) {
        auto w = std::make_unique<MainWindow>(QString::fromLatin1(c.localeName), false, nullptr);
        w->ui->textEdit->setText("Hello World");
        QString shown;
        const QPair<double, double> plain = previewedSize(*w, shown);
        w->ui->dsbLetterSpace->setValue(c.spacing);
        const QPair<double, double> spaced = previewedSize(*w, shown);
        QVERIFY2(plain.first > 0 && spaced.first == plain.first, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, shown)));
        const double tolerance = 1.1 * c.lastDecimal + 10.0 / 64 / c.pointsPerUnit;
        QVERIFY2(qAbs(spaced.second - plain.second - 10 * c.spacing) <= tolerance,
                 qPrintable(QStringLiteral("%1: %2, %3 without spacing").arg(c.behaviour, shown).arg(plain.second)));
    }
}

// A listed font whose file cannot be read (here it went away after the font list was made) is not
// previewed in the family the toolkit draws in its place: the preview shows no outline and says what a
// Save says, the failure message.
void TestPreviewDialog::unreadableFaceShowsNothing()
{
    QTemporaryDir dir;
    const QString loaded = dir.filePath(QStringLiteral("Bandal.ttf"));
    QVERIFY(QFile::copy(QString::fromLatin1(kBandalFile), loaded));
    const int id = QFontDatabase::addApplicationFont(loaded);
    QVERIFY(id >= 0);
    const auto unload = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });
    QVERIFY(QFile::remove(loaded));

    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    w->curFont.setFamily(QStringLiteral("Bandal"));
    w->ui->textEdit->setText(QStringLiteral("Hello"));
    QTimer::singleShot(0, [&] { w->previewDlg.close(); });
    w->on_btnPreview_clicked();
    int pieces = 0;
    for (QGraphicsItem *item : view(w->previewDlg)->scene()->items()) {
        if (auto *piece = qgraphicsitem_cast<QGraphicsPathItem *>(item)) {
            ++pieces;
            QVERIFY2(piece->path().elementCount() <= 1, "an outline of another family is previewed");
        }
    }
    QCOMPARE(pieces, 5);
    QCOMPARE(label(w->previewDlg, "lblMessage"), w->strSaveFailed);
}

void TestPreviewDialog::screenshots()
{
    auto w = std::make_unique<MainWindow>(QStringLiteral("en_GB"), false, nullptr);
    struct Case {
        const char *file;
        const char *text;
        const char *size;
    };
    const Case cases[] = {
        {"previewdialog.png", "Hello", "72"},
        {"previewdialog_marks_ligatures.png", "Cafe\u0301 W\u0301 fit", "72"},
        {"previewdialog_too_large.png", "Morvanta Morvanta", "400"},
    };
    for (const Case &c : cases) {
        w->ui->textEdit->setText(QString::fromUtf8(c.text));
        w->ui->lineSize->setText(c.size);
        w->on_lineSize_editingFinished();
        double height = 0, width = 0;
        w->previewDlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->previewDlg));
        w->previewDlg.updateUI("en", w->makePathData(height, width), false);
        const QString path = QStringLiteral(TEST_BINARY_DIR "/") + c.file;
        QVERIFY2(w->previewDlg.grab().save(path), c.file);
        w->previewDlg.hide();
    }
    QVERIFY(!label(w->previewDlg, "lblMessage").isEmpty());
}

QTEST_MAIN(TestPreviewDialog)
#include "test_previewdialog.moc"
