// Redraws the pictures the application packages and writes them as PNG files.
// Usage: draw_assets [output-dir]   (defaults to the repository's assets/ folder)

#include "artwork.h"
#include "drawings.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <array>

int main(int argc, char *argv[])
{
    // Fonts need a platform plugin, but nothing is ever shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    const QDir outputDir(arguments.size() > 1 ? arguments.at(1) : QStringLiteral(DRAW_ASSETS_DEFAULT_DIR));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!outputDir.exists()) {
        err << "No such folder: " << outputDir.absolutePath() << Qt::endl;
        return 1;
    }

    const std::array artworks{
        Artwork{QStringLiteral("logo.png"), {600, 220}, drawLogo},
        // The invoice logo is printed 100 pt wide: 300 pixels are plenty.
        Artwork{QStringLiteral("vantelco-Logo.png"), {400, 160}, drawVantelcoLogo, {300, 120}},
        Artwork{QStringLiteral("excel_img.png"), {128, 128}, drawWorkbookIcon},
        Artwork{QStringLiteral("error.png"), {384, 300}, drawErrorIllustration},
        Artwork{QStringLiteral("no_network.png"), {512, 400}, drawNoNetworkIllustration},
        Artwork{QStringLiteral("empty_states.png"), {384, 300}, drawEmptyListIllustration},
    };

    for (const Artwork &artwork : artworks) {
        const QString path = outputDir.absoluteFilePath(artwork.fileName);
        QString error;
        if (!writeArtwork(renderArtwork(artwork), path, &error)) {
            err << "Cannot write " << path << ": " << error << Qt::endl;
            return 1;
        }
        out << path << Qt::endl;
    }
    return 0;
}
