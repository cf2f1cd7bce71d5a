#pragma once
// The contact and address texts the main window and the version dialog show. They are
// settings of the deployment; the start-up layer holds their values.
#include <QString>

namespace quillon {

struct ContactTexts {
    QString agency;       // the organising agency
    QString maker;        // the maker's name
    QString telSeason;    // help desk during the filing period
    QString telOffSeason; // help desk outside it
    QString fax;
    QString email;
    QString portal;   // the e-filing portal's address
    QString tollFree; // the tax administration's toll-free number
    QString helpPage; // the usage-help page
};

// The values in force.
ContactTexts currentContactTexts();

} // namespace quillon
