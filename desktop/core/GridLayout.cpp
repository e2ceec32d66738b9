/*
 * Edits the order of a band's columns and turns a layout into text and back. The text opens with
 * the kMagic line, then has a band line for each band, followed by one tab-separated line per
 * column. parse() gives up at the first bad line, so a caller gets a whole layout or nothing.
 * load() and save() put these two around a UTF-8 file.
 */
#include "desktop/core/GridLayout.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace brevoro {

int GridBand::indexOf(const QString& key) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].key == key)
            return i;
    return -1;
}

// The pointer leads into columns, so it holds only until the list is changed.
GridColumn* GridBand::find(const QString& key) {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &columns[i];
}

const GridColumn* GridBand::find(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &columns[i];
}

void GridBand::moveTo(const QString& key, int position) {
    const int from = indexOf(key);
    if (from < 0)
        return;
    GridColumn column = columns.takeAt(from);
    // The position counts in the list without the column: in A, B, C, D, moving A to 2 gives B, C,
    // A, D. Out of range values are clamped, so -1 means first and 99 last.
    columns.insert(qBound(0, position, int(columns.size())), column);
}

void GridBand::placeAfter(const QString& key, const QString& anchorKey) {
    const int from = indexOf(key);
    if (from < 0 || indexOf(anchorKey) < 0)
        return;
    GridColumn column = columns.takeAt(from);
    // The anchor is looked up again because taking the column out may have shifted it. In A, B, C,
    // placing A after C finds C at 1 and inserts at 2, giving B, C, A.
    columns.insert(indexOf(anchorKey) + 1, column);
}

QList<GridColumn> GridBand::shown() const {
    QList<GridColumn> result;
    for (const GridColumn& c : columns)
        if (!c.hidden)
            result.append(c);
    return result;
}

namespace gridlayoutfile {

namespace {
const QString kMagic = QStringLiteral("BrevoroGridLayout 1");

// Tabs part the fields and line breaks part the lines, so either one inside a key or caption would
// make parse() refuse the file.
QString clean(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}
} // namespace

QString serialize(const GridLayout& layout) {
    QString text = kMagic + QLatin1Char('\n');
    for (const GridBand& band : layout.bands) {
        text += QStringLiteral("band\n");
        for (const GridColumn& c : band.columns)
            text += QStringLiteral("column\t%1\t%2\t%3\t%4\n")
                        .arg(clean(c.key))
                        .arg(c.width)
                        .arg(c.hidden ? 1 : 0)
                        .arg(clean(c.caption));
    }
    return text;
}

std::optional<GridLayout> parse(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != kMagic)
        return std::nullopt;
    GridLayout layout;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (line.trimmed() == QStringLiteral("band")) {
            layout.bands.append(GridBand{});
            continue;
        }
        // Splits the untrimmed line: trimming would drop the tab before an empty caption, leaving
        // four parts instead of five.
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 5 || parts[0] != QStringLiteral("column") || layout.bands.isEmpty())
            return std::nullopt;
        bool widthOk = false;
        bool hiddenOk = false;
        const int width = parts[2].toInt(&widthOk);
        const int hidden = parts[3].toInt(&hiddenOk);
        // A key may appear once per band, because lookups by key return the first match; another
        // band may use it again.
        if (parts[1].isEmpty() || !widthOk || width < 0 || !hiddenOk || (hidden != 0 && hidden != 1) ||
            layout.bands.last().indexOf(parts[1]) >= 0)
            return std::nullopt;
        layout.bands.last().columns.append(GridColumn{parts[1], parts[4], width, hidden == 1});
    }
    // A parsed layout has at least one band, though a band may be without columns.
    if (layout.bands.isEmpty())
        return std::nullopt;
    return layout;
}

std::optional<GridLayout> load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return parse(QString::fromUtf8(file.readAll()));
}

bool save(const QString& path, const GridLayout& layout) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(serialize(layout).toUtf8());
    // QSaveFile replaces the old file only here, and commit() also returns false when the write
    // before it failed, leaving the old file as it was.
    return file.commit();
}

QString pathFor(const QString& listName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("GridLayout") + listName + QStringLiteral(".grd"));
}

} // namespace gridlayoutfile
} // namespace brevoro
