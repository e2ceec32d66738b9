/*
 * Supplies the names, paths and error sentences of the help documents and the web addresses of the
 * help commands. Paths are built from the folder of the running program, and the web addresses all
 * start from webSite, which prefers a registry value over the built-in default. Nothing here
 * checks that a document exists or opens it.
 */
#include "desktop/patient_list/HelpDocuments.h"

#include "common/Utilities.h"

#include <QCoreApplication>
#include <QDir>

namespace brevoro::helpdocs {

namespace {
const QString kDefaultWebSite = QStringLiteral("http://www.trelwick.com");
}

QString docsFolder() {
    // cleanPath resolves the "..", so a program in /opt/app/bin gets /opt/app/share/brevoro/Docs.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brevoro/Docs"));
}

QString documentPath(const QString& fileName) {
    return QDir::toNativeSeparators(docsFolder() + u'/' + fileName);
}

// The handheld kind matters only for the quick start and the handheld guide; the other documents
// have one file for both.
QString fileName(Document document, bool pocketPc) {
    switch (document) {
    case Document::QuickStart:
        return pocketPc ? QStringLiteral("quickstart_ppc.pdf") : QStringLiteral("quickstart_palm.pdf");
    case Document::PcHelp:
        return QStringLiteral("userguide_desktop.pdf");
    case Document::HandheldHelp:
        return pocketPc ? QStringLiteral("userguide_ppc.pdf") : QStringLiteral("userguide_palm.pdf");
    case Document::AcrobatDownload:
        return QStringLiteral("dlacro.html");
    }
    return {};
}

// Each sentence ends in a colon and a space so that a path can follow it directly.
QString missingSentence(Document document) {
    switch (document) {
    case Document::QuickStart:
        return QStringLiteral("Quick Start help file does not exist in the specified directory: ");
    case Document::PcHelp:
        return QStringLiteral("PC application help file does not exist in the specified directory: ");
    case Document::HandheldHelp:
        return QStringLiteral("Handheld application help file does not exist in the specified directory: ");
    case Document::AcrobatDownload:
        return QStringLiteral("Acrobat help file does not exist in the specified directory: ");
    }
    return {};
}

QString webSite() {
    QString site = readRegistryText(registry::RootKey::LocalMachine,
                                    QStringLiteral("Software\\Trelwick\\Brevoro"), QStringLiteral("WebSite"))
                       .trimmed();
    // Trailing slashes go because the callers append paths that begin with one: "host//" becomes
    // "host". A value that is blank or only slashes ends up empty and gives way to the default.
    while (site.endsWith(u'/'))
        site.chop(1);
    return site.isEmpty() ? kDefaultWebSite : site;
}

QString homepageAddress() {
    return webSite();
}
QString updatesAddress() {
    return webSite() + QStringLiteral("/support/download.htm");
}
QString supportAddress() {
    return webSite() + QStringLiteral("/support/faq.htm");
}

} // namespace brevoro::helpdocs
