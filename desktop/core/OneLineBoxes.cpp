#include "desktop/core/OneLineBoxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace brevoro {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Takes every text the box is given, as typed, pasted or set, with its line breaks made blanks. The line
// edit applies a text a validator changed as the box's text, before it signals any change.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (std::any_of(input.cbegin(), input.cend(), isLineBreak))
            input = onOneLine(input, pos);
        return Acceptable;
    }
};

// Gives each line edit the rule as it is first polished, before it is shown: by then its window has
// given it any validator of its own.
class OneLineHook : public QObject {
public:
    explicit OneLineHook(QObject* parent) : QObject(parent), m_rule(new OneLineValidator(this)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            if (auto* box = qobject_cast<QLineEdit*>(watched); box && !box->validator())
                box->setValidator(m_rule);
        return false;
    }

private:
    OneLineValidator* m_rule;
};

void keepLineEditsOnOneLine() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new OneLineHook(app));
}
Q_COREAPP_STARTUP_FUNCTION(keepLineEditsOnOneLine)

} // namespace

QString onOneLine(const QString& text, int& cursor) {
    QString line;
    line.reserve(text.size());
    int moved = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            if (i + 1 < cursor)
                --moved; // two characters before the cursor became one
            ++i;
        }
        line += isLineBreak(text[i]) ? QChar(u' ') : text[i];
    }
    cursor = moved;
    return line;
}

} // namespace brevoro
