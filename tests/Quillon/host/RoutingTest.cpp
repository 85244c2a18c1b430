#include "Quillon/QuillonApplication.h"
#include "Quillon/host/AppHost.h"
#include "Quillon/host/UniversalCLI.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quillon {
namespace {

const char* const kHelpText = "quillon \u2014 Drive a Soomfon control pad from the menu bar, no vendor software.\n"
                              "\n"
                              "  watch    print every key, button and knob by its bindings.json name; ctrl-C stops\n"
                              "  check    validate ~/.config/quillon/bindings.json\n"
                              "  version  print the bundled product version\n"
                              "  doctor   check universal and product prerequisites\n"
                              "  help     show this help\n"
                              "\n"
                              "With no arguments, launches the menubar app.\n";

// A product that records what reaches it, so routing order can be checked.
class RecordingProduct final : public HostedApplication {
public:
    explicit RecordingProduct(AppIdentity identity) : identity_(std::move(identity)) { }

    const AppIdentity& identity() const override { return identity_; }
    const std::vector<CLICommandHelp>& commandHelp() const override { return rows_; }
    std::optional<CLIResult> handleCLI(const std::vector<std::string>& arguments) override
    {
        handled.push_back(arguments);
        if (!arguments.empty() && (arguments[0] == "watch" || arguments[0] == "help")) {
            return CLIResult{7, "product\n", ""};
        }
        return std::nullopt;
    }
    std::vector<DiagnosticCheck> diagnosticChecks() override { return checks; }

    std::vector<std::vector<std::string>> handled;
    std::vector<DiagnosticCheck> checks;

private:
    AppIdentity identity_;
    std::vector<CLICommandHelp> rows_{
        {"watch", "print every key, button and knob by its bindings.json name; ctrl-C stops"},
        {"check", "validate ~/.config/quillon/bindings.json"}};
};

AppIdentity fallback() { return AppIdentity::product(std::nullopt, std::nullopt); }

CLIResult route(HostedApplication& app, std::vector<std::string> arguments)
{
    return AppHost::routeCLI(app, arguments, std::nullopt, "quillon");
}

TEST(Routing, HelpAndVersionAnswerTheirAliasesAndIgnoreFurtherWords)
{
    QuillonApplication app(fallback());
    for (const char* word : {"help", "--help", "-h"}) {
        EXPECT_EQ(route(app, {word, "extra", "words"}), (CLIResult{0, kHelpText, ""})) << word;
    }
    for (const char* word : {"version", "--version", "-v"}) {
        EXPECT_EQ(route(app, {word}), (CLIResult{0, "Quillon 0.4.0 (1)\n", ""})) << word;
    }
    EXPECT_EQ(route(app, {}), (CLIResult{0, kHelpText, ""}));
}

TEST(Routing, UnknownCommandsAreCaseSensitiveAndGetStatusTwo)
{
    QuillonApplication app(fallback());
    for (const char* word : {"HELP", "Version", "", "watchx", "-V"}) {
        const CLIResult result = route(app, {word});
        EXPECT_EQ(result.status, 2) << word;
        EXPECT_EQ(result.standardOutput, kHelpText) << word;
        EXPECT_EQ(result.standardError, std::string("error: unknown command: ") + word + "\n") << word;
    }
}

TEST(Routing, UniversalCommandsComeBeforeTheProduct)
{
    RecordingProduct app(fallback());
    EXPECT_EQ(route(app, {"help"}).status, 0);
    EXPECT_TRUE(app.handled.empty());

    EXPECT_EQ(route(app, {"watch", "more"}), (CLIResult{7, "product\n", ""}));
    ASSERT_EQ(app.handled.size(), 1u);
    EXPECT_EQ(app.handled[0], (std::vector<std::string>{"watch", "more"}));
}

TEST(Routing, HelpPadsToTheWidestCommandCountingCharacters)
{
    AppIdentity identity = fallback();
    const std::string text = UniversalCLI::help(identity, {{"caf\u00e9-long", "x"}});
    EXPECT_NE(text.find("\n  caf\u00e9-long  x\n  version    print"), std::string::npos) << text;
}

TEST(Doctor, OutsideTheInstallEveryCheckStillRunsAndTheStatusIsOne)
{
    RecordingProduct app(fallback());
    app.checks = {{"pad", true, "a supported pad is plugged in", "plug in"}};
    const CLIResult result = AppHost::routeCLI(app, {"doctor"}, std::nullopt, "quillon");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput.rfind("\u2717 bundle: run doctor from ", 0), 0u) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("/quillon\n\u2713 a supported pad is plugged in\n"), std::string::npos)
        << result.standardOutput;
}

TEST(Doctor, InsideTheInstallAllPassedIsStatusZero)
{
    RecordingProduct app(fallback());
    app.checks = {{"pad", true, "a supported pad is plugged in", ""}, {"accessibility", true, "allowed", ""}};
    const CLIResult result = AppHost::routeCLI(app, {"doctor"}, app.identity().bundleIdentifier, "quillon");
    EXPECT_EQ(result,
              (CLIResult{0,
                         "\u2713 bundle identifier is " + app.identity().bundleIdentifier +
                             "\n\u2713 a supported pad is plugged in\n\u2713 allowed\n",
                         ""}));
}

TEST(Doctor, ViolationsSitBetweenTheBundleLineAndTheProductChecks)
{
    AppIdentity identity = fallback();
    identity.build = "0";
    identity.name = "quillon";
    RecordingProduct app(identity);
    app.checks = {{"pad", false, "", "plug in a Soomfon Stream Controller SE (CN002)"}};
    const CLIResult result = AppHost::routeCLI(app, {"doctor"}, identity.bundleIdentifier, "quillon");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardOutput,
              "\u2713 bundle identifier is " + identity.bundleIdentifier +
                  "\n\u2717 name: name: must begin uppercase and contain letters, digits, or spaces"
                  "\n\u2717 build: build: must be a positive integer"
                  "\n\u2717 pad: plug in a Soomfon Stream Controller SE (CN002)\n");
}

TEST(Doctor, WithoutAnExecutableNameTheDisplayNameStandsIn)
{
    RecordingProduct app(fallback());
    const CLIResult result = AppHost::routeCLI(app, {"doctor"}, std::nullopt, std::nullopt);
    EXPECT_NE(result.standardOutput.find("/Quillon\n"), std::string::npos) << result.standardOutput;
}

TEST(Launch, ABrokenIdentityRefusesTheTrayLaunchWithOneLinePerViolation)
{
    AppIdentity identity = fallback();
    EXPECT_FALSE(AppHost::refuseLaunch(identity));
    identity.build = "0";
    identity.version = "1.2";
    EXPECT_EQ(AppHost::refuseLaunch(identity),
              (CLIResult{2, "", "version: must be semantic x.y.z\nbuild: must be a positive integer\n"}));
}

struct ProcessOutcome {
    int status;
    QByteArray out;
    QByteArray err;
};

ProcessOutcome runQuillon(const QStringList& arguments, const QString& executable = QStringLiteral(QUILLON_EXECUTABLE))
{
    QProcess process;
    process.start(executable, arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(20000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(Executable, WritesTheResultToTheRightStreamsWithItsStatus)
{
    auto help = runQuillon({"help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.toStdString(), kHelpText);
    EXPECT_TRUE(help.err.isEmpty());

    auto unknown = runQuillon({"HELP"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out.toStdString(), kHelpText);
    EXPECT_EQ(unknown.err.toStdString(), "error: unknown command: HELP\n");

    auto version = runQuillon({"version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.toStdString(), "Quillon 0.4.0 (1)\n");
}

TEST(Executable, DoctorCountsTheProgramAsInstalledOnlyBesideItsDesktopEntry)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("bin")));
    const QString executable = prefix.filePath("bin/quillon");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_EXECUTABLE), executable));

    auto outside = runQuillon({"doctor"}, executable);
    EXPECT_EQ(outside.status, 1);
    EXPECT_TRUE(outside.out.startsWith("\u2717 bundle: run doctor from ")) << outside.out.toStdString();
    EXPECT_TRUE(outside.out.contains("/quillon\n")) << outside.out.toStdString();

    const std::string identifier = AppIdentity::builtInBundleIdentifier();
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("share/applications")));
    QFile entry(prefix.filePath(QString::fromStdString("share/applications/" + identifier + ".desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Quillon\n");
    entry.close();

    auto installed = runQuillon({"doctor"}, executable);
    EXPECT_TRUE(installed.out.startsWith(QByteArray::fromStdString("\u2713 bundle identifier is " + identifier + "\n")))
        << installed.out.toStdString();
}

}  // namespace
}  // namespace quillon
