/*
 * Turns a typed percentage into an export scale factor, for example "150" into 1.5, rejecting text
 * that is not an integer and values of zero or below.
 */
#include "ExportScale.h"

#include <stdexcept>

#include "ViewerSettings.h"

long double ExportScaleFrom(const QString& percentage) {
    const auto value = StrToInt(percentage.toStdString());
    if (!value) {
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(percentage).toStdString());
    }
    if (*value <= 0) {
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid scale: give a percentage above 0").arg(percentage).toStdString());
    }
    return *value * 0.01L;
}
