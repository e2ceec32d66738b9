#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevoro {

// The column layout of a banded grid: per band its columns in display order, each with caption, width
// (in twips, as the layouts were designed) and hidden state. Unbound columns are computed by the window.
struct GridColumn {
    QString key;
    QString caption;
    int width = 1000;
    bool hidden = false;
    bool operator==(const GridColumn&) const = default;
};

struct GridBand {
    QList<GridColumn> columns;

    int indexOf(const QString& key) const;
    GridColumn* find(const QString& key);
    const GridColumn* find(const QString& key) const;
    // Moves a column to a place among all columns of the band, hidden ones included; the others shift.
    void moveTo(const QString& key, int position);
    void placeAfter(const QString& key, const QString& anchorKey);
    QList<GridColumn> shown() const;
    bool operator==(const GridBand&) const = default;
};

struct GridLayout {
    QList<GridBand> bands;
    bool operator==(const GridLayout&) const = default;
};

// Reading and writing a grid layout file: a small text format of our own. A file that cannot be read,
// or that is not a layout, yields nothing, and the caller falls back to its default layout.
namespace gridlayoutfile {
QString serialize(const GridLayout& layout);
std::optional<GridLayout> parse(const QString& text);
std::optional<GridLayout> load(const QString& path);
bool save(const QString& path, const GridLayout& layout);
// "GridLayout" + list name + ".grd" in the per-user data folder (created when missing).
QString pathFor(const QString& listName);
} // namespace gridlayoutfile

} // namespace brevoro
