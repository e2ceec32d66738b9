/*
 * Keeps a user's conduit action in an INI file, as a lasting default and an optional choice for
 * one HotSync. Readers go through readNumber(), which opens the file anew on each call, so a
 * change made by applyChoice() or dropNextAction() is seen by the next read. The one-time choice
 * wins while it is there, and dropping it brings the default back.
 */
#include "platform/palm/hotsync/ConduitSettings.h"

#include "platform/palm/ClientNotify.h"
#include "platform/palm/PalmError.h"

#include <QFileInfo>
#include <QSettings>

namespace brevoro::palm {

namespace {
const QString ActionKey = QStringLiteral("Zvek/Action");
const QString NextActionKey = QStringLiteral("Zvek/NextAction");

void requireStatus(const QSettings& settings, const QString& path) {
    if (settings.status() != QSettings::NoError)
        throw PalmError(errors::ReadFailed,
                        QStringLiteral("The conduit settings \"%1\" cannot be used.").arg(path));
}
} // namespace

std::optional<qint32> ConduitSettings::readNumber(const QString& key) const {
    // A missing file is an ordinary case, a user who has chosen nothing yet, and is kept apart
    // from a file that cannot be used.
    if (!QFileInfo::exists(m_path))
        return std::nullopt;
    const QSettings settings(m_path, QSettings::IniFormat);
    requireStatus(settings, m_path);
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint32 number = value.toString().trimmed().toInt(&ok);
    // An unreadable number is an error and does not fall back to the default, which could run
    // another action than the one meant. section() cuts "Zvek/Action" to "Action" for the message.
    if (!ok)
        throw PalmError(errors::ReadFailed,
                        QStringLiteral("The conduit settings \"%1\" hold no whole number in %2.")
                            .arg(m_path, key.section(QLatin1Char('/'), 1)));
    return number;
}

qint32 ConduitSettings::permanentAction() const {
    return readNumber(ActionKey).value_or(syncaction::Synchronize);
}

std::optional<qint32> ConduitSettings::nextAction() const {
    return readNumber(NextActionKey);
}

qint32 ConduitSettings::actionForNextSync() const {
    return nextAction().value_or(permanentAction());
}

void ConduitSettings::dropNextAction() const {
    // Without a one-time choice nothing is written, so an ordinary HotSync leaves the file alone.
    if (!nextAction())
        return;
    QSettings settings(m_path, QSettings::IniFormat);
    settings.remove(NextActionKey);
    // QSettings writes lazily; sync() forces it now, so that the status checked next includes the
    // result of writing.
    settings.sync();
    requireStatus(settings, m_path);
}

void ConduitSettings::applyChoice(qint32 action, qint32 preference) const {
    QSettings settings(m_path, QSettings::IniFormat);
    if (preference == syncpref::Permanent) {
        settings.setValue(ActionKey, action);
        // A one-time choice left behind would override the new default at the next HotSync.
        settings.remove(NextActionKey);
    } else {
        settings.setValue(NextActionKey, action);
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw PalmError(errors::WriteFailed,
                        QStringLiteral("The conduit settings \"%1\" cannot be written.").arg(m_path));
}

QString syncActionName(qint32 action) {
    switch (action) {
    case syncaction::Synchronize:
        return QStringLiteral("Synchronize the files");
    case syncaction::HandheldOverwritesDesktop:
        return QStringLiteral("Handheld overwrite Desktop");
    case syncaction::DesktopOverwritesHandheld:
        return QStringLiteral("Desktop Overwrites handheld");
    case syncaction::DoNothing:
        return QStringLiteral("Do nothing");
    default:
        return QStringLiteral("action %1").arg(action);
    }
}

} // namespace brevoro::palm
