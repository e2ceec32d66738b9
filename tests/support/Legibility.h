#pragma once
// What a screen-reader user hears and a reader sees of a window: every input has a name a person would
// say, and every caption, button text and column header fits the room it is given. Returns one line per
// problem ("objectName (Class): why"), empty when the window is sound. The window must be shown.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace brevoro::testing {

namespace legibility_detail {

inline QString who(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QStringLiteral("<unnamed>") : w->objectName();
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(w->metaObject()->className()));
}

inline QString withoutMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The name a screen reader says for an input: its accessible name, else the caption of a label that
// names it as its buddy. A group box's title or the current value do not count: they are not its name.
inline QString spokenName(const QWidget* input, const QWidget* window) {
    if (!input->accessibleName().trimmed().isEmpty())
        return input->accessibleName();
    const auto labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->buddy() == input && !label->text().trimmed().isEmpty())
            return withoutMnemonic(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(input); button && !button->text().trimmed().isEmpty())
        return withoutMnemonic(button->text());
    return {};
}

inline bool isInput(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w) ||
        qobject_cast<const QRadioButton*>(w))
        return true;
    // A button that shows only an icon must still say what it does.
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().trimmed().isEmpty();
    return false;
}

inline void checkHeader(const QHeaderView* header, const QString& owner, QStringList& problems) {
    if (!header->isVisible() || !header->model())
        return;
    const QAbstractItemModel* model = header->model();
    const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : 0;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < count; ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
            continue;
        const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QFont font = header->font();
        const QVariant f = model->headerData(section, Qt::Horizontal, Qt::FontRole);
        if (f.isValid())
            font = f.value<QFont>();
        const int need = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
        if (need > header->sectionSize(section))
            problems << QStringLiteral("%1: header \"%2\" needs %3 px, has %4")
                            .arg(owner, text)
                            .arg(need)
                            .arg(header->sectionSize(section));
    }
}

} // namespace legibility_detail

inline QStringList legibilityProblems(const QWidget& window) {
    using namespace legibility_detail;
    QStringList problems;
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        // The edit part of a combo is spoken on its own, so it needs a name of its own.
        if (isInput(w) && spokenName(w, &window).isEmpty())
            problems << QStringLiteral("%1: input without an accessible name").arg(who(w));
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            const QString text = label->text();
            if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                continue;
            const QFontMetrics fm(label->font());
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                const int need = label->heightForWidth(label->width());
                if (need > label->height() + 1)
                    problems << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                                    .arg(who(w), text).arg(need).arg(label->height());
                continue;
            }
            const int widest = [&] {
                int most = 0;
                for (const QString& line : withoutMnemonic(text).split(QLatin1Char('\n')))
                    most = qMax(most, fm.horizontalAdvance(line));
                return most;
            }();
            const int lines = text.count(QLatin1Char('\n')) + 1;
            if (widest + 2 * label->margin() + qMax(0, label->indent()) > room.width())
                problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(who(w), text).arg(widest).arg(room.width());
            else if (fm.height() * lines > room.height() + 1)
                problems << QStringLiteral("%1: \"%2\" is cut at its foot (%3 px tall, needs %4)")
                                .arg(who(w), text).arg(room.height()).arg(fm.height() * lines);
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty()) {
            const int need = qobject_cast<const QPushButton*>(w)
                                 ? QFontMetrics(button->font()).horizontalAdvance(withoutMnemonic(button->text())) + 6
                                 : button->minimumSizeHint().width();
            if (need > button->width())
                problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                                .arg(who(w), button->text()).arg(need).arg(button->width());
        } else if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            const auto headers = view->findChildren<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly);
            for (const QHeaderView* header : headers)
                checkHeader(header, who(w), problems);
        }
    }
    return problems;
}

} // namespace brevoro::testing
