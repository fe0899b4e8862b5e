// The main window: the form's widgets, the font lists on the fixed test font set (families without
// outlines left out, the regular style where the previous one is missing), the face of the chosen
// style, the size field, the spacing and its unit, the text field and its direction, the catalogue's
// lifetime, the Help and Language menus, and a screenshot of the window for a person to look at.
#include "FontFace.h"
#include "GlyphLayout.h"
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "TestPaths.h"

#include <QAction>
#include <QClipboard>
#include <QActionGroup>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include <cstring>
#include <memory>

// The engine's identity values (set by SetParameters).
extern uint32_t ulKtdContentsID;
extern unsigned char KtdMachineID[4];
extern uint32_t ulKtdMachineVer;

namespace {

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QString currentText(const QListWidget *list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

bool isDescendantOf(const QObject *object, const QObject *ancestor)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<MainWindow> window(const char *localeName = "en_GB", bool languageMenu = false)
    {
        return std::make_unique<MainWindow>(QString::fromLatin1(localeName), languageMenu, nullptr);
    }
    static Ui_MainWindow *ui(MainWindow &w) { return w.ui; }
    static void selectFamily(MainWindow &w, const QString &family)
    {
        w.ui->listFontFamily->setCurrentRow(rowTexts(w.ui->listFontFamily).indexOf(family));
    }
    static void selectStyle(MainWindow &w, const QString &style)
    {
        w.ui->listFontStyle->setCurrentRow(rowTexts(w.ui->listFontStyle).indexOf(style));
    }

private slots:
    void formWidgets();
    void startsWithSystemFamily();
    void systemFamilyNotListed();
    void familiesWithoutOutlinesLeftOut();
    void outlineQueryAgreesWithTheProbe();
    void styleCarriesOverBetweenFamilies();
    void chosenStyleGivesItsFace();
    void sizeField();
    void spacingUnitFollowsLocaleName();
    void textFieldFlattensLineBreaks();
    void pastedSeparatorsBecomeBlanks_data();
    void pastedSeparatorsBecomeBlanks();
    void textFieldTakesFiftyCharacters();
    void textDirectionWhateverTheRoad();
    void catalogueInstalledOnlyWhileTextsAreFetched();
    void engineIdentitySet();
    void helpMenuOpensAbout();
    void languageMenu();
    void languageSwitchByLocaleName();
    void validatorAndLanguageMenuGoWithTheWindow();
    void labelsShowTheirWholeText_data();
    void labelsShowTheirWholeText();
    void screenshot();
};

void TestMainWindow::formWidgets()
{
    auto w = window();
    struct Case {
        const char *name;
        const char *className;
    };
    const Case cases[] = {
        {"centralWidget", "QWidget"},        {"gbInputText", "QGroupBox"},
        {"textEdit", "QLineEdit"},           {"gbSetting", "QGroupBox"},
        {"lineFamily", "QLineEdit"},         {"listFontFamily", "QListWidget"},
        {"lineStyle", "QLineEdit"},          {"listFontStyle", "QListWidget"},
        {"lineSize", "QLineEdit"},           {"listFontSize", "QListWidget"},
        {"line", "QFrame"},                  {"lblSpacing", "QLabel"},
        {"dsbLetterSpace", "QDoubleSpinBox"}, {"inch_mm", "QLabel"},
        {"btnPreview", "QPushButton"},       {"btnSave", "QPushButton"},
        {"menuBar", "QMenuBar"},
    };
    for (const Case &c : cases) {
        QObject *object = w->findChild<QObject *>(c.name);
        QVERIFY2(object, c.name);
        QVERIFY2(QLatin1String(object->metaObject()->className()) == QLatin1String(c.className), c.name);
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Quorvel Morvanta Type Converter"));
    QCOMPARE(w->size(), QSize(566, 433));
    QCOMPARE(ui(*w)->textEdit->maxLength(), 50);
    QCOMPARE(ui(*w)->lineSize->maxLength(), 3);
    QVERIFY(ui(*w)->lineFamily->isReadOnly() && ui(*w)->lineStyle->isReadOnly());
    QCOMPARE(ui(*w)->textEdit->font().pointSize(), 14);
    QVERIFY(ui(*w)->textEdit->font().styleStrategy() & QFont::NoFontMerging);
    QCOMPARE(ui(*w)->textEdit->locale(), QLocale(QLocale::Japanese, QLocale::Japan));
}

void TestMainWindow::startsWithSystemFamily()
{
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!QFontDatabase().families().contains(system))
        QSKIP("needs the font set whose system font is DejaVu Sans");
    auto w = window();
    Ui_MainWindow *form = ui(*w);
    QCOMPARE(currentText(form->listFontFamily), QStringLiteral("DejaVu Sans"));
    QCOMPARE(form->lineFamily->text(), QStringLiteral("DejaVu Sans"));
    // The system font's own face, not the first style the database lists.
    QCOMPARE(form->lineStyle->text(), QStringLiteral("Book"));
    QCOMPARE(currentText(form->listFontStyle), QStringLiteral("Book"));
    // A scalable family offers 36, 48 and 72; 72 is taken.
    QCOMPARE(rowTexts(form->listFontSize), QStringList({"36", "48", "72"}));
    QCOMPARE(currentText(form->listFontSize), QStringLiteral("72"));
    QCOMPARE(form->lineSize->text(), QStringLiteral("72"));
    QCOMPARE(w->curFont.pointSize(), 72);
    QCOMPARE(w->curFont.family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(w->curFont.styleStrategy() & QFont::NoFontMerging);
    QCOMPARE(form->textEdit->font().family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(!rowTexts(form->listFontFamily).contains("Apple Color Emoji"));
    QCOMPARE(rowTexts(form->listFontFamily), QFontDatabase().families());
}

void TestMainWindow::systemFamilyNotListed()
{
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (QFontDatabase().families().contains(system))
        QSKIP("runs with the plain font set, whose system font names no listed family");
    auto w = window();
    Ui_MainWindow *form = ui(*w);
    QCOMPARE(form->listFontFamily->currentRow(), -1);
    QVERIFY(form->listFontFamily->count() > 0);
    QVERIFY(form->lineFamily->text().isEmpty());
    QCOMPARE(form->listFontStyle->count(), 0);
    QCOMPARE(form->listFontSize->count(), 0);
    QVERIFY(form->lineStyle->text().isEmpty() && form->lineSize->text().isEmpty());
    QCOMPARE(w->curFont.pointSize(), 72);
}

// A family whose faces draw no outline (a colour emoji font: bitmaps only) has nothing to cut and is
// not listed; every other family is, in the database's order, one loaded by file included.
void TestMainWindow::familiesWithoutOutlinesLeftOut()
{
    struct Case {
        const char *behaviour;
        const char *file;
        const char *family;
        bool listed;
    };
    const Case cases[] = {
        {"a colour emoji family", kNotoColorEmojiFile, "Noto Color Emoji", false},
        {"a family with outlines", kLohitDevanagariFile, "Lohit Devanagari", true},
    };
    QList<int> loaded;
    for (const Case &c : cases) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(c.file));
        QVERIFY2(id >= 0, qPrintable(QStringLiteral("%1 is missing (scripts/setup installs it)").arg(c.file)));
        loaded << id;
    }
    QStringList expected = QFontDatabase().families();
    for (const Case &c : cases) {
        QVERIFY2(expected.contains(QLatin1String(c.family)), c.behaviour);
        if (!c.listed)
            expected.removeAll(QLatin1String(c.family));
    }
    auto w = window();
    const QStringList listed = rowTexts(ui(*w)->listFontFamily);
    for (const int id : loaded)
        QFontDatabase::removeApplicationFont(id);
    for (const Case &c : cases)
        QVERIFY2(listed.contains(QLatin1String(c.family)) == c.listed, c.behaviour);
    QCOMPARE(listed, expected);
}

// fontconfig's answer for the family list is the one loading each family's face gives, for every
// family of the test set and for the colour and outline fonts loaded by file; a name the toolkit
// makes for a family of several foundries ("Family [Foundry]") is answered as the family.
void TestMainWindow::outlineQueryAgreesWithTheProbe()
{
    QList<int> loaded;
    for (const char *file : {kNotoColorEmojiFile, kLohitDevanagariFile}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        QVERIFY2(id >= 0, file);
        loaded << id;
    }
    const QStringList families = QFontDatabase().families() << QStringLiteral("DejaVu Sans [Unknown Foundry]");
    QStringList probed;
    for (const QString &family : families)
        if (hasOutlines(family))
            probed << family;
    const QStringList answered = familiesWithOutlines(families);
    for (const int id : loaded)
        QFontDatabase::removeApplicationFont(id);
    QVERIFY(!probed.contains(QStringLiteral("Noto Color Emoji")));
    QVERIFY(probed.contains(QStringLiteral("Lohit Devanagari")));
    QCOMPARE(answered, probed);
}

// A style the new family has too is kept (Bold stays Bold); where it lacks it, the family's regular
// style is taken: upright, of normal weight and normal width, wherever the database lists it (here it
// lists it first for none of these families). The list keeps the database's order.
void TestMainWindow::styleCarriesOverBetweenFamilies()
{
    struct Case {
        const char *behaviour;
        const char *fromFamily;
        const char *fromStyle;
        const char *toFamily;
        QString expectedStyle;
    };
    const Case cases[] = {
        {"Bold stays Bold", "Liberation Sans", "Bold", "Liberation Serif", "Bold"},
        {"Bold stays Bold across makers", "Liberation Sans", "Bold", "DejaVu Sans Mono", "Bold"},
        {"a family with one style takes it", "Liberation Sans", "Bold", "DejaVu Math TeX Gyre", "Regular"},
        {"Book is not Bold Italic: Regular", "DejaVu Sans", "Book", "Liberation Serif", "Regular"},
        {"Regular is not Oblique: Book", "Liberation Sans", "Regular", "DejaVu Sans", "Book"},
        {"Regular is not Condensed Italic: Book", "Liberation Serif", "Regular", "DejaVu Serif", "Book"},
        {"Italic is not Oblique: Book", "Liberation Serif", "Italic", "DejaVu Sans Mono", "Book"},
        {"ExtraLight to a family without it: Book", "DejaVu Sans", "ExtraLight", "DejaVu Serif", "Book"},
        {"a condensed family: its upright normal weight", "Liberation Sans", "Regular", "DejaVu Sans Condensed",
         "Book"},
    };
    const QFontDatabase db;
    for (const Case &c : cases) {
        auto w = window();
        selectFamily(*w, c.fromFamily);
        selectStyle(*w, c.fromStyle);
        QVERIFY2(ui(*w)->lineStyle->text() == QLatin1String(c.fromStyle), c.behaviour);
        selectFamily(*w, c.toFamily);
        QVERIFY2(ui(*w)->lineStyle->text() == c.expectedStyle,
                 qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, ui(*w)->lineStyle->text())));
        QVERIFY2(currentText(ui(*w)->listFontStyle) == c.expectedStyle, c.behaviour);
        QVERIFY2(rowTexts(ui(*w)->listFontStyle) == db.styles(c.toFamily), c.behaviour);
        QVERIFY2(w->curFont.family() == QLatin1String(c.toFamily), c.behaviour);
        // Not simply the first row: the database lists another style first.
        if (db.styles(c.toFamily).size() > 1)
            QVERIFY2(db.styles(c.toFamily).indexOf(c.expectedStyle) > 0, c.behaviour);
    }
}

void TestMainWindow::chosenStyleGivesItsFace()
{
    // The face that lays the text out, read back from the font file's own naming, for styles that
    // weight and italic reach (no style name needed) and for those they do not.
    struct Case {
        const char *behaviour;
        const char *family;
        const char *style;
        const char *faceStyle; // the style name the resolved face file carries
        bool byName;           // the style name had to be set on curFont
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"Bold is reached by weight", "Liberation Sans", "Bold", "Bold", false, QFont::Bold, false},
        {"Italic is reached by the italic flag", "Liberation Serif", "Italic", "Italic", false, QFont::Normal, true},
        {"Bold Italic by both", "Liberation Mono", "Bold Italic", "Bold Italic", false, QFont::Bold, true},
        {"ExtraLight by its weight", "DejaVu Sans", "ExtraLight", "ExtraLight", false, 12, false},
        {"Book is the plain face", "DejaVu Sans", "Book", "Book", false, QFont::Normal, false},
        {"Oblique needs its name", "DejaVu Sans", "Oblique", "Oblique", true, QFont::Normal, false},
        {"Bold Oblique needs its name", "DejaVu Sans", "Bold Oblique", "Bold Oblique", true, QFont::Bold, false},
        {"Condensed needs its name", "DejaVu Sans", "Condensed", "Condensed", true, QFont::Normal, false},
        {"Condensed Bold Oblique needs its name", "DejaVu Sans", "Condensed Bold Oblique",
         "Condensed Bold Oblique", true, QFont::Bold, false},
        {"Condensed Italic of a serif family", "DejaVu Serif", "Condensed Italic", "Condensed Italic", true,
         QFont::Normal, true},
        // The named instances of a variable font share its file and its tables.
        {"a named instance below the weights needs its name", "Inter", "Thin", "Thin", true, QFont::Normal, false},
        {"a slanted named instance by weight and the italic flag", "Inter", "Italic", "Italic", false, QFont::Normal,
         true},
        // A generic family's style is a slant (italic() is true for an oblique font).
        {"a generic family's Oblique by its slant", "Sans Serif", "Oblique", "Oblique", false, QFont::Normal, true},
    };
    for (const Case &c : cases) {
        auto w = window();
        selectFamily(*w, c.family);
        selectStyle(*w, c.style);
        QVERIFY2(ui(*w)->lineStyle->text() == QLatin1String(c.style), c.behaviour);
        const QFont &font = w->curFont;
        QVERIFY2(font.weight() == c.weight, c.behaviour);
        QVERIFY2(font.italic() == c.italic, c.behaviour);
        QVERIFY2(font.styleName().isEmpty() != c.byName, c.behaviour);
        const QRawFont face = QRawFont::fromFont(font);
        QVERIFY2(face.styleName() == QLatin1String(c.faceStyle),
                 qPrintable(QStringLiteral("%1: face %2").arg(c.behaviour, face.styleName())));
        // The text field shows the face that is cut: the same family, style name, weight and slant flag,
        // and the same face file, at its own size.
        const QFont field = ui(*w)->textEdit->font();
        QVERIFY2(field.family() == font.family() && field.styleName() == font.styleName(), c.behaviour);
        QVERIFY2(field.weight() == c.weight, c.behaviour);
        QVERIFY2(field.italic() == c.italic, c.behaviour);
        QVERIFY2(sameFace(field, fontAt72Dpi(font)), qPrintable(QStringLiteral("%1: the field shows %2")
                                                       .arg(c.behaviour, QRawFont::fromFont(field).styleName())));
        QVERIFY2(field.pointSize() == 14 && (field.styleStrategy() & QFont::NoFontMerging), c.behaviour);
    }

    // The outlines differ: an oblique l is not the upright one.
    auto w = window();
    selectFamily(*w, "DejaVu Sans");
    selectStyle(*w, "Book");
    QPainterPath upright;
    upright.addText(0, 0, w->curFont, "l");
    selectStyle(*w, "Oblique");
    QPainterPath oblique;
    oblique.addText(0, 0, w->curFont, "l");
    QVERIFY(oblique.boundingRect().width() > upright.boundingRect().width() * 1.5);
    // Back to a style that weight reaches: no name is left behind.
    selectStyle(*w, "Bold");
    QVERIFY(w->curFont.styleName().isEmpty());
    QCOMPARE(QRawFont::fromFont(w->curFont).styleName(), QStringLiteral("Bold"));
    QVERIFY(ui(*w)->textEdit->font().styleName().isEmpty());
    // Another family after Oblique: the field leaves the style name behind with the layout font.
    selectStyle(*w, "Oblique");
    selectFamily(*w, "Liberation Sans");
    QVERIFY(sameFace(ui(*w)->textEdit->font(), fontAt72Dpi(w->curFont)));
    QCOMPARE(QRawFont::fromFont(ui(*w)->textEdit->font()).familyName(), QStringLiteral("Liberation Sans"));
}

void TestMainWindow::sizeField()
{
    auto w = window();
    selectFamily(*w, "Liberation Sans");
    Ui_MainWindow *form = ui(*w);
    QCOMPARE(w->curFont.pointSize(), 72);

    // A listed size applies at once.
    form->lineSize->clear();
    QTest::keyClicks(form->lineSize, "48");
    QCOMPARE(currentText(form->listFontSize), QStringLiteral("48"));
    QCOMPARE(w->curFont.pointSize(), 48);

    // An unlisted size clears the selection and waits for the end of editing.
    form->lineSize->clear();
    QTest::keyClicks(form->lineSize, "100");
    QCOMPARE(form->listFontSize->currentRow(), -1);
    QCOMPARE(w->curFont.pointSize(), 48);
    QTest::keyClick(form->lineSize, Qt::Key_Return);
    QCOMPARE(w->curFont.pointSize(), 100);
    QCOMPARE(form->lineSize->text(), QStringLiteral("100"));

    // 35 and below are refused: the field shows the current size again.
    form->lineSize->clear();
    QTest::keyClicks(form->lineSize, "20");
    QTest::keyClick(form->lineSize, Qt::Key_Return);
    QCOMPARE(form->lineSize->text(), QStringLiteral("100"));
    QCOMPARE(w->curFont.pointSize(), 100);

    // At most three characters, digits only.
    form->lineSize->clear();
    QTest::keyClicks(form->lineSize, "1234");
    QCOMPARE(form->lineSize->text(), QStringLiteral("123"));
    form->lineSize->clear();
    QTest::keyClicks(form->lineSize, "4x8");
    QCOMPARE(form->lineSize->text(), QStringLiteral("48"));

    // Editing finished on an empty field restores the size.
    form->lineSize->clear();
    w->on_lineSize_editingFinished();
    QCOMPARE(form->lineSize->text(), QStringLiteral("48"));
}

void TestMainWindow::spacingUnitFollowsLocaleName()
{
    struct Case {
        const char *behaviour;
        const char *localeName;
        bool inch;
        const char *unit;
        double minimum, maximum, step;
        double pointsForOne; // absolute spacing for a value of 1.00
    };
    const Case cases[] = {
        {"en_US is inches", "en_US", true, "inch", -20, 20, 0.1, 72.0},
        {"en_GB is millimetres", "en_GB", false, "mm", -500, 500, 1, 72.0 / 25.4},
        {"the test is exact: en_US.UTF-8 is millimetres", "en_US.UTF-8", false, "mm", -500, 500, 1, 72.0 / 25.4},
        {"and case-sensitive", "en_us", false, "mm", -500, 500, 1, 72.0 / 25.4},
    };
    for (const Case &c : cases) {
        auto w = window(c.localeName);
        Ui_MainWindow *form = ui(*w);
        QVERIFY2(w->isInch == c.inch, c.behaviour);
        QVERIFY2(form->inch_mm->text() == QLatin1String(c.unit), c.behaviour);
        QVERIFY2(form->dsbLetterSpace->minimum() == c.minimum, c.behaviour);
        QVERIFY2(form->dsbLetterSpace->maximum() == c.maximum, c.behaviour);
        QVERIFY2(form->dsbLetterSpace->singleStep() == c.step, c.behaviour);
        QVERIFY2(form->dsbLetterSpace->decimals() == 2 && form->dsbLetterSpace->value() == 0, c.behaviour);
        form->dsbLetterSpace->setValue(1.0);
        QVERIFY2(w->curFont.letterSpacingType() == QFont::AbsoluteSpacing, c.behaviour);
        // QFont keeps the spacing in 1/64 point.
        QVERIFY2(qAbs(w->curFont.letterSpacing() - c.pointsForOne) < 1.0 / 64, c.behaviour);
        form->dsbLetterSpace->setValue(-1.0);
        QVERIFY2(qAbs(w->curFont.letterSpacing() + c.pointsForOne) < 1.0 / 64, c.behaviour);
    }
    QCOMPARE(72.0 / 25.4, 2.834645669291339);
}

void TestMainWindow::textFieldFlattensLineBreaks()
{
    struct Case {
        const char *behaviour;
        const char *typed;
        const char *shown;
        bool enabled;
    };
    const Case cases[] = {
        {"empty waits", "", "", false},
        {"a letter enables", "A", "A", true},
        {"blanks only stay disabled", "   ", "   ", false},
        {"a line feed becomes a blank", "AB\nCD", "AB CD", true},
        {"CR LF, one line break, becomes one blank", "AB\r\nCD", "AB CD", true},
        {"a lone CR becomes a blank", "AB\rCD", "AB CD", true},
        {"LF CR is two line breaks", "AB\n\rCD", "AB  CD", true},
        {"only line breaks stay disabled", "\n\r\n", "  ", false},
    };
    auto w = window();
    Ui_MainWindow *form = ui(*w);
    QVERIFY(!form->btnPreview->isEnabled() && !form->btnSave->isEnabled());
    for (const Case &c : cases) {
        form->textEdit->setText(QString::fromLatin1(c.typed));
        QVERIFY2(form->textEdit->text() == QLatin1String(c.shown), c.behaviour);
        QVERIFY2(form->btnPreview->isEnabled() == c.enabled, c.behaviour);
        QVERIFY2(form->btnSave->isEnabled() == c.enabled, c.behaviour);
    }
}

// Line and paragraph separators and tabs, pasted into the field, become the blanks that line breaks
// become; the layout then gets the text with blanks: the same outlines as the text typed with blanks,
// and every letter after the separator cut.
void TestMainWindow::pastedSeparatorsBecomeBlanks_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a line separator") << QString::fromUtf8("ab\u2028cd") << QStringLiteral("ab cd");
    QTest::newRow("a paragraph separator") << QString::fromUtf8("ab\u2029cd") << QStringLiteral("ab cd");
    QTest::newRow("a tab") << QStringLiteral("ab\tcd") << QStringLiteral("ab cd");
    QTest::newRow("a vertical tab") << QStringLiteral("ab\vcd") << QStringLiteral("ab cd");
    QTest::newRow("a form feed") << QStringLiteral("ab\fcd") << QStringLiteral("ab cd");
    QTest::newRow("a next-line character") << QString::fromUtf8("ab\u0085cd") << QStringLiteral("ab cd");
    QTest::newRow("all of them and line breaks")
        << QString::fromUtf8("a\u2028b\u2029c\td\r\ne") << QStringLiteral("a b c d e");
}

void TestMainWindow::pastedSeparatorsBecomeBlanks()
{
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    auto w = window();
    QLineEdit *field = ui(*w)->textEdit;
    QGuiApplication::clipboard()->setText(pasted);
    field->setFocus();
    field->paste();
    QCOMPARE(field->text(), shown);

    double height = 0, width = 0;
    const QList<QPainterPath> paths = w->makePathData(height, width);
    double typedHeight = 0, typedWidth = 0;
    const QList<QPainterPath> typed =
        layoutGlyphPaths(w->curFont, w->letterSpacingPoints, shown, false, typedHeight, typedWidth);
    QCOMPARE(paths, typed);
    QCOMPARE(width, typedWidth);
    int cut = 0;
    for (const QPainterPath &path : paths)
        cut += path.elementCount() > 1;
    QCOMPARE(cut, shown.count(QRegularExpression("\\S")));
}

void TestMainWindow::textFieldTakesFiftyCharacters()
{
    auto w = window();
    QLineEdit *text = ui(*w)->textEdit;
    QTest::keyClicks(text, QString(51, QLatin1Char('x')));
    QCOMPARE(text->text(), QString(50, QLatin1Char('x')));
    // Fifty UTF-16 code units: a character outside the BMP counts twice.
    text->clear();
    QTest::keyClicks(text, QString(48, QLatin1Char('x')));
    text->insert(QString::fromUcs4(U"\U0001F600\U0001F600"));
    QCOMPARE(text->text(), QString(48, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600"));
    // The field never holds half a character: a pair the limit would cut in half stays out whole.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    text->clear();
    QGuiApplication::clipboard()->setText("A" + emoji.repeated(25));
    text->setFocus();
    text->paste();
    QCOMPARE(text->text(), "A" + emoji.repeated(24));
    text->clear();
    QTest::keyClicks(text, QString(11, QLatin1Char('x')));
    text->setCursorPosition(5);
    text->insert(emoji.repeated(25));
    QCOMPARE(text->text(), QString(5, QLatin1Char('x')) + emoji.repeated(19) + QString(6, QLatin1Char('x')));
}

// The field runs right to left exactly when its text's first strong character does, as it decides on
// a key press, whatever brought the text in: the program setting it, a paste from the field's context
// menu or one with Ctrl+V. A right-to-left text is laid out as one path.
void TestMainWindow::textDirectionWhateverTheRoad()
{
    enum Road { SetText, MenuPaste, KeyPaste };
    struct Case {
        const char *behaviour;
        Road road;
        QString before; // the field's text before (pasted with Ctrl+V), all of it replaced
        QString text;
        bool rightToLeft;
    };
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
    const QString arabic = QString::fromUtf8("\u0633\u0644\u0627\u0645");
    const Case cases[] = {
        {"Hebrew set by the program", SetText, "", hebrew, true},
        {"Arabic set by the program", SetText, "", arabic, true},
        {"Latin set over Hebrew", SetText, hebrew, "abc", false},
        {"digits first, then Hebrew", SetText, "", QString::fromUtf8("123 ") + hebrew, true},
        {"Latin first, then Hebrew", SetText, "", QString::fromUtf8("abc ") + hebrew, false},
        {"Hebrew pasted from the context menu", MenuPaste, "", hebrew, true},
        {"Latin pasted from the context menu over Hebrew", MenuPaste, hebrew, "abc", false},
        {"Arabic pasted from the context menu over Latin", MenuPaste, "abc", arabic, true},
        {"Hebrew pasted with Ctrl+V", KeyPaste, "", hebrew, true},
        {"Latin pasted with Ctrl+V over Hebrew", KeyPaste, hebrew, "abc", false},
    };
    for (const Case &c : cases) {
        auto w = window();
        QLineEdit *field = ui(*w)->textEdit;
        QApplication::clipboard()->setText(c.before);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        field->selectAll();
        QApplication::clipboard()->setText(c.text);
        if (c.road == SetText) {
            field->setText(c.text);
        } else if (c.road == MenuPaste) {
            std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
            QAction *paste = nullptr;
            for (QAction *action : menu->actions())
                if (action->text().startsWith(QLatin1String("&Paste")))
                    paste = action;
            QVERIFY2(paste && paste->isEnabled(), c.behaviour);
            paste->trigger();
        } else {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        QVERIFY2(field->text() == c.text, c.behaviour);
        const Qt::LayoutDirection expected = c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        QVERIFY2(field->layoutDirection() == expected, c.behaviour);
        // As a key press in the field decides it.
        QTest::keyClick(field, Qt::Key_End);
        QVERIFY2(field->layoutDirection() == expected, c.behaviour);
        double height = 0, width = 0;
        QVERIFY2(w->makePathData(height, width).size() == (c.rightToLeft ? 1 : c.text.size()), c.behaviour);
    }
}

void TestMainWindow::catalogueInstalledOnlyWhileTextsAreFetched()
{
    // The test runs in the C locale: English, whose catalogue turns "Setting" into "Settings".
    auto w = window();
    QCOMPARE(w->langCode, QStringLiteral("en"));
    QCOMPARE(ui(*w)->gbSetting->title(), QStringLiteral("Settings"));
    QCOMPARE(ui(*w)->gbInputText->title(), QStringLiteral("Please enter character(s)."));
    QCOMPARE(QCoreApplication::translate("MainWindow", "Setting"), QStringLiteral("Setting"));
    // The five texts of the save road were fetched while it was installed.
    QCOMPARE(w->strSaveAs, QStringLiteral("Save As"));
    QCOMPARE(w->strKtdFilter, QStringLiteral("KTD files (*.ktd)"));
    QCOMPARE(w->strSaveFailed, QStringLiteral("Failed to save KTD file."));
    QCOMPARE(w->strInvalidName, QStringLiteral("The file name contains invalid characters."));
    QVERIFY(w->strTooLarge.startsWith("Cannot save the file since the pattern is larger"));
    QCOMPARE(w->pointsPerInch, 72.0);
    QVERIFY(w->savePath.isEmpty());
}

void TestMainWindow::engineIdentitySet()
{
    ulKtdContentsID = 0;
    std::memset(KtdMachineID, 0, sizeof KtdMachineID);
    ulKtdMachineVer = 0;
    auto w = window();
    QCOMPARE(ulKtdContentsID, 400000001u);
    QVERIFY(std::memcmp(KtdMachineID, "1TTF", 4) == 0);
    QCOMPARE(ulKtdMachineVer, 100u);
}

void TestMainWindow::helpMenuOpensAbout()
{
    auto w = window();
    const QList<QAction *> menus = ui(*w)->menuBar->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0]->text(), QStringLiteral("Help"));
    const QList<QAction *> items = menus[0]->menu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->text(), QStringLiteral("About Morvanta Type Converter"));
    QCOMPARE(items[0]->menuRole(), QAction::AboutRole);

    QVERIFY(!w->aboutDlg.isVisible());
    items[0]->trigger();
    QVERIFY(w->aboutDlg.isVisible());
    QVERIFY(!w->aboutDlg.isModal());
    QCOMPARE(w->aboutDlg.windowTitle(), QStringLiteral("About Morvanta Type Converter"));
    QCOMPARE(w->aboutDlg.findChild<QLabel *>("lblVersion")->text(),
             QStringLiteral("Morvanta Type Converter ver.1.0.0"));
    QCOMPARE(w->aboutDlg.findChild<QLabel *>("lblIcon")->pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
    QCOMPARE(w->aboutDlg.findChild<QLabel *>("lblLogo")->pixmap(Qt::ReturnByValue).size(), QSize(108, 24));
    QCOMPARE(w->previewDlg.findChild<QLabel *>("lblIcon")->pixmap(Qt::ReturnByValue).size(), QSize(20, 20));
    w->aboutDlg.close();
}

void TestMainWindow::languageMenu()
{
    auto w = window("en_US", true);
    const QList<QAction *> menus = ui(*w)->menuBar->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[1]->text(), QStringLiteral("Language"));
    const QList<QAction *> languages = menus[1]->menu()->actions();
    QStringList codes, names;
    for (QAction *a : languages) {
        codes << a->data().toString();
        names << a->text();
        QVERIFY(a->isCheckable());
        QCOMPARE(a->isChecked(), a->data().toString() == "en");
    }
    QCOMPARE(codes, QStringList({"en", "de", "fr", "nl", "it", "es", "ru", "ja", "pt", "zh_s", "zh_t", "ko"}));
    QCOMPARE(names.first(), QStringLiteral("English"));
    QCOMPARE(names.last(), QStringLiteral("Korean"));

    struct Case {
        const char *behaviour;
        int index;
        const char *save;
        const char *saveAs;
        const char *unit; // locale name en_US: inches
        const char *about; // the Help menu's About action
    };
    const Case cases[] = {
        {"German", 1, "Speichern", "Speichern unter", "Zoll", "Über Morvanta Type Converter"},
        {"Dutch lacks the unit: English", 3, "Opslaan", "Opslaan als", "inch", "Over Morvanta Type Converter"},
        {"Korean", 11, "\uc800\uc7a5", "\ub2e4\ub978 \uc774\ub984\uc73c\ub85c \uc800\uc7a5", "\uc778\uce58",
         "Morvanta Type Converter \uc815\ubcf4"},
        {"English again", 0, "Save", "Save As", "inch", "About Morvanta Type Converter"},
    };
    for (const Case &c : cases) {
        languages[c.index]->trigger();
        QVERIFY2(w->langCode == languages[c.index]->data().toString(), c.behaviour);
        QVERIFY2(ui(*w)->btnSave->text() == QString::fromUtf8(c.save), c.behaviour);
        QVERIFY2(w->strSaveAs == QString::fromUtf8(c.saveAs), c.behaviour);
        QVERIFY2(ui(*w)->inch_mm->text() == QString::fromUtf8(c.unit), c.behaviour);
        // The About action reads as the title of the dialog it opens.
        QAction *about = menus[0]->menu()->actions().first();
        QVERIFY2(about->text() == QString::fromUtf8(c.about), qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, about->text())));
        w->on_actionAbout_triggered();
        QVERIFY2(w->aboutDlg.windowTitle() == about->text(), c.behaviour);
        w->aboutDlg.close();
        QVERIFY2(w->isInch, c.behaviour);
        int ticked = 0;
        for (QAction *a : languages)
            ticked += a->isChecked();
        QVERIFY2(ticked == 1 && languages[c.index]->isChecked(), c.behaviour);
        // The switch's translator is gone again.
        QVERIFY2(QCoreApplication::translate("MainWindow", "Save") == QLatin1String("Save"), c.behaviour);
    }
    // The About dialog follows the current language.
    languages[2]->trigger();
    w->on_actionAbout_triggered();
    QCOMPARE(w->aboutDlg.windowTitle(), QStringLiteral("\u00c0 propos de Morvanta Type Converter"));
    w->aboutDlg.close();
}

void TestMainWindow::languageSwitchByLocaleName()
{
    struct Case {
        const char *behaviour;
        const char *localeName;
        const char *langCode;
        bool inch;
        const char *unit;
        const char *about; // the Help menu's About action
    };
    // The system locale of the test is C: Chinese goes Simplified.
    const Case cases[] = {
        {"Japanese in millimetres", "ja_JP", "ja", false, "mm", "Morvanta Type Converter \u306b\u3064\u3044\u3066"},
        {"US English in inches", "en_US", "en", true, "inch", "About Morvanta Type Converter"},
        {"Chinese on a non-Chinese system: Simplified", "zh_TW", "zh_s", false, "\u6beb\u7c73",
         "\u5173\u4e8e Morvanta Type Converter"},
        {"French", "fr_FR", "fr", false, "mm", "\u00c0 propos de Morvanta Type Converter"},
        {"no catalogue: English", "sv_SE", "en", false, "mm", "About Morvanta Type Converter"},
    };
    auto w = window();
    for (const Case &c : cases) {
        w->changeDispLang(c.localeName);
        QVERIFY2(w->langCode == QLatin1String(c.langCode), c.behaviour);
        QVERIFY2(w->localeName == QLatin1String(c.localeName), c.behaviour);
        QVERIFY2(w->isInch == c.inch, c.behaviour);
        QVERIFY2(ui(*w)->inch_mm->text() == QString::fromUtf8(c.unit), c.behaviour);
        const QAction *about = ui(*w)->menuBar->actions().first()->menu()->actions().first();
        QVERIFY2(about->text() == QString::fromUtf8(c.about), qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, about->text())));
    }
}

void TestMainWindow::validatorAndLanguageMenuGoWithTheWindow()
{
    auto w = window("en_GB", true);
    QPointer<const QValidator> validator = ui(*w)->lineSize->validator();
    QAction *language = ui(*w)->menuBar->actions().at(1);
    QPointer<QMenu> languages = language->menu();
    QVERIFY(validator && languages);
    QVERIFY(isDescendantOf(validator, w.get()));
    QVERIFY(isDescendantOf(languages, w.get()));

    // A parent does not make the menu part of the window: it still opens as a popup of its own,
    // under its item in the menu bar.
    QCOMPARE(languages->windowType(), Qt::Popup);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    ui(*w)->menuBar->setActiveAction(language);
    QTRY_VERIFY(languages->isVisible());
    QVERIFY(languages->isWindow());
    const QRect item = ui(*w)->menuBar->actionGeometry(language);
    QCOMPARE(languages->pos(), ui(*w)->menuBar->mapToGlobal(item.bottomLeft() + QPoint(0, 1)));
    languages->hide();

    // Nothing outlives the window.
    w.reset();
    QVERIFY(!validator);
    QVERIFY(!languages);
}

// Every label, group title and button of the window shows its whole text in each of the twelve
// languages, the window at its own size, at the font sizes a desktop gives (its resolution changes
// them alike): no text is wider than the room its widget has. The style measured a group box's title
// a pixel or two short at some sizes (the German "Einstellungen" at 120 dpi) and clipped
// its last letter.
void TestMainWindow::labelsShowTheirWholeText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<double>("pointSize");
    const char *const codes[] = {"en", "de", "fr", "nl", "it", "es", "ru", "ja", "pt", "zh_s", "zh_t", "ko"};
    for (int k = 0; k < 12; ++k)
        for (const double size : {9.0, 10.0, 11.0, 12.0, 13.0, 14.0})
            QTest::addRow("%s, %g pt", codes[k], size) << k << size;
}

void TestMainWindow::labelsShowTheirWholeText()
{
    QFETCH(int, language);
    QFETCH(double, pointSize);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSizeF(pointSize);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    auto w = window("en_GB", true);
    QAction *languageMenu = ui(*w)->menuBar->actions().last();
    languageMenu->menu()->actions()[language]->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (pointSize == 10)
        QVERIFY(w->grab().save(QStringLiteral(TEST_BINARY_DIR "/mainwindow-%1.png").arg(w->langCode)));
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
        QVERIFY2(label->contentsRect().width() >= needed,
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3, has %4").arg(w->langCode, label->text())
                                .arg(needed).arg(label->contentsRect().width())));
    }
    for (QGroupBox *box : w->findChildren<QGroupBox *>()) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int needed = box->fontMetrics().horizontalAdvance(box->title());
        QVERIFY2(title.width() >= needed && title.right() < box->width(),
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3, has %4").arg(w->langCode, box->title())
                                .arg(needed).arg(title.width())));
    }
    for (QPushButton *button : w->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        QVERIFY2(button->width() >= button->sizeHint().width(),
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3, has %4").arg(w->langCode, button->text())
                                .arg(button->sizeHint().width()).arg(button->width())));
    }
}

void TestMainWindow::screenshot()
{
    auto w = window("en_GB");
    ui(*w)->textEdit->setText(QStringLiteral("Hello Morvanta"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QString path = QStringLiteral(TEST_BINARY_DIR) + "/mainwindow.png";
    QVERIFY(w->grab().save(path));
    QVERIFY(QFileInfo(path).size() > 0);
    w->aboutDlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w->aboutDlg));
    QVERIFY(w->aboutDlg.grab().save(QStringLiteral(TEST_BINARY_DIR) + "/aboutdialog.png"));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
