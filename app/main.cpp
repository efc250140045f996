// divudire [MAP]: the editor window, opened on MAP when one is given.
#include <clocale>
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSurfaceFormat>

#include "app/EditorGlobals.h"
#include "app/QtPlatform.h"
#include "app/Shell.h"
#include "views/ViewFormat.h"

int main(int argc, char** argv) {
    // The process-wide objects outlive the window system and the shell, as the announcements expect.
    EditorGlobals globals;
    QSurfaceFormat::setDefaultFormat(viewSurfaceFormat());
    QApplication application(argc, argv);
    // Qt takes the number format from the environment; map files need a decimal point.
    std::setlocale(LC_NUMERIC, "C");

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 2) {
        std::fprintf(stderr, "usage: divudire [MAP]\n");
        return 2;
    }
    int code = 0;
    {
        QtPlatform platform;
        Shell shell(globals, platform);
        shell.startUp(QDir::currentPath().toStdString());
        // A recovered autosave is not thrown away for the map named on the command line unasked.
        if (arguments.size() == 2 && mayDiscardDocument(shell))
            shell.OpenMap(QFileInfo(arguments[1]).absoluteFilePath().toStdString());
        code = shell.run();
    }
    return code;
}
