#pragma once

#include <QString>

#include <optional>

namespace brevoro::palm {

// One HotSync user's settings for the Brevoro conduit, kept in `<user>/conduits.ini`:
//   [Zvek]
//   Action=0       the action of every HotSync (the default)
//   NextAction=6   the action of the next HotSync only; dropped once that HotSync has run
// A missing file or key means "Synchronize the files".
class ConduitSettings {
public:
    explicit ConduitSettings(QString iniPath) : m_path(std::move(iniPath)) {}

    // The stored actions. PalmError ReadFailed naming the file when a value is not a whole number or
    // the file cannot be read.
    qint32 permanentAction() const;
    std::optional<qint32> nextAction() const;
    // The action the next HotSync runs with.
    qint32 actionForNextSync() const;

    // After a HotSync: the one-time choice has been used.
    void dropNextAction() const;
    // Keeps a configuration result: preference 1 makes it the default (and drops a one-time choice),
    // any other preference makes it the choice of the next HotSync only.
    void applyChoice(qint32 action, qint32 preference) const;

    const QString& path() const { return m_path; }

private:
    std::optional<qint32> readNumber(const QString& key) const;

    QString m_path;
};

// "Synchronize the files" and the other captions of the action codes; "action N" for other codes.
QString syncActionName(qint32 action);

} // namespace brevoro::palm
