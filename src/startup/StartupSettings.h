#pragma once
// Addresses of the update service and the filing portal, and the start-up's fixed names.
// The addresses are settings of the deployment; the built-in values are placeholders under
// the reserved ".invalid" domain and lead nowhere until Quillon.ini names the real ones.
#include "platform/Settings.h"

namespace quillon::startup_settings {

// Update server used during the filing season.
inline QString seasonUpdateServer()
{
    return settingValue(QStringLiteral("Startup/SeasonUpdateServer"), QStringLiteral("https://season-update.quillon.invalid"));
}
// Service server used outside the filing season.
inline QString offSeasonServer()
{
    return settingValue(QStringLiteral("Startup/OffSeasonServer"), QStringLiteral("https://service.quillon.invalid"));
}
// The filing portal; the help page lives under it.
inline QString portalAddress()
{
    return settingValue(QStringLiteral("Startup/PortalAddress"), QStringLiteral("https://portal.quillon.invalid"));
}
// Who to ask about the program (shown by the windows that offer contact details).
inline QString contactText()
{
    return settingValue(QStringLiteral("Startup/ContactText"), QStringLiteral("客服聯絡方式請見 https://portal.quillon.invalid"));
}

// First day of the filing season (ROC yyyMMdd); the season ends on the filing deadline.
inline QString seasonStart()
{
    return settingValue(QStringLiteral("Startup/SeasonStart"), QStringLiteral("1150501"));
}

} // namespace quillon::startup_settings

namespace quillon {

// The argument with which the updater starts the program again to open its main window.
inline const QString kUpdaterReturnArgument = QStringLiteral("VurizizUvodove");

} // namespace quillon
