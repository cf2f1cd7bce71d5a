#include "ui/ContactTexts.h"

#include "platform/Settings.h"
#include "startup/SharedSettings.h"

namespace quillon {

ContactTexts CurrentContactTexts()
{
    ContactTexts c;
    c.agency = SettingValue(QStringLiteral("Contact/Agency"), QStringLiteral("tax-agency.invalid"));
    c.maker = SettingValue(QStringLiteral("Contact/Maker"), QStringLiteral("maker.invalid"));
    c.telSeason = SettingValue(QStringLiteral("Contact/TelSeason"), QStringLiteral("0000-000-000"));
    c.telOffSeason = SettingValue(QStringLiteral("Contact/TelOffSeason"), QStringLiteral("0000-000-000"));
    c.fax = SettingValue(QStringLiteral("Contact/Fax"), QStringLiteral("0000-000-000"));
    c.email = SettingValue(QStringLiteral("Contact/Email"), QStringLiteral("help@maker.invalid"));
    c.portal = SettingValue(QStringLiteral("Contact/Portal"), QStringLiteral("https://portal.invalid"));
    c.tollFree = SettingValue(QStringLiteral("Contact/TollFree"), QStringLiteral("0800-000-000"));
    c.helpPage = Shared().helpPageAddress;
    return c;
}

} // namespace quillon
