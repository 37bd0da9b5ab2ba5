// Redraws the pictures the application packages and writes them as PNG files: the artwork into the
// assets folder, the application icon at each desktop size into the icons folder.
// Usage: draw_assets [assets-dir [icons-dir]]   (defaults to the repository's assets/ and packaging/icons/)

#include "artwork.h"
#include "drawings.h"

#include <QDir>
#include <QGuiApplication>
#include <QList>
#include <QTextStream>
#include <array>

namespace {

// The sizes desktops look for in the hicolor theme; each is drawn at its own size, not scaled down.
constexpr std::array iconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

bool writeAll(const QDir &dir, const QList<Artwork> &artworks, QTextStream &out, QTextStream &err)
{
    if (!dir.exists()) {
        err << "No such folder: " << dir.absolutePath() << Qt::endl;
        return false;
    }
    for (const Artwork &artwork : artworks) {
        const QString path = dir.absoluteFilePath(artwork.fileName);
        QString error;
        if (!writeArtwork(renderArtwork(artwork), path, &error)) {
            err << "Cannot write " << path << ": " << error << Qt::endl;
            return false;
        }
        out << path << Qt::endl;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a platform plugin, but nothing is ever shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    const QDir assetsDir(arguments.size() > 1 ? arguments.at(1) : QStringLiteral(DRAW_ASSETS_DEFAULT_DIR));
    const QDir iconsDir(arguments.size() > 2 ? arguments.at(2) : QStringLiteral(DRAW_ICONS_DEFAULT_DIR));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QList<Artwork> artworks{
        Artwork{QStringLiteral("logo.png"), {600, 220}, drawLogo},
        // The invoice logo is printed 100 pt wide: 300 pixels are plenty.
        Artwork{QStringLiteral("vantelco-Logo.png"), {400, 160}, drawVantelcoLogo, {300, 120}},
        Artwork{QStringLiteral("excel_img.png"), {128, 128}, drawWorkbookIcon},
        Artwork{QStringLiteral("error.png"), {384, 300}, drawErrorIllustration},
        Artwork{QStringLiteral("no_network.png"), {512, 400}, drawNoNetworkIllustration},
        Artwork{QStringLiteral("empty_states.png"), {384, 300}, drawEmptyListIllustration},
    };
    QList<Artwork> icons;
    for (const int size : iconSizes)
        icons.append(Artwork{QStringLiteral("%1.png").arg(size), {size, size}, drawAppIcon});

    return writeAll(assetsDir, artworks, out, err) && writeAll(iconsDir, icons, out, err) ? 0 : 1;
}
