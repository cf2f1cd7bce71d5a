/*
 * Gathers the contact texts for display: most are looked up one by one with a built-in fallback,
 * while the portal and help addresses come from the start-up and shared settings.
 */
#include "ui/ContactTexts.h"

#include "environment/SharedSettings.h"
#include "platform/Settings.h"
#include "startup/StartupSettings.h"

namespace quillon {

ContactTexts currentContactTexts()
{
    // Placeholders until the deployment's Quillon.ini names the real contacts.
    ContactTexts c;
    c.agency = settingValue(QStringLiteral("Contact/Agency"), QStringLiteral("財政部 (agency.quillon.invalid)"));
    c.maker = settingValue(QStringLiteral("Contact/Maker"), QStringLiteral("Quillon 開發團隊"));
    c.telSeason = settingValue(QStringLiteral("Contact/TelSeason"), QStringLiteral("(02)0000-0000"));
    c.telOffSeason = settingValue(QStringLiteral("Contact/TelOffSeason"), QStringLiteral("(02)0000-0001"));
    c.fax = settingValue(QStringLiteral("Contact/Fax"), QStringLiteral("(02)0000-0002"));
    c.email = settingValue(QStringLiteral("Contact/Email"), QStringLiteral("help@quillon.invalid"));
    c.tollFree = settingValue(QStringLiteral("Contact/TollFree"), QStringLiteral("0800-000-000"));
    c.portal = startup_settings::portalAddress();
    c.helpPage = shared().helpPageAddress;
    // Needs c.portal, so it comes after that assignment; the path is appended as it stands, so a
    // portal P gives P/alltax.html?id=4.
    if (c.helpPage.isEmpty()) c.helpPage = c.portal + QStringLiteral("/alltax.html?id=4");
    return c;
}

} // namespace quillon
