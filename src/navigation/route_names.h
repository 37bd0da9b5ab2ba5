#pragma once

#include <QString>

// The names of every route, so that a typo fails to compile instead of failing to navigate.
namespace RouteNames {

// The window's outer navigator.
inline const QString splashScreen = QStringLiteral("splash_screen");
inline const QString login = QStringLiteral("login");
inline const QString launchError = QStringLiteral("launch_error");
inline const QString mainPage = QStringLiteral("/");

// The main page's inner navigator.
inline const QString home = QStringLiteral("home");
inline const QString registerTraffic = QStringLiteral("register_register");
inline const QString invoice = QStringLiteral("facturation");
inline const QString invoices = QStringLiteral("facturations");
inline const QString billingAddresses = QStringLiteral("facturation_adress");
inline const QString settings = QStringLiteral("settings");

} // namespace RouteNames
