/*
 * Collects a sync's log lines in memory and renders them as text on demand. Nothing reaches the
 * disk until appendToFile, which wraps the output of toText between a heading and a closing line
 * that hasWarnings chooses.
 */
#include "platform/palm/HotSyncLog.h"

#include "platform/palm/PalmError.h"

#include <QFile>

#include <algorithm>

namespace brevoro::palm {

// The time is taken here even for an unstamped line; the flag only decides whether toText shows
// it.
void HotSyncLog::putLogText(const QString& text, qint32 activityCode, bool timestamp, qint32 reserved) {
    m_entries.append({text, activityCode, timestamp, reserved, QDateTime::currentDateTime()});
}

bool HotSyncLog::hasWarnings() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const LogEntry& e) { return e.activity == activity::Warning; });
}

QString HotSyncLog::toText() const {
    QString out;
    for (const LogEntry& entry : m_entries) {
        QString text = entry.text;
        // Works on a copy, so the stored entry keeps its CR LF; a lone CR passes through
        // unchanged.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out += text;
        if (entry.timestamp && entry.time.isValid())
            out += QStringLiteral("  (%1)").arg(entry.time.toString(QStringLiteral("HH:mm:ss")));
        out += QLatin1Char('\n');
    }
    return out;
}

void HotSyncLog::appendToFile(const QString& path, const QString& userName, const QDateTime& started) const {
    QString text = QStringLiteral("HotSync started %1 for %2\n")
                       .arg(started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), userName);
    text += toText();
    // An empty log counts as completed without warnings.
    text += hasWarnings() ? QStringLiteral("HotSync completed with warnings\n\n")
                          : QStringLiteral("HotSync completed\n\n");
    // Encoded first because write() counts bytes, not characters: "é" is one character but two
    // bytes.
    const QByteArray bytes = text.toUtf8();
    QFile f(path);
    // The log names patients' records and the database: a new one is the owner's alone.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(bytes) != bytes.size() || !f.flush())
        throw PalmError(
            errors::WriteFailed,
            QStringLiteral("The HotSync log \"%1\" cannot be written: %2").arg(path, f.errorString()));
}

} // namespace brevoro::palm
