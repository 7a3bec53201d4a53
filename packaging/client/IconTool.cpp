// Draws the program's icon (the emblem of its login window) into PNG files for the desktop's
// icon theme: velunda-icon FOLDER SIZE... writes FOLDER/SIZExSIZE/apps/velunda.png.
#include "app/Artwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: velunda-icon FOLDER SIZE...\n");
        return 2;
    }
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            std::fprintf(stderr, "velunda-icon: bad size %s\n", qPrintable(args[i]));
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        if (!QDir().mkpath(folder) || !artwork::logo(size, 1.0).save(folder + QStringLiteral("/velunda.png"))) {
            std::fprintf(stderr, "velunda-icon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
