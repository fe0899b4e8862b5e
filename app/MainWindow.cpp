// The main window: construction, UI language, font lists, size field, spacing and unit, text field,
// Help and Language menus; then the members that hand the current text to the plain modules beside
// it: the glyph layout, the preview and the save road.
#include "MainWindow.h"

#include "Catalogues.h"
#include "FontFace.h"
#include "GlyphLayout.h"
#include "GroupBoxTitles.h"
#include "SlotsByName.h"
#include "TTFtoKTD_Util.h"
#include "ktd/KtdEngine.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QIntValidator>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSvgGenerator>
#include <QTranslator>

namespace {

// Sizes up to this are not offered and not accepted from the size field.
const int kLargestRefusedSize = 35;

// Added by the save dialog to a name typed without a suffix.
const QString kKtdSuffix = QStringLiteral("ktd");

// The About action's label where it stays in the Help menu (a desktop without an application menu):
// the title of the dialog it opens, from the program's catalogue installed at the time.
QString aboutActionLabel()
{
    return QCoreApplication::translate("AboutDialog", "About Morvanta Type Converter");
}

// What a pasted text may bring that the one line of outlines cannot hold: line feeds, carriage
// returns, the other line breaks (vertical tab, form feed, next line), line and paragraph separators,
// and tabs. The line is shaped as it is, so these would stay characters of it: a font mostly lacks
// them, and such a character is cut as nothing yet keeps the advance of the font's missing glyph (in
// DejaVu Sans, a line feed or a tab pushes the next letter on by nearly twice a blank). Each becomes
// a blank.
bool breaksTheLine(QChar c)
{
    switch (c.unicode()) {
    case 0x0009: // tab
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

MainWindow::MainWindow(QString localeName, bool showLanguageMenu, QWidget *parent)
    : QMainWindow(parent), ui(new Ui_MainWindow), aboutDlg(nullptr), previewDlg(nullptr)
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    this->localeName = localeName;

    // The program's catalogue is installed until the end of construction.
    QTranslator translator;
    langCode = loadUiCatalogue(
        translator, chooseUiCatalogue(QLocale::system().uiLanguages(), this->localeName));
    QCoreApplication::installTranslator(&translator);

    {
        // CreateMenu connects the About action, which has no object name.
        const SlotsWithoutObject connectedByHand({"on_actionAbout_triggered()"});
        ui->setupUi(this);
    }
    // Titles in every language whole, whatever the font's size.
    showWholeGroupTitles(this);
    sizeValidator = new QIntValidator(0, 999, ui->lineSize);
    ui->lineSize->setValidator(sizeValidator);
    updateFamilies();
    pointsPerInch = 72.0;
    updateLetterSpace(this->localeName);
    retranslateUi();
    CreateMenu();
    if (showLanguageMenu)
        setLangMenu(langCode);
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);

    // Preview and Save wait for a text that is not blank.
    ui->btnPreview->setEnabled(false);
    ui->btnSave->setEnabled(false);

    QFont textFont = ui->textEdit->font();
    textFont.setStyleStrategy(QFont::StyleStrategy(textFont.styleStrategy() | QFont::NoFontMerging));
    ui->textEdit->setFont(textFont);

    QCoreApplication::removeTranslator(&translator);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::updateFamilies()
{
    QStringList families = fontDb.families();
    // A colour emoji font has no outlines to cut: neither has any family whose face draws none.
    families.removeOne(QStringLiteral("Apple Color Emoji"));
    families = familiesWithOutlines(families);
    ui->listFontFamily->addItems(families);

    curFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    curFont.setPointSize(72);
    curFont.setStyleStrategy(QFont::NoFontMerging);

    const QString family = curFont.family();
    const int row = families.indexOf(family);
    if (row < 0) // the system font's family is not listed: nothing is selected
        return;
    ui->listFontFamily->setCurrentRow(row);
    ui->lineFamily->setText(family);
    updateFontStyle(family);
    updateFontSize(family);
}

void MainWindow::on_listFontFamily_currentRowChanged(int currentRow)
{
    if (currentRow < 0) // the list was cleared
        return;
    const QString family = ui->listFontFamily->item(currentRow)->text();
    ui->lineFamily->setText(family);
    curFont.setFamily(family);
    // A style name belongs to the family it was taken from.
    curFont.setStyleName(QString());
    updateFontStyle(family);
    updateFontSize(family);

    // The text field shows the face that is cut, at its own size.
    QFont textFont = ui->textEdit->font();
    takeFace(textFont, curFont);
    ui->textEdit->setFont(textFont);
}

void MainWindow::updateFontStyle(QString family)
{
    QString previous = ui->lineStyle->text();
    // Before any style was shown: the style of the face curFont resolves to. (The database's name
    // for the font itself is built from its weight, "Normal" or "Bold", and names no face here.)
    if (previous.isEmpty())
        previous = fontDb.styleString(QFontInfo(curFont));

    ui->listFontStyle->clear();
    const QStringList styles = fontDb.styles(family);
    ui->listFontStyle->addItems(styles);
    if (styles.isEmpty()) // no current row: the field keeps its text
        return;
    // The style shown before where the family has it (Bold stays Bold), else the family's regular
    // style wherever the database lists it.
    const int row = styles.indexOf(previous);
    ui->listFontStyle->setCurrentRow(row < 0 ? regularStyleIndex(fontDb, family, styles) : row);
    ui->lineStyle->setText(ui->listFontStyle->currentItem()->text());
}

void MainWindow::on_listFontStyle_currentRowChanged(int currentRow)
{
    if (currentRow < 0)
        return;
    const QString style = ui->listFontStyle->item(currentRow)->text();
    SetStyleData(style);
    ui->lineStyle->setText(style);

    QFont textFont = ui->textEdit->font();
    takeFace(textFont, curFont);
    ui->textEdit->setFont(textFont);
}

void MainWindow::SetStyleData(QString style)
{
    applyFontStyle(curFont, fontDb, style);
}

void MainWindow::updateFontSize(QString family)
{
    const QString current = QString::number(curFont.pointSize());
    ui->listFontSize->clear();
    for (int size : fontDb.pointSizes(family)) {
        if (size > kLargestRefusedSize)
            ui->listFontSize->addItem(QString::number(size));
    }
    if (ui->listFontSize->count() == 0) // no size of 36 or more: field and point size stay
        return;
    const QList<QListWidgetItem *> matches = ui->listFontSize->findItems(current, Qt::MatchExactly);
    ui->listFontSize->setCurrentRow(matches.isEmpty() ? 0 : ui->listFontSize->row(matches.first()));
    const QString text = ui->listFontSize->currentItem()->text();
    ui->lineSize->setText(text);
    curFont.setPointSize(text.toInt());
}

void MainWindow::on_listFontSize_currentRowChanged(int currentRow)
{
    if (currentRow < 0)
        return;
    const QString text = ui->listFontSize->item(currentRow)->text();
    curFont.setPointSize(text.toInt());
    ui->lineSize->setText(text);
}

void MainWindow::on_lineSize_textChanged(const QString &text)
{
    for (int row = 0; row < ui->listFontSize->count(); ++row) {
        if (ui->listFontSize->item(row)->text() == text) {
            ui->listFontSize->setCurrentRow(row);
            return;
        }
    }
    // A size that is not listed waits for the end of editing.
    ui->listFontSize->setCurrentRow(-1);
}

void MainWindow::on_lineSize_editingFinished()
{
    bool ok = false;
    const int size = ui->lineSize->text().toInt(&ok, 10);
    if (ok && size > kLargestRefusedSize)
        curFont.setPointSize(size);
    else
        ui->lineSize->setText(QString::number(curFont.pointSize()));
}

void MainWindow::updateLetterSpace(QString localeName)
{
    isInch = localeName == QLatin1String("en_US");
    ui->inch_mm->setText(isInch ? tr("inch") : tr("mm"));
    if (isInch) {
        ui->dsbLetterSpace->setRange(-20, 20);
        ui->dsbLetterSpace->setSingleStep(0.1);
    } else {
        ui->dsbLetterSpace->setRange(-500, 500);
        ui->dsbLetterSpace->setSingleStep(1);
    }
    ui->dsbLetterSpace->setDecimals(2);
    ui->dsbLetterSpace->setValue(0);
}

void MainWindow::on_dsbLetterSpace_valueChanged(double value)
{
    const double pointsPerUnit = isInch ? pointsPerInch : pointsPerInch / 25.4;
    letterSpacingPoints = value * pointsPerUnit;
    curFont.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacingPoints);
}

void MainWindow::on_textEdit_textChanged(const QString &text)
{
    // Line breaks become blanks, one each (CR LF is one line break: one blank), and a half of a
    // surrogate pair without its other half goes (the field's limit of 50 code units cuts a pair that
    // reaches past it in half); putting the text back raises this slot again.
    QString flat;
    flat.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue; // its line feed makes the blank
        if (isLoneSurrogate(text, i))
            continue;
        flat += breaksTheLine(c) ? QChar(QLatin1Char(' ')) : c;
    }
    if (flat != text)
        ui->textEdit->setText(flat);
    // The field runs the way its text does, whatever brought the text in (a paste from the context
    // menu, the program): the first strong character decides, as the field decides on a key press.
    ui->textEdit->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    const bool hasText = !text.trimmed().isEmpty();
    ui->btnPreview->setEnabled(hasText);
    ui->btnSave->setEnabled(hasText);
}

void MainWindow::retranslateUi()
{
    strSaveAs = tr("Save As");
    strKtdFilter = tr("KTD files (*.ktd)");
    strSaveFailed = tr("Failed to save KTD file.");
    strInvalidName = tr("The file name contains invalid characters.");
    strTooLarge = tr("Cannot save the file since the pattern is larger than the cutting area of "
                     "Morvanta machine. Please reduce the characters or the font size.");
    if (aboutAction) // built by CreateMenu, after the first fetch
        aboutAction->setText(aboutActionLabel());
}

void MainWindow::CreateMenu()
{
    QMenu *help = ui->menuBar->addMenu(QStringLiteral("Help"));
    aboutAction = new QAction(aboutActionLabel(), ui->menuBar);
    aboutAction->setMenuRole(QAction::AboutRole);
    help->addAction(aboutAction);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::on_actionAbout_triggered);
}

void MainWindow::on_actionAbout_triggered()
{
    aboutDlg.setLangCode(langCode);
    aboutDlg.show();
}

void MainWindow::setLangMenu(QString langCode)
{
    langGroup = new QActionGroup(this);
    langGroup->setExclusive(true);
    connect(langGroup, &QActionGroup::triggered, this, &MainWindow::switchLanguage);

    // Owned by the menu bar, as the Help menu is; a menu is a popup window whatever its parent.
    QMenu *menu = new QMenu(ui->menuBar);
    for (const UiLanguage &language : kUiLanguages) {
        QAction *action = menu->addAction(QString::fromLatin1(language.menuName));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(language.code));
        action->setChecked(langCode == QLatin1String(language.code));
        langGroup->addAction(action);
    }
    QAction *language = new QAction(QStringLiteral("Language"), this);
    language->setMenu(menu);
    ui->menuBar->addAction(language);
}

void MainWindow::switchLanguage(QAction *action)
{
    for (QAction *each : langGroup->actions())
        each->setChecked(false);
    action->setChecked(true);

    QTranslator translator;
    const QString code = loadUiCatalogueByCode(translator, action->data().toString());
    QCoreApplication::installTranslator(&translator);
    ui->retranslateUi(this);
    langCode = code;
    retranslateUi();
    updateLetterSpace(localeName);
    QCoreApplication::removeTranslator(&translator);
}

void MainWindow::changeDispLang(QString localeName)
{
    QTranslator translator;
    const QString code = loadUiCatalogue(
        translator, chooseUiCatalogueForLocaleName(localeName, QLocale::system().name()));
    QCoreApplication::installTranslator(&translator);
    ui->retranslateUi(this);
    langCode = code;
    this->localeName = localeName;
    retranslateUi();
    updateLetterSpace(this->localeName);
    QCoreApplication::removeTranslator(&translator);
}

// ---- Glyph layout ----

QList<QPainterPath> MainWindow::makePathData(double &height, double &width)
{
    return layoutGlyphPaths(curFont, letterSpacingPoints, ui->textEdit->text(),
                            ui->textEdit->layoutDirection() == Qt::RightToLeft, height, width);
}

double MainWindow::CalcPos(QString text, int i, double prevRight, double baseline)
{
    // The whole line places every character: what was laid out before it does not enter.
    Q_UNUSED(prevRight);
    Q_UNUSED(baseline);
    return glyphPosition(fontAt72Dpi(curFont), letterSpacingPoints, text, i);
}

// ---- Preview ----

void MainWindow::on_btnPreview_clicked()
{
    // A size typed but not yet confirmed takes effect first.
    on_lineSize_editingFinished();
    double height = 0, width = 0;
    const QList<QPainterPath> paths = makePathData(height, width);
    previewDlg.updateUI(langCode, paths, isInch);
    previewDlg.exec();
}

// ---- Save road ----

void MainWindow::on_btnSave_clicked()
{
    // The power-off hook closes every window, this one too, while a dialog or warning of the road
    // waits for the user: from then on the road ends at once and writes nothing. (The user cannot
    // close the window meanwhile: the dialogs are modal.)
    const bool shown = isVisible();
    const auto closed = [&] { return shown && !isVisible(); };
    for (;;) {
        const QString name = MakeKtdFileName();
        const QString proposal =
            savePath.isEmpty() ? name : QFileInfo(savePath).path() + QLatin1Char('/') + name;
        const QString chosen = saveDialog(this, strSaveAs, proposal, strKtdFilter, kKtdSuffix);
        if (chosen.isEmpty() || closed()) // cancelled, or closed with the window
            return;
        if (checkFileName(chosen)) {
            savePath = chosen;
            break;
        }
        if (closed())
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A size typed but not yet confirmed takes effect first.
    on_lineSize_editingFinished();
    CreateKTD(savePath);
    QApplication::restoreOverrideCursor();
}

QString MainWindow::MakeKtdFileName()
{
    return proposeKtdFileName(savePath);
}

bool MainWindow::checkFileName(QString path)
{
    if (isValidKtdBaseName(path))
        return true;
    ShowMessage(strInvalidName);
    return false;
}

void MainWindow::ShowMessage(QString text)
{
    warningBox(windowTitle(), text);
}

void MainWindow::warnWithoutWaitCursor(const QString &text)
{
    QApplication::restoreOverrideCursor();
    ShowMessage(text);
}

void MainWindow::CreateKTD(QString path)
{
    double height = 0, width = 0;
    const QList<QPainterPath> paths = makePathData(height, width);
    TTFtoKTD_Util util;
    if (!util.CheckItemSize(paths, isInch)) {
        warnWithoutWaitCursor(strTooLarge);
        return;
    }
    setExportTools(pen, brush);
    if (!exportKtdFile(path, paths, svgCanvasSize(paths, width, height), pen, brush, convertToKtd))
        warnWithoutWaitCursor(strSaveFailed);
}

void MainWindow::CreateSVG(QString path)
{
    double height = 0, width = 0;
    const QList<QPainterPath> paths = makePathData(height, width);
    setExportTools(pen, brush);
    QSvgGenerator generator;
    generator.setFileName(path);
    paintGlyphDocument(generator, paths, svgCanvasSize(paths, width, height),
                       svgTitleForFileName(QFileInfo(path).fileName()), pen, brush);
}
