/*
 * Builds the running version record from build-generated constants, and formats any record as
 * short or long text.
 */
#include "ui/about/version.h"

#include "buildversion.h"

namespace velliqor {

TVersionRecord BuildVersion()
{
    return TVersionRecord{
        .Major = generated::kVersionMajor,
        .Minor = generated::kVersionMinor,
        .Release = generated::kVersionRelease,
        .Build = generated::kVersionBuild,
        .PreRelease = generated::kVersionPreRelease,
    };
}

QString GetVersionString(bool shortForm, const TVersionRecord& record)
{
    QString text = QStringLiteral("%1.%2.%3").arg(record.Major).arg(record.Minor).arg(record.Release);
    // The suffix lands in both forms: {1,0,3, build 18, pre-release} gives "1.0.3b" and "v1.0.3b
    // (build 18)".
    if (record.PreRelease) text += QLatin1Char('b');
    if (shortForm) return text;
    return QStringLiteral("v%1 (build %2)").arg(text).arg(record.Build);
}

}  // namespace velliqor
