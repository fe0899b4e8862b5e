// The save road of the main window.
#include "MainWindow.h"

void MainWindow::on_btnSave_clicked()
{
    // A size typed but not yet confirmed takes effect first; the export itself follows once the
    // engine's conversion entry is in place.
    on_lineSize_editingFinished();
}
