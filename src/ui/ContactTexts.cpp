#include "ui/ContactTexts.h"

#include "platform/Settings.h"
#include "startup/SharedSettings.h"
#include "startup/StartupSettings.h"

namespace quillon {

ContactTexts CurrentContactTexts()
{
    // Placeholders until the deployment's Quillon.ini names the real contacts.
    ContactTexts c;
    c.agency = SettingValue(QStringLiteral("Contact/Agency"), QStringLiteral("財政部 (agency.quillon.invalid)"));
    c.maker = SettingValue(QStringLiteral("Contact/Maker"), QStringLiteral("Quillon 開發團隊"));
    c.telSeason = SettingValue(QStringLiteral("Contact/TelSeason"), QStringLiteral("(02)0000-0000"));
    c.telOffSeason = SettingValue(QStringLiteral("Contact/TelOffSeason"), QStringLiteral("(02)0000-0001"));
    c.fax = SettingValue(QStringLiteral("Contact/Fax"), QStringLiteral("(02)0000-0002"));
    c.email = SettingValue(QStringLiteral("Contact/Email"), QStringLiteral("help@quillon.invalid"));
    c.tollFree = SettingValue(QStringLiteral("Contact/TollFree"), QStringLiteral("0800-000-000"));
    c.portal = startup_settings::PortalAddress();
    c.helpPage = Shared().helpPageAddress;
    if (c.helpPage.isEmpty()) c.helpPage = c.portal + QStringLiteral("/alltax.html?id=4");
    return c;
}

} // namespace quillon
