/*
 * Checks the error screens a load outcome maps to: errorScreenFor turns an exception pointer, null
 * for an empty result, into one screen variant, and each row compares its object name, image
 * width, title, description and action button. Other tests drive ErrorScreenBase directly to
 * measure the vertical gaps between image, title, description and action, click a network screen's
 * retry button to see the caller's callback run, and switch the theme to see the text colours
 * follow. cleanup puts the light theme back after every test because Theme::apply changes state
 * the tests share. Each variant screen is also saved as a screenshot.
 */
#include "backend/errors.h"
#include "backend/http_error.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/retry_button.h"
#include "components/theme.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Lets std::exception_ptr be used as a QTest data column type.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Empty pixels between two stacked widgets: QRect::bottom() is top + height - 1, so a widget at y
// 0 with height 50 ends at 49, and one starting at 80 gives 80 - 49 - 1 = 30.
int gapBetween(const QWidget *upper, const QWidget *lower)
{
    return lower->geometry().top() - upper->geometry().bottom() - 1;
}

// The colour the label's text is drawn in.
QColor textColor(QLabel *label)
{
    // Polishing applies the style and palette first, so the colour read is the one currently in
    // effect for the label.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestErrorScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void variantFromLoadOutcome_data();
    void variantFromLoadOutcome();
    void retryRunsTheCallersCallback();
    void gapsFollowThePartsPresent();
    void themeChangeRecoloursTheTexts();
};

// Runs after every test function, so a test that switches to dark leaves the next one starting in
// the light theme.
void TestErrorScreens::cleanup()
{
    Theme::apply(ThemeMode::Light);
}

// clang-format off
void TestErrorScreens::variantFromLoadOutcome_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("titleSize");
    QTest::addColumn<QString>("description"); // empty: none
    QTest::addColumn<QString>("action");      // empty: none

    // Both network failures, a refused socket and a reply that fails JSON typing, expect the same
    // screen and texts, so the lambda adds each with one set of expected values.
    const auto network = [](const char *row, std::exception_ptr error) {
        QTest::newRow(row) << error << "networkErrorScreen" << 256 << "Erreur de connection" << 20
                           << "Veuillez vérifier votre connection internet de réessayer plus tard" << "Réesayez";
    };
    // A null exception_ptr means a successful but empty load: a 192-wide image, a 16-pixel title,
    // and no description or button.
    QTest::newRow("empty list") << std::exception_ptr() << "emptyStateScreen" << 192 << "Votre liste est vide Actuelle"
                                << 16 << "" << "";
    QTest::newRow("404") << std::make_exception_ptr(HttpError::parse(404, R"({"code":"not_found"})")) << "notFoundScreen"
                         << 192 << "Non trouvé" << 20 << "Ce element n'existe pas" << "";
    // HTTP statuses other than 404, here 500 and 401, all expect the generic screen.
    QTest::newRow("500") << std::make_exception_ptr(HttpError::parse(500, "Internal Server Error")) << "wrongThingScreen"
                         << 192 << "Quelque chose c'est mal passé" << 20 << "Une erreur inatendu est survénue !" << "";
    QTest::newRow("401") << std::make_exception_ptr(HttpError::parse(401, "")) << "wrongThingScreen" << 192
                         << "Quelque chose c'est mal passé" << 20 << "Une erreur inatendu est survénue !" << "";
    network("unreachable", std::make_exception_ptr(SocketFailure("Connection refused")));
    network("undecodable reply", std::make_exception_ptr(JsonTypeError("fullName")));
}
// clang-format on

void TestErrorScreens::variantFromLoadOutcome()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, variant);
    QFETCH(int, imageWidth);
    QFETCH(QString, title);
    QFETCH(int, titleSize);
    QFETCH(QString, description);
    QFETCH(QString, action);

    // An empty callback is enough here; whether the callback runs is checked in its own test.
    std::unique_ptr<ErrorScreenBase> screen(errorScreenFor(error, [] {}));
    screen->resize(900, 640);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QCOMPARE(screen->objectName(), variant);

    const QPixmap image = screen->findChild<QLabel *>("errorImage")->pixmap();
    QVERIFY(!image.isNull());
    // Dividing by devicePixelRatio gives the logical width, so the check holds on high-DPI
    // screens; qRound absorbs fractional ratios.
    QCOMPARE(qRound(image.width() / image.devicePixelRatio()), imageWidth);
    auto *titleLabel = screen->findChild<QLabel *>("errorTitle");
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(titleLabel->font().pixelSize(), titleSize);
    QCOMPARE(titleLabel->font().weight(), QFont::DemiBold);
    auto *descriptionLabel = screen->findChild<QLabel *>("errorDescription");
    // A missing label or button counts as empty text, which the data rows use to mean none.
    QCOMPARE(descriptionLabel ? descriptionLabel->text() : QString(), description);
    auto *button = screen->findChild<QPushButton *>();
    QCOMPARE(button ? button->text() : QString(), action);
    if (button) {
        QCOMPARE(button->accessibleName(), action);
        QVERIFY(button->width() >= 120 && button->height() >= 48);
    }

    // Centred in the area it is given.
    const QRect block = titleLabel->geometry().united(screen->findChild<QLabel *>("errorImage")->geometry());
    // The box around image and title must sit within 2 pixels of the horizontal middle, which
    // allows for integer rounding.
    QVERIFY(qAbs(block.center().x() - screen->width() / 2) <= 2);
    saveScreenshot(screen.get(), QStringLiteral("error_screen_") + variant);
}

void TestErrorScreens::retryRunsTheCallersCallback()
{
    int retries = 0;
    NetworkErrorScreen screen([&retries] { ++retries; });
    screen.show();
    QTest::mouseClick(screen.findChild<QPushButton *>("retryButton"), Qt::LeftButton);
    // One click must call the caller's callback exactly once.
    QCOMPARE(retries, 1);
}

void TestErrorScreens::gapsFollowThePartsPresent()
{
    const auto build = [](std::optional<QString> description, bool withAction) {
        // Built with new and handed to a unique_ptr so each screen is deleted when the test ends.
        auto *screen = new ErrorScreenBase({.image = "assets/error.png",
                                            .title = "Titre",
                                            .description = description,
                                            .action = withAction ? new RetryButton("Réessayer") : nullptr});
        screen->resize(600, 600);
        screen->show();
        return std::unique_ptr<ErrorScreenBase>(screen);
    };

    auto full = build(QStringLiteral("Description"), true);
    QVERIFY(QTest::qWaitForWindowExposed(full.get()));
    auto *image = full->findChild<QLabel *>("errorImage");
    auto *title = full->findChild<QLabel *>("errorTitle");
    auto *description = full->findChild<QLabel *>("errorDescription");
    auto *action = full->findChild<QPushButton *>();
    // Expected spacing: 30 under the image and 10 between each of the following parts.
    QCOMPARE(gapBetween(image, title), 30);
    QCOMPARE(gapBetween(title, description), 10);
    QCOMPARE(gapBetween(description, action), 10);

    // Without a description the title is followed directly by the action, still 10 apart, so the
    // spacing follows the parts present rather than fixed slots.
    auto noDescription = build(std::nullopt, true);
    QVERIFY(QTest::qWaitForWindowExposed(noDescription.get()));
    QVERIFY(!noDescription->findChild<QLabel *>("errorDescription"));
    QCOMPARE(gapBetween(noDescription->findChild<QLabel *>("errorTitle"), noDescription->findChild<QPushButton *>()),
             10);
}

void TestErrorScreens::themeChangeRecoloursTheTexts()
{
    WrongThingScreen screen;
    screen.show();
    auto *title = screen.findChild<QLabel *>("errorTitle");
    auto *description = screen.findChild<QLabel *>("errorDescription");
    // The light theme is in effect here because cleanup restores it after every test.
    QCOMPARE(textColor(title), lightTheme().onSurface);
    QCOMPARE(textColor(description), lightTheme().onSurfaceVariant);
    Theme::apply(ThemeMode::Dark);
    // QTRY_COMPARE polls through the event loop, so the title may be recoloured after apply
    // returns; once it has been, the description is checked without waiting.
    QTRY_COMPARE(textColor(title), darkTheme().onSurface);
    QCOMPARE(textColor(description), darkTheme().onSurfaceVariant);
}

QTEST_MAIN(TestErrorScreens)
#include "tst_error_screens.moc"
