#pragma once

#include <QString>

namespace brevoro::helpdocs {

// The help documents lie in the installation's share folder: <program folder>/../share/brevoro/Docs.
QString docsFolder();
QString documentPath(const QString& fileName);

enum class Document { QuickStart, PcHelp, HandheldHelp, AcrobatDownload };
QString fileName(Document document, bool pocketPc);
// The sentence of the "does not exist" message, followed by the path and ".".
QString missingSentence(Document document);
inline const QString kMissingTitle = QStringLiteral("Attached File Does Not Exist");

// The maker's web site: the registry value `WebSite` under HKEY_LOCAL_MACHINE Software\Trelwick\Brevoro,
// else the address the program ships with.
QString webSite();
QString homepageAddress();
QString updatesAddress(); // the site + "/support/download.htm"
QString supportAddress(); // the site + "/support/faq.htm"

} // namespace brevoro::helpdocs
