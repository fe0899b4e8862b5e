// The preview dialog: construction, the refresh of scene and labels, closing.
#include "PreviewDialog.h"

#include "Catalogues.h"
#include "SaveRoad.h"
#include "TTFtoKTD_Util.h"
#include "ui_PreviewDialog.h"

#include <QApplication>
#include <QGraphicsItemGroup>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QIcon>
#include <QTranslator>

PreviewDialog::PreviewDialog(QWidget *parent) : QDialog(parent), ui(new Ui_PreviewDialog)
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    // Through an icon, so that a double-resolution screen gets the @2x variant.
    ui->lblIcon->setPixmap(QIcon(QStringLiteral(":/img/ic_size.png")).pixmap(20, 20));
}

PreviewDialog::~PreviewDialog()
{
    delete ui;
}

void PreviewDialog::updateUI(QString langCode, QList<QPainterPath> paths, bool isInch)
{
    const int viewWidth = ui->gvTextPreview->width();
    const int viewHeight = ui->gvTextPreview->height();

    // The outlines as lines: the path item's default pen and no brush.
    QGraphicsItemGroup *group = new QGraphicsItemGroup;
    for (const QPainterPath &path : paths)
        group->addToGroup(new QGraphicsPathItem(path));
    const QRectF bounds = group->boundingRect();

    // The view's size less 10 units each way, or larger where the outlines need it; the outlines
    // in its centre. Scene units are points, shown at scale 1.
    QGraphicsScene *scene = new QGraphicsScene(
        0, 0, qMax(bounds.width(), viewWidth - 10.0), qMax(bounds.height(), viewHeight - 10.0), this);
    group->setPos(scene->sceneRect().center() - bounds.center());
    scene->addItem(group);

    // The view shows only the new scene; the previous one goes with its outlines.
    QGraphicsScene *previous = ui->gvTextPreview->scene();
    ui->gvTextPreview->setRenderHint(QPainter::Antialiasing, true);
    ui->gvTextPreview->setScene(scene);
    delete previous;

    TTFtoKTD_Util util;
    const QPair<double, double> size = util.GetItemSize(paths, isInch);

    // The catalogue is installed only while the texts are fetched.
    QTranslator translator;
    loadUiCatalogueByCode(translator, langCode);
    QCoreApplication::installTranslator(&translator);
    ui->retranslateUi(this);

    QString width, height, unit;
    if (isInch) {
        width.setNum(size.first, 'f', 2);
        height.setNum(size.second, 'f', 2);
        unit = tr("inch");
    } else {
        width.setNum(size.first, 'f', 1);
        height.setNum(size.second, 'f', 1);
        unit = tr("mm");
    }
    ui->lblSize->setText(QStringLiteral("\u2195:") + height + QLatin1Char(' ') + unit + QStringLiteral("  \u2194:")
                         + width + QLatin1Char(' ') + unit);
    // What a Save of the text would answer: the notice of a pattern too large, or for a text with nothing
    // to cut (the face that the font names cannot be read, or lacks every character) the save's failure.
    QString message;
    if (!util.CheckItemSize(size.first, size.second, isInch))
        message = tr("Cannot save the file since the pattern is larger than\nthe cutting area of Morvanta machine.");
    else if (!paths.isEmpty() && !holdsAnythingToCut(paths))
        message = QCoreApplication::translate("MainWindow", "Failed to save KTD file.");
    ui->lblMessage->setText(message);
    QCoreApplication::removeTranslator(&translator);
}

void PreviewDialog::on_btnExit_clicked()
{
    close();
}
