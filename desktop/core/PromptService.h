#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace brevoro {

// Every message box and every colour or file dialog of the desktop program goes through this service.
// The real one shows Qt dialogs; tests install ScriptedPrompts, which records each prompt and gives
// planned answers, so no test needs a timer to click a modal box.
enum class PromptIcon { None, Information, Exclamation, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct PromptRecord {
    enum class Kind { Message, Color, OpenFile, SaveFile } kind = Kind::Message;
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
};

class PromptService {
public:
    virtual ~PromptService() = default;

    virtual PromptAnswer message(QWidget* parent, const QString& title, const QString& text, PromptIcon icon,
                                 PromptButtons buttons, PromptAnswer defaultAnswer) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QString& title,
                                              const QColor& initial) = 0;
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title,
                                                  const QString& directory, const QString& filter) = 0;
    // The file to write (a report exported to PDF); nullopt when the user cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& path,
                                                  const QString& filter) = 0;

    static PromptService& current();
    // Replaces the service (tests); returns the one it replaced.
    static std::unique_ptr<PromptService> install(std::unique_ptr<PromptService> service);
};

// Shorthand in the style of a message box call; the title defaults to the program's title.
PromptAnswer msgBox(const QString& text, PromptButtons buttons = PromptButtons::Ok,
                    PromptIcon icon = PromptIcon::None, const QString& title = QString(),
                    QWidget* parent = nullptr, PromptAnswer defaultAnswer = PromptAnswer::Ok);

class QtPromptService : public PromptService {
public:
    PromptAnswer message(QWidget* parent, const QString& title, const QString& text, PromptIcon icon,
                         PromptButtons buttons, PromptAnswer defaultAnswer) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QString& title, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title, const QString& directory,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& path,
                                          const QString& filter) override;
};

// The file dialog behind every file choice: Qt's own dialog, never the platform's, with an icon provider
// that tells a file's kind by its name alone. A dialog that reads the files it lists to learn their
// type would open the database file outside the engine, and on Linux closing any descriptor of that file
// drops every lock the engine holds on it: another program could then delete the database's log under
// the running program. Accept mode and file mode are the caller's; the directory may name a file.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const QString& title, const QString& directory,
                                            const QString& filter);

// For tests: records every prompt; answers from a queue, else the default answer (or Ok / cancel).
class ScriptedPrompts : public PromptService {
public:
    QList<PromptRecord> records;
    QList<PromptAnswer> answers;
    QList<std::optional<QColor>> colors;
    QList<std::optional<QString>> files;

    PromptAnswer message(QWidget* parent, const QString& title, const QString& text, PromptIcon icon,
                         PromptButtons buttons, PromptAnswer defaultAnswer) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QString& title, const QColor& initial) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title, const QString& directory,
                                          const QString& filter) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title, const QString& path,
                                          const QString& filter) override;

    QStringList texts() const;
    // Installs a fresh scripted service for the lifetime of the guard and restores the previous one.
    class Guard {
    public:
        Guard();
        ~Guard();
        ScriptedPrompts& prompts() { return *m_prompts; }
        ScriptedPrompts* operator->() { return m_prompts; }

    private:
        ScriptedPrompts* m_prompts;
        std::unique_ptr<PromptService> m_previous;
    };
};

} // namespace brevoro
