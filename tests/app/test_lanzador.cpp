// Runs the real launcher against a stand-in for the program that records its arguments.

#include "clave.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The password mixes a non-ASCII letter, spaces, quotes, a dollar sign, a backslash, a comma and a
// semicolon, so any shell expansion or argument splitting on its way would change it.
const QString kPassword = QStringLiteral("Señal 7 \"$x\" \\ ,;");

// A stand-in "caja" that writes beside itself its arguments, one a line, the first line of its
// standard input and the arguments of the launcher as the process list shows them, and exits
// with 7.
void writeFakeCaja(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // $0 is the script's own path, so each record file sits beside the copy of the script that
    // wrote it; /proc/$PPID/cmdline holds the launcher's arguments separated by NUL bytes, which
    // tr turns into lines.
    file.write("#!/bin/sh\n"
               ": > \"$0.args\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
               "IFS= read -r line; printf '%s' \"$line\" > \"$0.stdin\"\n"
               "tr '\\0' '\\n' < /proc/$PPID/cmdline > \"$0.parent\"\n"
               "exit 7\n");
    file.close();
    // The owner execute bit is added so the launcher can start the script directly.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

struct LaunchResult {
    int exitCode = -1;
    QByteArray output;
};

LaunchResult runLauncher(const QString &program, const QStringList &arguments,
                         const QString &cajaEnv) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A null cajaEnv removes TALMERA_CAJA from the environment, so the launcher has to find the
    // program by its own search.
    if (cajaEnv.isNull())
        env.remove(QStringLiteral("TALMERA_CAJA"));
    else
        env.insert(QStringLiteral("TALMERA_CAJA"), cajaEnv);
    process.setProcessEnvironment(env);
    // Standard output and errors are merged so the output checks see messages written to either.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(-1);
    // A crashed launcher reports -1, which no expected exit code matches.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

// When the script never ran, the list holds "<no run>", so the size assertion fails with that text
// in its message.
QStringList recordedArguments(const QString &fakeCaja) {
    QFile file(fakeCaja + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no run>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Splitting the text on line breaks leaves an empty last element.
    lines.removeLast(); // after the final line break
    return lines;
}

} // namespace

// The three cases run the launcher with TALMERA_CAJA and an extra argument, with TALMERA_CAJA and
// none, and a copy in tools/ without the variable, which must find shell/caja through its own
// location.
TEST(Lanzador, StartsTheProgramWithThePasswordOnItsInputAndItsExitCode) {
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("bin/caja"));
    writeFakeCaja(fake);
    // The launcher also looks for the program in ../shell beside itself.
    const QString copied = dir.filePath(QStringLiteral("tools/lanzador"));
    QDir().mkpath(dir.filePath(QStringLiteral("tools")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANZADOR), copied));
    const QString beside = dir.filePath(QStringLiteral("shell/caja"));
    writeFakeCaja(beside);

    const struct {
        QString launcher, cajaEnv, recorder;
        QStringList extra;
    } cases[] = {
        {QStringLiteral(LANZADOR), fake, fake, {QStringLiteral("/srv/datos talmera")}},
        {QStringLiteral(LANZADOR), fake, fake, {}},
        {copied, QString(), beside, {}},
    };
    for (const auto &c : cases) {
        // The record of the previous case is removed so a run that never starts the program cannot
        // pass on an old record.
        QFile::remove(c.recorder + QStringLiteral(".args"));
        const LaunchResult run = runLauncher(
            c.launcher, QStringList{"ADMIN", "empresa1", kPassword} + c.extra, c.cajaEnv);
        EXPECT_EQ(run.exitCode, 7) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(kPassword.toUtf8()));

        // The password travels on the program's standard input, never among its arguments.
        const QStringList args = recordedArguments(c.recorder);
        // Four fixed arguments come first: "ENTRADA", the user, the company and the claveEnEntrada
        // marker in place of the password; any extra arguments follow in order.
        ASSERT_EQ(args.size(), 4 + c.extra.size()) << args.join(u'|').toStdString();
        EXPECT_EQ(args[0], QStringLiteral("ENTRADA"));
        EXPECT_EQ(args[1], QStringLiteral("ADMIN"));
        EXPECT_EQ(args[2], QStringLiteral("empresa1"));
        EXPECT_EQ(args[3], claveEnEntrada);
        QFile input(c.recorder + QStringLiteral(".stdin"));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const QString line = QString::fromLatin1(input.readAll());
        // The line read from the program's input must decode through clave_de_argumento and then
        // descifrar_clave back to the original password.
        const std::optional<QByteArray> scrambled = clave_de_argumento(line);
        ASSERT_TRUE(scrambled.has_value()) << line.toStdString();
        EXPECT_EQ(QString::fromUtf8(descifrar_clave(*scrambled)), kPassword);
        for (const QString &arg : args)
            EXPECT_FALSE(arg.contains(line)) << arg.toStdString();
        // Nor does the launcher keep it among its own arguments while the program runs.
        QFile parent(c.recorder + QStringLiteral(".parent"));
        ASSERT_TRUE(parent.open(QIODevice::ReadOnly));
        const QByteArray launcherArgs = parent.readAll();
        EXPECT_TRUE(launcherArgs.contains("empresa1")) << launcherArgs.data();
        // The first five characters of the password must not appear among the launcher's own
        // arguments while the program runs, though the company name still does.
        EXPECT_FALSE(launcherArgs.contains(kPassword.left(5).toUtf8())) << launcherArgs.data();
        EXPECT_EQ(args.mid(4), c.extra);
    }
}

// A program path that does not exist makes the launcher exit with 1 and a message that leaves the
// password out; two arguments instead of three make it print its usage and exit with 2.
TEST(Lanzador, RefusesWhenTheProgramIsMissingOrArgumentsAreWrong) {
    QTemporaryDir dir;
    const LaunchResult missing =
        runLauncher(QStringLiteral(LANZADOR), {"ADMIN", "empresa1", kPassword},
                    dir.filePath(QStringLiteral("no-existe")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.output.contains("No se encontró el programa")) << missing.output.data();
    EXPECT_FALSE(missing.output.contains(kPassword.toUtf8()));

    const LaunchResult few =
        runLauncher(QStringLiteral(LANZADOR), {"ADMIN", "empresa1"}, QString());
    EXPECT_EQ(few.exitCode, 2);
    EXPECT_TRUE(few.output.startsWith("Uso: lanzador")) << few.output.data();
}

// argumentos_con_clave reads one line only when the fourth argument is the claveEnEntrada marker
// and puts that line in its place, ignoring whatever follows it; empty input gives an empty
// password; any other list comes back unchanged.
TEST(Lanzador, ProgramTakesThePasswordFromItsInputOrItsArguments) {
    const QString scrambled = clave_a_argumento(cifrar_clave(kPassword.toUtf8()));
    const struct {
        QStringList arguments;
        QByteArray input;
        QStringList expected;
    } cases[] = {
        {{"ENTRADA", "ADMIN", "empresa1", claveEnEntrada, "/datos"},
         scrambled.toLatin1() + "\nresto",
         {"ENTRADA", "ADMIN", "empresa1", scrambled, "/datos"}},
        // Another program that starts it may still pass the password as an argument.
        {{"ENTRADA", "ADMIN", "empresa1", scrambled},
         "no se lee",
         {"ENTRADA", "ADMIN", "empresa1", scrambled}},
        {{"ENTRADA", "ADMIN", "empresa1", claveEnEntrada},
         "",
         {"ENTRADA", "ADMIN", "empresa1", ""}},
        {{}, "no se lee", {}},
    };
    for (const auto &c : cases) {
        QBuffer input;
        input.setData(c.input);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        EXPECT_EQ(argumentos_con_clave(c.arguments, input), c.expected)
            << c.arguments.join(u'|').toStdString();
        // value(3) gives an empty string for shorter lists, so the empty list is also checked for
        // leaving the input unread.
        if (c.arguments.value(3) != claveEnEntrada)
            EXPECT_EQ(input.pos(), 0) << "read the input without being told to";
    }
}
