// palmdb: plays the handheld application in tests and demos. It makes the application's databases,
// adds, changes and deletes records as the application would, and shows a database as text.
#include "handheld/palmdb/HandheldDevice.h"
#include "handheld/palmdb/RecordKinds.h"
#include "platform/palm/PalmError.h"
#include "platform/palm/UserManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

using brevoro::BrevoroError;
using brevoro::palm::PalmError;

// One stream serves all commands. QTextStream buffers, so text may reach stdout only at a flush or
// when this static object is destroyed at exit; the error path in main flushes it by hand.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Control never returns to the caller, which is what lets kindArgument dereference its pointer
// straight after the null check.
[[noreturn]] void usageError(const QString& message) {
    throw PalmError(brevoro::palm::errors::InvalidArgument, message);
}

// A failed lookup becomes a usage error that lists the known kinds, so callers can use the
// reference without a check of their own.
const brevoro::palm::RecordKind& kindArgument(const QString& name) {
    const auto* kind = brevoro::palm::recordKind(name);
    if (!kind)
        usageError(QStringLiteral("There is no record kind \"%1\" (kinds: %2).")
                       .arg(name, brevoro::palm::recordKindNames().join(QStringLiteral(", "))));
    return *kind;
}

// Text such as "12x", an empty argument or a number too large for 64 bits clears ok; "0" and "-5"
// parse but fail the second test. What comes back is greater than zero.
qint64 idArgument(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        usageError(QStringLiteral("\"%1\" is not a record id.").arg(text));
    return id;
}

// Tests only that the text is a whole number that fits 32 bits. The range 0-15 is not tested here:
// "16" comes back as 16.
qint32 categoryOption(const QString& text) {
    bool ok = false;
    const qint32 category = text.toInt(&ok);
    if (!ok)
        usageError(QStringLiteral("\"%1\" is not a category.").arg(text));
    return category;
}

QString deviceDir(const QCommandLineParser& parser, const QCommandLineOption& user,
                  const QCommandLineOption& device) {
    // An explicit folder wins and is taken as typed. With both options given, the user name is not
    // looked up.
    if (parser.isSet(device))
        return parser.value(device);
    if (!parser.isSet(user))
        usageError(QStringLiteral("Name the handheld with --user NAME or --device DIR."));
    return brevoro::palm::UserManager().requireUser(parser.value(user)).deviceDir();
}

// The count includes the command word itself, since args[0] is the command: "add KIND" needs 2.
// After this returns, indexes up to count - 1 are valid. Extra arguments are not refused.
void requireArguments(const QStringList& args, qsizetype count, const char* usage) {
    if (args.size() < count)
        usageError(QStringLiteral("usage: palmdb %1").arg(QString::fromLatin1(usage)));
}

} // namespace

// Parses the options, runs the commands that need no handheld, then settles the device folder and
// hands the remaining commands to HandheldDevice. Helpers report bad input by throwing; a
// BrevoroError ends as one line on stderr and exit code 1.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("palmdb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the Brevoro handheld application on a device folder of the Palm folder.\n\n"
        "Commands:\n"
        "  init                          the application's empty databases and preferences (with\n"
        "                                --user, the HotSync user too when there is none)\n"
        "  create DATABASE               an empty record database (--creator, --type)\n"
        "  add KIND [Name=value ...]     a new record, marked dirty; prints its id\n"
        "  change KIND ID [Name=value ...]  changes fields of a record, marks it dirty\n"
        "  delete DATABASE ID            marks a record deleted\n"
        "  dump DATABASE                 the database as text\n"
        "  prefs [Name=value ...]        sets (or shows) the application's preference block\n"
        "  fields KIND                   the field names of a record kind\n"
        "  make-app FILE                 the handheld application file (--version)\n\n"
        "Kinds: patient, visit, charge, preference, icd9fav, cptfav. Dates are YYYY-MM-DD, empty for\n"
        "none, or word:0xNNNN for a raw handheld date word."));
    parser.addHelpOption();
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("The HotSync user whose handheld is meant."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("A device folder."),
                                    QStringLiteral("DIR"));
    // Only add and change read --db and --category. Other commands accept both options and ignore
    // them.
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("The database, when not the kind's own."),
                                QStringLiteral("DATABASE"));
    const QCommandLineOption category(QStringLiteral("category"),
                                      QStringLiteral("The record's category (0-15)."), QStringLiteral("N"));
    // Read by create alone, as is --type; the defaults let a plain `create DATABASE` work without
    // either.
    const QCommandLineOption creator(QStringLiteral("creator"), QStringLiteral("Creator of a new database."),
                                     QStringLiteral("CODE"), QStringLiteral("Zvek"));
    const QCommandLineOption type(QStringLiteral("type"), QStringLiteral("Type of a new database."),
                                  QStringLiteral("CODE"), QStringLiteral("Data"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Version of the application file."),
                                     QStringLiteral("TEXT"), QStringLiteral("1.0"));
    parser.addOptions({user, device, db, category, creator, type, version});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see above)."));
    // On --help or an unknown option, process() prints its text and ends the program itself, so
    // neither case reaches the try block.
    parser.process(app);

    try {
        const QStringList args = parser.positionalArguments();
        // Must come before args.first(), which needs a list that is not empty.
        requireArguments(args, 1, "COMMAND ... (see --help)");
        const QString command = args.first();
        // make-app and fields are handled before a HandheldDevice is built, so they work with
        // neither --user nor --device.
        if (command == QLatin1String("make-app")) {
            requireArguments(args, 2, "make-app FILE [--version V]");
            brevoro::palm::writeApplicationFile(args[1], parser.value(version));
            return 0;
        }
        if (command == QLatin1String("fields")) {
            requireArguments(args, 2, "fields KIND");
            out() << kindArgument(args[1]).fieldNames().join(QLatin1Char('\n')) << '\n';
            return 0;
        }
        // `init` for a user who has none yet makes the user: the folders, the owner's alone.
        const bool addsUser = command == QLatin1String("init") && parser.isSet(user) && !parser.isSet(device);
        // deviceDir throws when neither option is given, and that happens before the command word
        // is matched below: a mistyped command without a handheld reports the missing handheld
        // first. `init --user A --device D` also goes through deviceDir, so it uses D and adds no
        // user.
        const brevoro::palm::HandheldDevice handheld(
            addsUser ? brevoro::palm::UserManager().addUser(parser.value(user)).deviceDir()
                     : deviceDir(parser, user, device));
        if (command == QLatin1String("init")) {
            for (const QString& made : handheld.createApplicationDatabases())
                out() << "created " << made << '\n';
        } else if (command == QLatin1String("create")) {
            requireArguments(args, 2, "create DATABASE");
            handheld.createDatabase(args[1], parser.value(creator), parser.value(type));
        } else if (command == QLatin1String("add")) {
            requireArguments(args, 2, "add KIND [Name=value ...]");
            // mid(2) skips the command and the kind, leaving the assignments; `add patient` gives
            // an empty list. Kind, assignments and category are all parsed before addRecord runs,
            // so a fault in their form stops the command before a record is added.
            const qint64 id = handheld.addRecord(
                kindArgument(args[1]), parser.value(db), brevoro::palm::parseFieldValues(args.mid(2)),
                parser.isSet(category) ? categoryOption(parser.value(category)) : 0);
            out() << id << '\n';
        } else if (command == QLatin1String("change")) {
            requireArguments(args, 3, "change KIND ID [Name=value ...]");
            // Without --category the value is nullopt, not the 0 that add uses, so changeRecord
            // can tell "not given" from `--category 0`. The assignments start at index 3, after
            // the kind and the id.
            handheld.changeRecord(kindArgument(args[1]), parser.value(db), idArgument(args[2]),
                                  brevoro::palm::parseFieldValues(args.mid(3)),
                                  parser.isSet(category)
                                      ? std::optional(categoryOption(parser.value(category)))
                                      : std::nullopt);
        } else if (command == QLatin1String("delete")) {
            requireArguments(args, 3, "delete DATABASE ID");
            // The argument is the database name itself, not a record kind as in change.
            handheld.deleteRecord(args[1], idArgument(args[2]));
        } else if (command == QLatin1String("dump")) {
            requireArguments(args, 2, "dump DATABASE");
            out() << handheld.dump(args[1]);
        } else if (command == QLatin1String("prefs")) {
            // `prefs` alone has size 1 and shows the block; one or more assignments set it and
            // print nothing.
            if (args.size() > 1)
                handheld.setPreferences(brevoro::palm::parseFieldValues(args.mid(1)));
            else
                out() << handheld.dumpPreferences();
        } else {
            usageError(QStringLiteral("There is no command \"%1\" (see --help).").arg(command));
        }
        return 0;
    } catch (const BrevoroError& e) {
        // Puts output still in the buffer ahead of the error line when both streams go to one
        // terminal.
        out().flush();
        // The temporary stream is destroyed at the end of the statement, which writes its text out
        // before main returns.
        QTextStream(stderr) << "palmdb: " << e.description() << '\n';
        return 1;
    }
}
