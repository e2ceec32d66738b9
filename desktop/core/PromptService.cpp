/*
 * Sends the program's prompts to one replaceable service, kept in a single slot for the whole
 * process. Callers reach it through current() or msgBox(); install() exchanges it and hands back
 * the one before. The Qt service shows real dialogs, with file dialogs built by makeFileDialog()
 * and run by runFileDialog(), which share the folder last used. The scripted service shows
 * nothing: it records each prompt and takes its answers from lists filled beforehand.
 */
#include "desktop/core/PromptService.h"

#include "common/Error.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

namespace brevoro {

namespace {
// Made on first use with the Qt service in it, so prompts work without any install(). The
// reference is to the pointer itself, which lets install() replace what it holds.
std::unique_ptr<PromptService>& slot() {
    static std::unique_ptr<PromptService> service = std::make_unique<QtPromptService>();
    return service;
}
} // namespace

// The slot must hold a service when this is called. The reference is good only as long as that
// service lives, so it should not be kept across an install().
PromptService& PromptService::current() {
    return *slot();
}

// Ownership goes both ways: the slot takes the new service and the caller gets the old one, which
// is destroyed if the result is dropped.
std::unique_ptr<PromptService> PromptService::install(std::unique_ptr<PromptService> service) {
    std::unique_ptr<PromptService> previous = std::move(slot());
    slot() = std::move(service);
    return previous;
}

PromptAnswer msgBox(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title,
                    QWidget* parent, PromptAnswer defaultAnswer) {
    return PromptService::current().message(parent, title.isEmpty() ? kProgramTitle : title, text, icon,
                                            buttons, defaultAnswer);
}

namespace {
QMessageBox::StandardButton toQt(PromptAnswer a) {
    switch (a) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    case PromptAnswer::Retry:
        return QMessageBox::Retry;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::Ok;
}
} // namespace

PromptAnswer QtPromptService::message(QWidget* parent, const QString& title, const QString& text,
                                      PromptIcon icon, PromptButtons buttons, PromptAnswer defaultAnswer) {
    // Without a parent the box belongs to the active window, so that it does not open unattached
    // to the window in use.
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(title);
    // Only the pair CR LF is changed; a CR standing alone stays in the text.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case PromptIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case PromptIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // A default that is not among the buttons is passed over: Ok asked for on a Yes/No box leaves
    // the choice of default to Qt.
    if (box.standardButtons() & toQt(defaultAnswer))
        box.setDefaultButton(toQt(defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    default: // closed from the title bar
        // For a result that is none of the five buttons, a box with just Ok counts as confirmed
        // and the other kinds count as cancelled.
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
}

std::optional<QColor> QtPromptService::chooseColor(QWidget* parent, const QString& title,
                                                   const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, parent, title);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

namespace {

// Icons and type names from what the file system says of an entry (folder or file) and from the file's
// name; never from its content. The dialog's model calls it from a thread of its own, so it keeps no
// state.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon; // the style's folder, file and drive pictures
    QIcon icon(const QFileInfo& info) const override {
        // The root is tested first because it is a folder too and would otherwise get the folder
        // picture.
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        // isDir() follows links, so a link to a folder has already been named Folder. Only a link
        // whose target is gone becomes Shortcut; a link to a file is named by its suffix.
        if (info.isSymLink() && !info.exists())
            return QStringLiteral("Shortcut");
        // The suffix is what follows the last dot: "scan.tar.gz" gives "GZ File", and a name
        // without a dot gives "File".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }
};

// QFileDialog does not take ownership of its icon provider, so one static object serves the
// dialogs and outlives them.
NameOnlyIconProvider& nameOnlyIcons() {
    static NameOnlyIconProvider provider;
    return provider;
}

// A dialog told no folder opens where the last one was left, as Qt's own file choosers do.
QString& lastFolder() {
    static QString folder;
    return folder;
}

std::optional<QString> runFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Remembered only after an accepted dialog; cancelling leaves the earlier folder in place.
    lastFolder() = dialog.directory().absolutePath();
    const QString file = dialog.selectedFiles().constFirst();
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const QString& title, const QString& directory,
                                            const QString& filter) {
    // The dialog starts listing the folder it is made with at once, with Qt's own icon provider, which
    // reads files whose name does not tell their type. So it is made on an empty folder, and is pointed
    // at the folder to show only once it names files by their names alone.
    const QTemporaryDir empty;
    // The temporary folder is removed when this function returns; by then the dialog has been
    // pointed at another one.
    auto dialog = std::make_unique<QFileDialog>(parent, title, empty.isValid() ? empty.path() : QString(), filter);
    // The platform's dialog would read the files it lists in this process too.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setIconProvider(&nameOnlyIcons());
    // The caller's path comes first, then the folder of the last accepted dialog, then the current
    // directory.
    const QFileInfo start(!directory.isEmpty()      ? directory
                          : !lastFolder().isEmpty() ? lastFolder()
                                                    : QDir::currentPath());
    if (start.isDir()) {
        dialog->setDirectory(start.absoluteFilePath());
    } else {
        // A path that is not an existing folder is taken as a file: for "/data/list.txt" the
        // dialog opens in /data with list.txt as the suggested name. A save prompt can pass a full
        // path this way.
        dialog->setDirectory(start.absolutePath());
        dialog->selectFile(start.fileName());
    }
    return dialog;
}

std::optional<QString> QtPromptService::chooseOpenFile(QWidget* parent, const QString& title,
                                                       const QString& directory, const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, title, directory, filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that exists can be accepted here, while the save prompt below also takes a new
    // name.
    dialog->setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(*dialog);
}

std::optional<QString> QtPromptService::chooseSaveFile(QWidget* parent, const QString& title,
                                                       const QString& path, const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, title, path, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return runFileDialog(*dialog);
}

PromptAnswer ScriptedPrompts::message(QWidget*, const QString& title, const QString& text, PromptIcon icon,
                                      PromptButtons buttons, PromptAnswer defaultAnswer) {
    // Recorded before the answer is chosen, so the prompt is on record either way. Answers are
    // used up in order and are not compared with the buttons; once they run out, the default is
    // given.
    records.append({PromptRecord::Kind::Message, title, text, icon, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultAnswer;
}

std::optional<QColor> ScriptedPrompts::chooseColor(QWidget*, const QString& title, const QColor&) {
    records.append({PromptRecord::Kind::Color, title, {}, PromptIcon::None, PromptButtons::Ok});
    // An empty list counts as a cancelled dialog, and so does an entry that holds no colour.
    return colors.isEmpty() ? std::nullopt : colors.takeFirst();
}

std::optional<QString> ScriptedPrompts::chooseOpenFile(QWidget*, const QString& title, const QString&,
                                                       const QString&) {
    records.append({PromptRecord::Kind::OpenFile, title, {}, PromptIcon::None, PromptButtons::Ok});
    // Open and save prompts draw from the same list, so its entries must stand in the order in
    // which both kinds are asked.
    return files.isEmpty() ? std::nullopt : files.takeFirst();
}

std::optional<QString> ScriptedPrompts::chooseSaveFile(QWidget*, const QString& title, const QString&,
                                                       const QString&) {
    records.append({PromptRecord::Kind::SaveFile, title, {}, PromptIcon::None, PromptButtons::Ok});
    return files.isEmpty() ? std::nullopt : files.takeFirst();
}

QStringList ScriptedPrompts::texts() const {
    // One entry per record: colour and file prompts add an empty text, which keeps positions in
    // step with records.
    QStringList out;
    for (const PromptRecord& r : records)
        out.append(r.text);
    return out;
}

ScriptedPrompts::Guard::Guard() {
    auto prompts = std::make_unique<ScriptedPrompts>();
    // The plain pointer is taken before the move, as the slot owns the service from then on.
    m_prompts = prompts.get();
    m_previous = PromptService::install(std::move(prompts));
}

ScriptedPrompts::Guard::~Guard() {
    // The scripted service comes back as the unused result and is destroyed here, records
    // included. Nested guards must end in reverse order, or an earlier service would return to the
    // slot at the wrong time.
    PromptService::install(std::move(m_previous));
}

} // namespace brevoro
