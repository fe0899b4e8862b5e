// The preview dialog: construction and closing. The refresh comes with the glyph layout.
#include "PreviewDialog.h"

#include "MainWindow.h"
#include "ui_PreviewDialog.h"

#include <QApplication>
#include <QIcon>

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

void PreviewDialog::on_btnExit_clicked()
{
    close();
}

void MainWindow::on_btnPreview_clicked()
{
    // A size typed but not yet confirmed takes effect first; the refresh and the modal run of the
    // dialog follow once the glyph layout is in place.
    on_lineSize_editingFinished();
}
