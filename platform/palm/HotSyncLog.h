#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace brevoro::palm {

// Activity codes of HotSync log lines.
namespace activity {
inline constexpr qint32 Information = -1;    // information lines (summary, configured action)
inline constexpr qint32 DatabaseAccess = 21; // database access lines of the sync pass
inline constexpr qint32 Warning = 22;        // error blocks and warnings
} // namespace activity

struct LogEntry {
    QString text;
    qint32 activity = activity::Information;
    bool timestamp = true; // the flag passed with the line: stamp it with the time
    qint32 reserved = 0;
    QDateTime time; // when the line was added
    bool operator==(const LogEntry&) const = default;
};

// The log of one HotSync, collected in memory while the conduit runs. The sync host appends it to
// `<user>/hotsync.log` at the end and prints it.
class HotSyncLog {
public:
    void putLogText(const QString& text, qint32 activityCode, bool timestamp = true, qint32 reserved = 0);

    const QList<LogEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // True when some line carries activity::Warning.
    bool hasWarnings() const;
    void clear() { m_entries.clear(); }
    // Drops the lines after the first `count`: a step that is done again takes back the lines its
    // first run wrote.
    void truncate(qsizetype count) {
        if (count < m_entries.size())
            m_entries.remove(count, m_entries.size() - count);
    }

    // The lines as text: each entry's text (CR LF inside it becomes a line feed), stamped lines
    // followed by "  (HH:MM:SS)", each entry ending with a line feed.
    QString toText() const;

    // Appends "HotSync started <yyyy-MM-dd HH:mm:ss> for <userName>", toText() and a closing line
    // ("HotSync completed" or "HotSync completed with warnings") to `path` (UTF-8), creating the file.
    // PalmError WriteFailed naming the file.
    void appendToFile(const QString& path, const QString& userName, const QDateTime& started) const;

private:
    QList<LogEntry> m_entries;
};

} // namespace brevoro::palm
