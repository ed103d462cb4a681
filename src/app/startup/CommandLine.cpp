#include "app/startup/CommandLine.h"

#include "TcVersion.h"
#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"

#include <QtCore/QCommandLineOption>
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>

namespace Startup {

namespace {

constexpr int kUsageErrorExit = 2;

const QString kServiceOption = QStringLiteral("service");

// One parser for both readings, so that the help lists what is accepted.
class ArgumentReader
{
public:
    ArgumentReader()
    {
        // "-service" is a word, not the letters s, e, r ...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // The parser would list it as "--service": it is described here as
        // it is written.
        parser.setApplicationDescription(
            QStringLiteral("%1\n\n  -service  %2")
                .arg(QCoreApplication::applicationName(), service.description()));
        service.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(service);
        parser.addPositionalArgument(
            QStringLiteral("link"),
            QStringLiteral("A %1 link to open, handed to the running program when there is one.")
                .arg(QLatin1String(LinkHandOff::kSchemePrefix)),
            QStringLiteral("[link]"));
    }

    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits.")};
    const QCommandLineOption version{QStringLiteral("version"),
                                     QStringLiteral("Shows the program's version and exits.")};
    QCommandLineOption service{
        kServiceOption,
        QStringLiteral("Runs without a window (first argument only): scans for Bluetooth and "
                       "network devices and keeps their advertised values.")};
};

CommandLine exitWithMessage(int code, const QString& message)
{
    CommandLine result;
    result.outcome = CommandLine::Outcome::Exit;
    result.exitCode = code;
    result.message = message;
    return result;
}

CommandLine refuseArguments(const QString& why)
{
    return exitWithMessage(
        kUsageErrorExit, QStringLiteral("%1\nSee --help for what the program accepts.\n").arg(why));
}

// Help and version, when asked for: true with the answer in `result`.
bool answerHelpOrVersion(const ArgumentReader& p, CommandLine* result)
{
    if (p.parser.isSet(p.help)) {
        *result = exitWithMessage(0, p.parser.helpText());
        return true;
    }
    if (p.parser.isSet(p.version)) {
        *result =
            exitWithMessage(0, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                             QLatin1String(TcVersion::kText)));
        return true;
    }
    return false;
}

} // namespace

CommandLine readEarlyCommandLine(const QStringList& arguments)
{
    ArgumentReader p;
    p.parser.parse(arguments);
    CommandLine result;
    answerHelpOrVersion(p, &result);
    return result;
}

CommandLine readCommandLine(const QStringList& arguments)
{
    ArgumentReader p;
    const bool parsed = p.parser.parse(arguments);
    CommandLine result;
    if (answerHelpOrVersion(p, &result))
        return result;
    if (!parsed)
        return refuseArguments(p.parser.errorText());

    const QStringList positional = p.parser.positionalArguments();
    if (p.parser.isSet(p.service)) {
        if (arguments.value(1) != QLatin1Char('-') + kServiceOption)
            return refuseArguments(
                QStringLiteral("-service is accepted as the first argument only."));
        if (arguments.size() > 2)
            return refuseArguments(QStringLiteral("-service takes no further arguments."));
        result.outcome = CommandLine::Outcome::Service;
        return result;
    }
    if (positional.isEmpty())
        return result;
    const QString& link = positional.constFirst();
    if (positional.size() > 1 || arguments.value(1) != link ||
        !link.startsWith(QLatin1String(LinkHandOff::kSchemePrefix)))
        return refuseArguments(QStringLiteral("Unexpected argument; only a %1 link is accepted.")
                                   .arg(QLatin1String(LinkHandOff::kSchemePrefix)));
    // The link itself may carry a sign-in token: only the reason is shown.
    const UrlLink parsedLink = UrlLinkParser::parse(link);
    if (parsedLink.kind == UrlLink::Kind::Refused)
        return refuseArguments(
            QStringLiteral("The link cannot be opened: %1").arg(parsedLink.refusal));
    result.link = link;
    return result;
}

int reportAndExit(const CommandLine& commandLine)
{
    std::FILE* stream = commandLine.exitCode == 0 ? stdout : stderr;
    std::fputs(commandLine.message.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return commandLine.exitCode;
}

} // namespace Startup
